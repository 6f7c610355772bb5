"""Writes assets/scenes/UiToolkitSample.json: the UI toolkit's example scene.

A panel that shows, breathes and hides; its Play button punches on a click, plays the click
sound and hides the panel; a sound toggle with a value animation; one of each motion and
visibility component; a sound player on its timer. Every notification writes a log line with
the game time through NotificationLog, so a headless run shows the order of events:

    haulway run-scene UiToolkitSample --seconds 6 --click Canvas/Panel/PlayButton@2

The click punches the Play button and, when the punch is over, hides the panel.
"""

import os

from scene import button, call, canvas, comp, image, label, mesh, obj, rect, stretch, write_scene

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "assets", "scenes", "UiToolkitSample.json")

LOG = "/Log"
LINEAR, OUT_BACK, IN_OUT_SINE, OUT_EXPO = 21, 27, 14, 16


def note(text):
    """A notification that writes `text` with the game time."""
    return {"enabled": True, "Event": [call(LOG, "Write", "NotificationLog", text)]}


def entry(seconds, ease=OUT_EXPO, start=None, complete=None, loop_type=None, **records):
    e = {"Time": seconds, "easeType": ease}
    if loop_type is not None:
        e["loopType"] = loop_type
    if start:
        e["OnStartEvent"] = note(start)
    if complete:
        e["OnCompleteEvent"] = note(complete)
    for name, fields in records.items():
        e[name] = dict(fields, enabled=True)
    return e


def panel():
    show = entry(0.6, OUT_BACK, "panel show started", "panel show completed",
                 Scale={"Method": "From", "Scale": [0.2, 0.2, 1]},
                 Fade={"Method": "From", "Alpha": 0})
    breathe = entry(0.8, IN_OUT_SINE, "panel loop started", loop_type=2,
                    Scale={"Scale": [1.03, 1.03, 1]})
    hide = entry(0.4, OUT_EXPO, "panel hide started", "panel hide completed",
                 Fade={"Alpha": 0}, Scale={"Scale": [0.8, 0.8, 1]})
    # The click punches the button; when the punch is over, the panel hides.
    punch = entry(0.5, LINEAR, "button click animation started", "button click animation completed",
                  Scale={"ScaleEffect": "Punch", "Scale": [0.25, 0.25, 0]})
    punch["OnCompleteEvent"]["Event"].append(call("/Canvas/Panel", "Hide", "UIViewAnimationEvents"))
    play = button("PlayButton", "Play", [], pos=(0, -120), size=(360, 100), font=34)
    play["components"] += [
        comp("UIButtonAnimationEvents",
             OnShow={"enabled": False}, Loop={"enabled": False}, OnHide={"enabled": False}, OnClick=punch),
        comp("ButtonClickSound"),
        comp("ImageAlphaHitThreshold"),
    ]
    toggle = obj("SoundToggle", comps=[
        rect((0, 20), (360, 70)), comp("Image", color=[0.25, 0.3, 0.4, 1]),
        comp("Toggle", isOn=True),
        comp("UIToggleAnimationEvents",
             OnShow={"enabled": False}, Loop={"enabled": False}, OnHide={"enabled": False},
             OnValueChange=entry(0.4, LINEAR, "toggle value animation started",
                                 "toggle value animation completed",
                                 Rotate={"RotateEffect": "Punch", "Rotate": [0, 0, 8]})),
        comp("TogleHandler", OnOn="/Canvas/Panel/SoundToggle/On", OnOff="/Canvas/Panel/SoundToggle/Off"),
        comp("SoundOnEnable", clickSound="/Audio/Click"),
    ], children=[
        label("On", "Sound: on", size=(340, 60), font=28),
        label("Off", "Sound: off", size=(340, 60), font=28, active=False),
    ])
    return obj("Panel", comps=[
        rect((0, 0), (720, 520)), comp("Image", color=[0.1, 0.14, 0.22, 0.92]), comp("CanvasGroup"),
        comp("UIViewAnimationEvents", OnShow=show, Loop=breathe, OnHide=hide),
    ], children=[
        label("Title", "UI toolkit", pos=(0, 190), size=(640, 80), font=48),
        label("Hint", "Press Play", pos=(0, 110), size=(400, 50), font=28,
              color=(0.9, 0.85, 0.5, 1), extra=[comp("ScaleUpDown")]),
        toggle,
        play,
    ])


def motion_corner():
    """The small motion and visibility components, along the screen's edges."""
    tip = label("Tip", "Tip: the panel hides on Play", pos=(0, 300), size=(700, 50), font=26,
                extra=[comp("CanvasGroup", alpha=0),
                       comp("Fader", style="Content", duration=0.4, unscaledTime=False),
                       comp("FadeInOutAdvanced", StartDelay=0.5, VisibleDuration=1.5, FadeDuration=0.5,
                            Count=2)])
    banner = image("Banner", (0.7, 0.32, 0.08, 1), pos=(0, -440), size=(900, 90),
                   extra=[comp("UI_SlideIn", slideType="FromBottom", duration=0.6)],
                   children=[obj("Text", comps=[stretch(), comp("Text", text="Slides in from below", fontSize=30,
                                                                color=[1, 1, 1, 1], alignment="MiddleCenter")])])
    badge = image("Badge", (0.95, 0.8, 0.2, 1), pos=(760, 400), size=(120, 120),
                  extra=[comp("ScaleUpWithSound", audioSource="/Audio/Coin")])
    curtain = image("Curtain", (0, 0, 0, 0.85), pos=(-760, -380), size=(260, 120),
                    extra=[comp("BlackOut"), comp("OnEnableFalse"),
                           comp("DisableOnDisable", ToDisable=["/Canvas/Footer"])],
                    children=[obj("Text", comps=[stretch(), comp("Text", text="Off at 4 s", fontSize=24,
                                                                 color=[1, 1, 1, 1], alignment="MiddleCenter")])])
    footer = label("Footer", "The curtain went off", pos=(-640, -480), size=(520, 50), font=24,
                   align="MiddleLeft", active=False)
    done = label("Done", "Footer seen", pos=(640, -480), size=(400, 50), font=24, active=False)
    watcher = obj("Watcher", comps=[comp("EnableWhenAllEnable", ToCheck=["/Canvas/Footer"],
                                         ToEnable=["/Canvas/Done"], SelfDestructAfter=True)])
    toast = label("Toast", "Gone after 3 s", pos=(640, 480), size=(400, 50), font=24,
                  extra=[comp("destroyAfter", destroyTime=3)])
    return [tip, banner, badge, curtain, footer, done, watcher, toast]


def world():
    cubes = [obj(f"Cube{i}", comps=mesh("Box", (1, 1, 1), "CanvasBlue")) for i in range(3)]
    return [
        obj("Main Camera", tag="MainCamera", pos=(0, 2, -9), rot=(8, 0, 0),
            comps=[comp("Camera", backgroundColor=[0.32, 0.42, 0.55, 1], clearToColor=True),
                   comp("PostProcessing"), comp("CameraEffects_ReadSettings")]),
        obj("Sun", rot=(50, -30, 0), comps=[comp("Light", type="Directional")]),
        obj("Spinner", pos=(-4.5, 1.5, 0), rot=(20, 0, 0),
            comps=mesh("Box", (1.2, 1.2, 1.2), "CanvasRed") + [comp("RotateLoop", Speed=60, RotateX=True,
                                                                      RotateY=True)]),
        obj("Metronome", pos=(4.8, 2.2, 0),
            comps=mesh("Box", (0.25, 2.4, 0.25), "CanvasGreen") + [comp("RotationToandFro", Rotation=[0, 0, 25],
                                                                          AnimationTime=1.2)]),
        obj("Row", pos=(4.2, -2.2, 0), comps=[comp("ArrangeChildrenInLine", spacing=1.5)], children=cubes),
        obj("Garage", pos=(0, -3, 4), comps=[comp("AnimObjsDelay", TrucksObj="/Garage/Truck", CamObj="/Garage/Crane",
                                                  ReverseSound="/Audio/Reverse", BrakeSound="/Audio/Brake",
                                                  TrailerAttachSound="/Audio/Attach")],
            children=[obj("Truck", comps=[comp("Animator")]), obj("Crane", comps=[comp("Animator")])]),
    ]


def audio_objects():
    def source(name, clip):
        return obj(name, comps=[comp("AudioSource", clip=clip, playOnAwake=False)])
    return obj("Audio", children=[
        source("Click", "Sounds/Effects/Clicks/ClickSound"),
        source("Coin", "Sounds/Effects/CoinCount"),
        source("Reverse", "Sounds/Effects/ReverseBeep"),
        source("Brake", "Sounds/Effects/Brake"),
        source("Attach", "Sounds/Effects/TrailerAttach"),
        obj("Phone", comps=[comp("AudioSource", clip="Sounds/Effects/PhoneRing", playOnAwake=False),
                            comp("SoundPlayer", initialDelay=1, repeatInterval=2)]),
    ])


def main():
    ui = canvas("Canvas", [panel()] + motion_corner())
    scene = {"name": "UiToolkitSample",
             "objects": [obj("Log", comps=[comp("NotificationLog", prefix="UiToolkitSample: ")]),
                         audio_objects()] + world() + [ui]}
    write_scene(os.path.normpath(OUT), scene)


if __name__ == "__main__":
    main()
