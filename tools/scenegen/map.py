#!/usr/bin/env python3
# Writes the GamePlay map: assets/scenes/gameplay/Map.json (root "Environment"),
# assets/scenes/gameplay/Traffic.json (root "Traffic") and the material library
# assets/materials.json. Run from the repository root:
#
#     python3 tools/scenegen/map.py
#
# Standard library only and deterministic: the same files on every run. The layout follows
# the GamePlay scene's contract: level corridors and free-roam strips get road surface only;
# everything solid stands in the gaps between corridors or outside the driving area.

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene import write_scene as write  # noqa: E402
import models  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENE_DIR = os.path.join(ROOT, "assets", "scenes", "gameplay")
MATERIALS_FILE = os.path.join(ROOT, "assets", "materials.json")

# ---- world layout (shared with the lead's scene and the bot) ----
LEVEL_X = [-400 + 200 * k for k in range(5)]
CORRIDOR_HALF = 70
CORRIDOR_Z = (-300, 330)
# Centre of the gap east of each corridor: x in [X_k + 75, X_k + 125].
GAP_X = [x + 100 for x in LEVEL_X]
GAP_HALF = 25
ROAD_WIDTH = 14
# Road slabs stand clear of the ground (a thinner gap shimmers in the depth buffer at a
# distance); north-south roads lie a little higher than the east-west ones they cross.
ROAD_TOP = 0.08
ROAD_LIFT = 0.02
MARK_LIFT = 0.008
TRAFFIC_RING = (600, 680, -250, 250)  # x min, x max, z min, z max
# Paths for references: relative to the file, whose one root is "Environment".
MARKET = "Environment/Market"
FARM = "Environment/Farm"


def r(v):
    """Rounds for tidy files; whole numbers stay whole."""
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


def vec(*xs):
    return [r(x) for x in xs]


def comp(type_, fields=None, enabled=None):
    c = {"type": type_}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, static=None,
        active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if static is not None:
        o["static"] = static
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = vec(*pos)
    if rot is not None:
        o["rotation"] = vec(*rot)
    if scale is not None:
        o["scale"] = vec(*scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(primitive, size, *materials, shadows=True):
    renderer = {"materials": list(materials)}
    if not shadows:
        renderer["castShadows"] = False
    return [comp("MeshFilter", {"primitive": primitive, "size": vec(*size)}),
            comp("MeshRenderer", renderer)]


def box_collider(size, center=None, trigger=False):
    f = {"size": vec(*size)}
    if center is not None:
        f["center"] = vec(*center)
    if trigger:
        f["isTrigger"] = True
    return comp("BoxCollider", f)


def solid(name, pos, size, material, rot=None, children=None, primitive="Box", tag=None):
    """A static mesh with a solid box collider of its own size, centred on the object."""
    return obj(name, pos, rot=rot, static=True, tag=tag,
               comps=mesh(primitive, size, material) + [box_collider(size)], children=children)


def visual(name, pos, size, material, rot=None, primitive="Box", children=None, static=True,
           shadows=True):
    return obj(name, pos, rot=rot, static=static, comps=mesh(primitive, size, material, shadows=shadows),
               children=children)


def group(name, children, pos=None):
    return obj(name, pos, static=True, children=children)


# ---- props ----

def parts_visual(name, parts, material, shadows=True):
    return obj(name, static=True, comps=models.parts_mesh(parts, material, shadows=shadows))


def building(name, x, z, w, h, d, material, roof="Roof", rot_y=0):
    look = models.house_parts(w, h, d, roof_height=max(1.0, min(4.0, 0.25 * d)))
    return solid(name, (x, h / 2, z), (w, h, d), material, rot=(0, rot_y, 0) if rot_y else None, children=[
        parts_visual("Roof", look["Roof"], roof),
        parts_visual("Windows", look["Glass"], "Glass", shadows=False),
        parts_visual("Door", look["Wood"], "Wood", shadows=False),
    ])


def tree(name, x, z, height=5.0, pine=False):
    trunk_h = height * 0.45
    crown = parts_visual("Crown", models.tree_crown(height, pine), "Pine" if pine else "Leaves")
    return obj(name, (x, trunk_h / 2, z), static=True,
               comps=mesh("Cylinder", (0.45, trunk_h, 0.45), "Bark") + [box_collider((0.5, trunk_h, 0.5))],
               children=[crown])


def lamp_post(name, x, z, height=6.0):
    # The lamp head is always there; its glow and light are the "Pole" object that the
    # weather switches on for night, rain and snow (off, as on a sunny day, when built).
    return obj(name, (x, height / 2, z), static=True,
               comps=mesh("Cylinder", (0.22, height, 0.22), "Metal") + [box_collider((0.3, height, 0.3))],
               children=[obj("Lamp", (0, height / 2 + 0.2, 0), static=True,
                             comps=mesh("Sphere", (0.6, 0.45, 0.6), "LampOff", shadows=False),
                             children=[pole_light()])])


def pole_light():
    return obj("Glow", tag="Pole", active=False,
               comps=mesh("Sphere", (0.64, 0.48, 0.64), "LampGlow", shadows=False) + [
                   comp("Light", {"type": "Point", "color": [1, 0.9, 0.7, 1], "intensity": 0.8, "range": 14})])


def bench(name, x, z, rot_y=0):
    return obj(name, (x, 0.25, z), rot=(0, rot_y, 0), static=True,
               comps=mesh("Box", (2, 0.08, 0.5), "Wood"),
               children=[visual("Back", (0, 0.35, -0.25), (2, 0.5, 0.06), "Wood"),
                         visual("Legs", (0, -0.13, 0), (1.8, 0.25, 0.4), "Metal")])


def fence(name, x, z, length, along_z=True, height=1.2):
    size = (0.15, height, length) if along_z else (length, height, 0.15)
    return solid(name, (x, height / 2, z), size, "Wood")


def paddock(name, cx, cz, w, d):
    """Four fences round a field, built as one group."""
    return group(name, [
        fence("North", 0, d / 2, w, along_z=False),
        fence("South", 0, -d / 2, w, along_z=False),
        fence("West", -w / 2, 0, d),
        fence("East", w / 2, 0, d),
    ], pos=(cx, 0, cz))


def road(name, cx, cz, w, l, line=True, kerbs=None):
    """A flat road surface (no collider: the ground carries the wheels), w across x, l along z.
    `kerbs`: the kerb stones along its edges, in the road's space (kerb_parts)."""
    top = ROAD_TOP if w > l else ROAD_TOP + ROAD_LIFT
    children = []
    if line:
        children.append(parts_visual("Markings", models.road_marks(w, l, top / 2 + MARK_LIFT), "RoadLine",
                                     shadows=False))
    if kerbs:
        children.append(parts_visual("Kerbs", kerbs, "Kerb"))
    return visual(name, (cx, top / 2, cz), (w, top, l), "Asphalt", children=children, shadows=False)


KERB_WIDTH = 0.3
KERB_HEIGHT = 0.16
# The kerb's inner edge reaches this far over the road's edge, so the road's side face is
# inside the stone and no two faces lie in one plane.
KERB_OVERLAP = 0.05


def kerb_parts(rect, others):
    """Kerb stones along both long edges of the road rect = (cx, cz, w, l), broken where
    another road's rectangle meets that edge (a junction or a crossing road). In the road's
    space: its centre at half the road's thickness above the ground."""
    cx, cz, w, l = rect
    across_x = w > l
    length, width = (w, l) if across_x else (l, w)
    top = ROAD_TOP if across_x else ROAD_TOP + ROAD_LIFT
    y = -top / 2 + KERB_HEIGHT / 2
    offset = width / 2 - KERB_OVERLAP + KERB_WIDTH / 2
    parts = []
    for side in (-1, 1):
        # The kerb's line across the road (world) and the stretch along it it would cover.
        line = (cz if across_x else cx) + side * offset
        lo, hi = (cx if across_x else cz) - length / 2, (cx if across_x else cz) + length / 2
        gaps = []
        for ox, oz, ow, ol in others:
            if (ox, oz, ow, ol) == rect:
                continue
            o_across = (oz - ol / 2, oz + ol / 2) if across_x else (ox - ow / 2, ox + ow / 2)
            o_along = (ox - ow / 2, ox + ow / 2) if across_x else (oz - ol / 2, oz + ol / 2)
            if o_across[0] - KERB_WIDTH <= line <= o_across[1] + KERB_WIDTH:
                gaps.append((o_along[0] - KERB_WIDTH, o_along[1] + KERB_WIDTH))
        start = lo
        for g0, g1 in sorted(gaps) + [(hi, hi)]:
            end = min(g0, hi)
            if end - start > 0.5:
                centre = (start + end) / 2 - (cx if across_x else cz)
                size = (end - start, KERB_HEIGHT, KERB_WIDTH) if across_x else (KERB_WIDTH, KERB_HEIGHT, end - start)
                pos = (centre, y, side * offset) if across_x else (side * offset, y, centre)
                parts.append(models.part("Box", size, pos))
            start = max(start, g1)
    return parts


def crossing(name, x, z, across_z=True, stripes=5):
    """Zebra stripes over a road; across_z: the road runs east-west and the stripes cross it."""
    kids = []
    for i in range(stripes):
        off = (i - (stripes - 1) / 2) * 1.1
        kids.append(visual("Stripe %d" % (i + 1), (off, 0, 0) if across_z else (0, 0, off),
                           (0.55, 0.005, ROAD_WIDTH - 2) if across_z else (ROAD_WIDTH - 2, 0.005, 0.55),
                           "RoadLine", shadows=False))
    return obj(name, (x, ROAD_TOP + MARK_LIFT + 0.01, z), static=True, children=kids)


def water(name, cx, cz, w, l, drift_speed, extra=None):
    """Water surface with its scrolling material, the shore, and the trigger that fails a level."""
    children = [
        visual("Shore", (0, 0.008, 0), (w + 6, 0.016, l + 6), "Sand", shadows=False),
        obj("Surface", (0, 0.03, 0), static=True,
            comps=mesh("Box", (w, 0.02, l), "Water", shadows=False) + [
                comp("AnimateMaterialOffset", {"speed": drift_speed})]),
        obj("WaterTrigger", (0, 1, 0), tag="water", static=True, comps=[box_collider((w, 3, l), trigger=True)]),
    ]
    return obj(name, (cx, 0, cz), static=True, children=children + (extra or []))


# ---- animals ----

def cow_controller(bored_after):
    head = [0, 1.45, 1.25]
    return {
        "parameters": [{"name": "BoredAnimation", "type": "float", "default": 0}],
        "clips": [
            {"name": "Idle", "length": 3, "loop": True, "curves": [
                {"path": "Tail", "property": "rotation",
                 "keys": [[0, [10, 0, 0]], [1.5, [10, 0, 15]], [3, [10, 0, 0]]]}]},
            {"name": "Graze", "length": 5, "loop": False, "curves": [
                {"path": "Head", "property": "position",
                 "keys": [[0, head], [1, [0, 0.75, 1.4]], [4, [0, 0.75, 1.4]], [5, head]]},
                {"path": "Head", "property": "rotation",
                 "keys": [[0, [0, 0, 0]], [1, [35, 0, 0]], [4, [35, 0, 0]], [5, [0, 0, 0]]]}]},
            {"name": "LookAround", "length": 4, "loop": False, "curves": [
                {"path": "Head", "property": "rotation",
                 "keys": [[0, [0, 0, 0]], [1, [0, -40, 0]], [3, [0, 40, 0]], [4, [0, 0, 0]]]}]},
            {"name": "Swish", "length": 2, "loop": False, "curves": [
                {"path": "Tail", "property": "rotation",
                 "keys": [[0, [10, 0, 0]], [0.5, [10, 0, 40]], [1, [10, 0, -40]], [1.5, [10, 0, 40]],
                          [2, [10, 0, 0]]]}]},
        ],
        "states": [
            {"name": "Idle", "clip": "Idle", "behaviours": [
                {"type": "RandomIdleAnimations", "fields": {"timeUntilBored": bored_after, "noOfBoredAnims": 3}}]},
            {"name": "Graze", "clip": "Graze"},
            {"name": "LookAround", "clip": "LookAround"},
            {"name": "Swish", "clip": "Swish"},
        ],
        "entry": "Idle",
        # The idle behaviour picks 1..3 into BoredAnimation; each bored state plays once and
        # hands back to Idle, whose behaviour sets the float to 0 again.
        "transitions": [
            {"from": "Idle", "to": "Graze",
             "conditions": [{"param": "BoredAnimation", "greater": 0.5}, {"param": "BoredAnimation", "less": 1.5}]},
            {"from": "Idle", "to": "LookAround",
             "conditions": [{"param": "BoredAnimation", "greater": 1.5}, {"param": "BoredAnimation", "less": 2.5}]},
            {"from": "Idle", "to": "Swish", "conditions": [{"param": "BoredAnimation", "greater": 2.5}]},
            {"from": "Graze", "to": "Idle", "exitTime": 1.0},
            {"from": "LookAround", "to": "Idle", "exitTime": 1.0},
            {"from": "Swish", "to": "Idle", "exitTime": 1.0},
        ],
    }


def animal_sounds(path, clips, min_delay, max_delay):
    """A positional source on the animal and its random calls; `path` is the animal's own."""
    return [comp("AudioSource", {"playOnAwake": False, "spatialBlend": 1, "minDistance": 3, "maxDistance": 60,
                                 "volume": 0.8}),
            comp("RandomAnimalSounds", {"animalSounds": clips, "audioSource": path, "minDelay": min_delay,
                                        "maxDelay": max_delay})]


def cow(parent, name, x, z, rot_y, bored_after):
    return obj(name, (x, 0, z), rot=(0, rot_y, 0),
               comps=[comp("Animator", {"controller": cow_controller(bored_after)}),
                      box_collider((1.1, 1.8, 2.6), center=(0, 0.9, 0))] +
               animal_sounds(parent + "/" + name, ["Sounds/Ambience/Animals/Cow"], 6, 16),
               children=[visual("Body", (0, 1.1, 0), (1.0, 0.9, 2.0), "Cow", static=False),
                         visual("Head", (0, 1.45, 1.25), (0.5, 0.5, 0.7), "Cow", static=False),
                         visual("FrontLegs", (0, 0.35, 0.7), (0.8, 0.7, 0.25), "Cow", static=False),
                         visual("BackLegs", (0, 0.35, -0.7), (0.8, 0.7, 0.25), "Cow", static=False),
                         visual("Tail", (0, 1.2, -1.05), (0.08, 0.8, 0.08), "Cow", static=False)])


DOG_CLIPS = [
    {"name": "Idle", "length": 2, "loop": True, "curves": [
        {"path": "Tail", "property": "rotation", "keys": [[0, [30, 0, 0]], [1, [30, 0, 10]], [2, [30, 0, 0]]]}]},
    {"name": "Wag", "length": 2, "loop": False, "curves": [
        {"path": "Tail", "property": "rotation",
         "keys": [[0, [30, 0, 0]], [0.25, [30, 0, 35]], [0.5, [30, 0, -35]], [0.75, [30, 0, 35]],
                  [1, [30, 0, -35]], [1.5, [30, 0, 35]], [2, [30, 0, 0]]]}]},
    {"name": "Sit", "length": 4, "loop": False, "curves": [
        {"path": "Body", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [-25, 0, 0]], [3.5, [-25, 0, 0]],
                                                          [4, [0, 0, 0]]]}]},
    {"name": "Bark", "length": 1.5, "loop": False, "curves": [
        {"path": "Head", "property": "position",
         "keys": [[0, [0, 0.6, 0.45]], [0.3, [0, 0.68, 0.5]], [0.6, [0, 0.6, 0.45]], [0.9, [0, 0.68, 0.5]],
                  [1.5, [0, 0.6, 0.45]]]}]},
]


def dog(parent, name, x, z, rot_y, interval):
    return obj(name, (x, 0, z), rot=(0, rot_y, 0),
               comps=[comp("LegacyAnimation", {"clips": DOG_CLIPS, "defaultClip": "Idle"}),
                      comp("RandomDogAnimation", {"interval": interval,
                                                  "animationNames": ["Wag", "Sit", "Bark", "Idle"]})] +
               animal_sounds(parent + "/" + name, ["Sounds/Ambience/Animals/Dog"], 4, 10),
               children=[visual("Body", (0, 0.45, 0), (0.35, 0.35, 0.8), "Dog", static=False),
                         visual("Head", (0, 0.6, 0.45), (0.28, 0.28, 0.35), "Dog", static=False),
                         visual("Legs", (0, 0.15, 0), (0.3, 0.3, 0.7), "Dog", static=False),
                         visual("Tail", (0, 0.6, -0.45), (0.06, 0.3, 0.06), "Dog", static=False)])


def hen(parent, name, x, z, rot_y):
    return obj(name, (x, 0, z), rot=(0, rot_y, 0),
               comps=animal_sounds(parent + "/" + name, ["Sounds/Ambience/Animals/Hen"], 3, 9),
               children=[visual("Body", (0, 0.25, 0), (0.3, 0.3, 0.4), "Feathers", primitive="Sphere"),
                         visual("Head", (0, 0.45, 0.15), (0.15, 0.15, 0.15), "Feathers", primitive="Sphere")])


def goat(parent, name, x, z, rot_y):
    return obj(name, (x, 0, z), rot=(0, rot_y, 0),
               comps=[box_collider((0.6, 1.0, 1.2), center=(0, 0.5, 0))] +
               animal_sounds(parent + "/" + name, ["Sounds/Ambience/Animals/Goat"], 5, 12),
               children=[visual("Body", (0, 0.65, 0), (0.45, 0.45, 0.9), "Goat"),
                         visual("Head", (0, 0.9, 0.55), (0.25, 0.3, 0.35), "Goat"),
                         visual("Legs", (0, 0.22, 0), (0.4, 0.45, 0.8), "Goat")])


# ---- vehicles ----

def wheels(track, base, radius=0.35, material="Rubber"):
    out = []
    for side, sx in (("L", -1), ("R", 1)):
        for end, sz in (("F", 1), ("B", -1)):
            out.append(visual("Wheel " + end + side, (sx * track / 2, radius, sz * base / 2), (radius * 2, 0.3, radius * 2),
                              material, rot=(0, 0, 90), primitive="Cylinder", static=False))
    return out


def police_car(name, x, z, rot_y):
    siren = obj("SirenLamps", (0, 1.72, -0.2), comps=mesh("Box", (1.2, 0.14, 0.35), "LightBar", "PoliceRed",
                                                         "PoliceBlue", shadows=False) + [
        comp("PoliceSirenEffect"),
        # The light bar's warning lamp and its glow go with the shared LightBar material.
        comp("ToggleEmissionAndLight", {"targetMaterial": "LightBar",
                                        "pointLight": "Environment/Police/" + name + "/SirenLamps/Glow"})],
        children=[obj("Glow", (0, 0.3, 0), comps=[comp("Light", {"type": "Point", "color": [1, 0.2, 0.2, 1],
                                                                 "intensity": 1.5, "range": 12})])])
    return obj(name, (x, 0, z), rot=(0, rot_y, 0), static=True,
               comps=[box_collider((1.9, 1.6, 4.6), center=(0, 0.8, 0))],
               children=[visual("Body", (0, 0.65, 0), (1.85, 0.7, 4.5), "PoliceBody"),
                         visual("Cabin", (0, 1.3, -0.2), (1.65, 0.6, 2.3), "Glass"),
                         siren] + wheels(1.7, 2.8))


def traffic_car(index, material, speed, start):
    return obj("Car %d" % index, (TRAFFIC_RING[0], 0, TRAFFIC_RING[2]),
               comps=[comp("TrafficCar", {"path": "Traffic/Ring", "speed": speed, "startDistance": start}),
                      box_collider((1.9, 1.5, 4.3), center=(0, 0.75, 0))],
               children=[visual("Body", (0, 0.6, 0), (1.8, 0.65, 4.2), material, static=False),
                         visual("Cabin", (0, 1.15, -0.3), (1.6, 0.5, 2.0), "Glass", static=False)] +
               [dict(w, static=False) for w in wheels(1.6, 2.6)])


# ---- the map ----

def roads():
    # name, centre x, centre z, size across x, size along z, centre line
    layout = []
    z0, z1 = -360, 330
    for k, x in enumerate(LEVEL_X):
        layout.append(("Level %d Road" % (k + 1), x, (z0 + z1) / 2, ROAD_WIDTH, z1 - z0, True))
    for name, z in (("FreeRoam Road", -350), ("South Road", -470), ("North Road", 340)):
        layout.append((name, 0, z, 1120 + ROAD_WIDTH, ROAD_WIDTH, True))
    x0, x1, rz0, rz1 = TRAFFIC_RING
    layout += [
        ("Ring West", x0, 0, ROAD_WIDTH, rz1 - rz0 + ROAD_WIDTH, True),
        ("Ring East", x1, 0, ROAD_WIDTH, rz1 - rz0 + ROAD_WIDTH, True),
        ("Ring North", (x0 + x1) / 2, rz1, x1 - x0 + ROAD_WIDTH, ROAD_WIDTH, True),
        ("Ring South", (x0 + x1) / 2, rz0, x1 - x0 + ROAD_WIDTH, ROAD_WIDTH, True),
        # The free-roam road runs on to the ring.
        ("Ring Link 1", 603.5, -350, 87, ROAD_WIDTH, False),
        ("Ring Link 2", 640, -300, ROAD_WIDTH, 100 - ROAD_WIDTH, False),
    ]
    rects = [(cx, cz, w, l) for _, cx, cz, w, l, _ in layout]
    kids = [road(name, cx, cz, w, l, line=line, kerbs=kerb_parts((cx, cz, w, l), rects))
            for name, cx, cz, w, l, line in layout]
    kids += [
        crossing("Crossing Market", 0, -470),
        crossing("Crossing Police", 200, -470),
        crossing("Crossing North", -100, 340),
    ]
    return group("Roads", kids)


def gap_block(k):
    """Buildings, trees and fences in the gap east of level k's corridor."""
    gx = GAP_X[k]
    kids = [fence("Fence West", gx - GAP_HALF + 1, 15, 600), fence("Fence East", gx + GAP_HALF - 1, 15, 600)]
    materials = ["Brick", "Concrete", "Plaster", "Brick", "Concrete"]
    slots = [-250, -130, -10, 110, 230]
    skip = {1: (-10, 110), 2: (-10,), 3: (110,)}.get(k, ())
    for i, z in enumerate(slots):
        if z in skip:
            continue
        w, h, d = 22 - 2 * (i % 2), 8 + 4 * ((i + k) % 3), 28 + 4 * (k % 2)
        kids.append(building("House %d" % (i + 1), gx, z, w, h, d, materials[(i + k) % len(materials)]))
    for i, z in enumerate([-190, -70, 50, 170, 290]):
        if k == 1 and -60 < z < 140:
            continue
        side = -1 if (i + k) % 2 else 1
        kids.append(tree("Tree %d" % (i + 1), gx + side * 16, z, 5 + (i % 3), pine=(i + k) % 3 == 0))
    return group("Gap %d" % (k + 1), kids)


def lake():
    # In the gap east of level 2, between the fences.
    gx = GAP_X[1]
    return water("Lake", gx, 40, 36, 170, 0.03, extra=[
        bench("Bench 1", -20.5, -95, 90), bench("Bench 2", 20.5, 95, -90)])


def park():
    gx = GAP_X[2]
    return group("Park", [
        bench("Bench 1", -6, -8, 90), bench("Bench 2", 6, -8, -90),
        bench("Bench 3", -6, 8, 90), bench("Bench 4", 6, 8, -90),
        lamp_post("Lamp 1", 0, -14), lamp_post("Lamp 2", 0, 14),
        visual("Path", (0, 0.008, 0), (4, 0.016, 40), "Concrete", shadows=False),
        tree("Tree 1", -14, 0, 7), tree("Tree 2", 14, 0, 7),
    ], pos=(gx, 0, -10))


def tyre_shop():
    gx, z = GAP_X[3], 110
    h = 8
    return group("TyreShop", [
        building("Shop", 6, 0, 18, h, 24, "Concrete"),
        obj("Sign", (6, h + 0.5 + 2.2, 0), static=True, children=[
            visual("Post", (0, -1.2, 0), (0.3, 2.4, 0.3), "Metal", primitive="Cylinder"),
            # The sign tyre faces the roads on both sides and rolls about its own axle.
            obj("Tyre", (0, 0.6, 0), rot=(0, 0, 90), comps=mesh("Cylinder", (3, 0.9, 3), "Rubber") + [
                comp("TyreSpin", {"speed": 60, "y": 1})]),
        ]),
        obj("RunningLights", (-3.2, h - 1, 0), static=True,
            comps=mesh("Box", (0.2, 0.8, 20), "RunningLights", shadows=False) + [
                comp("AnimateMaterialOffset", {"speed": 0.5})]),
        visual("Tyre Stack 1", (-8, 0.6, -8), (1.2, 1.2, 1.2), "Rubber", primitive="Cylinder"),
        visual("Tyre Stack 2", (-8, 0.9, 8), (1.2, 1.8, 1.2), "Rubber", primitive="Cylinder"),
    ], pos=(gx, 0, z))


def north():
    kids = []
    for i in range(8):
        kids.append(lamp_post("Lamp %d" % (i + 1), -490 + 140 * i, 352))
    houses = [-450, -250, -50, 150, 350, 550]
    for i, x in enumerate(houses):
        kids.append(building("House %d" % (i + 1), x, 395, 24, 7 + 3 * (i % 3), 20, ["Plaster", "Brick"][i % 2]))
    for i in range(7):
        kids.append(tree("Tree %d" % (i + 1), -600 + 200 * i, 500 + 40 * (i % 3), 6 + i % 4, pine=i % 2 == 0))
    boat = obj("Boat", (-450, 0.1, 0), rot=(0, 90, 0), comps=[comp("Movement", {"movementVector": [0.4, 0, 0]})],
               children=[visual("Hull", (0, 0.3, 0), (2.6, 0.8, 7), "Boat", static=False),
                         visual("Cabin", (0, 1.2, -1), (1.8, 1.1, 2.2), "Wood", static=False),
                         visual("Mast", (0, 2.8, 1), (0.15, 4, 0.15), "Wood", primitive="Cylinder", static=False)])
    kids.append(water("River", 0, 455, 1400, 30, 0.08, extra=[boat]))
    return group("North", kids)


def market():
    kids = [obj("MarketSound", (0, 4, 0), static=True, comps=[
        box_collider((110, 8, 70), trigger=True),
        comp("AudioSource", {"clip": "Sounds/Ambience/CrowdMurmur", "loop": True, "playOnAwake": False}),
        comp("MarketAmbience")])]
    canopies = ["CanvasRed", "CanvasBlue", "CanvasYellow", "CanvasGreen"]
    goods = ["Fruit", "Vegetables"]
    n = 0
    for row, z in enumerate((15, -15)):
        for col, x in enumerate((-45, -15, 15, 45)):
            n += 1
            kids.append(solid("Stall %d" % n, (x, 0.5, z), (4, 1, 2), "Wood", children=[
                visual("Canopy", (0, 1.6, 0.3), (4.6, 0.1, 3.2), canopies[(row + col) % 4]),
                visual("Goods", (0, 0.65, 0), (3.6, 0.3, 1.4), goods[(row + col) % 2]),
            ]))
    kids += [bench("Bench 1", -30, 0, 0), bench("Bench 2", 30, 0, 180),
             bench("Bench 3", 0, 28, 180), bench("Bench 4", 0, -28, 0),
             dog(MARKET, "Dog 1", -22, 4, 60, 6), dog(MARKET, "Dog 2", 27, -6, -120, 8),
             visual("Square", (0, 0.008, 0), (100, 0.016, 60), "Concrete", shadows=False)]
    return group("Market", kids, pos=(0, 0, -570))


def police():
    return group("Police", [
        building("Station", 0, -25, 30, 9, 20, "Concrete"),
        police_car("PoliceCar", -10, 0, -90),
        visual("Yard", (0, 0.008, -10), (40, 0.016, 40), "Asphalt", shadows=False),
    ], pos=(200, 0, -550))


def farm():
    cows = [cow(FARM + "/Field", "Cow %d" % (i + 1), x, z, ry, t)
            for i, (x, z, ry, t) in enumerate([(-12, 6, 30, 5), (8, -4, 200, 7), (-4, -12, 120, 9), (14, 10, -60, 11)])]
    return group("Farm", [
        paddock("Paddock", 0, 0, 50, 40),
        obj("Field", (0, 0, 0), static=True, children=cows),
        building("Barn", -45, 0, 16, 8, 24, "BarnRed"),
        hen(FARM, "Hen 1", -34, 16, 20), hen(FARM, "Hen 2", -32, 19, 140), hen(FARM, "Hen 3", -36, 21, 260),
        goat(FARM, "Goat 1", -34, -18, 45), goat(FARM, "Goat 2", -31, -21, 170),
    ], pos=(-350, 0, -600))


def south_lamps():
    return group("South Lamps", [lamp_post("Lamp %d" % (i + 1), -500 + 200 * i, -506) for i in range(6)])


def west():
    kids = []
    for i, z in enumerate([-250, -100, 50, 200]):
        kids.append(building("Warehouse %d" % (i + 1), -635, z, 36, 12, 60, ["Metal", "Concrete"][i % 2]))
    for i, z in enumerate([-175, -25, 125, 275]):
        kids.append(tree("Tree %d" % (i + 1), -600, z, 7, pine=i % 2 == 1))
    return group("West", kids)


def army_base():
    # A tank on show at the base gate; it never drives, so no track animation.
    tank = obj("Tank", (0, 0, -5), rot=(0, -30, 0), static=True, comps=[box_collider((3.6, 2.6, 7), center=(0, 1.3, 0))],
               children=[visual("Hull", (0, 1.0, 0), (3.2, 1.0, 6.5), "CargoTank"),
                         visual("Turret", (0, 1.8, -0.5), (2.2, 0.8, 2.8), "CargoTank"),
                         visual("Barrel", (0, 1.85, 2.6), (0.25, 4, 0.25), "Metal", rot=(90, 0, 0),
                                primitive="Cylinder"),
                         visual("Track L", (-1.55, 0.5, 0), (0.5, 1.0, 6.8), "TankTrack"),
                         visual("Track R", (1.55, 0.5, 0), (0.5, 1.0, 6.8), "TankTrack")])
    return group("ArmyBase", [
        tank,
        building("Hangar", 0, -25, 30, 10, 20, "CargoCar"),
        paddock("Fence", 0, -20, 60, 50),
    ], pos=(420, 0, -590))


def gas_station():
    x0, x1, z0, z1 = TRAFFIC_RING
    cx = (x0 + x1) / 2
    return group("GasStation", [
        building("Shop", 12, -20, 14, 5, 16, "Plaster"),
        visual("Canopy", (-5, 5, 10), (16, 0.5, 12), "Concrete", children=[
            visual("Pillar 1", (-6, -2.5, 0), (0.5, 5, 0.5), "Metal"),
            visual("Pillar 2", (6, -2.5, 0), (0.5, 5, 0.5), "Metal")]),
        solid("Pump 1", (-8, 0.8, 10), (0.8, 1.6, 1.2), "Hazard"),
        solid("Pump 2", (-2, 0.8, 10), (0.8, 1.6, 1.2), "Hazard"),
        tree("Tree 1", 0, 120, 7), tree("Tree 2", 0, -120, 7), tree("Tree 3", 0, 200, 6, pine=True),
        tree("Tree 4", 0, -200, 6, pine=True),
    ], pos=(cx, 0, 0))


# The main light of each weather; one shines at a time, and the rain and storm lights flash
# for lightning.
WEATHER_LIGHTS = [
    # name, rotation, colour, intensity, shadows, lightning
    ("Sun", (50, -30, 0), [1, 0.96, 0.88, 1], 1.1, "Soft", False),
    ("Moon", (40, 150, 0), [0.55, 0.62, 0.85, 1], 0.35, "Soft", False),
    ("RainLight", (60, -20, 0), [0.72, 0.76, 0.82, 1], 0.6, "None", True),
    ("SnowLight", (45, -40, 0), [0.9, 0.93, 1, 1], 0.75, "Soft", False),
    ("StormLight", (65, 10, 0), [0.55, 0.58, 0.68, 1], 0.45, "None", True),
]


def weather_light(name, rot, color, intensity, shadows, lightning):
    comps = [comp("Light", {"type": "Directional", "color": color, "intensity": intensity, "shadows": shadows})]
    if lightning:
        comps.append(comp("LightFlash", {"flashIntensity": 2.6, "ambientBoost": 0.9, "flashes": 2,
                                         "flashLength": 0.14, "gap": 0.12}, enabled=False))
    return obj(name, rot=rot, active=name == "Sun", comps=comps)


def sky():
    return obj("Sky", comps=[
        comp("SceneRenderSettings", {"skybox": "Sky", "ambientMode": "Trilight",
                                     "ambientSkyColor": [0.55, 0.65, 0.8, 1],
                                     "ambientEquatorColor": [0.45, 0.45, 0.42, 1],
                                     "ambientGroundColor": [0.2, 0.18, 0.15, 1],
                                     "fog": True, "fogMode": "Linear", "fogColor": [0.72, 0.8, 0.88, 1],
                                     "fogStartDistance": 180, "fogEndDistance": 900,
                                     "sun": "Environment/Sky/Sun"}),
        comp("SkyboxRotation", {"rotationSpeed": 0.5}),
    ], children=[weather_light(*light) for light in WEATHER_LIGHTS])


def environment():
    ground = obj("Ground", (0, -0.5, 0), static=True,
                 comps=mesh("Box", (1400, 1, 1400), "Grass") + [box_collider((1400, 1, 1400))])
    kids = [ground, sky(), roads()]
    kids += [gap_block(k) for k in range(5)]
    kids += [lake(), park(), tyre_shop(), north(), market(), police(), farm(), south_lamps(), west(),
             army_base(), gas_station()]
    return {"name": "Map", "objects": [obj("Environment", static=True, children=kids)]}


def traffic():
    x0, x1, z0, z1 = TRAFFIC_RING
    c = 10  # corners cut short, so cars turn in two steps
    points = [(x0, z0 + c), (x0, z1 - c), (x0 + c, z1), (x1 - c, z1), (x1, z1 - c), (x1, z0 + c), (x1 - c, z0),
              (x0 + c, z0)]
    ring = obj("Ring", comps=[comp("TrafficPath", {"closed": True})],
               children=[obj("Waypoint %d" % (i + 1), (x, 0, z)) for i, (x, z) in enumerate(points)])
    length = 0.0
    for i in range(len(points)):
        (ax, az), (bx, bz) = points[i], points[(i + 1) % len(points)]
        length += ((bx - ax) ** 2 + (bz - az) ** 2) ** 0.5
    cars = [("CarRed", 11), ("CarBlue", 9), ("CarYellow", 10), ("CarWhite", 12), ("CarGreen", 8.5)]
    kids = [ring] + [traffic_car(i + 1, m, s, r(length * i / len(cars))) for i, (m, s) in enumerate(cars)]
    return {"name": "Traffic", "objects": [obj("Traffic", comps=[comp("TrafficSystem", {"minGap": 10})],
                                               children=kids)]}


# ---- materials ----

# The skies of the other weathers (the day's is "Sky"): top colour, horizon colour.
WEATHER_SKIES = {
    "NightSky": ([0.02, 0.03, 0.08, 1], [0.08, 0.1, 0.2, 1]),
    "RainSky": ([0.32, 0.35, 0.4, 1], [0.55, 0.58, 0.62, 1]),
    "SnowSky": ([0.62, 0.66, 0.72, 1], [0.86, 0.88, 0.9, 1]),
    "StormSky": ([0.12, 0.13, 0.17, 1], [0.3, 0.31, 0.35, 1]),
}


def weather_sky_textures():
    return {name + "Ramp": {"generate": "gradient", "colors": [top, horizon], "size": [4, 128], "wrap": "clamp"}
            for name, (top, horizon) in WEATHER_SKIES.items()}


def weather_sky_materials():
    return {name: {"shader": "Skybox/Panoramic", "color": [1, 1, 1, 1], "mainTexture": name + "Ramp",
                   "floats": {"_Rotation": 0, "_Exposure": 1}} for name in WEATHER_SKIES}


def materials():
    def std(color, **extra):
        m = {"shader": "Standard", "color": color}
        m.update(extra)
        return m

    def glow(color, emission, alpha=None):
        c = list(color)
        if alpha is not None:
            c[3] = alpha
        m = std(c, colors={"_EmissionColor": emission}, keywords=["_EMISSION"])
        if alpha is not None:
            m["floats"] = {"_Mode": 3}  # transparent
        return m

    textures = {
        "AsphaltChecker": {"generate": "checker", "colors": [[0.24, 0.24, 0.25, 1], [0.3, 0.3, 0.31, 1]],
                           "size": [64, 64], "cells": 8},
        "GrassChecker": {"generate": "checker", "colors": [[0.3, 0.5, 0.22, 1], [0.34, 0.55, 0.25, 1]],
                         "size": [64, 64], "cells": 4},
        "WaterRipple": {"generate": "checker", "colors": [[0.2, 0.42, 0.62, 1], [0.25, 0.5, 0.7, 1]],
                        "size": [64, 64], "cells": 8},
        "BrickChecker": {"generate": "checker", "colors": [[0.62, 0.28, 0.2, 1], [0.55, 0.24, 0.18, 1]],
                         "size": [32, 32], "cells": 8},
        "HazardStripes": {"generate": "checker", "colors": [[0.85, 0.1, 0.1, 1], [1, 1, 1, 1]],
                          "size": [32, 32], "cells": 4},
        "RunningLightDots": {"generate": "checker", "colors": [[1, 0.85, 0.2, 1], [0.1, 0.1, 0.1, 1]],
                             "size": [64, 8], "cells": 8, "filter": "point"},
        "TrackLinks": {"generate": "checker", "colors": [[0.15, 0.15, 0.15, 1], [0.3, 0.3, 0.28, 1]],
                       "size": [16, 64], "cells": 8},
        "DaySkyRamp": {"generate": "gradient", "colors": [[0.36, 0.6, 0.9, 1], [0.85, 0.92, 1, 1]],
                       "size": [4, 128], "wrap": "clamp"},
        **weather_sky_textures(),
    }
    mats = {
        # Ground and roads
        "Asphalt": std([1, 1, 1, 1], mainTexture="AsphaltChecker", mainTextureScale=[4, 40],
                       floats={"_Glossiness": 0.1}),
        "Grass": std([1, 1, 1, 1], mainTexture="GrassChecker", mainTextureScale=[140, 140],
                     floats={"_Glossiness": 0.05}),
        "RoadLine": std([0.95, 0.95, 0.9, 1], floats={"_Glossiness": 0.2}),
        "Kerb": std([0.6, 0.6, 0.57, 1], floats={"_Glossiness": 0.1}),
        "Sand": std([0.82, 0.74, 0.55, 1]),
        "Water": std([1, 1, 1, 0.85], mainTexture="WaterRipple", mainTextureScale=[8, 8],
                     floats={"_Glossiness": 0.9, "_Mode": 3}),
        # Buildings and props
        "Concrete": std([0.7, 0.7, 0.68, 1]),
        "Brick": std([1, 1, 1, 1], mainTexture="BrickChecker", mainTextureScale=[6, 4]),
        "Plaster": std([0.9, 0.86, 0.76, 1]),
        "Roof": std([0.45, 0.2, 0.15, 1]),
        "BarnRed": std([0.6, 0.12, 0.1, 1]),
        "Glass": std([0.55, 0.7, 0.8, 0.5], floats={"_Glossiness": 0.95, "_Mode": 3}),
        "Wood": std([0.55, 0.38, 0.22, 1]),
        "Metal": std([0.6, 0.62, 0.65, 1], floats={"_Metallic": 0.8, "_Glossiness": 0.6}),
        "Rubber": std([0.08, 0.08, 0.08, 1], floats={"_Glossiness": 0.1}),
        "Bark": std([0.4, 0.28, 0.18, 1]),
        "Leaves": std([0.2, 0.5, 0.18, 1]),
        "Pine": std([0.12, 0.36, 0.16, 1]),
        "LampGlow": glow([1, 0.95, 0.8, 1], [1, 0.9, 0.6, 1]),
        "RunningLights": dict(glow([1, 1, 1, 1], [1, 0.85, 0.2, 1]), mainTexture="RunningLightDots",
                              mainTextureScale=[6, 1]),
        "CanvasRed": std([0.8, 0.2, 0.15, 1]),
        "CanvasBlue": std([0.2, 0.35, 0.75, 1]),
        "CanvasYellow": std([0.95, 0.8, 0.2, 1]),
        "CanvasGreen": std([0.25, 0.6, 0.3, 1]),
        "Fruit": std([0.9, 0.45, 0.1, 1]),
        "Vegetables": std([0.35, 0.65, 0.2, 1]),
        "Boat": std([0.9, 0.9, 0.85, 1]),
        "TankTrack": std([1, 1, 1, 1], mainTexture="TrackLinks", mainTextureScale=[1, 6]),
        # Trucks and cargo
        "TruckPaint0": std([0.8, 0.1, 0.1, 1], floats={"_Glossiness": 0.6}),
        "TruckPaint1": std([0.1, 0.3, 0.75, 1], floats={"_Glossiness": 0.6}),
        "TruckPaint2": std([0.95, 0.7, 0.1, 1], floats={"_Glossiness": 0.6}),
        "TruckPaint3": std([0.15, 0.55, 0.25, 1], floats={"_Glossiness": 0.6}),
        "TrailerDeck": std([0.35, 0.3, 0.25, 1], floats={"_Glossiness": 0.2}),
        "TruckTrim": std([0.14, 0.14, 0.15, 1], floats={"_Glossiness": 0.3}),
        "Chrome": std([0.82, 0.84, 0.86, 1], floats={"_Metallic": 0.9, "_Glossiness": 0.85}),
        "HeadLight": glow([1, 0.97, 0.85, 1], [0.9, 0.88, 0.75, 1]),
        "TailLight": glow([0.85, 0.08, 0.05, 1], [0.7, 0.05, 0.02, 1]),
        "Checkpoint": glow([0.2, 1, 0.3, 1], [0.1, 0.8, 0.2, 1], alpha=0.4),
        "Arrow": glow([1, 0.9, 0.1, 1], [1, 0.8, 0, 1]),
        "Hazard": std([1, 1, 1, 1], mainTexture="HazardStripes", mainTextureScale=[2, 2]),
        "Crane": std([0.95, 0.75, 0.05, 1], floats={"_Metallic": 0.3, "_Glossiness": 0.5}),
        "Rope": std([0.25, 0.22, 0.18, 1]),
        "CargoTank": std([0.38, 0.42, 0.22, 1]),
        "CargoPlane": std([0.95, 0.95, 0.95, 1], floats={"_Glossiness": 0.7}),
        "CargoBoat": std([0.15, 0.35, 0.75, 1]),
        "CargoCar": std([0.3, 0.38, 0.2, 1]),
        "OilTank": std([0.78, 0.8, 0.82, 1], floats={"_Metallic": 0.9, "_Glossiness": 0.8}),
        # Animals and people
        "Cow": std([0.92, 0.9, 0.86, 1]),
        "Dog": std([0.6, 0.42, 0.25, 1]),
        "Goat": std([0.85, 0.82, 0.75, 1]),
        "Feathers": std([0.95, 0.93, 0.88, 1]),
        "Skin": std([0.85, 0.65, 0.5, 1]),
        # Police
        "PoliceBody": std([0.95, 0.95, 0.95, 1], floats={"_Glossiness": 0.6}),
        # The siren swaps these between the lit and the plain shader.
        "PoliceRed": {"shader": "Legacy Shaders/Diffuse", "color": [1, 0.1, 0.1, 1]},
        "PoliceBlue": {"shader": "Legacy Shaders/Diffuse", "color": [0.1, 0.3, 1, 1]},
        "LightBar": glow([0.9, 0.9, 0.9, 1], [1, 1, 1, 1]),
        # Traffic
        "CarRed": std([0.75, 0.1, 0.12, 1], floats={"_Glossiness": 0.6}),
        "CarBlue": std([0.12, 0.25, 0.7, 1], floats={"_Glossiness": 0.6}),
        "CarYellow": std([0.95, 0.78, 0.15, 1], floats={"_Glossiness": 0.6}),
        "CarWhite": std([0.92, 0.92, 0.92, 1], floats={"_Glossiness": 0.6}),
        "CarGreen": std([0.2, 0.5, 0.3, 1], floats={"_Glossiness": 0.6}),
        # Sky
        "Sky": {"shader": "Skybox/Panoramic", "color": [1, 1, 1, 1], "mainTexture": "DaySkyRamp",
                "floats": {"_Rotation": 0, "_Exposure": 1}},
        **weather_sky_materials(),
        "StormCloud": std([0.1, 0.1, 0.13, 0.6], floats={"_Mode": 3}),
        "LampOff": std([0.75, 0.74, 0.7, 1], floats={"_Glossiness": 0.5}),
    }
    extra_textures, extra_mats = customization_materials(std, glow)
    textures.update(extra_textures)
    mats.update(extra_mats)
    return {"textures": textures, "materials": mats}


def customization_materials(std, glow):
    """The showroom's shop: the wheel items' rims, the truck body textures and the paint
    shop's sign, whose colour cycles."""
    textures = {
        "PaintPlain": {"generate": "solid", "color": [1, 1, 1, 1]},
        "PaintStripes": {"generate": "checker", "colors": [[1, 1, 1, 1], [0.45, 0.45, 0.5, 1]],
                         "size": [64, 64], "cells": 4},
        "PaintCamo": {"generate": "checker", "colors": [[0.62, 0.66, 0.45, 1], [0.36, 0.4, 0.26, 1]],
                      "size": [64, 64], "cells": 6},
    }
    mats = {
        "RimMagenta": std([0.95, 0.1, 0.75, 1], floats={"_Metallic": 0.6, "_Glossiness": 0.8}),
        "RimLime": std([0.55, 0.95, 0.1, 1], floats={"_Metallic": 0.4, "_Glossiness": 0.6}),
        "PaintShopSign": glow([1, 1, 1, 1], [0.6, 0.6, 0.6, 1]),
    }
    return textures, mats


def count(objects):
    return sum(1 + count(o.get("children", [])) for o in objects)


def main():
    env, traf = environment(), traffic()
    write(os.path.join(SCENE_DIR, "Map.json"), env)
    write(os.path.join(SCENE_DIR, "Traffic.json"), traf)
    write(MATERIALS_FILE, materials())
    print("Map.json: %d objects, Traffic.json: %d objects, materials.json: %d materials"
          % (count(env["objects"]), count(traf["objects"]), len(materials()["materials"])))


if __name__ == "__main__":
    main()
