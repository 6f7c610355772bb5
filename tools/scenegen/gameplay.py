#!/usr/bin/env python3
"""Writes assets/scenes/GamePlay.json: the controller, cameras, user interface, the four
trucks, the five story levels and free roam. The map and the traffic come from
assets/scenes/gameplay/ (tools/scenegen/map.py) and are included.

Run from the repository root:  python3 tools/scenegen/gameplay.py

Layout: level k (0..4) drives north along x = -400 + 200 k from z = -280 to z = 300; free
roam runs along z = -350 (offers south of it at z = -405) and z = -470. The scene file is
the data the game loads; this script only saves typing it by hand, so a level's layout can
also be changed in the JSON directly.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene import (anchored, audio, box_mesh, button, call, canvas, canvas_comp, clip, comp, curve, event, image,  # noqa: E402
                   include, label, mesh, obj, panel, rect, set_active, signal, solid_box,
                   stretch, trigger_box, write_scene)
import models  # noqa: E402

GC = "/GameController"
GC_T = "GameController"
CANVAS = "/MainCanvas"
LEVEL_COUNT = 5
REWARDS = [500, 750, 1000, 1250, 1500]
LEVEL_NAMES = ["Heavy Haul", "Wings on Wheels", "Harbour Run", "Army Convoy", "Oil Rush"]
CARGO = ["Tank", "Plane", "Boat", "Car"]
# The pause, complete and failed screens: dark enough for their text over any scene, and at
# the right of the screen, clear of the rectangle banner the game shows with them (top left).
END_SCREEN = (0.03, 0.04, 0.07, 0.92)
RIGHT_MIDDLE = (1, 0.5)
BOTTOM_RIGHT = (1, 0)


def level_x(k):
    return -400 + 200 * k


def level_path(k, *parts):
    return "/".join(["/Levels", f"Level{k + 1}"] + list(parts))


def heading(dx, dz):
    """Euler y (degrees) that turns +Z towards (dx, dz)."""
    return round(math.degrees(math.atan2(dx, dz)), 2)


# ---------------------------------------------------------------- trucks

TRUCKS = [
    # name, paint, wheel axles (z of each axle; the first steers), body length, cab height
    ("Hauler", "TruckPaint0", [2.6, -1.6, -2.9], 7.5, 2.6),
    ("Titan", "TruckPaint1", [2.9, -1.8, -3.2], 8.2, 2.8),
    ("Ranger", "TruckPaint2", [2.4, -2.2], 6.8, 2.5),
    ("Atlas", "TruckPaint3", [3.0, 1.7, -1.9, -3.2], 8.6, 2.9),
]


def cargo_models():
    """The cargo a trailer can carry, hidden until the level's loading is done."""
    return [
        models.shape_group("Tank", models.tank_load(), pos=(0, 2.0, -1), active=False),
        models.shape_group("Plane", models.plane_load(), pos=(0, 2.3, -1), active=False),
        models.shape_group("Boat", models.boat_load(), pos=(0, 2.0, -1), active=False),
        models.shape_group("Car", models.car_load(), pos=(0, 1.95, -1), active=False),
    ]


def wheel(name, pos, material="Rubber", size=(1.0, 0.45, 1.0)):
    return obj(name, pos=pos, rot=(0, 0, 90), comps=mesh("Cylinder", size, material),
               children=[models.wheel_rim()])


# The customization items: a wheel set each, the same three styles on every truck (item
# 3t + k is style k on truck t; the menus price them). The showroom trucks wear them and the
# gameplay truck's changeable-wheel list holds them at entries 7, 8 and 9.
WHEEL_ITEMS = [
    # name, tyre size, rim size, rim material
    ("Standard", (1.0, 0.45, 1.0), (0.62, 0.47, 0.62), "Chrome"),
    ("Magenta sport", (1.0, 0.42, 1.0), (0.8, 0.5, 0.8), "RimMagenta"),
    ("Lime off-road", (1.12, 0.56, 1.12), (0.74, 0.6, 0.74), "RimLime"),
]
WHEEL_ITEM_ENTRY = 7


def item_wheel(name, pos, style, rot=(0, 0, 90)):
    """One wheel of item style `style`: the tyre with its rim and hub (axle along local Y,
    turned to the truck's x by `rot`)."""
    _, tyre, rim, rim_material = WHEEL_ITEMS[style]
    hub = (0.26, rim[1] + 0.06, 0.26)
    return obj(name, pos=pos, rot=rot, comps=mesh("Cylinder", tyre, "Rubber"), children=[
        models.node("Rim", comps=models.parts_mesh([models.part("Cylinder", rim, segments=20)], rim_material,
                                                   shadows=False)),
        models.node("Hub", comps=models.parts_mesh([models.part("Cylinder", hub, segments=12)], "Chrome",
                                                   shadows=False)),
    ])


def item_wheel_template(style):
    """A wheel set's template for ChangeWheels: copies are placed in the truck's own turn, so
    the tyre's quarter turn lives on a child."""
    return obj(f"Item {WHEEL_ITEMS[style][0]}", children=[item_wheel("Tyre", None, style)])


def changeable_wheels(root):
    """The truck's changeable-wheel list: two spare sets, then the customization items at
    WHEEL_ITEM_ENTRY onwards."""
    entries = [{"wheel": f"{root}/WheelTemplates/Sport"}, {"wheel": f"{root}/WheelTemplates/OffRoad"}]
    entries += [{"wheel": None}] * (WHEEL_ITEM_ENTRY - len(entries))
    entries += [{"wheel": f"{root}/WheelTemplates/Item {name}"} for name, _, _, _ in WHEEL_ITEMS]
    return comp("ChangeableWheels", wheels=entries)


def trailer(body_length):
    back = -(body_length / 2 + 4.5)
    return obj("Trailer_Flat", pos=(0, 0, back), active=False, children=[
        models.shape_group("Deck", models.trailer_deck()),
        wheel("Wheel L", (-1.1, 0.5, -3.5)),
        wheel("Wheel R", (1.1, 0.5, -3.5)),
    ] + cargo_models())


def material_objects(by_material, skip=None):
    return [obj(m, comps=models.parts_mesh(ps, m)) for m, ps in by_material.items() if ps and m != skip]


def truck(index):
    name, paint, axles, length, cab_y = TRUCKS[index]
    root = f"/Vehicles/Truck {index}"
    wheels, wheel_objs = [], []
    for a, z in enumerate(axles):
        for side, x in (("L", -1.05), ("R", 1.05)):
            wname = f"Wheel {a}{side}"
            wheels.append({"model": f"{root}/{wname}", "position": [x, 0.95, z], "radius": 0.5,
                           "suspensionLength": 0.35, "steered": a == 0, "powered": a > 0,
                           "handbrake": a > 0})
            wheel_objs.append(wheel(wname, (x, 0.45, z)))
    look = models.truck_model(index, axles, length, cab_y)
    cab_z = axles[0]
    cab = obj("Cab", pos=(0, cab_y, cab_z), comps=models.parts_mesh(look["cab"][paint], paint), children=[
        obj("Windscreen", comps=models.parts_mesh(look["glass"], "Glass")),
        obj("SteeringWheel", pos=(-0.5, 0.1, 0.6), rot=(-60, 0, 0),
            comps=mesh("Cylinder", (0.45, 0.05, 0.45), "Rubber")),
        obj("SteeringHand", pos=(-0.7, 0.1, 0.6), comps=box_mesh((0.12, 0.12, 0.3), "Skin")),
    ] + material_objects(look["cab"], skip=paint))
    body_paint = look["body"][paint]
    body = obj("Body", pos=(0, 1.4, 0), comps=models.parts_mesh(body_paint, paint) if body_paint else None,
               children=material_objects(look["body"], skip=paint))
    templates = obj("WheelTemplates", active=False, children=[
        wheel("Sport", None, "Metal"),
        wheel("OffRoad", None, "Rubber", (1.1, 0.55, 1.1)),
    ] + [item_wheel_template(k) for k in range(len(WHEEL_ITEMS))])
    return obj(f"Truck {index}", tag="Player", pos=(-520 + 10 * index, 0.2, -385), rot=(0, 90, 0),
               comps=[
                   comp("RigidBody", mass=6000, centerOfMass=[0, 0.6, 0]),
                   solid_box((2.5, 1.4, length), center=(0, 1.4, 0)),
                   comp("VehicleController", maxSpeed=75, wheels=wheels,
                        changableWheels=f"{root}"),
                   changeable_wheels(root),
                   comp("ChangeWheelsAtStart", driveVehicle=root, changableWheels=root, truckIndex=index),
                   comp("TruckAssets", SteeringHand=f"{root}/Cab/SteeringHand",
                        Trailer_Flat=f"{root}/Trailer_Flat",
                        Tank=f"{root}/Trailer_Flat/Tank", Plane=f"{root}/Trailer_Flat/Plane",
                        Boat=f"{root}/Trailer_Flat/Boat", Car=f"{root}/Trailer_Flat/Car",
                        Tyre_Trail=f"{root}/Trailer_Flat/Wheel L", Truck_Mat=paint,
                        HitSound=f"{root}"),
                   audio("Sounds/Effects/Brake", volume=0.8),
                   comp("SteeringWheelRotation", steerWheel=f"{root}/Cab/SteeringWheel", RB=f"{root}"),
               ],
               children=[body, cab]
               + wheel_objs + [templates, trailer(length),
                               models.shape_group("Tanker", models.oil_tanker(),
                                                  pos=(0, 0, -(length / 2 + 4.5)), active=False)])


# ---------------------------------------------------------------- per-level pieces

def spot(name, x, z, yaw):
    return obj(name, pos=(x, 0.2, z), rot=(0, yaw, 0))


def caption(text):
    return call(f"{CANVAS}/CutSceneCaption/CutSceneText", "SetText", "Text", text)


MAIN_CAMERA = "/MainCamera"
AIM = "LookAtTarget"


def camera_track(shots):
    """An animation track moving the cutscene camera along each shot's (time, position) keys,
    cutting from one shot to the next. The camera's turn comes from its LookAtTarget."""
    keys = []
    for i, shot in enumerate(shots):
        for j, (t, p) in enumerate(shot["keys"]):
            at = shot["start"] + t
            # A cut: the last pose of the shot before holds until a hair before this one.
            if i and j == 0:
                keys.append((round(at - 0.001, 3), keys[-1][1]))
            keys.append((round(at, 3), p))
    return {"target": MAIN_CAMERA, "start": 0, "clip": clip("Camera", keys[-1][0], curves=[
        curve("", "position", keys)])}


def shot(start, subject, keys):
    """One shot of a cutscene from `start`: the camera moves through (time from the shot's
    start, position) keys looking at `subject`: an object path, "tag:NAME" (the active object
    with that tag, as the truck being driven), or "PATH|tag:NAME" (the object, or the tagged
    one when the object shows nothing)."""
    return {"start": start, "subject": subject, "keys": keys}


def aim_calls(subject):
    calls = [call(MAIN_CAMERA, "ClearAim", AIM)]
    for s in subject.split("|"):
        if s.startswith("tag:"):
            calls.append(call(MAIN_CAMERA, "AimAtTag", AIM, s[4:]))
        else:
            calls.append(call(MAIN_CAMERA, "Aim", AIM, s))
    return calls


def cutscene(k, which, length, lines, shots, extra_children=None, extra_tracks=None):
    """A cutscene object: a timeline with captions and shots whose end switches its hand-back
    object on. Each shot names its subject as it starts; from the second on, the cut dips
    through black (the fade reveals the new shot)."""
    path = level_path(k, f"{which}CutScene")
    handback = level_path(k, "HandBacks", which)
    signals = [signal(round(i * length / len(lines), 2), [caption(t)]) for i, t in enumerate(lines)]
    for i, sh in enumerate(shots):
        calls = aim_calls(sh["subject"])
        if i:
            calls.append(set_active(f"{CANVAS}/BlackOut", True))
        signals.append(signal(sh["start"], calls))
    signals.append(signal(length, [set_active(handback, True)]))
    tracks = list(extra_tracks or [])
    return obj(f"{which}CutScene", active=False, comps=[
        comp("LevelActivationObj", levelActiveObj=handback, CutSceneObj=path),
        comp("TimelinePlayer", duration=length, signals=signals, activationTracks=tracks,
             animationTracks=[camera_track(shots)]),
    ], children=extra_children or [])


def handbacks(k, start_enable):
    base = level_path(k)
    def hb(which, enable):
        return obj(which, active=False, comps=[comp(
            "ActivateGamePlay", BlackOut=f"{CANVAS}/BlackOut", CutSceneObj=f"{base}/{which}CutScene",
            ObjectsToEnable=enable, ObjectsToDisable=[])])
    return obj("HandBacks", children=[hb("Start", start_enable), hb("Mid", []), hb("End", [])])


def relay(name, pos, size, calls, tag="Objective", compare="Player", once=True, active=None, children=None,
          marker="Arrow", path=None):
    """A trigger area that calls `calls` when the player enters it. A one-off area (given its
    own path) also switches itself off, so its marker goes and it is no longer a goal."""
    if once and path:
        calls = calls + [set_active(path, False)]
    return obj(name, pos=pos, tag=tag, active=active, comps=[
        trigger_box(size, center=(0, size[1] / 2, 0)),
        comp("CollisionAndTriggerHandler", comparingTag=compare, isTriggerToBeCalled=True,
             isDestroyAfterTrigger=once, triggerCallBack=calls),
    ], children=(children or []) + ([obj("Marker", pos=(0, 0.05, 0),
                                         comps=box_mesh((size[0], 0.1, size[2]), marker))] if marker else []))


def dummy_truck(name, pos, paint):
    """A parked truck of the player's kind: looks only, no body or controls."""
    index = int(paint[-1])
    _, _, axles, length, cab_y = TRUCKS[index]
    look = models.truck_model(index, axles, length, cab_y)
    body_paint = look["body"][paint]
    return obj(name, pos=pos, children=[
        obj("Body", pos=(0, 1.4, 0), comps=models.parts_mesh(body_paint, paint) if body_paint else None,
            children=material_objects(look["body"], skip=paint)),
        obj("Cab", pos=(0, cab_y, axles[0]), comps=models.parts_mesh(look["cab"][paint], paint),
            children=[obj("Windscreen", comps=models.parts_mesh(look["glass"], "Glass"))]
            + material_objects(look["cab"], skip=paint)),
    ] + [wheel(f"Wheel {a}{side}", (x, 0.45, z)) for a, z in enumerate(axles)
         for side, x in (("L", -1.05), ("R", 1.05))])


STAND_IN_LOOKS = "/StandInLooks"


def stand_in_looks():
    """One look-only copy of each truck, off: the stand-ins copy the chosen one."""
    return obj("StandInLooks", active=False, children=[
        dummy_truck(f"Truck{i}", (0, 0, 0), paint) for i, (_, paint, _, _, _) in enumerate(TRUCKS)])


def stand_in(name, pos, children=None):
    """A parked copy of the player's truck, whichever the player drives."""
    return obj(name, pos=pos, comps=[
        comp("StandInTruck", looks=[f"{STAND_IN_LOOKS}/Truck{i}" for i in range(len(TRUCKS))])],
        children=children)


def route(k):
    """Checkpoint positions of level k: 6 to 8 gates north along the road, swinging from
    lane to lane."""
    x = level_x(k)
    side = 1 if k % 2 == 0 else -1
    count = 6 + (k % 3)
    z0, z1 = -90, 270
    points = []
    for i in range(count):
        z = z0 + (z1 - z0) * i / (count - 1)
        dx = 0 if i == count - 1 else side * 4 * (1 if i % 2 == 0 else -1)
        points.append((x + dx, round(z, 1)))
    return points


def checkpoints(k):
    pts = route(k)
    gates = []
    for i, (px, pz) in enumerate(pts):
        nx, nz = pts[i + 1] if i + 1 < len(pts) else (px, pz + 10)
        yaw = heading(nx - px, nz - pz) if i + 1 < len(pts) else 0
        gates.append(obj(f"CP{i + 1}", tag="CheckPoint", pos=(px, 0, pz), rot=(0, yaw, 0), comps=[
            trigger_box((14, 5, 3), center=(0, 2.5, 0))], children=[
            obj("Arch", comps=models.parts_mesh(models.gate_arch(14.0, 5.0), "Checkpoint", shadows=False)),
        ]))
    return obj("CheckPoints", comps=[comp("CheckpointManager")], children=gates), pts


def mid_point(pts):
    """Halfway between the third and fourth gate: where the mid cutscene starts."""
    (ax, az), (bx, bz) = pts[2], pts[3]
    return (ax + bx) / 2, (az + bz) / 2, heading(bx - ax, bz - az)


def hazards(k, pts):
    x = level_x(k)
    items = []
    # Water and solid obstacles beside the road, well off the driving line.
    items.append(obj("Pond", pos=(x + 52, 0, 10), tag="water", comps=[
        trigger_box((22, 2, 40), center=(0, 0.5, 0))], children=[
        obj("Surface", pos=(0, 0.05, 0), comps=box_mesh((22, 0.1, 40), "Water"))]))
    for i, (hx, hz) in enumerate([(x - 48, -60), (x + 46, 140), (x - 46, 220)]):
        items.append(obj(f"Barrier{i + 1}", tag="Hit", static=True, pos=(hx, 0, hz), comps=[
            solid_box((6, 2, 2), center=(0, 1, 0))] + [], children=[
            obj("Block", pos=(0, 1, 0), comps=box_mesh((6, 2, 2), "Hazard"))]))
    # Loose props on the driving line, knocked aside by the truck.
    for i in range(len(pts) - 1):
        (ax, az), (bx, bz) = pts[i], pts[i + 1]
        if i % 2:
            continue
        cx, cz = (ax + bx) / 2, (az + bz) / 2
        for j, off in enumerate((-2.5, 2.5)):
            items.append(obj(f"Cone{i + 1}{'LR'[j]}", tag="rbobject", static=True, pos=(cx + off, 0, cz), comps=[
                trigger_box((0.8, 1.2, 0.8), center=(0, 0.6, 0))], children=[
                obj("Light", pos=(0, 1.3, 0), comps=box_mesh((0.2, 0.2, 0.2), "Arrow")),
                obj("Cone", pos=(0, 0.6, 0), comps=mesh("Cylinder", (0.7, 1.2, 0.7), "Hazard")),
            ]))
    return obj("Hazards", children=items)


def arrows(name, points, active=False):
    return obj(name, active=active, children=[
        obj(f"Arrow{i + 1}", pos=(px, 0.1, pz), rot=(0, yaw, 0), comps=box_mesh((1.5, 0.1, 4), "Arrow"))
        for i, (px, pz, yaw) in enumerate(points)])


def attach_anim(k, component):
    """The trailer being hitched: a short clip on its own camera whose end starts the
    one-second close."""
    x = level_x(k)
    return obj("AttachAnim", active=False, pos=(x, 0, -245), comps=[
        component,
        comp("LegacyAnimation", clips=[clip("Attach", 3.0, events=[event(3.0, "CloseAnimAfterOneSecond")], curves=[
            curve("Truck", "position", [(0, (0, 0, 12)), (2.5, (0, 0, 6.5)), (3.0, (0, 0, 6.5))]),
        ])], defaultClip="Attach"),
        audio("Sounds/Effects/TrailerAttach", play_on_awake=True),
    ], children=[
        stand_in("Truck", (0, 0, 12)),
        obj("Trailer", pos=(0, 0, 0), comps=box_mesh((2.6, 0.3, 10), "TrailerDeck")),
        obj("AnimCam", pos=(14, 6, 0), rot=(15, -70, 0), comps=[
            comp("Camera", fieldOfView=55), comp(AIM, target=f"{level_path(k)}/AttachAnim")]),
    ])


def trailer_area(k, extra_calls=None):
    x = level_x(k)
    base = level_path(k)
    calls = [call(GC, "TrailerAttachmentAnimStart", GC_T), set_active(f"{base}/AttachAnim", True)]
    calls += extra_calls or []
    return obj("TrailerAttachment", active=False, children=[
        relay("Area", (x, 0, -240), (12, 4, 8), calls, path=f"{base}/TrailerAttachment/Area"),
        obj("ParkedTrailer", pos=(x, 0, -252), children=[
            obj("Deck", pos=(0, 1.3, 0), comps=box_mesh((2.6, 0.3, 10), "TrailerDeck"))]),
    ])


def crane_loading(k):
    """Levels 1 and 2: the two-button crane lifts the cargo onto the trailer."""
    x = level_x(k)
    base = level_path(k)
    area = f"{base}/CraneArea"
    cargo = "Tank" if k == 0 else "Plane"
    cargo_mat = "CargoTank" if k == 0 else "CargoPlane"
    controller = {
        "parameters": [{"name": "isRopeDown", "type": "bool"}, {"name": "isCraneRotate", "type": "bool"}],
        "clips": [
            clip("Intro", 2.0, events=[event(2.0, "ShowRopeDownBtn")]),
            clip("RopeDown", 2.5, events=[event(2.5, "ShowCraneRotateBtn")], curves=[
                curve("Arm/Hook", "position", [(0, (0, -1, 10)), (2.5, (0, -9.5, 10))])]),
            clip("Rotate", 4.0, events=[event(4.0, "AllAnimsDone")], curves=[
                curve("Arm/Hook", "position", [(0, (0, -9.5, 10)), (1.5, (0, -3, 10)), (4.0, (0, -3, 10))]),
                curve("Arm", "rotation", [(0, (0, 0, 0)), (1.5, (0, 0, 0)), (4.0, (0, 90, 0))])]),
        ],
        "states": [
            {"name": "Intro", "clip": "Intro"},
            {"name": "WaitRope", "length": 1},
            {"name": "RopeDown", "clip": "RopeDown"},
            {"name": "WaitRotate", "length": 1},
            {"name": "Rotate", "clip": "Rotate"},
            {"name": "Done", "length": 1},
        ],
        "entry": "Intro",
        "transitions": [
            {"from": "Intro", "to": "WaitRope", "exitTime": 1.0},
            {"from": "WaitRope", "to": "RopeDown", "conditions": [{"param": "isRopeDown", "is": True}]},
            {"from": "RopeDown", "to": "WaitRotate", "exitTime": 1.0},
            {"from": "WaitRotate", "to": "Rotate", "conditions": [{"param": "isCraneRotate", "is": True}]},
            {"from": "Rotate", "to": "Done", "exitTime": 1.0},
        ],
    }
    crane_area = obj("CraneArea", active=False, pos=(x - 30, 0, -215), comps=[
        comp("Animator", controller=controller),
        comp("CraneControls", CraneObj=area, Checkpoint=f"{area}/DropMarker",
             DummyPlane01=f"{area}/Cargo01", DummyPlane02=f"{area}/Arm/Hook/Cargo02",
             AssetsLoadingObjs=area, IdleSound=f"{area}/Sounds/Idle", LeverSound=f"{area}/Sounds/Lever",
             LeverRotateSound=f"{area}/Sounds/Rotate"),
    ], children=[
        obj("Mast", pos=(0, 7, 0), comps=box_mesh((1.5, 14, 1.5), "Crane")),
        obj("Arm", pos=(0, 14, 0), children=[
            obj("Boom", pos=(0, 0, 5), comps=box_mesh((1.0, 1.0, 14), "Crane")),
            obj("Hook", pos=(0, -1, 10), children=[
                obj("Rope", pos=(0, 0.5, 0), comps=box_mesh((0.1, 1.0, 0.1), "Rope")),
                obj("Cargo02", pos=(0, -1.2, 0), active=False, comps=box_mesh((2.6, 1.4, 5.0), cargo_mat)),
            ]),
        ]),
        obj("Cargo01", pos=(0, 0.7, 10), comps=box_mesh((2.6, 1.4, 5.0), cargo_mat)),
        obj("DropMarker", pos=(10, 0.05, 0), comps=box_mesh((3, 0.1, 10), "Checkpoint")),
        obj("TrailerOnSite", pos=(10, 0, 0), children=[
            obj("Deck", pos=(0, 1.3, 0), comps=box_mesh((2.6, 0.3, 10), "TrailerDeck"))]),
        obj("CraneCam", pos=(24, 12, -14), rot=(20, -55, 0), comps=[
            comp("Camera", fieldOfView=55), comp(AIM, target=area)]),
        obj("Sounds", children=[
            obj("Idle", comps=[audio("Sounds/Effects/Crane/CraneIdle", loop=True, volume=0.6)]),
            obj("Lever", comps=[audio("Sounds/Effects/Crane/Lever")]),
            obj("Rotate", comps=[audio("Sounds/Effects/Crane/Lever", volume=0.8)]),
        ]),
    ])
    dummy = obj("DummyCrane", pos=(x - 30, 0, -215), children=[
        obj("Mast", pos=(0, 7, 0), comps=box_mesh((1.5, 14, 1.5), "Crane")),
        obj("Boom", pos=(0, 14, 5), comps=box_mesh((1.0, 1.0, 14), "Crane")),
        obj(cargo, pos=(0, 0.7, 10), comps=box_mesh((2.6, 1.4, 5.0), cargo_mat)),
    ])
    anim = attach_anim(k, comp("ShowCrane", AnimObj=f"{base}/AttachAnim",
                              TrailerAttachmentObjects=f"{base}/TrailerAttachment",
                              LoadingObj=area, CraneObj=area, CraneCam=f"{area}/CraneCam",
                              DummyPlane=f"{base}/DummyCrane/{cargo}", DummyCrane=f"{base}/DummyCrane"))
    return [crane_area, dummy, anim]


def timeline_loading(k, name, length, camera_pos, camera_rot, tracks, children, done_calls, subject=None):
    """A loading animation that ends in the controller's AssetsLoaded. Its camera looks at
    `subject`, by default the whole of it: the cargo and the truck waiting for it."""
    base = level_path(k)
    return obj(name, active=False, comps=[
        comp("TimelinePlayer", duration=length, animationTracks=tracks, signals=[
            signal(length, [call(GC, "AssetsLoaded", GC_T)] + done_calls + [set_active(f"{base}/{name}", False)])]),
    ], children=[obj("LoadCam", pos=camera_pos, rot=camera_rot, comps=[
        comp("Camera", fieldOfView=55), comp(AIM, target=subject or f"{base}/{name}")])]
        + children)


def waiting_rig(k, cargo_z, tanker=False):
    """A stand-in for the player's truck while its cargo is loaded (the real one is put away
    then): a parked truck whose trailer, or oil tanker, is centred at z = cargo_z."""
    _, _, _, length, _ = TRUCKS[0]
    back = -(length / 2 + 4.5)
    if tanker:
        rear = models.shape_group("Tanker", models.oil_tanker(), pos=(0, 0, back))
    else:
        rear = obj("Trailer", pos=(0, 0, back), children=[
            models.shape_group("Deck", models.trailer_deck()),
            wheel("Wheel L", (-1.1, 0.5, -3.5)),
            wheel("Wheel R", (1.1, 0.5, -3.5)),
        ])
    return stand_in("WaitingTruck", (level_x(k), 0.2, round(cargo_z - back, 2)), children=[rear])


def trailer_level_anim(k):
    base = level_path(k)
    return attach_anim(k, comp("TrailerAttached", AnimObj=f"{base}/AttachAnim",
                               TrailerAttachmentObjects=f"{base}/TrailerAttachment",
                               AssetsLoadingObjects=f"{base}/Loading", ArrowsLoading=f"{base}/LoadingArrows"))


def boat_loading(k):
    x = level_x(k)
    base = level_path(k)
    load = timeline_loading(
        k, "BoatLoad", 5.0, (x + 18, 8, -185), (20, -70, 0),
        [{"target": f"{base}/BoatLoad/Boat", "start": 0, "clip": clip("Lift", 5.0, curves=[
            curve("", "position", [(0, (x + 14, 0.5, -170)), (2.5, (x + 6, 5, -170)), (5.0, (x, 2.3, -170))])])}],
        [obj("Boat", pos=(x + 14, 0.5, -170), comps=box_mesh((2.4, 1.2, 6.5), "CargoBoat")),
         waiting_rig(k, -170)], [])
    loading = obj("Loading", active=False, children=[
        relay("LoadingPoint", (x, 0, -172), (12, 4, 8), [
            call(GC, "StartLoadingAssets", GC_T), set_active(f"{base}/BoatLoad", True)],
              path=f"{base}/Loading/LoadingPoint"),
        obj("Slipway", pos=(x + 14, 0.02, -170), comps=box_mesh((8, 0.04, 12), "Concrete")),
    ])
    return [trailer_level_anim(k), loading, load]


def army_loading(k):
    """Level 4: a gate lever swings up for the truck, the cow is walked into the cargo truck,
    then the army car drives onto the trailer."""
    x = level_x(k)
    base = level_path(k)
    animal = f"{base}/Loading/AnimalLoading/Cow"
    # The stand-in truck waits at the loading point from the truck's arrival (the real one is
    # put away then) through the cow's walk until the army car is on its trailer.
    waiting = f"{base}/WaitingTruck"
    rig = waiting_rig(k, -172)
    rig["active"] = False
    load = timeline_loading(
        k, "ArmyCarLoad", 4.0, (x + 24, 10, -146), (20, -140, 0),
        [{"target": f"{base}/ArmyCarLoad/ArmyCar", "start": 0, "clip": clip("DriveOn", 4.0, curves=[
            curve("", "position", [(0, (x + 14, 0, -160)), (4.0, (x, 2.0, -172))])])}],
        [obj("ArmyCar", pos=(x + 14, 0, -160), comps=box_mesh((2.2, 1.6, 4.6), "CargoCar"))],
        [set_active(waiting, False)], subject=waiting)
    animal_loading = obj("AnimalLoading", comps=[
        comp("ShowAnimalForLoading", TruckCam=f"{base}/Loading/AnimalLoading/TruckCam",
             AnimalCam=f"{base}/Loading/AnimalLoading/AnimalCam",
             SliderButton=f"{CANVAS}/AnimalHint", JoystickForCowMovement=f"{CANVAS}/AnimalJoystick",
             ColliderObj=f"{base}/Loading/AnimalLoading/CargoTruck/Goal"),
    ], children=[
        # Off until the truck is at the loading point: switched on with the rest of the
        # loading area, it took the screen from the driving camera on the way there.
        obj("TruckCam", active=False, pos=(x + 18, 8, -192), rot=(20, -30, 0), comps=[
            comp("Camera", fieldOfView=55), comp(AIM, target=waiting)]),
        obj("AnimalCam", active=False, pos=(x - 14, 5, -196), comps=[
            comp("Camera", fieldOfView=55), comp("FollowCamera", target=animal, distance=7, height=4)]),
        obj("Cow", tag="Animal", pos=(x - 14, 0, -190), comps=[
            comp("CharacterMover", radius=0.6, height=1.6, center=[0, 0.8, 0]),
            comp("JoystickController", characterController=animal, moveSpeed=4),
            audio("Sounds/Ambience/Animals/Cow", volume=0.7)], children=[
            obj("Body", pos=(0, 0.9, 0), comps=box_mesh((0.9, 1.0, 2.0), "Cow")),
            obj("Head", pos=(0, 1.3, 1.1), comps=box_mesh((0.5, 0.5, 0.6), "Cow")),
        ]),
        obj("CargoTruck", pos=(x - 14, 0, -168), children=[
            obj("Box", pos=(0, 2, 3), comps=box_mesh((2.6, 2.6, 5), "Metal")),
            obj("Ramp", pos=(0, 0.4, -0.5), rot=(-12, 0, 0), comps=box_mesh((2.0, 0.1, 3), "Wood")),
            relay("Goal", (0, 0, 2.5), (2.4, 2.5, 3.5), [
                set_active(animal, False), set_active(f"{CANVAS}/AnimalJoystick", False),
                set_active(f"{base}/Loading/AnimalLoading/AnimalCam", False),
                set_active(f"{base}/ArmyCarLoad", True)], compare="Animal", active=False,
                  path=f"{base}/Loading/AnimalLoading/CargoTruck/Goal"),
        ]),
    ])
    loading = obj("Loading", active=False, children=[
        obj("GateLever", pos=(x + 9, 0, -200), comps=[
            trigger_box((12, 4, 10), center=(-9, 2, 0)),
            comp("LeverRotation", lever=f"{base}/Loading/GateLever/Pivot", rotationAngle=80, rotationSpeed=4)],
            children=[obj("Post", pos=(0, 0.6, 0), comps=box_mesh((0.5, 1.2, 0.5), "Hazard")),
                      obj("Pivot", pos=(0, 1.1, 0), children=[
                          obj("Bar", pos=(-4, 0, 0), comps=box_mesh((8, 0.2, 0.2), "Hazard"))])]),
        relay("LoadingPoint", (x, 0, -172), (12, 4, 8), [
            call(GC, "StartLoadingAssets", GC_T), set_active(waiting, True),
            set_active(f"{base}/Loading/AnimalLoading/TruckCam", True),
            call(f"{base}/Loading/AnimalLoading", "ShowAnimalNow", "ShowAnimalForLoading")],
              path=f"{base}/Loading/LoadingPoint"),
        animal_loading,
    ])
    return [trailer_level_anim(k), loading, load, rig]


def oil_loading(k):
    x = level_x(k)
    base = level_path(k)
    load = timeline_loading(
        # From across the road: on the depot's side the tank stood between camera and truck.
        k, "OilFill", 4.0, (x - 18, 8, -192), (20, 45, 0),
        [{"target": f"{base}/OilFill/Hose", "start": 0, "clip": clip("Fill", 4.0, curves=[
            curve("", "position", [(0, (x + 6, 7, -176)), (1.0, (x + 2, 4, -176)), (3.5, (x + 2, 4, -176)),
                                   (4.0, (x + 6, 7, -176))])])}],
        [obj("Hose", pos=(x + 6, 7, -176), comps=box_mesh((0.3, 0.3, 3), "Rubber")),
         waiting_rig(k, -176, tanker=True)], [])
    loading = obj("Loading", active=False, children=[
        relay("LoadingPoint", (x, 0, -172), (12, 4, 8), [
            call(GC, "StartLoadingAssets", GC_T), set_active(f"{base}/OilFill", True)],
              path=f"{base}/Loading/LoadingPoint"),
        obj("Depot", pos=(x + 12, 0, -176), children=[
            obj("Tank", pos=(0, 4, 0), comps=box_mesh((5, 8, 5), "OilTank") + [solid_box((5, 8, 5))])]),
    ])
    return [trailer_level_anim(k), loading, load]


def level(k):
    x = level_x(k)
    base = level_path(k)
    cps, pts = checkpoints(k)
    mx, mz, myaw = mid_point(pts)
    end_x, end_z = pts[-1]
    # Level 5's trailer is the oil tanker itself, hitched to whichever truck is driven.
    tanker_calls = [set_active(f"/Vehicles/Truck {i}/Tanker", True) for i in range(len(TRUCKS))] if k == 4 else []
    if k in (0, 1):
        loading = crane_loading(k)
    elif k == 2:
        loading = boat_loading(k)
    elif k == 3:
        loading = army_loading(k)
    else:
        loading = oil_loading(k)
    start_lines = [f"Level {k + 1}: {LEVEL_NAMES[k]}", "The yard boss has a job for you.",
                   "Hitch the trailer and load the cargo.", "Drive it safely through every checkpoint."]
    # The yard truck parked beside the road at (x + 8, -262): round it from behind, then
    # from the front across the road. The yard has no stand-in for some trucks; the shots
    # then look at the player's own truck waiting at the start.
    yard = f"{base}/StartCutScene/DummyTrucks|tag:Player"
    start = cutscene(k, "Start", 10.0, start_lines,
                     [shot(0, yard, [(0, (x + 30, 12, -292)), (5.5, (x + 23, 7, -279))]),
                      shot(5.5, yard, [(0, (x - 10, 4, -238)), (4.5, (x - 14, 5, -250))])],
                     extra_children=[
                         obj("DummyTrucks", comps=[comp(
                             "DummyTruckCheck", Trucks_01=[f"{base}/StartCutScene/DummyTrucks/Truck01"],
                             Trucks_02=[f"{base}/StartCutScene/DummyTrucks/Truck02"])], children=[
                             dummy_truck("Truck01", (x + 8, 0, -262), "TruckPaint0"),
                             dummy_truck("Truck02", (x + 8, 0, -262), "TruckPaint1")])])
    # The player's truck stands at the mid spot with its trailer behind; the patrol is ahead.
    mid = cutscene(k, "Mid", 6.0, ["A police patrol waves you through.", "Keep the load steady!"],
                   [shot(0, "tag:Player", [(0, (mx + 22, 9, mz - 18)), (3, (mx + 20, 7, mz - 8))]),
                    shot(3, "tag:Player", [(0, (mx - 16, 5, mz + 24)), (3, (mx - 20, 6, mz + 14))])],
                   extra_children=[obj("Patrol", pos=(mx + 10, 0, mz + 6), children=[
                       obj("Car", pos=(0, 0.7, 0), comps=box_mesh((2, 1.4, 4.4), "PoliceBlue")),
                       obj("LightBar", pos=(0, 1.5, 0), comps=box_mesh((1.2, 0.2, 0.4), "LightBar"))])])
    delivered = f"{base}/EndCutScene/DeliveredTruck"
    end = cutscene(k, "End", 8.0, ["Delivered!", f"The client pays {REWARDS[k]} coins."],
                   [shot(0, delivered, [(0, (end_x + 20, 9, end_z + 2)), (4, (end_x + 15, 6, end_z + 8))]),
                    shot(4, delivered, [(0, (end_x - 12, 4, end_z + 36)), (4, (end_x - 18, 5, end_z + 28))])],
                   extra_children=[stand_in("DeliveredTruck", (end_x, 0, end_z + 15))])
    start_enable = ["/DriveControls"]
    return obj(f"Level{k + 1}", active=False, children=[
        obj("Spawn", children=[
            spot("PlayerPos", x, -282, 0),
            spot("AfterTrailer", x, -228, 0),
            spot("AfterLoading", x, -150, heading(pts[0][0] - x, pts[0][1] + 150)),
            spot("Mid", mx, mz + 4, myaw),
            spot("End", end_x, end_z + 15, 0),
        ]),
        start, mid, end, handbacks(k, start_enable),
        trailer_area(k, tanker_calls),
        *loading,
        arrows("LoadingArrows", [(x, -215, 0), (x, -195, 0)]),
        # Guide arrows halfway along the first two legs of the journey.
        arrows("Arrows", [((ax + bx) / 2, (az + bz) / 2, heading(bx - ax, bz - az))
                          for (ax, az), (bx, bz) in [((x, -150), pts[0]), (pts[0], pts[1])]]),
        cps,
        obj("CheckPointParticles", children=[
            obj(f"Glow{i + 1}", pos=(px, 0.1, pz), comps=box_mesh((14, 0.05, 3), "Checkpoint"))
            for i, (px, pz) in enumerate(pts)]),
        obj("EndParticles", pos=(end_x, 0, end_z + 15), children=[
            obj("Confetti", pos=(0, 6, 0), comps=box_mesh((4, 0.2, 4), "Arrow"))]),
        obj("FinalCol", pos=(end_x, 0, end_z), children=[
            obj("Beacon", pos=(0, 10, 0), comps=mesh("Cylinder", (1.0, 20, 1.0), "Checkpoint"))]),
        relay("MidTrigger", (mx, 0, mz), (14, 4, 4), [call(GC, "EnableMidCutScene", GC_T)], marker=None,
              path=f"{base}/MidTrigger"),
        hazards(k, pts),
    ])


def level_info(k):
    base = level_path(k)
    return {
        "playerPos": f"{base}/Spawn/PlayerPos",
        "playerPos_aftertrailerattach": f"{base}/Spawn/AfterTrailer",
        "playerPos_afterloading": f"{base}/Spawn/AfterLoading",
        "playerPos_mid": f"{base}/Spawn/Mid",
        "playerPos_end": f"{base}/Spawn/End",
        "levelObjText": f"Deliver the {['tank', 'plane', 'boat', 'army car', 'oil'][k]} to the client.",
        "levelCutScene_Text": f"{CANVAS}/CutSceneCaption",
        "levelTime": 300,
        "LevelRewards": REWARDS[k],
        "levelStartCutScene": f"{base}/StartCutScene",
        "levelMidCutScene": f"{base}/MidCutScene",
        "levelEndCutScene": f"{base}/EndCutScene",
        "levelObject": base,
        "trailerAttachmentObjs": f"{base}/TrailerAttachment",
        "levelArrows": f"{base}/Arrows",
        "CheckPoints": f"{base}/CheckPoints",
        "CheckPointParticles": f"{base}/CheckPointParticles",
        "EndParticles": f"{base}/EndParticles",
        "FinalCol": f"{base}/FinalCol",
    }


# ---------------------------------------------------------------- free roam

OFFER_TEXTS = [
    "A tank has to reach the base. Haul it for {r} coins?",
    "An aircraft needs a lift to the museum. Haul it for {r} coins?",
    "A boat must go to the harbour. Haul it for {r} coins?",
    "The army needs a car moved. Haul it for {r} coins?",
    "The refinery wants oil delivered. Haul it for {r} coins?",
]


def free_roam():
    offers = []
    for k in range(LEVEL_COUNT):
        offers.append(relay(f"Offer L{k + 1}", (level_x(k) + 50, 0, -405), (12, 4, 12),
                            [call(GC, f"TriggerForL{k + 1}Called", GC_T)], once=False,
                            children=[obj("Sign", pos=(0, 4, 6), comps=box_mesh((6, 2, 0.2), "Arrow"))]))
    chain = []
    for i in range(8):
        cx = -500 + i * (1000 / 7)
        chain.append(obj(f"CP{i + 1}", tag="CheckPoint", pos=(cx, 0, -470), rot=(0, 90, 0), comps=[
            trigger_box((14, 5, 3), center=(0, 2.5, 0))], children=[
            obj("Banner", pos=(0, 5, 0), comps=box_mesh((14, 0.8, 0.2), "Checkpoint"))]))
    return obj("FreeRoam", children=[
        spot("FreeModePos", -520, -350, 90),
        obj("FreeModeCheckpoints", active=False, comps=[comp("CheckpointManager")], children=chain),
        *offers,
        obj("PhoneCalls", active=False, comps=[comp("PhoneCalls", gameObjectsToActivate=[
            f"{CANVAS}/PhoneCalls/Call{i + 1}" for i in range(3)])]),
    ])


# ---------------------------------------------------------------- user interface

def letterbox():
    """The overlay of the trailer clip: dark bars above and below, so the clip reads as a
    cutscene while the scene itself stays as bright as in play."""
    bar = [0.02, 0.02, 0.05, 0.92]
    return obj("Gradient", active=False, comps=[stretch()], children=[
        obj("Top", comps=[rect((0, -60), (0, 120), (0, 1), (1, 1)), comp("Image", color=bar)]),
        obj("Bottom", comps=[rect((0, 60), (0, 120), (0, 0), (1, 0)), comp("Image", color=bar)]),
    ])


def main_canvas():
    def gc(op, arg=None):
        return call(GC, op, GC_T, arg)

    def screens(op):
        return call(GC, op, "GameplayScreensHandler")

    offer_panels = []
    for k in range(LEVEL_COUNT):
        screen = f"{CANVAS}/L{k + 1}_Screen"
        offer_panels.append(panel(f"L{k + 1}_Screen", (0, 0), (1000, 500), [
            label("Title", f"Level {k + 1}: {LEVEL_NAMES[k]}", (0, 170), (900, 70), 44),
            label("Text", OFFER_TEXTS[k].format(r=REWARDS[k]), (0, 40), (900, 140), 32),
            button("AcceptButton", "Accept", [gc(f"PlayL{k + 1}_FM")], (-200, -160)),
            button("DeclineButton", "Decline", [gc("OfferDeclined"), set_active(screen, False)], (200, -160),
                   color=(0.55, 0.2, 0.2, 1)),
        ], active=False))
    # Anchored at the bottom right, where the SafeArea of their container lifts them over a
    # banner.
    crane = [
        anchored(button("RopeDownBtn_Plane", "Lower rope", [call("/Levels/Level1/CraneArea", "RopeDownBtnClicked",
                                                         "CraneControls")], (-360, 300), active=False), BOTTOM_RIGHT),
        anchored(button("CraneRotateBtn_Plane", "Rotate crane", [call("/Levels/Level1/CraneArea", "CraneRotateBtnClicked",
                                                              "CraneControls")], (-360, 200), active=False), BOTTOM_RIGHT),
        anchored(button("RopeDownBtn_1", "Lower rope", [call("/Levels/Level2/CraneArea", "RopeDownBtnClicked",
                                                     "CraneControls")], (-360, 300), active=False), BOTTOM_RIGHT),
        anchored(button("CraneRotateBtn_1", "Rotate crane", [call("/Levels/Level2/CraneArea", "CraneRotateBtnClicked",
                                                          "CraneControls")], (-360, 200), active=False), BOTTOM_RIGHT),
    ]
    calls = [panel(f"Call{i + 1}", (500, 380), (860, 180), [
        label("Caller", caller, (0, 40), (820, 60), 30),
        label("Text", text, (0, -30), (820, 70), 24)], active=False)
        for i, (caller, text) in enumerate([
            ("Yard boss calling", "Jobs are waiting at the signs south of the road."),
            ("Harbour office calling", "A boat needs hauling. Find the third sign."),
            ("Refinery calling", "Oil is ready. The last sign on the road is ours."),
        ])]
    return obj("MainCanvas", comps=[canvas_comp(10), comp("SafeArea")], children=[
        letterbox(),
        panel("ObjectivePanel", (0, 300), (1100, 260), [
            label("Title", "Objective", (0, 90), (1000, 50), 30, color=(1, 0.85, 0.2, 1)),
            label("Text", " ", (0, 10), (1000, 110), 32, extra=[comp(
                "TextAppearence", delay=0.05, Ok_Btn=f"{CANVAS}/ObjectivePanel/OkButton",
                typingSound=f"{GC}/Sounds/Typing")]),
            # At the panel's right end: in the middle it sat on the truck's cab below.
            button("OkButton", "OK", [gc("CloseObjective")], (420, -90), (220, 70), active=False),
        ], active=False),
        obj("SkipCSButton", active=False, comps=[rect((760, 440), (360, 200))], children=[
            button("SkipButton", "Skip", [gc("SkipButtonPressed")], (0, 50), (300, 80)),
            button("SkipAdButton", "Skip (watch ad)", [call(GC, "SkipCSButtonPressed", "CutSceneManager")],
                   (0, -50), (300, 80), font=24),
        ]),
        button("SkipLevelButton", "Skip level", [gc("SkipLevelButtonPressed")], (760, 300), active=False),
        panel("NoAdScreen", (0, 0), (800, 200), [label("Text", "No advertisement available right now.",
                                                       (0, 0), (760, 120), 32)], active=False),
        panel("NoAdScreen_CutScenes", (0, 0), (800, 300), [
            label("Text", "No advertisement available right now.", (0, 50), (760, 120), 32),
            button("OkButton", "OK", [call(GC, "ShowNotAdScreen_OkClicked", "CutSceneManager")], (0, -90),
                   (220, 70))], active=False),
        obj("CraneButtons", comps=[stretch(), comp("SafeArea")], children=crane),
        anchored(button("StartEngineButton", "Start engine", [set_active("/DriveControls", True),
                                                              set_active(f"{CANVAS}/StartEngineButton", False),
                                                              call("/DriveControls", "StartEngine",
                                                                   "DrivingControlsPanel")],
                        (360, 200), active=False), (0, 0)),
        # Captions over the 3D world sit on plates: the road and the sky may be any colour.
        panel("AnimalHint", (0, -300), (960, 80), [
            label("Text", "Walk the cow into the cargo truck", (0, 0), (920, 60), 30)], active=False),
        obj("AnimalJoystick", active=False, comps=[rect((-700, -330), (260, 260)), comp(
            "Image", color=[1, 1, 1, 0.3]), comp("JoystickInput",
                                                 target="/Levels/Level4/Loading/AnimalLoading/Cow")]),
        anchored(panel("PauseScreen", (-520, 0), (900, 600), [
            label("Title", "Paused", (0, 220), (800, 80), 52),
            button("ResumeButton", "Resume", [screens("ResumeButtonPressed")], (0, 80)),
            button("RestartButton", "Restart", [screens("RestartButtonPressed")], (0, -40)),
            button("HomeButton", "Home", [screens("HomeButtonPressed")], (0, -160)),
            weather_buttons(),
        ], color=END_SCREEN), RIGHT_MIDDLE),
        anchored(panel("GameCompleteScreen", (-520, 0), (1000, 700), [
            label("Title", "Level complete!", (0, 260), (900, 90), 56, color=(1, 0.85, 0.2, 1)),
            label("RewardCaption", "Reward", (-200, 120), (300, 60), 30),
            label("LevelCoins", "0", (200, 120), (300, 60), 36),
            label("TotalCaption", "Coins", (-200, 30), (300, 60), 30),
            label("TotalCoins", "0", (200, 30), (300, 60), 36),
            button("NextButton", "Next", [screens("NextLevelButtonPressed")], (0, -120), active=False),
            button("RestartButton", "Restart", [screens("RestartButtonPressed")], (-260, -250)),
            button("HomeButton", "Home", [screens("HomeButtonPressed")], (260, -250)),
        ], color=END_SCREEN), RIGHT_MIDDLE),
        # The title clears the advert countdown box and its frame (720 x 360 in the middle of
        # the screen), which come up over this screen.
        anchored(panel("GameFailScreen", (-520, 0), (900, 660), [
            label("Title", "Level failed", (0, 255), (800, 90), 56, color=(1, 0.35, 0.35, 1)),
            button("RestartButton", "Restart", [screens("RestartButtonPressed")], (0, 0)),
            button("HomeButton", "Home", [screens("HomeButtonPressed")], (0, -130)),
        ], color=END_SCREEN), RIGHT_MIDDLE),
        *offer_panels,
        obj("PhoneCalls", comps=[stretch()], children=calls),
        image("BlackOut", (0, 0, 0, 1), full=True, extra=[
            comp("Fader", fadeIn=True, duration=0.6, onFadedIn=[set_active(f"{CANVAS}/BlackOut", False)])]),
        # Last, so the caption reads over the fade and the dimmed backdrop; on a plate of its
        # own, as the scene behind it may be any colour. Captions run in cutscenes, while the
        # driving screen is away; the SafeArea lifts them over a bottom banner.
        anchored(panel("CutSceneCaption", (0, 110), (1100, 100), [
            label("CutSceneText", " ", (0, 0), (1060, 90), 34, extra=[])], color=(0, 0, 0, 0.6),
            extra=[comp("TextBackdrop", label=f"{CANVAS}/CutSceneCaption/CutSceneText")]), (0.5, 0)),
    ])


def weather_buttons():
    """A row on the pause screen: the clear weathers are free, the others come after an advert."""
    row = [("Sunny", "SunnyDay"), ("Night", "Night"), ("Rain (ad)", "Rainy_WatchAd"),
           ("Snow (ad)", "Snowy_WatchAd"), ("Storm (ad)", "Stormy_WatchAd")]
    return obj("Weather", comps=[rect((0, -250), (860, 70))], children=[
        button(name.split()[0], text, [call(WEATHER, op, "WeatherSelection")], (-340 + 170 * i, 0), (160, 62),
               font=22, color=(0.2, 0.35, 0.55, 1))
        for i, (text, op) in enumerate(row) for name in [text]])


def drive_canvas():
    """The driving HUD, each piece anchored to the edge or corner it keeps to, so that wider and
    squarer screens keep it on screen. The canvas's SafeArea lifts the bottom row over a banner
    advert while one is shown."""
    def gc(op):
        return call(GC, op, GC_T)

    def corner(o, at):
        return anchored(o, at)

    bottom_right, bottom, top_right, top_left, top = (1, 0), (0.5, 0), (1, 1), (0, 1), (0.5, 1)
    return obj("DriveCanvas", active=False, comps=[
        canvas_comp(5), comp("SafeArea")], children=[
        corner(button("PauseButton", "II", [call(GC, "PauseButtonPressed", "GameplayScreensHandler")], (80, -80),
                      (100, 100)), top_left),
        # Two columns right of the screen's middle, above the pedals (drive_controls()).
        corner(button("Horn1", "Horn", [gc("HornBtnClicked1")], (-480, 430), (290, 80), font=24), bottom_right),
        corner(button("Horn2", "Air horn (ad)", [gc("HornBtnClicked2_WatchAd")], (-170, 430), (290, 80), font=24),
               bottom_right),
        corner(button("Horn3", "Train horn (ad)", [gc("HornBtnClicked3_WatchAd")], (-170, 520), (290, 80),
                      font=24), bottom_right),
        corner(button("Indicator", "Indicator", [gc("StartIndicatorSound")], (-480, 340), (290, 80), font=24),
               bottom_right),
        corner(button("Reverse", "Reverse beep", [gc("StartReverseSound")], (-170, 340), (290, 80), font=24),
               bottom_right),
        corner(obj("MusicPlayer", comps=[rect((0, 70), (760, 100))], children=[
            # A radio badge (the player swaps in a play or pause sprite where the scene has one).
            image("Icon", (0.12, 0.14, 0.2, 1), (-330, 0), (64, 50),
                  children=[label("Badge", "FM", (0, 0), (64, 50), 22)]),
            button("Previous", "<<", [], (-240, 0), (100, 80)),
            button("PlayPause", ">", [], (-130, 0), (100, 80)),
            button("Next", ">>", [], (-20, 0), (100, 80)),
            # On a plate of its own: the road and the sky behind it may be any colour.
            image("Plate", (0.05, 0.06, 0.1, 0.85), (210, 0), (360, 80)),
            label("Title", "Radio off", (210, 0), (340, 80), 26),
        ]), bottom),
        # Speed, coins and checkpoints on a dark plate in the top right corner.
        corner(panel("Hud", (-200, -110), (360, 200), [
            label("Speed", "0 km/h", (0, 60), (330, 64), 40, align="MiddleRight"),
            label("Coins", "0", (0, 0), (330, 50), 30, color=(1, 0.84, 0.2, 1), align="MiddleRight"),
            label("Checkpoints", "0 / 0", (0, -60), (330, 50), 30, align="MiddleRight"),
        ], extra=[comp("DriveHud", SpeedText="/DriveCanvas/Hud/Speed", CoinsText="/DriveCanvas/Hud/Coins",
                       CheckpointsText="/DriveCanvas/Hud/Checkpoints")]), top_right),
        corner(obj("Timer", active=False, comps=[rect((0, -160), (300, 60)),
                                                 comp("Text", text="00:00", fontSize=36, alignment="MiddleCenter"),
                                                 comp("Timer", MaxTime=18000, TimerText="/DriveCanvas/Timer")]), top),
    ])


def drive_controls():
    """The on-screen controls of the chosen scheme (OnScreenControls): pedals in the bottom
    right corner, arrows or a steering wheel in the bottom left, and the engine and scheme
    buttons above them."""
    touch = "/DriveControls/Touch"

    def panel_call(op, arg=None):
        return call("/DriveControls", op, "DrivingControlsPanel", arg)

    # Held, not clicked: OnScreenControls reads the pointer over them.
    def pad(name, text, pos, size, color=(0.2, 0.22, 0.28, 0.9), font=44):
        return button(name, text, [], pos, size, font=font, color=color)

    bottom_left, bottom_right = (0, 0), (1, 0)
    return obj("DriveControls", active=False, comps=[comp("DrivingControlsPanel")], children=[
        obj("Touch", comps=[canvas_comp(4), comp("SafeArea"),
                            comp("OnScreenControls", Pedals=f"{touch}/Pedals", Arrows=f"{touch}/Arrows",
                                 Wheel=f"{touch}/Wheel", GasPedal=f"{touch}/Pedals/Gas",
                                 BrakePedal=f"{touch}/Pedals/Brake", LeftArrow=f"{touch}/Arrows/Left",
                                 RightArrow=f"{touch}/Arrows/Right", SteeringWheel=f"{touch}/Wheel/Rim",
                                 Options=f"{touch}/Options", ShowWith="/DriveCanvas")],
            children=[
            # Shown with the pedals: driving options, not needed on the screens between drives.
            obj("Options", comps=[stretch(), comp("SafeArea")], children=[
                anchored(button("EngineToggle", "Engine", [panel_call("ToggleEngine")], (100, 490), (160, 80), font=24),
                         bottom_left),
                anchored(button("SchemeButtons", "Buttons", [panel_call("SetControlScheme", 0)], (100, 400), (160, 70),
                                font=22), bottom_left),
                anchored(button("SchemeWheel", "Wheel", [panel_call("SetControlScheme", 1)], (270, 400), (160, 70),
                                font=22), bottom_left),
                anchored(button("SchemeTilt", "Tilt", [panel_call("SetControlScheme", 2)], (440, 400), (160, 70),
                                font=22), bottom_left),
            ]),
            anchored(obj("Pedals", comps=[rect((-200, 150), (360, 260))], children=[
                pad("Brake", "BRAKE", (-90, -30), (150, 170), (0.55, 0.14, 0.12, 0.9), 26),
                pad("Gas", "GAS", (90, 0), (150, 230), (0.12, 0.42, 0.18, 0.9), 30),
            ]), bottom_right),
            anchored(obj("Arrows", comps=[rect((200, 130), (360, 160))], children=[
                pad("Left", "<", (-90, 0), (160, 160)),
                pad("Right", ">", (90, 0), (160, 160)),
            ]), bottom_left),
            anchored(obj("Wheel", active=False, comps=[rect((200, 180), (300, 300))], children=[
                image("Rim", (0.15, 0.16, 0.2, 0.9), (0, 0), (300, 300), children=[
                    image("Hub", (0.4, 0.42, 0.48, 1), (0, 0), (110, 110)),
                    image("Spoke", (0.4, 0.42, 0.48, 1), (0, 0), (280, 30)),
                    label("Label", "STEER", (0, -90), (200, 50), 24),
                ]),
            ]), bottom_left),
        ]),
    ])


def controller():
    def src(name):
        return f"{GC}/Sounds/{name}"

    fields = {
        "levelsInfo": [level_info(k) for k in range(LEVEL_COUNT)],
        "vehicles": [f"/Vehicles/Truck {i}" for i in range(len(TRUCKS))],
        "Environment": "/Environment",
        "Environment_Traffic": "/Traffic",
        "MainCamera": "/MainCamera",
        "DriveCamera": "/DriveCam/DriveCam_Obj",
        "TimeController": "/DriveCanvas/Timer",
        "MC": f"{GC}/Music",
        "TA": f"{CANVAS}/ObjectivePanel/Text",
        "FreeModePos": "/FreeRoam/FreeModePos",
        "TimerObj": "/DriveCanvas/Timer",
        "BlackOut": f"{CANVAS}/BlackOut",
        "Gradient": f"{CANVAS}/Gradient",
        "DriveControlsObj": "/DriveControls",
        "DriveCanvas": "/DriveCanvas",
        "DriveCam": "/DriveCam",
        "DriveCam_Obj": "/DriveCam/DriveCam_Obj",
        "MainCanvas": CANVAS,
        "SkipCSButton": f"{CANVAS}/SkipCSButton",
        "SkipLevelButton": f"{CANVAS}/SkipLevelButton",
        "NoAdScreen": f"{CANVAS}/NoAdScreen",
        "NoAdScreen_CutScenes": f"{CANVAS}/NoAdScreen_CutScenes",
        "NextLevelBtn": f"{CANVAS}/GameCompleteScreen/NextButton",
        "RopeDownBtn_Plane": f"{CANVAS}/CraneButtons/RopeDownBtn_Plane",
        "CraneRotateBtn_Plane": f"{CANVAS}/CraneButtons/CraneRotateBtn_Plane",
        "RopeDownBtn_1": f"{CANVAS}/CraneButtons/RopeDownBtn_1",
        "CraneRotateBtn_1": f"{CANVAS}/CraneButtons/CraneRotateBtn_1",
        "StartEngineButton": f"{CANVAS}/StartEngineButton",
        "FreeModeCheckpoints": "/FreeRoam/FreeModeCheckpoints",
        "PhoneCallsForLevels": "/FreeRoam/PhoneCalls",
        "indicatorAudioSource": src("Indicator"),
        "indicatorSoundClip": "Sounds/Effects/IndicatorTick",
        "reverseAudioSource": src("Reverse"),
        "reverseSoundClip": "Sounds/Effects/ReverseBeep",
        "hornAudioSource1": src("Horn1"),
        "hornAudioSource2": src("Horn2"),
        "hornAudioSource3": src("Horn3"),
        "CoinCountSound": src("CoinCount"),
        "PhoneCallSound": src("Phone"),
        "ObjectiveText": f"{CANVAS}/ObjectivePanel/Text",
        "LevelCoins_Text_GC": f"{CANVAS}/GameCompleteScreen/LevelCoins",
        "CutScene_Text": f"{CANVAS}/CutSceneCaption/CutSceneText",
        "TotalCoins_GC_Text": f"{CANVAS}/GameCompleteScreen/TotalCoins",
        "ObjectiveScreen": f"{CANVAS}/ObjectivePanel",
    }
    for k in range(LEVEL_COUNT):
        fields[f"L{k + 1}_Screen"] = f"{CANVAS}/L{k + 1}_Screen"
    sounds = [
        ("Indicator", "Sounds/Effects/IndicatorTick"), ("Reverse", "Sounds/Effects/ReverseBeep"),
        ("Horn1", "Sounds/Effects/Horns/Horn1"), ("Horn2", "Sounds/Effects/Horns/Horn2"),
        ("Horn3", "Sounds/Effects/Horns/Horn3"), ("CoinCount", "Sounds/Effects/CoinCount"),
        ("Phone", "Sounds/Effects/PhoneRing"), ("Typing", "Sounds/Effects/Clicks/ClickSound"),
    ]
    music = f"{GC}/Music"
    player = "/DriveCanvas/MusicPlayer"
    return obj("GameController", comps=[
        comp("GameController", **fields),
        comp("GameplayScreensHandler", PauseScreen=f"{CANVAS}/PauseScreen", GFScreen=f"{CANVAS}/GameFailScreen",
             GCScreen=f"{CANVAS}/GameCompleteScreen"),
        comp("CutSceneManager", TimelineText=f"{CANVAS}/CutSceneCaption/CutSceneText"),
        comp("ScoreCounterTwo", scoreUICoins=f"{CANVAS}/GameCompleteScreen/TotalCoins"),
    ], children=[
        obj("Sounds", children=[obj(n, comps=[audio(c, loop=(n == "Phone"))]) for n, c in sounds]),
        obj("Music", comps=[
            audio("Sounds/Music/Background Music", loop=True, volume=0.5),
            comp("MusicController", audioSource=music, audioClips=["Sounds/Music/Background Music"],
                 Clips_text=["Highway Radio"], playPauseButton=f"{player}/PlayPause",
                 nextButton=f"{player}/Next", previousButton=f"{player}/Previous",
                 PlayPuaseIcon=f"{player}/Icon", Music_Text=f"{player}/Title"),
        ]),
    ])


def cameras():
    return [
        obj("MainCamera", pos=(0, 12, -320), rot=(20, 0, 0), comps=[
            comp("Camera", fieldOfView=50, farClip=1500), comp("AudioListener", enabled=False),
            # Each cutscene shot aims it at its subject.
            comp("LookAtTarget")]),
        obj("DriveCam", active=False, children=[
            obj("DriveCam_Obj", pos=(0, 6, -340), comps=[
                comp("Camera", fieldOfView=40, farClip=1500),
                comp("DrivingCamera", distance=13.5, height=3, pitch=8, minFieldOfView=40, maxFieldOfView=40),
                # The storm burst switches the shake on while it lasts.
                comp("CameraShake", enabled=False, duration=0.4, strength=0.6,
                     cameraTransform="/DriveCam/DriveCam_Obj"),
                comp("AudioListener"),
                # Developer screenshots: F takes one at the window's size, P pauses.
                comp("ScreenShotScript", resolutionX=1),
            ])]),
    ]


def map_objects():
    # HW_SCENEGEN_NO_MAP=1 leaves the map out (empty stand-ins), for trying levels quickly.
    if os.environ.get("HW_SCENEGEN_NO_MAP"):
        return [obj("Environment", static=True, pos=(0, -0.5, 0), comps=[solid_box((1400, 1, 1400))]),
                obj("Traffic", active=False)]
    return [include("gameplay/Map.json", "Environment"),
            include("gameplay/Traffic.json", "Traffic", active=False)]


# ---------------------------------------------------------------- weather

WEATHER = "/Weather"
SKY = "/Environment/Environment/Sky"  # the map file's root sits under its include


def precipitation(name, emitter, sound=None):
    comps = [comp("ParticleEmitter", **dict({"followCamera": True, "prewarm": True}, **emitter))]
    if sound:
        comps.append(audio(sound[0], loop=True, play_on_awake=True, volume=sound[1]))
    return obj(name, active=False, comps=comps)


def weather():
    """The weather of the scene: the rain, snow and storm effects that follow the camera (the
    _CM ones close in front of it, moving with it), the storm burst's pieces, and the skies,
    lights and poles it switches."""
    rain = dict(emissionRate=1400, maxParticles=1500, lifetime=1.1, speed=22, speedVariation=0.15,
                direction=[0.04, -1, 0.08], spread=3, boxSize=[56, 2, 56], cameraOffset=[0, 18, 18],
                startSize=0.035, endSize=0.035, stretch=0.045,
                colorOverLife=[[0.78, 0.82, 0.9, 0.6], [0.78, 0.82, 0.9, 0.6]])
    rain_cm = dict(emissionRate=300, maxParticles=300, lifetime=0.45, speed=15, direction=[0.04, -1, 0.08],
                   spread=4, boxSize=[12, 5, 8], cameraOffset=[0, 2.5, 7], startSize=0.018, endSize=0.018,
                   stretch=0.05, simulationSpace="Local",
                   colorOverLife=[[0.85, 0.88, 0.95, 0.55], [0.85, 0.88, 0.95, 0.55]])
    # Births match the budget over a life, so a full emitter never leaves gaps in the fall.
    snow = dict(emissionRate=230, maxParticles=1500, lifetime=6.5, speed=2.4, speedVariation=0.4,
                spread=25, acceleration=[0.35, 0, 0.15], boxSize=[44, 2, 44], cameraOffset=[0, 12, 16],
                startSize=0.1, endSize=0.09,
                colorOverLife=[[1, 1, 1, 0.95], [1, 1, 1, 0.95], [1, 1, 1, 0.95], [1, 1, 1, 0]])
    snow_cm = dict(emissionRate=90, maxParticles=270, lifetime=3, speed=1.4, spread=30, boxSize=[10, 4, 6],
                   cameraOffset=[0, 2.5, 6], startSize=0.03, endSize=0.03, simulationSpace="Local",
                   colorOverLife=[[1, 1, 1, 0.9], [1, 1, 1, 0.9], [1, 1, 1, 0]])
    storm = dict(rain, emissionRate=1500, speed=28, direction=[0.35, -1, 0.1], spread=5,
                 colorOverLife=[[0.72, 0.76, 0.86, 0.65], [0.72, 0.76, 0.86, 0.65]])
    storm_cm = dict(rain_cm, speed=19, direction=[0.35, -1, 0.1], emissionRate=360, maxParticles=360)
    debris = dict(emissionRate=120, maxParticles=400, lifetime=3, speed=14, speedVariation=0.4,
                  direction=[1, 0.15, 0.2], spread=25, acceleration=[0, -2, 0], boxSize=[10, 6, 50],
                  cameraOffset=[-25, 2, 20], startSize=0.18, endSize=0.12,
                  colorOverLife=[[0.42, 0.33, 0.2, 0.95], [0.3, 0.36, 0.18, 0.9], [0.35, 0.3, 0.2, 0]])
    lights = {}
    if not os.environ.get("HW_SCENEGEN_NO_MAP"):
        lights = dict(directionalLight_day=f"{SKY}/Sun", directionalLight_night=f"{SKY}/Moon",
                      directionalLight_rain=f"{SKY}/RainLight", directionalLight_snow=f"{SKY}/SnowLight",
                      directionalLight_storm=f"{SKY}/StormLight")
    return obj("Weather", comps=[
        comp("WeatherSelection", day_Skybox="Sky", night_Skybox="NightSky", rain_Skybox="RainSky",
             snow_Skybox="SnowSky", storm_Skybox="StormSky", **lights,
             Rain=f"{WEATHER}/Rain", Rain_CM=f"{WEATHER}/Rain_CM", Snow=f"{WEATHER}/Snow",
             Snow_CM=f"{WEATHER}/Snow_CM", Storm=f"{WEATHER}/Storm", Storm_CM=f"{WEATHER}/Storm_CM",
             StormObjs_Before=f"{WEATHER}/StormObjs_Before", StormParticles=f"{WEATHER}/StormParticles",
             StormSound=f"{WEATHER}/StormSound",
             # By weather: sunny day, night, rain, snow, storm.
             ambientColors=[[0.55, 0.65, 0.8, 1], [0.12, 0.14, 0.24, 1], [0.36, 0.38, 0.42, 1],
                            [0.6, 0.63, 0.68, 1], [0.3, 0.32, 0.38, 1]],
             fogColors=[[0.72, 0.8, 0.88, 1], [0.05, 0.06, 0.12, 1], [0.5, 0.53, 0.57, 1],
                        [0.82, 0.84, 0.87, 1], [0.26, 0.27, 0.31, 1]],
             fogEndDistances=[900, 600, 420, 360, 380],
             stormBurstEvery=20, stormBurstLength=6),
    ], children=[
        precipitation("Rain", rain, ("Sounds/Ambience/Rain", 0.6)),
        precipitation("Rain_CM", rain_cm),
        precipitation("Snow", snow),
        precipitation("Snow_CM", snow_cm),
        precipitation("Storm", storm, ("Sounds/Ambience/Rain", 0.9)),
        precipitation("Storm_CM", storm_cm),
        # Low cloud over the whole map: from below it darkens the sky towards the horizon.
        obj("StormObjs_Before", active=False, pos=(0, 70, 0), comps=box_mesh((1600, 2, 1600), "StormCloud")),
        precipitation("StormParticles", dict(debris, prewarm=False)),
        obj("StormSound", comps=[audio("Sounds/Ambience/Thunder", volume=0.9)]),
    ])


def build():
    scene = {
        "name": "GamePlay",
        "objects": [
            controller(),
            *map_objects(),
            *cameras(),
            obj("Vehicles", children=[truck(i) for i in range(len(TRUCKS))]),
            stand_in_looks(),
            obj("Levels", children=[level(k) for k in range(LEVEL_COUNT)]),
            free_roam(),
            weather(),
            main_canvas(),
            drive_canvas(),
            drive_controls(),
        ],
    }
    return scene


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "scenes", "GamePlay.json")
    write_scene(out, build())


if __name__ == "__main__":
    main()
