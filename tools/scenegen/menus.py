#!/usr/bin/env python3
"""Writes the scenes in front of the gameplay: assets/scenes/Startup.json (build index 0: the
persistent services and the counting splash), assets/scenes/Preloader.json (build index 1:
the scene named in the saved state, else the main menu, behind a loading screen),
assets/scenes/MainMenu.json (privacy notice, profile set-up, the menu, mode, weather, level
selection, the truck showroom, notices and the loading screen in front of GamePlay) and the
build list assets/build.json.

Run from the repository root:  python3 tools/scenegen/menus.py

The panels switch through their buttons' click lists; the code only does what the buttons
do besides that. Truck prices are settings of each truck's lock below (PRICES).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene import (anchored, audio, box_mesh, call, canvas, comp, image, label, mesh,  # noqa: E402
                   obj, panel, rect, set_active, stretch, write_scene)
from scene import button as plain_button  # noqa: E402
from gameplay import LEVEL_COUNT, LEVEL_NAMES, TRUCKS, WHEEL_ITEMS, item_wheel, material_objects  # noqa: E402
import models  # noqa: E402
from remoteconfig import released_ad_services  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENES = os.path.join(ROOT, "assets", "scenes")

# The build list, in order: the start-up scene must be index 0 and the scene after it index 1.
BUILD = [
    ("Startup", "Startup.json"),
    ("Preloader", "Preloader.json"),
    ("MainMenu", "MainMenu.json"),
    ("GamePlay", "GamePlay.json"),
    ("AdsTestScene", "AdsTestScene.json"),
    ("Sample", "Sample.json"),
    ("TruckSample", "TruckSample.json"),
    ("UiToolkitSample", "UiToolkitSample.json"),
]
GAMEPLAY_INDEX = [name for name, _ in BUILD].index("GamePlay")

# Service roots of the start-up scene: each part is one object that keeps itself across scene
# loads. Further services add their part here.
SERVICE_PARTS = [
    "parts/AdServices.json",
    "parts/RemoteServices.json",
]

MENU = "/MenuController"
MM = "MainMenuScript"
C = "/MenuCanvas"
LEVELS = f"{C}/LevelsSelection"
VS = f"{C}/VehicleSelection"
PROFILE = f"{C}/PlayerPrfl"
DAILY = f"{C}/DailyRewards"
SETTINGS = f"{C}/Settings"

# One free truck, then rising prices (coins).
PRICES = [0, 2500, 5000, 8000]
# Speed, Brakes, Power, Acceleration, Nos (0..10), drive type.
SPECS = [
    (6.5, 6.0, 7.0, 6.0, 5.0, "4x2 road"),
    (7.0, 6.5, 9.0, 6.5, 6.0, "6x4 heavy haul"),
    (8.0, 7.5, 6.5, 8.5, 7.0, "4x4 off-road"),
    (9.0, 8.5, 9.5, 8.0, 8.5, "8x4 all-terrain"),
]
AVATARS = [(0.95, 0.6, 0.3, 1), (0.35, 0.7, 0.95, 1), (0.55, 0.85, 0.4, 1), (0.85, 0.45, 0.8, 1)]
FLAGS = [(0.85, 0.2, 0.2, 1), (0.2, 0.35, 0.85, 1), (0.1, 0.6, 0.3, 1), (0.95, 0.8, 0.15, 1)]
WEATHERS = ["Sunny day", "Night", "Rain", "Snow", "Storm"]
# The daily calendar: coins of each day, rising, and the wait after a claim (hours).
DAILY_COINS = [100, 200, 300, 500, 800, 1200, 2000]
DAILY_WAIT_HOURS = 24
# Customization: the price of each truck's three items (coins; the first is the truck's
# default and free), the colour shown for each item's rims, the body textures and the swatches.
ITEM_PRICES = [0, 1500, 3000]
ITEM_COLOURS = [(0.82, 0.84, 0.86, 1), (0.95, 0.1, 0.75, 1), (0.55, 0.95, 0.1, 1)]
BODY_TEXTURES = [("Plain", "PaintPlain"), ("Stripes", "PaintStripes"), ("Camo", "PaintCamo")]
SWATCHES = [("Red", (0.85, 0.12, 0.1, 1)), ("Blue", (0.12, 0.3, 0.8, 1)), ("Green", (0.15, 0.6, 0.25, 1)),
            ("Yellow", (0.95, 0.8, 0.1, 1)), ("White", (0.95, 0.95, 0.95, 1)), ("Black", (0.08, 0.08, 0.1, 1))]
GOLD = (1, 0.85, 0.2, 1)
DARK = (0.05, 0.07, 0.12, 0.97)
# Button and marker colours dark enough for white text at 4.5:1 or better.
GREEN = (0.08, 0.45, 0.2, 1)
AMBER = (0.62, 0.4, 0.05, 1)
# The balance keeps to the top right corner on any screen shape.
TOP_RIGHT = (1, 1)
# What a screen lays over the showroom behind it, so its gold titles read on any truck.
SHADE = (0, 0, 0, 0.75)


def ink_for(colour):
    """Black or white, whichever reads better on the colour."""
    def linear(c):
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    lum = 0.2126 * linear(colour[0]) + 0.7152 * linear(colour[1]) + 0.0722 * linear(colour[2])
    return (0, 0, 0, 1) if (lum + 0.05) / 0.05 > 1.05 / (lum + 0.05) else (1, 1, 1, 1)


# Eases of the UI toolkit's animation entries, by number.
LINEAR, OUT_BACK = 21, 27


def button(*args, **kwargs):
    """A button that punches and clicks audibly when pressed (the UI toolkit)."""
    b = plain_button(*args, **kwargs)
    punch = {"Time": 0.3, "easeType": LINEAR,
             "Scale": {"ScaleEffect": "Punch", "Scale": [0.12, 0.12, 0], "enabled": True}}
    b["components"] += [
        comp("UIButtonAnimationEvents", OnShow={"enabled": False}, Loop={"enabled": False},
             OnHide={"enabled": False}, OnClick=punch),
        comp("ButtonClickSound"),
    ]
    return b


def pops_up(o):
    """Gives a panel the toolkit's show animation: it grows and fades in whenever it is
    switched on. Panels are switched off directly by their buttons."""
    show = {"Time": 0.25, "easeType": OUT_BACK,
            "Scale": {"Method": "From", "Scale": [0.92, 0.92, 1], "enabled": True},
            "Fade": {"Method": "From", "Alpha": 0, "enabled": True}}
    o.setdefault("components", []).extend([
        comp("CanvasGroup"),
        comp("UIViewAnimationEvents", StartBehavior="ShowOnEnable", OnShow=show, Loop={"enabled": False},
             OnHide={"enabled": False}, DisableOnHide=False),
    ])
    return o


def mm(op, arg=None):
    return call(MENU, op, MM, arg)


def switch(hide, show):
    """Click-list entries that swap one panel for another."""
    return [set_active(hide, False), set_active(show, True)]


def coin_display(parent, name, pos, mode):
    """A coin counter: caption and balance; refreshed OnStart, EveryFrame or OnEnable."""
    return panel(name, pos, (360, 80), [
        label("Caption", "Coins", (-90, 0), (150, 60), 28, color=GOLD),
        label("Count", "0", (75, 0), (180, 60), 34, align="MiddleRight"),
    ], color=(0, 0, 0, 0.6), extra=[comp("CoinsDiamondsDisplayCount", CoinsCountDisplay=f"{parent}/{name}/Count",
                                           updateType=mode)])


def camera(name, pos, rot, extra=None, background=(0.08, 0.1, 0.16, 1)):
    return obj(name, pos=pos, rot=rot, comps=[
        comp("Camera", fieldOfView=50, farClip=500, clearToColor=True, backgroundColor=list(background)),
        comp("AudioListener")] + (extra or []))


def bar(name, fill_name="Fill", pos=(0, 0), size=(800, 36), color=GOLD, fill=0.0):
    """A progress bar: a dark track with a filled picture growing from the left."""
    return image(name, (0.15, 0.15, 0.2, 1), pos, size, children=[
        obj(fill_name, comps=[stretch(), comp("Image", color=list(color), type="Filled",
                                              fillMethod="Horizontal", fillAmount=fill)])])


# ---------------------------------------------------------------- start-up and preloader

def startup():
    splash = canvas("SplashCanvas", [
        image("Background", DARK, full=True),
        label("Title", "HAULWAY", (0, 120), (1400, 180), 120, color=GOLD),
        label("Subtitle", "Truck missions", (0, -10), (1000, 70), 40),
        label("Count", "0%", (0, -300), (400, 80), 44, extra=[comp("countingSplash", countTxt="/SplashCanvas/Count")]),
    ])
    # The advert services as a released game runs them (remote unit ids on, test mode off):
    # a configured copy of their part rather than an include, which cannot change fields.
    services = [released_ad_services() if part == "parts/AdServices.json" else {"include": part, "inline": True}
                for part in SERVICE_PARTS]
    return {"name": "Startup", "objects": services + [camera("SplashCamera", (0, 0, -10), (0, 0, 0)), splash]}


def preloader():
    loader = "/Loader"
    ui = canvas("LoaderCanvas", [
        obj("LoadingPanel", active=False, comps=[stretch(), comp("Image", color=list(DARK))], children=[
            label("Title", "HAULWAY", (0, 160), (1400, 160), 100, color=GOLD),
            label("Caption", "Loading", (0, -140), (600, 60), 36),
            bar("Bar", pos=(0, -220)),
            label("Percent", "0%", (0, -300), (300, 60), 36),
        ]),
    ])
    return {"name": "Preloader", "objects": [
        camera("LoaderCamera", (0, 0, -10), (0, 0, 0)),
        ui,
        obj("Loader", comps=[
            comp("AsyncSceneLoader", loadingPanel="/LoaderCanvas/LoadingPanel",
                 progressText="/LoaderCanvas/LoadingPanel/Percent",
                 progressFill="/LoaderCanvas/LoadingPanel/Bar/Fill", minimumSeconds=1.0),
            comp("LoadCustomSceneOnStart", Loader=loader),
        ]),
    ]}


# ---------------------------------------------------------------- showroom (3D)

STAND_SPACING = 16


def stand_x(i):
    return STAND_SPACING * i


def cam_spot(i):
    return (stand_x(i), 4.2, -13.5), (12, 0, 0)


def showroom_truck(i):
    name, paint, axles, length, cab_y = TRUCKS[i]
    speed, brakes, power, accel, nos, drive = SPECS[i]
    root = f"/Showroom/Truck {i}"
    # The same look as the truck the player drives in GamePlay; its wheels are the three
    # customization items, the default one on.
    items = obj("Items", children=[
        obj(f"Item {k}", active=k == 0, children=[
            item_wheel(f"Wheel {a}{side}", (x, 0.45, z), k)
            for a, z in enumerate(axles) for side, x in (("L", -1.05), ("R", 1.05))])
        for k in range(len(WHEEL_ITEMS))])
    look = models.truck_model(i, axles, length, cab_y)
    cab = obj("Cab", pos=(0, cab_y, axles[0]), comps=models.parts_mesh(look["cab"][paint], paint),
              children=[obj("Windscreen", comps=models.parts_mesh(look["glass"], "Glass"))]
              + material_objects(look["cab"], skip=paint))
    body_paint = look["body"][paint]
    body = obj("Body", pos=(0, 1.4, 0), comps=models.parts_mesh(body_paint, paint) if body_paint else None,
               children=material_objects(look["body"], skip=paint))
    confetti = obj("Celebration", pos=(0, 5, 0), active=False, children=[
        obj(f"Piece {k}", pos=((k % 3 - 1) * 1.6, (k // 3) * 0.8, (k % 2) * 1.2 - 0.6),
            comps=box_mesh((0.35, 0.35, 0.35), ["CanvasRed", "CanvasBlue", "CanvasYellow", "CanvasGreen"][k % 4]))
        for k in range(9)])
    return obj(f"Truck {i}", pos=(stand_x(i), 0.5, 0), rot=(0, 140, 0), comps=[
        comp("VehicleLockController", price=PRICES[i], islocked=PRICES[i] > 0, id=i, prefix="Vehicle", VC=VS),
        comp("VehicleSpecifications", Speed=speed, Brakes=brakes, Power=power, Acceleration=accel, Nos=nos,
             DriveTerrain=drive, Name=name, Particles=f"{root}/Celebration"),
        comp("WearAppliedItem", truckIndex=i, items=[f"{root}/Items/Item {k}" for k in range(len(WHEEL_ITEMS))]),
    ], children=[body, cab, items, confetti])


def paint_shop_sign():
    """A strip along the back wall whose paint runs through the colours on offer."""
    return obj("PaintShopSign", pos=(stand_x(1.5), 9.2, 15.6), static=True,
               comps=box_mesh((88, 0.9, 0.2), "PaintShopSign") + [
                   comp("ChangeBodyColor", bodyMaterial="PaintShopSign", colors=[], changeInterval=1.0)])


def showroom():
    stands = [obj(f"Stand {i}", pos=(stand_x(i), 0.25, 0), static=True,
                  comps=mesh("Cylinder", (11, 0.5, 11), "Metal")) for i in range(len(TRUCKS))]
    spots = []
    for i in range(len(TRUCKS)):
        pos, rot = cam_spot(i)
        spots.append(obj(f"CamSpot {i}", pos=pos, rot=rot))
    return [
        obj("Showroom", children=[
            obj("Floor", pos=(stand_x(1.5), -0.1, 4), static=True, comps=box_mesh((90, 0.2, 40), "Concrete")),
            obj("BackWall", pos=(stand_x(1.5), 8, 16), static=True, comps=box_mesh((90, 16, 0.5), "Plaster")),
            *stands,
            *[showroom_truck(i) for i in range(len(TRUCKS))],
            obj("CamSpots", children=spots),
        ]),
        paint_shop_sign(),
        obj("Lighting", comps=[
            comp("SceneRenderSettings", ambientMode="Trilight", ambientSkyColor=[0.6, 0.65, 0.75, 1],
                 ambientEquatorColor=[0.45, 0.45, 0.45, 1], ambientGroundColor=[0.25, 0.22, 0.2, 1],
                 sun="/Lighting/Sun"),
        ], children=[obj("Sun", rot=(45, -25, 0), comps=[
            comp("Light", type="Directional", color=[1, 0.97, 0.9, 1], intensity=1.1)])]),
        camera("ShowroomCamera", *cam_spot(0), extra=[
            comp("OrbitCamera", target="/Showroom/CamSpots/CamSpot 0", minDistance=0, maxDistance=30)],
            background=(0.32, 0.38, 0.48, 1)),
    ]


# ---------------------------------------------------------------- menu panels

def main_menu_panel():
    p = f"{C}/MainMenu"
    return obj("MainMenu", comps=[stretch()], children=[
        image("Shade", SHADE, full=True),
        label("Title", "HAULWAY", (0, 400), (1200, 140), 96, color=GOLD),
        label("WelcomeHint", "Welcome, driver! Pick a mode to start.", (0, 300), (1200, 60), 32, active=False),
        panel("Profile", (-620, 130), (520, 380), [
            image("Avatar", AVATARS[0], (-140, 70), (170, 170)),
            image("Flag", FLAGS[0], (-140, -110), (170, 100)),
            label("NameCaption", "Driver", (100, 130), (280, 40), 24, color=GOLD),
            label("Name", "New User", (100, 80), (280, 56), 32),
            label("AgeCaption", "Age", (100, 20), (280, 40), 24, color=GOLD),
            label("Age", "0", (100, -25), (280, 50), 30),
            button("EditButton", "Edit profile", [mm("ProfileBtnClicked")], (100, -130), (260, 70), font=26),
        ]),
        button("PlayButton", "Play", switch(p, f"{C}/ModeSelection"), (0, 160), (420, 110), font=44,
               color=GREEN),
        button("WeatherButton", "Weather", switch(p, f"{C}/WeatherSelection"), (0, 45), (420, 80)),
        button("FreeCoinsButton", "Free coins +500", [mm("RewardLoad")], (0, -50), (420, 80),
               color=AMBER),
        button("DailyButton", "Daily reward", switch(p, DAILY), (620, 130), (420, 110), font=34,
               color=AMBER),
        button("SettingsButton", "Settings", switch(p, SETTINGS) + [mm("BtnSettings")], (620, 0), (420, 90)),
        button("AdsTestButton", "Advert test bench", [call(MENU, "LoadAdsTestSceneWithLoadingScreen",
                                                             "MainMenuHandler")], (0, -145), (420, 80), font=28),
        button("RateButton", "Rate us", [mm("BtnRateUs")], (-400, -320), (300, 80)),
        button("MoreGamesButton", "More games", [mm("BtnMoreGames")], (0, -320), (300, 80)),
        button("PrivacyButton", "Privacy", [mm("BtnPrivacyPolicy")], (400, -320), (300, 80)),
    ])


def mode_panel():
    p = f"{C}/ModeSelection"
    return pops_up(obj("ModeSelection", active=False, comps=[stretch()], children=[
        image("Shade", SHADE, full=True),
        label("Title", "Choose a mode", (0, 330), (1200, 100), 64, color=GOLD),
        button("StoryButton", "Story", [mm("SelectMode", 0)] + switch(p, LEVELS), (-300, 20), (460, 180), font=48,
               color=GREEN),
        label("StoryText", "Five levels, one after another", (-300, -120), (520, 50), 26),
        button("FreeRoamButton", "Free roam", [mm("SelectMode", 1), mm("SetPPForFreeMode")] + switch(p, VS) +
               [call(VS, "ShowVehicles", "VehiclesController")], (300, 20), (460, 180), font=48),
        label("FreeRoamText", "Drive the map, take the offers", (300, -120), (520, 50), 26),
        button("BackButton", "Back", switch(p, f"{C}/MainMenu"), (0, -320), (300, 80)),
    ]))


def weather_panel():
    p = f"{C}/WeatherSelection"
    buttons = [button(f"Weather {i}", w, [mm("SelectWeather", i)] + switch(p, f"{C}/MainMenu"),
                      (-640 + 320 * i, 40), (280, 120), font=32) for i, w in enumerate(WEATHERS)]
    return pops_up(obj("WeatherSelection", active=False, comps=[stretch()], children=[
        image("Shade", SHADE, full=True),
        label("Title", "Choose the weather", (0, 300), (1200, 100), 60, color=GOLD),
        *buttons,
        button("BackButton", "Back", switch(p, f"{C}/MainMenu"), (0, -320), (300, 80)),
    ]))


def daily_day(i, coins):
    """One day of the calendar. The code addresses the markers by position: 0 claimable now,
    1 claimed, 4 claimed or picked; the lock picture is the last child."""
    return obj(f"Day {i + 1}", comps=[
        rect((-690 + 230 * i, 60), (200, 260)), comp("Image", color=[0.12, 0.16, 0.26, 1]),
        comp("Button", interactable=False, onClick=[call(DAILY, "ClaimReward", "DailyRewardsSystem", coins)]),
    ], children=[
        image("Claimable", (0.05, 0.32, 0.14, 1), (0, 0), (200, 260), active=False),
        image("Claimed", (0.05, 0.32, 0.14, 1), (0, -90), (150, 36), active=False,
              children=[label("Text", "Claimed", size=(150, 36), font=22)]),
        label("Caption", f"Day {i + 1}", (0, 95), (200, 50), 30, color=GOLD),
        label("Amount", str(coins), (0, 20), (200, 60), 40),
        image("Frame", GOLD, (0, 135), (200, 10), active=False),
        # Light enough that the coins of the days to come still read through it.
        image("Lock", (0, 0, 0, 0.35), (0, 0), (200, 260), children=[label("Text", "Locked", (0, -80), (200, 40), 24)]),
    ])


def daily_panel():
    days = [daily_day(i, c) for i, c in enumerate(DAILY_COINS)]
    return pops_up(obj("DailyRewards", active=False, comps=[
        stretch(),
        comp("DailyRewardsSystem",
             dailyRewardsButtons=[f"{DAILY}/Days/Day {i + 1}" for i in range(len(DAILY_COINS))],
             LockIcons=[f"{DAILY}/Days/Day {i + 1}/Lock" for i in range(len(DAILY_COINS))],
             timerText=f"{DAILY}/Timer", hours=DAILY_WAIT_HOURS, DayCoins=DAILY_COINS,
             CashBurst=f"{DAILY}/Days/CashBurst", ClaimButton=f"{DAILY}/ClaimButton",
             CoinSound=f"{DAILY}/CoinSound"),
    ], children=[
        image("Shade", SHADE, full=True),
        label("Title", "Daily reward", (0, 330), (1200, 100), 64, color=GOLD),
        label("Hint", f"One day every {DAILY_WAIT_HOURS} hours, in order", (0, 250), (1200, 50), 30),
        obj("Days", comps=[stretch()], children=days + [
            image("CashBurst", GOLD, (0, 0), (160, 160), active=False,
                  children=[label("Text", "+", font=80, color=(0.4, 0.25, 0, 1))]),
        ]),
        label("Timer", "", (0, -160), (600, 70), 48),
        button("ClaimButton", "Claim", [call(DAILY, "ClaimButtonPressed", "DailyRewardsSystem"),
                                        call(DAILY, "CollectPanel_Yes", "DailyRewardsSystem")],
               (0, -230), (360, 100), font=40, color=GREEN),
        button("BackButton", "Back", [call(DAILY, "BackButon", "DailyRewardsSystem")], (0, -325), (300, 80)),
        obj("CoinSound", comps=[audio("Sounds/Effects/CoinCount")]),
    ]))


SCHEMES = [("Touch", "Buttons", "Touch"), ("Steering", "Steering wheel", "Steering_WatchAd"), ("Tilt", "Tilt", "Tilt")]
QUALITIES = ["Low", "Medium", "High"]


def settings_fields():
    """The settings component and the three-button quality selector sit on the menu's
    controller, so the stored volumes and quality apply as the menu starts."""
    q = f"{SETTINGS}/Quality"
    return [
        comp("Settings", settingsPanel=SETTINGS, bgMusic=f"{SETTINGS}/Music/Slider",
             touchBtn=f"{SETTINGS}/Controls/Touch", steeringBtn=f"{SETTINGS}/Controls/Steering",
             tiltBtn=f"{SETTINGS}/Controls/Tilt", bgSource="/MenuMusic", controlsPanel=f"{SETTINGS}/Controls",
             yellowimg=[f"{SETTINGS}/Controls/{n}/Highlight" for n, _, _ in SCHEMES]),
        comp("QualitySettingsManager", lowButton=f"{q}/Low", mediumButton=f"{q}/Medium", highButton=f"{q}/High",
             lowSelector=f"{q}/Low/Selected", mediumSelector=f"{q}/Medium/Selected",
             highSelector=f"{q}/High/Selected"),
    ]


def volume_row(name, caption, y, on_change):
    return obj(name, comps=[rect((-330, y), (600, 60))], children=[
        label("Caption", caption, (-200, 0), (200, 50), 28, align="MiddleLeft", color=GOLD),
        obj("Slider", comps=[rect((120, 0), (380, 30)), comp("Image", color=[0.15, 0.15, 0.2, 1]),
                             comp("Slider", minValue=0, maxValue=1, value=1, onValueChanged=on_change,
                                  fillRect=f"{SETTINGS}/{name}/Slider/Fill")],
            children=[obj("Fill", comps=[stretch(), comp("Image", color=list(GOLD))])]),
    ])


def settings_panel():
    schemes = []
    for i, (name, caption, op) in enumerate(SCHEMES):
        children = [image("Highlight", GOLD, (0, -62), (240, 10), active=i == 0),
                    obj("Label", comps=[stretch(), comp("Text", text=caption, fontSize=28, color=[1, 1, 1, 1],
                                                        alignment="MiddleCenter")])]
        if name == "Steering":
            children.insert(0, image("AdBadge", GOLD, (100, 40), (50, 30),
                                     children=[label("Text", "AD", font=18, color=(0.2, 0.1, 0, 1))]))
        schemes.append(obj(name, comps=[rect((-260 + 260 * i, 0), (240, 110)),
                                        comp("Image", color=[0.15, 0.45, 0.85, 1]),
                                        comp("Button", onClick=[call(MENU, op, "Settings")])], children=children))
    q = f"{SETTINGS}/Quality"
    quality = [obj(n, comps=[rect((-200 + 200 * i, 0), (180, 80)), comp("Image", color=[0.15, 0.45, 0.85, 1]),
                             comp("Button")],
                   children=[image("Selected", GOLD, (0, -45), (180, 10), active=False),
                             obj("Label", comps=[stretch(), comp("Text", text=n, fontSize=28, color=[1, 1, 1, 1],
                                                                 alignment="MiddleCenter")])])
               for i, n in enumerate(QUALITIES)]
    d = f"{SETTINGS}/Detail"
    detail = [obj(n, comps=[rect((-200 + 200 * i, 0), (180, 70)), comp("Image", color=[0.2, 0.25, 0.35, 1]),
                            comp("Toggle", isOn=False, group=d, graphic=f"{d}/{n}/Check")],
                  children=[image("Check", GREEN, (0, 0), (180, 70), active=False),
                            obj("Label", comps=[stretch(), comp("Text", text=n, fontSize=26, color=[1, 1, 1, 1],
                                                                alignment="MiddleCenter")])])
              for i, n in enumerate(QUALITIES)]
    return pops_up(obj("Settings", active=False, comps=[stretch()], children=[
        image("Shade", (0, 0, 0, 0.85), full=True),
        label("Title", "Settings", (0, 420), (1200, 100), 64, color=GOLD),
        label("ControlsCaption", "Driving controls", (0, 320), (800, 50), 30),
        obj("Controls", comps=[rect((0, 220), (800, 120))], children=schemes),
        volume_row("Music", "Music", 100, []),
        volume_row("Effects", "Effects", 20, [call(MENU, "UpdateSoundVolumes", "Settings")]),
        label("QualityCaption", "Graphics", (-450, -80), (300, 50), 30),
        obj("Quality", comps=[rect((0, -80), (600, 90))], children=quality),
        label("DetailCaption", "Detail", (-450, -190), (300, 50), 30),
        obj("Detail", comps=[rect((0, -190), (600, 80)), comp("ToggleGroup"),
                             comp("QualitySettingsToggleGroup", AllToggles=[f"{d}/{n}" for n in QUALITIES],
                                  toggleGroup=d)], children=detail),
        button("ResetButton", "Reset", [call(MENU, "ResetSettings", "Settings"),
                                        call(d, "ResetToDefault", "QualitySettingsToggleGroup")],
               (-220, -310), (300, 90)),
        button("CloseButton", "Close", [call(MENU, "CloseSettings", "Settings"), set_active(f"{C}/MainMenu", True)],
               (220, -310), (300, 90), color=GREEN),
    ]))


def level_button(j):
    path = f"{LEVELS}/Styles/Row/Level {j + 1}"
    return obj(f"Level {j + 1}", comps=[
        rect((-720 + 360 * j, 60), (300, 320)),
        comp("Image", color=[0.15, 0.3, 0.55, 1]),
        comp("Button", onClick=[call(LEVELS, "LevelDidSelected", "SelectionSceneButtons", j)]),
        comp("Toggle", isOn=j == 0, group=f"{LEVELS}/Styles/Row", graphic=f"{path}/Selected"),
        comp("LevelButton", lockIcon=f"{path}/Lock", label=f"{path}/State", locked=j > 0),
    ], children=[
        image("Selected", GOLD, (0, -150), (280, 14)),
        label("Number", f"Level {j + 1}", (0, 100), (280, 60), 40, color=GOLD),
        label("Name", LEVEL_NAMES[j], (0, 30), (290, 50), 26),
        image("Lock", (0.05, 0.05, 0.08, 0.7), (0, -40), (280, 90), active=j > 0),
        label("State", "LOCKED" if j > 0 else "UNLOCKED", (0, -40), (280, 60), 28),
    ])


def levels_panel():
    unlock_ops = ["Unlock2ndLevel_WatchAd", "Unlock3rdLevel_WatchAd", "Unlock4thLevel_WatchAd",
                  "Unlock5thLevel_WatchAd"]
    watch = [button(f"Unlock {k + 2}", "Unlock (advert)" if k < 3 else "Unlock",
                    [call(LEVELS, op, "SelectionSceneButtons")], (-720 + 360 * (k + 1), -180), (300, 80),
                    font=26, color=AMBER, active=k == 0)
             for k, op in enumerate(unlock_ops)]
    return pops_up(obj("LevelsSelection", active=False, comps=[
        stretch(),
        comp("SelectionSceneButtons", LevelButtonStyleParents=[f"{LEVELS}/Styles/Row"], SelectedLevelButtonStyle=0,
             LevelButtons_WatchAds=[f"{LEVELS}/WatchAds/Unlock {k + 2}" for k in range(4)]),
    ], children=[
        image("Shade", SHADE, full=True),
        label("Title", "Choose a level", (0, 360), (1200, 100), 64, color=GOLD),
        obj("Styles", comps=[stretch()], children=[
            obj("Row", comps=[stretch(), comp("ToggleGroup")], children=[level_button(j) for j in range(LEVEL_COUNT)]),
        ]),
        obj("WatchAds", comps=[stretch()], children=watch),
        button("BackButton", "Back", [call(LEVELS, "BackButtonPress", "SelectionSceneButtons")], (-600, -320),
               (300, 80)),
        button("NextButton", "Next", switch(LEVELS, VS) + [call(VS, "ShowVehicles", "VehiclesController")],
               (600, -320), (300, 80), color=GREEN),
    ]))


def rating_row(name, caption, y):
    return [
        label(f"{name}Caption", caption, (-140, y), (180, 40), 22, align="MiddleLeft"),
        obj(name, comps=[rect((100, y), (240, 22)), comp("Image", color=[0.15, 0.15, 0.2, 1]),
                         comp("Slider", minValue=0, maxValue=10, value=0, interactable=False,
                              fillRect=f"{VS}/Info/{name}/Fill")],
            children=[obj("Fill", comps=[stretch(), comp("Image", color=list(GOLD))])]),
    ]


def showroom_panel():
    ratings = [("Speed", "Speed"), ("Brakes", "Brakes"), ("Acceleration", "Acceleration"), ("Power", "Power"),
               ("Nos", "Nitro")]
    rows = []
    for k, (name, caption) in enumerate(ratings):
        rows += rating_row(name, caption, 60 - 50 * k)
    vc = dict(
        Vehicles=[f"/Showroom/Truck {i}" for i in range(len(TRUCKS))],
        VehiclesCamPos=[f"/Showroom/CamSpots/CamSpot {i}" for i in range(len(TRUCKS))],
        LockIcon=f"{VS}/LockIcon", PurchaseButton=f"{VS}/Purchase", CarMenu=f"{VS}/CarMenu",
        VehiclePrice=f"{VS}/Purchase/Price", NotEnoughCoinsDialog=f"{VS}/NotEnoughCoins",
        VS_Buttons=f"{VS}/VS_Buttons", NextBtn=f"{VS}/VS_Buttons/NextButton", PrevBtn=f"{VS}/VS_Buttons/PrevButton",
        Speed=f"{VS}/Info/Speed", Brakes=f"{VS}/Info/Brakes", Acceleration=f"{VS}/Info/Acceleration",
        Power=f"{VS}/Info/Power", Nos=f"{VS}/Info/Nos",
        DriveTrain=f"{VS}/Info/DriveTrain", Name=f"{VS}/Info/Name", TotalPointsText=f"{VS}/Info/Total",
        NameGlobal=f"{VS}/Chosen/Name", TotalPointsTextGlobal=f"{VS}/Chosen/Points",
        Camera="/ShowroomCamera", ParticleSound=f"{VS}/Cheer",
        **{f"Truck0{i + 1}_TexturePanel": f"{C}/Truck0{i + 1}_TexturePanel" for i in range(4)},
    )
    return obj("VehicleSelection", active=False, comps=[stretch(), comp("VehiclesController", **vc),
                                                        audio("Sounds/Effects/CoinCount")], children=[
        # On a plate: the showroom's walls behind it are light.
        panel("TitlePlate", (0, 460), (600, 100), [], color=DARK),
        label("Title", "Showroom", (0, 460), (800, 90), 56, color=GOLD),
        panel("Info", (-680, 190), (480, 460), [
            label("Name", "", (0, 185), (440, 64), 44, color=GOLD),
            label("DriveTrain", "", (0, 130), (440, 44), 28),
        ] + rows + [
            label("TotalCaption", "Total", (-140, -200), (180, 40), 26, align="MiddleLeft", color=GOLD),
            label("Total", "0", (100, -200), (240, 40), 30, align="MiddleLeft"),
        ]),
        panel("Chosen", (-680, -120), (480, 90), [
            label("Caption", "Driving:", (-150, 0), (160, 50), 26, color=GOLD),
            label("Name", "", (40, 0), (220, 50), 30),
            label("Points", "0", (190, 0), (80, 50), 30),
        ]),
        obj("VS_Buttons", comps=[stretch()], children=[
            button("PrevButton", "<", [call(VS, "PreviousVehicle", "VehiclesController")], (-380, 10), (110, 140),
                   font=60),
            button("NextButton", ">", [call(VS, "NextVehicle", "VehiclesController")], (380, 10), (110, 140),
                   font=60),
        ]),
        panel("LockIcon", (620, 170), (360, 90), [
            label("Text", "LOCKED", (0, 0), (340, 80), 48, color=(1, 0.45, 0.4, 1))], color=DARK, active=False),
        panel("Purchase", (620, -220), (560, 300), [
            label("PriceCaption", "Price", (-120, 100), (240, 56), 32, color=GOLD),
            label("Price", "0", (100, 100), (240, 56), 40, align="MiddleLeft"),
            button("BuyButton", "Buy", [call(VS, "SelectOrBuy", "VehiclesController")], (0, 10), (400, 80),
                   color=GREEN),
            button("WatchAdButton", "Unlock (advert)", [call(VS, "UnlockVehicle_WatchAd", "VehiclesController")],
                   (0, -90), (400, 80), font=28, color=AMBER),
        ], active=False),
        obj("CarMenu", comps=[stretch()], children=[
            button("ContinueButton", "Continue", [call(VS, "NextBtnPressed", "VehiclesController"),
                                                  set_active(VS, False)], (620, -300), (400, 100), font=40,
                   color=GREEN),
        ]),
        button("BackButton", "Back", [call(VS, "CancelBtnPressed", "VehiclesController")] +
               switch(VS, f"{C}/ModeSelection"), (-680, -320), (260, 80)),
        pops_up(panel("NotEnoughCoins", (0, 0), (900, 360), [
            label("Title", "Not enough coins", (0, 100), (800, 80), 48, color=GOLD),
            label("Text", "Play levels or watch an advert for coins.", (0, 30), (820, 60), 30),
            coin_display(f"{VS}/NotEnoughCoins", "Balance", (0, -40), "OnEnable"),
            button("OkButton", "OK", [call(VS, "Ok_NotEnoughCoins", "VehiclesController")], (0, -125), (240, 70)),
        ], color=DARK, active=False)),
        obj("Cheer", comps=[audio("Sounds/Effects/CoinCount")]),
    ])


def item_index(truck, k):
    return truck * len(WHEEL_ITEMS) + k


def panel_path(truck):
    return f"{C}/Truck0{truck + 1}_TexturePanel"


def item_button(truck, k):
    """An item of the shop: its name, rim colour and price; locked until bought."""
    p = panel_path(truck)
    price = ITEM_PRICES[k]
    return obj(f"Item {k}", comps=[
        rect((-205 + 205 * k, 190), (190, 150)), comp("Image", color=[0.15, 0.3, 0.55, 1]),
        comp("Button", onClick=[call(p, "OpenPanel", "ownCustomization", item_index(truck, k))]),
    ], children=[
        label("Name", WHEEL_ITEMS[k][0], (0, 30), (186, 40), 22),
        image("Rim", ITEM_COLOURS[k], (0, -8), (120, 18)),
        label("Price", "Free" if price == 0 else str(price), (0, -45), (186, 44), 28, color=GOLD),
        image("Lock", (0.7, 0.12, 0.1, 0.95), (0, 62), (120, 24), active=price > 0,
              children=[label("Text", "LOCKED", size=(120, 24), font=16)]),
    ])


def price_dialog(truck):
    p = panel_path(truck)
    d = f"{p}/PriceDialog"
    shop = "ownCustomization"
    return panel("PriceDialog", (0, -10), (600, 170), [
        label("Caption", "Price", (-210, 45), (140, 50), 28, color=GOLD),
        label("Price", "", (10, 45), (300, 50), 34, align="MiddleLeft"),
        button("CloseButton", "X", [call(p, "Close", shop)], (260, 50), (60, 60), font=30, color=(0.4, 0.1, 0.1, 1)),
        button("BuyButton", "Buy", [call(p, "SetOnButnTexture", shop)], (-150, -35), (260, 70),
               color=GREEN),
        button("WatchAdButton", "Unlock (advert)", [call(p, "SkinRewadAds", shop)], (150, -35), (260, 70), font=26,
               color=AMBER),
        button("ApplyButton", "Apply", [call(p, "SetOnButnTexture", shop)], (0, -35), (300, 70),
               color=GREEN, active=False),
    ], color=(0.08, 0.1, 0.16, 0.98), active=False)


def customization_panel(truck):
    """The chosen truck's panel: the wheel items with the price dialog, the body textures and
    the colour swatches, then on to the road."""
    p = panel_path(truck)
    count = len(TRUCKS) * len(WHEEL_ITEMS)
    shop = comp(
        "ownCustomization",
        texturePrice=[str(ITEM_PRICES[n % len(WHEEL_ITEMS)]) for n in range(count)],
        PriceShow=[f"{panel_path(n // len(WHEEL_ITEMS))}/Items/Item {n % len(WHEEL_ITEMS)}/Price" for n in range(count)],
        lockimg=[f"{panel_path(n // len(WHEEL_ITEMS))}/Items/Item {n % len(WHEEL_ITEMS)}/Lock" for n in range(count)],
        TruckWheels=[f"/Showroom/Truck {n // len(WHEEL_ITEMS)}/Items/Item {n % len(WHEEL_ITEMS)}" for n in range(count)],
        NoCoin=f"{p}/NoCoin", totalCoinstxt=f"{p}/Balance/Count", pricePanel=f"{p}/PriceDialog",
        getPricetxt=f"{p}/PriceDialog/Price",
        allThreeButton=[f"{p}/PriceDialog/{b}" for b in ("BuyButton", "WatchAdButton", "ApplyButton")],
        **{f"defMat{t}": item_index(t, 0) for t in range(len(TRUCKS))},
        VC=VS)
    paint = comp("TruckCustomization", targetMaterial=TRUCKS[truck][1],
                 **{f"newTexture0{k + 1}": tex for k, (_, tex) in enumerate(BODY_TEXTURES)})
    textures = [button(f"Texture {k + 1}", caption, [call(p, f"ChangeMaterialTexture0{k + 1}", "TruckCustomization")],
                       (-205 + 205 * k, -190), (190, 70), font=28)
                for k, (caption, _) in enumerate(BODY_TEXTURES)]
    swatches = obj("Swatches", comps=[rect((-80, -315), (440, 60)),
                                      comp("ColorPick", Wall=f"{p}/ColourPreview", Name=f"{p}/ColourName",
                                           bodyMaterial=TRUCKS[truck][1])],
                   children=[obj(name, comps=[rect((-187 + 75 * k, 0), (62, 56)), comp("Image", color=list(c)),
                                              comp("Button")])
                             for k, (name, c) in enumerate(SWATCHES)])
    leave = [call(p, "Close", "ownCustomization")]
    # Raised so that its bottom row clears the bottom banner the showroom shows.
    return pops_up(panel(f"Truck0{truck + 1}_TexturePanel", (600, 70), (640, 880), [
        label("Title", f"{TRUCKS[truck][0]}: make it yours", (0, 395), (620, 64), 40, color=GOLD),
        obj("Balance", comps=[rect((0, 340), (600, 44))], children=[
            label("Caption", "Coins", (-200, 0), (180, 44), 26, align="MiddleLeft", color=GOLD),
            label("Count", "0", (120, 0), (300, 44), 30, align="MiddleRight"),
        ]),
        label("WheelsCaption", "Wheels", (-200, 285), (180, 44), 28, align="MiddleLeft"),
        obj("Items", comps=[rect((0, 0), (640, 880))], children=[item_button(truck, k) for k in range(3)]),
        label("NoCoin", "Not enough coins!", (0, 92), (600, 50), 32, color=(1, 0.35, 0.3, 1), active=False),
        price_dialog(truck),
        label("PaintCaption", "Paint", (-200, -130), (180, 44), 28, align="MiddleLeft"),
        *textures,
        label("ColourCaption", "Colour", (-200, -255), (180, 44), 28, align="MiddleLeft"),
        label("ColourName", "", (150, -255), (260, 44), 26, align="MiddleRight"),
        swatches,
        image("ColourPreview", (0.3, 0.3, 0.3, 1), (230, -315), (110, 56)),
        button("BackButton", "Back", leave + switch(p, VS), (-170, -395), (240, 70)),
        button("PlayButton", "Drive", leave + [set_active(p, False),
                                               call(LEVELS, "NextButtonPressed", "SelectionSceneButtons"),
                                               set_active(f"{C}/LoadingScreen", True)], (130, -395), (300, 80),
               font=40, color=GREEN),
    ], color=DARK, active=False, extra=[shop, paint]))


def truck_panels():
    """The chosen truck's customization panel, one per truck: the way on to the road."""
    return [customization_panel(i) for i in range(4)]


def profile_pages():
    pages = f"{PROFILE}/Pages"
    buttons = f"{PROFILE}/PageButtons"

    def pictures(kind, colours, op, frames_name, hint_text, preview=None):
        size = (220, 220) if kind == "Avatar" else (240, 150)
        kids = [button(f"{kind} {i}", str(i + 1), [mm(op, i)], (-450 + 300 * i, 60), size, color=c, font=44)
                for i, c in enumerate(colours)]
        for kid, c in zip(kids, colours):
            kid["children"][0]["components"][1]["fields"]["color"] = list(ink_for(c))
        kids += [image(f"{frames_name} {i}", GOLD, (-450 + 300 * i, -80), (220, 14), active=False)
                 for i in range(len(colours))]
        kids.append(label("HelpHand", hint_text, (0, -170), (800, 60), 32, color=GOLD))
        if preview:
            kids.append(image("Preview", (0.3, 0.3, 0.3, 1), (760, 60), (160, 160)))
            kids.append(label("PreviewCaption", "Chosen", (760, -50), (200, 40), 26))
        return kids

    page_list = [
        obj("NamePage", comps=[stretch()], children=[
            label("Caption", "Your name", (0, 200), (800, 70), 44),
            obj("NameField", comps=[rect((0, 60), (760, 100)), comp("Image", color=[1, 1, 1, 0.95]),
                                    comp("InputField", contentType="Standard", characterLimit=0,
                                         textComponent=f"{pages}/NamePage/NameField/Text",
                                         placeholder=f"{pages}/NamePage/NameField/Placeholder")],
                children=[
                    obj("Placeholder", comps=[stretch(), comp("Text", text="Tap to type your name", fontSize=34,
                                                              color=[0.5, 0.5, 0.5, 1], alignment="MiddleCenter")]),
                    obj("Text", comps=[stretch(), comp("Text", text="", fontSize=38, color=[0.1, 0.1, 0.1, 1],
                                                       alignment="MiddleCenter", richText=False)]),
                ]),
        ]),
        obj("AgePage", active=False, comps=[stretch()], children=[
            label("Caption", "Your age", (0, 200), (800, 70), 44),
            button("DownButton", "-", [mm("DecreaseCount")], (-260, 60), (140, 120), font=60),
            label("Age", "0", (0, 60), (300, 120), 72),
            button("UpButton", "+", [mm("IncreaseCount")], (260, 60), (140, 120), font=60),
            button("KeyboardButton", "Type it", [mm("ShowKeyboards", "")], (0, -90), (260, 70), font=28),
        ]),
        obj("AvatarPage", active=False, comps=[stretch()], children=[
            label("Caption", "Pick an avatar", (0, 250), (800, 70), 44)] +
            pictures("Avatar", AVATARS, "SetImages", "Frame", "Tap a picture", preview=True)),
        obj("FlagPage", active=False, comps=[stretch()], children=[
            label("Caption", "Pick your flag", (0, 250), (800, 70), 44)] +
            pictures("Flag", FLAGS, "SetFlags", "Frame", "Tap a flag")),
    ]
    page_buttons = [
        button("NameNext", "Next", [mm("PanelButtonClick")], (0, -310), (300, 90)),
        button("AgeNext", "Next", [mm("SaveProfiles_Age"), mm("PanelButtonClick")], (0, -310), (300, 90),
               active=False),
        obj("AvatarNext", active=False, comps=[stretch()], children=[
            button("SaveButton", "Save", [mm("SaveProfiles"), mm("PanelButtonClick")], (0, -310), (300, 90),
                   active=False)]),
        obj("FlagNext", active=False, comps=[stretch()], children=[
            button("SaveButton", "Done", [mm("SaveProfiles_Name"), mm("PanelButtonClick")], (0, -310), (300, 90),
                   active=False, color=GREEN)]),
    ]
    profile = obj("PlayerPrfl", active=False, comps=[stretch()], children=[
        image("Background", (0.05, 0.07, 0.12, 1), full=True),
        label("Title", "Driver profile", (0, 430), (1000, 90), 56, color=GOLD),
        obj("Summary", comps=[rect((720, 420), (300, 140))], children=[
            image("Avatar", AVATARS[0], (-70, 0), (120, 120)),
            image("Flag", FLAGS[0], (80, 0), (130, 80)),
        ]),
        obj("Pages", comps=[stretch()], children=page_list),
        obj("PageButtons", comps=[stretch()], children=page_buttons),
    ])
    return profile, {
        "PlayerPrfl": PROFILE,
        "panels": [f"{pages}/{n}" for n in ("NamePage", "AgePage", "AvatarPage", "FlagPage")],
        "panel_Buttons": [f"{buttons}/{n}" for n in ("NameNext", "AgeNext", "AvatarNext", "FlagNext")],
        "AvatarImg": [f"{pages}/AvatarPage/Avatar {i}" for i in range(len(AVATARS))],
        "FlagImg": [f"{pages}/FlagPage/Flag {i}" for i in range(len(FLAGS))],
        "inProfileAvatar": f"{pages}/AvatarPage/Preview",
        "mainAvatarPimg": f"{PROFILE}/Summary/Avatar",
        "mainFlagimg": f"{PROFILE}/Summary/Flag",
        "Barside": [f"{pages}/AvatarPage/Frame {i}" for i in range(len(AVATARS))],
        "Barsidef": [f"{pages}/FlagPage/Frame {i}" for i in range(len(FLAGS))],
        "Save_Avatar": f"{buttons}/AvatarNext/SaveButton",
        "Save_Flag": f"{buttons}/FlagNext/SaveButton",
        "HelpHandAvatar": f"{pages}/AvatarPage/HelpHand",
        "HelpHandFlag": f"{pages}/FlagPage/HelpHand",
        "DriverAges": f"{pages}/AgePage/Age",
        "DriverNames": f"{pages}/NamePage/NameField",
    }


def notices():
    privacy = obj("PrivacyPolicy", active=False, comps=[stretch()], children=[
        image("Shade", SHADE, full=True),
        pops_up(panel("Panel", (0, 0), (1200, 640), [
            label("Title", "Your privacy", (0, 220), (1000, 80), 52, color=GOLD),
            label("Text1", "Haulway keeps your progress on this device.", (0, 110), (1100, 50), 30),
            label("Text2", "Adverts may use an advertising identifier.", (0, 55), (1100, 50), 30),
            label("Text3", "Read the policy for the details.", (0, 0), (1100, 50), 30),
            button("ReadButton", "Read the policy", [mm("BtnPrivacyPolicy")], (-230, -180), (380, 90), font=28),
            button("AcceptButton", "Accept", [mm("Accept_PP"), set_active(f"{C}/PrivacyPolicy", False)],
                   (230, -180), (380, 90), color=GREEN),
        ], color=DARK)),
    ])
    no_ad = pops_up(panel("NoAdScreen", (0, 0), (900, 320), [
        label("Text", "No advertisement available right now.", (0, 60), (840, 80), 34),
        button("OkButton", "OK", [set_active(f"{C}/NoAdScreen", False)], (0, -80), (240, 80)),
    ], color=DARK, active=False))
    no_coins = pops_up(panel("NotEnoughCoins_Customization", (0, 0), (900, 320), [
        label("Text", "Not enough coins for this item.", (0, 60), (840, 80), 34),
        button("OkButton", "OK", [set_active(f"{C}/NotEnoughCoins_Customization", False)], (0, -80), (240, 80)),
    ], color=DARK, active=False))
    return privacy, no_ad, no_coins


def loading_screen():
    p = f"{C}/LoadingScreen"
    return obj("LoadingScreen", active=False, comps=[
        stretch(), comp("Image", color=[0.03, 0.04, 0.07, 1]),
        comp("LoadingScreen", progressText=f"{p}/Percent", loadingTime=3, SceneName=GAMEPLAY_INDEX,
             fillImage=f"{p}/Bar/Fill"),
    ], children=[
        label("Title", "HAULWAY", (0, 200), (1200, 150), 100, color=GOLD),
        # The balance cannot change while the road loads: read once.
        anchored(coin_display(p, "Coins", (-200, -60), "OnStart"), TOP_RIGHT),
        label("Caption", "Loading the road", (0, -100), (800, 60), 36),
        bar("Bar", pos=(0, -180)),
        label("Percent", "0%", (0, -260), (300, 60), 36),
        label("Tip", "Tip: slow down before sharp bends with a trailer.", (0, -330), (1400, 50), 28,
              color=(0.8, 0.8, 0.8, 1)),
    ])


def main_menu():
    profile, profile_fields = profile_pages()
    privacy, no_ad, no_coins = notices()
    fields = dict(
        PrivacyPolicy=f"{C}/PrivacyPolicy", MainMenu=f"{C}/MainMenu", VehicleSelection=VS,
        ModeSelection=f"{C}/ModeSelection", LevelsSelection=LEVELS, NoAdScreen=f"{C}/NoAdScreen",
        NotEnoughCoins_Customization=f"{C}/NotEnoughCoins_Customization",
        MainAvatar=f"{C}/MainMenu/Profile/Avatar", MainFlag=f"{C}/MainMenu/Profile/Flag",
        Nametxt=f"{C}/MainMenu/Profile/Name", agetxt=f"{C}/MainMenu/Profile/Age",
        **profile_fields,
    )
    ui = canvas("MenuCanvas", [
        main_menu_panel(),
        mode_panel(),
        weather_panel(),
        daily_panel(),
        settings_panel(),
        levels_panel(),
        showroom_panel(),
        anchored(coin_display(C, "Coins", (-200, -60), "EveryFrame"), TOP_RIGHT),
        # Over the balance in the corner: a truck's panel reaches the top and shows its own.
        *truck_panels(),
        profile,
        privacy,
        no_ad,
        no_coins,
        loading_screen(),
    ])
    return {"name": "MainMenu", "objects": [
        obj("MenuController", comps=[
            comp("MainMenuScript", **fields),
            comp("MainMenuHandler"),
            comp("BackHandler"),
            comp("FirstTimeSceneLoad", OnLoad=f"{C}/MainMenu/WelcomeHint"),
            *settings_fields(),
        ]),
        obj("MenuMusic", comps=[audio("Sounds/Music/Background Music", loop=True, play_on_awake=True, volume=0.5)]),
        *showroom(),
        ui,
    ]}


def main():
    write_scene(os.path.join(SCENES, "Startup.json"), startup())
    write_scene(os.path.join(SCENES, "Preloader.json"), preloader())
    write_scene(os.path.join(SCENES, "MainMenu.json"), main_menu())
    write_scene(os.path.join(ROOT, "assets", "build.json"),
                {"scenes": [{"name": n, "file": f} for n, f in BUILD]})


if __name__ == "__main__":
    main()
