"""Models shared by the scene generators: trucks, trailers and their loads, houses, trees,
road markings and checkpoint gates, built of combined primitive meshes (MeshFilter parts), so
a model is a handful of objects, one per material, instead of dozens of boxes.

Every builder returns plain dicts for the scene files. Positions are in the model's own space;
a part is (shape, size, position, rotation in Euler degrees).

This module writes no file of its own.
"""


def _r(v):
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


def _v(xs):
    return [_r(x) for x in xs]


def part(shape, size, pos=(0, 0, 0), rot=None, segments=None):
    p = {"primitive": shape, "size": _v(size), "position": _v(pos)}
    if rot is not None:
        p["rotation"] = _v(rot)
    if segments is not None:
        p["segments"] = segments
    return p


def shifted(parts, offset):
    """The parts moved by offset (turned parts keep their turn)."""
    out = []
    for p in parts:
        q = dict(p)
        q["position"] = _v(a - b for a, b in zip(p["position"], offset))
        out.append(q)
    return out


def parts_mesh(parts, material, shadows=True):
    """The components that draw `parts` combined into one mesh in `material`."""
    renderer = {"materials": [material]}
    if not shadows:
        renderer["castShadows"] = False
    return [{"type": "MeshFilter", "fields": {"parts": parts}},
            {"type": "MeshRenderer", "fields": renderer}]


def node(name, pos=None, rot=None, comps=None, children=None, static=None, active=None):
    o = {"name": name}
    if static is not None:
        o["static"] = static
    if active is False:
        o["active"] = False
    if pos is not None:
        o["position"] = _v(pos)
    if rot is not None:
        o["rotation"] = _v(rot)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def shape_group(name, by_material, pos=None, rot=None, static=None, shadows=True, active=None):
    """One object per material of a model: {material: parts}; empty lists are left out."""
    kids = [node(m, comps=parts_mesh(ps, m, shadows=shadows), static=static)
            for m, ps in by_material.items() if ps]
    return node(name, pos=pos, rot=rot, static=static, children=kids, active=active)


# ---------------------------------------------------------------- trucks

# Per truck: cab style, nose (bonnet) length, cab height above the chassis, what rides
# behind the cab, and the exhaust stacks.
TRUCK_STYLES = [
    {"cab": "flat", "nose": 0.0, "rear": "fifth", "stacks": 1, "visor": False},   # Hauler
    {"cab": "bonnet", "nose": 1.7, "rear": "fifth", "stacks": 2, "visor": True},  # Titan
    {"cab": "flat", "nose": 0.0, "rear": "tipper", "stacks": 1, "visor": False},  # Ranger
    {"cab": "flat", "nose": 0.0, "rear": "cargo", "stacks": 2, "visor": True},    # Atlas
]


def wheel_rim():
    """Rim and hub of a wheel, in the wheel's space (its axle along local Y)."""
    return node("Rim", comps=parts_mesh([
        part("Cylinder", (0.62, 0.47, 0.62), segments=20),
        part("Cylinder", (0.26, 0.53, 0.26), segments=12),
    ], "Chrome", shadows=False))


def truck_model(index, axles, length, cab_y):
    """The look of truck `index`: returns (body parts, cab parts by material, extra objects)
    in truck space, with the cab's space at (0, cab_y, axles[0]).

    Returned as a dict: "body" {material: parts} drawn by the truck's Body object at
    (0, 1.4, 0), "cab" {material: parts} drawn in the cab's space, "glass" parts for the cab's
    windows (cab space)."""
    style = TRUCK_STYLES[index % len(TRUCK_STYLES)]
    paint = f"TruckPaint{index}"
    front = length / 2
    cab_z = axles[0]
    cab_len = 2.3
    cab_front = front - style["nose"]
    cab_back = cab_front - cab_len
    cab_bottom, cab_top = 1.0, cab_y + 0.8
    cab_mid = ((cab_front + cab_back) / 2, (cab_bottom + cab_top) / 2)
    cab_h = cab_top - cab_bottom

    body = {paint: [], "TruckTrim": [], "Chrome": [], "HeadLight": [], "TailLight": []}
    cab = {paint: [], "TruckTrim": [], "Chrome": []}
    glass = []

    def to_cab(p):
        return (p[0], p[1] - cab_y, p[2] - cab_z)

    def to_body(p):
        return (p[0], p[1] - 1.4, p[2])

    # Cab shell, rounded seen from the side, with a roof deflector or a sun visor.
    cab[paint].append(part("RoundedBox", (2.45, cab_h, cab_len), to_cab((0, cab_mid[1], cab_mid[0])),
                           segments=16))
    if style["visor"]:
        cab["TruckTrim"].append(part("Box", (2.3, 0.08, 0.45), to_cab((0, cab_top - 0.15, cab_front + 0.2))))
    else:
        cab[paint].append(part("Wedge", (2.3, 0.6, 1.4), to_cab((0, cab_top + 0.3, cab_back + 0.75))))
    # Windscreen and side windows, just proud of the shell.
    glass.append(part("Box", (2.15, 0.85, 0.06), to_cab((0, cab_top - 0.65, cab_front + 0.02))))
    for x in (-1.235, 1.235):
        glass.append(part("Box", (0.06, 0.75, 1.1), to_cab((x, cab_top - 0.65, cab_front - 0.75))))
    # Grille and mirrors.
    cab["TruckTrim"].append(part("Box", (1.6, 0.7, 0.06), to_cab((0, cab_bottom + 0.55, cab_front + 0.02))))
    for x in (-1.35, 1.35):
        cab["TruckTrim"].append(part("Box", (0.08, 0.45, 0.25), to_cab((x, cab_top - 0.6, cab_front - 0.1))))

    # Bonnet in front of the cab (long-nose trucks).
    if style["nose"] > 0:
        n = style["nose"]
        body[paint].append(part("RoundedBox", (2.1, 1.1, n + 0.2), to_body((0, 1.55, front - n / 2)),
                                segments=12))
        body["Chrome"].append(part("Box", (1.5, 0.8, 0.06), to_body((0, 1.45, front + 0.02))))

    # Chassis rails, front and rear bumpers, mudguards over the wheels.
    body["TruckTrim"].append(part("Box", (1.5, 0.3, length - 0.2), to_body((0, 0.85, 0))))
    body["Chrome"].append(part("RoundedBox", (2.5, 0.35, 0.3), to_body((0, 0.7, front + 0.05)), segments=8))
    body["TruckTrim"].append(part("Box", (2.3, 0.25, 0.2), to_body((0, 0.7, -front + 0.1))))
    for z in axles:
        for x in (-1.05, 1.05):
            body["TruckTrim"].append(part("Box", (0.5, 0.08, 1.25), to_body((x, 1.02, z))))
    # Head lights in the bumper's corners, tail lights at the back.
    for x in (-0.95, 0.95):
        body["HeadLight"].append(part("Box", (0.4, 0.22, 0.06), to_body((x, 0.95, front + 0.04))))
        body["TailLight"].append(part("Box", (0.35, 0.18, 0.06), to_body((x, 0.95, -front - 0.01))))
    # Fuel tank under the cab's side, exhaust stacks behind the cab.
    tank_z = cab_back - 0.6 if style["nose"] == 0 else cab_back - 0.5
    body["Chrome"].append(part("Cylinder", (0.55, 1.2, 0.55), to_body((1.0, 0.95, tank_z)), rot=(90, 0, 0),
                               segments=16))
    for k in range(style["stacks"]):
        x = -0.95 if k == 0 else 0.95
        body["Chrome"].append(part("Cylinder", (0.16, cab_h + 0.6, 0.16),
                                   to_body((x, cab_bottom + (cab_h + 0.6) / 2, cab_back - 0.12)), segments=10))

    # What rides behind the cab.
    rear_front = cab_back - 0.3
    rear_back = -front + 0.1
    rear_len = rear_front - rear_back
    rear_mid = (rear_front + rear_back) / 2
    if style["rear"] == "fifth":
        body["TruckTrim"].append(part("Box", (2.2, 0.15, rear_len), to_body((0, 1.1, rear_mid))))
        body["Chrome"].append(part("Cylinder", (1.2, 0.12, 1.2), to_body((0, 1.22, rear_back + rear_len * 0.4)),
                                   segments=16))
    elif style["rear"] == "tipper":
        body[paint].append(part("Box", (2.4, 0.15, rear_len), to_body((0, 1.2, rear_mid))))
        for x in (-1.15, 1.15):
            body[paint].append(part("Box", (0.1, 0.9, rear_len), to_body((x, 1.7, rear_mid))))
        body[paint].append(part("Box", (2.4, 0.9, 0.1), to_body((0, 1.7, rear_back + 0.05))))
        body[paint].append(part("Wedge", (2.4, 0.9, 0.6), to_body((0, 1.7, rear_front - 0.3)), rot=(0, 180, 0)))
    else:  # cargo bed with side rails
        body[paint].append(part("Box", (2.45, 0.2, rear_len), to_body((0, 1.2, rear_mid))))
        for x in (-1.18, 1.18):
            body["TruckTrim"].append(part("Box", (0.08, 0.08, rear_len), to_body((x, 1.85, rear_mid))))
            for s in range(5):
                z = rear_back + 0.1 + s * (rear_len - 0.2) / 4
                body["TruckTrim"].append(part("Box", (0.08, 0.6, 0.08), to_body((x, 1.55, z))))
    return {"body": body, "cab": cab, "glass": glass}


# ---------------------------------------------------------------- trailers and loads

def trailer_deck():
    """A flatbed trailer: deck, side beams, kingpin plate and the axle's mudguards, in the
    trailer's space (deck at y 1.3)."""
    return {
        "TrailerDeck": [part("Box", (2.6, 0.3, 10.0), (0, 1.3, 0))],
        "TruckTrim": [part("Box", (0.15, 0.35, 10.0), (x, 1.1, 0)) for x in (-1.2, 1.2)]
        + [part("Box", (0.5, 0.08, 1.3), (x, 1.1, -3.5)) for x in (-1.1, 1.1)]
        + [part("Box", (1.2, 0.1, 1.2), (0, 1.1, 4.2))],
        "TailLight": [part("Box", (0.3, 0.15, 0.06), (x, 1.25, -5.02)) for x in (-1.0, 1.0)],
    }


def tank_load():
    return {
        "CargoTank": [part("Box", (2.4, 0.7, 5.0), (0, 0.15, 0)),
                      part("Wedge", (2.4, 0.5, 0.8), (0, 0.2, 2.9)),
                      part("Wedge", (2.4, 0.5, 0.6), (0, 0.2, -2.8), rot=(0, 180, 0)),
                      part("RoundedBox", (1.7, 0.6, 2.2), (0, 0.8, -0.3), segments=12),
                      part("Cylinder", (0.5, 0.3, 0.5), (0.4, 1.2, -0.6), segments=12)],
        "TankTrack": [part("RoundedBox", (0.6, 0.8, 5.4), (x, -0.3, 0), segments=12) for x in (-1.0, 1.0)],
        "Metal": [part("Cylinder", (0.22, 3.0, 0.22), (0, 0.85, 2.0), rot=(90, 0, 0), segments=12)],
    }


def plane_load():
    return {
        "CargoPlane": [part("Capsule", (1.4, 7.0, 1.4), (0, 0, 0), rot=(90, 0, 0), segments=20),
                       part("Box", (9.0, 0.15, 1.6), (0, -0.1, 0.5)),
                       part("Wedge", (0.15, 1.6, 1.2), (0, 1.0, -3.0)),
                       part("Box", (3.2, 0.1, 0.8), (0, 0.3, -3.1))],
        "Glass": [part("Sphere", (0.9, 0.6, 1.4), (0, 0.55, 2.4), segments=16)],
        "Metal": [part("Cone", (0.6, 0.5, 0.6), (0, 0, 3.6), rot=(90, 0, 0), segments=12)]
        + [part("Cylinder", (0.45, 0.9, 0.45), (x, -0.35, 0.9), rot=(90, 0, 0), segments=12)
           for x in (-2.2, 2.2)],
    }


def boat_load():
    return {
        "CargoBoat": [part("RoundedBox", (2.4, 1.0, 5.2), (0, 0, -0.5), segments=12),
                      part("Wedge", (2.4, 1.0, 1.6), (0, 0, 2.9))],
        "Boat": [part("Box", (2.3, 0.1, 6.0), (0, 0.5, 0)),
                 part("RoundedBox", (1.6, 0.9, 2.0), (0, 1.0, -0.9), segments=12)],
        "Glass": [part("Box", (1.5, 0.45, 0.06), (0, 1.15, 0.12))],
        "Metal": [part("Cylinder", (0.08, 1.8, 0.08), (0, 2.2, -1.2), segments=8),
                  part("Box", (0.4, 0.8, 0.4), (0, 0.1, -3.2))],
    }


def car_load():
    return {
        "CargoCar": [part("RoundedBox", (2.0, 0.7, 4.4), (0, 0, 0), segments=12),
                     part("RoundedBox", (1.8, 0.65, 2.2), (0, 0.6, -0.3), segments=12)],
        "Glass": [part("Box", (1.7, 0.5, 0.06), (0, 0.6, 0.83)),
                  part("Box", (1.82, 0.45, 1.6), (0, 0.62, -0.35))],
        "Rubber": [part("Cylinder", (0.7, 0.3, 0.7), (x, -0.35, z), rot=(0, 0, 90), segments=16)
                   for x in (-0.95, 0.95) for z in (-1.4, 1.4)],
        "HeadLight": [part("Box", (0.35, 0.15, 0.05), (x, 0.1, 2.2)) for x in (-0.65, 0.65)],
        "TailLight": [part("Box", (0.35, 0.15, 0.05), (x, 0.1, -2.2)) for x in (-0.65, 0.65)],
    }


def oil_tanker():
    """The tank trailer: the barrel on its chassis, in the trailer's space."""
    return {
        "OilTank": [part("Capsule", (2.6, 9.5, 2.6), (0, 2.4, 0), rot=(90, 0, 0), segments=24)],
        "Metal": [part("Box", (2.4, 0.4, 10), (0, 1.0, 0))]
        + [part("Cylinder", (2.75, 0.2, 2.75), (0, 2.4, z), rot=(90, 0, 0), segments=24) for z in (-3.0, 0, 3.0)],
        "TruckTrim": [part("Box", (0.4, 0.3, 0.6), (0, 3.75, 1.5)),
                      part("Box", (0.5, 0.08, 1.3), (-1.1, 1.1, -3.5)),
                      part("Box", (0.5, 0.08, 1.3), (1.1, 1.1, -3.5))],
        "TailLight": [part("Box", (0.3, 0.15, 0.06), (x, 1.05, -5.02)) for x in (-1.0, 1.0)],
    }


# ---------------------------------------------------------------- houses, trees, roads

def house_parts(w, h, d, roof_height):
    """Roof, windows and a door for a block of w x h x d centred on the origin, in its space.
    The front (door) is at +z."""
    roof_half = (d + 1) / 2
    roof = [part("Wedge", (w + 1, roof_height, roof_half), (0, h / 2 + roof_height / 2, roof_half / 2)),
            part("Wedge", (w + 1, roof_height, roof_half), (0, h / 2 + roof_height / 2, -roof_half / 2),
                 rot=(0, 180, 0)),
            part("Box", (w + 1, 0.2, d + 1), (0, h / 2 + 0.1, 0))]
    glass = []
    floors = max(1, int(h // 3.2))
    for f in range(floors):
        y = -h / 2 + 1.9 + f * 3.2
        if y + 0.7 > h / 2 - 0.2:
            break
        for along, span, sign_axis in (("x", w, "z"), ("z", d, "x")):
            count = max(1, int(span // 3.5))
            for i in range(count):
                c = -span / 2 + span * (i + 0.5) / count
                for sign in (-1, 1):
                    if along == "x":
                        if sign == 1 and f == 0 and abs(c) < 1.5:
                            continue  # the door's place
                        glass.append(part("Box", (1.2, 1.3, 0.08), (c, y, sign * (d / 2 + 0.03))))
                    else:
                        glass.append(part("Box", (0.08, 1.3, 1.2), (sign * (w / 2 + 0.03), y, c)))
    door = [part("Box", (1.3, 2.3, 0.1), (0, -h / 2 + 1.15, d / 2 + 0.04))]
    return {"Roof": roof, "Glass": glass, "Wood": door}


def tree_crown(height, pine):
    """Crown parts for a tree whose trunk object is centred at half the trunk's height."""
    trunk_h = height * 0.45
    if pine:
        base = trunk_h / 2
        return [part("Cone", (height * 0.55, height * 0.4, height * 0.55), (0, base + height * 0.15, 0), segments=12),
                part("Cone", (height * 0.42, height * 0.35, height * 0.42), (0, base + height * 0.35, 0), segments=12),
                part("Cone", (height * 0.28, height * 0.3, height * 0.28), (0, base + height * 0.52, 0), segments=12)]
    base = trunk_h / 2 + height * 0.25
    return [part("Sphere", (height * 0.7, height * 0.55, height * 0.7), (0, base, 0), segments=14),
            part("Sphere", (height * 0.45, height * 0.4, height * 0.45), (height * 0.18, base + height * 0.18, 0.1),
                 segments=12),
            part("Sphere", (height * 0.4, height * 0.35, height * 0.4), (-height * 0.15, base + height * 0.12,
                                                                          -height * 0.1), segments=12)]


def road_marks(w, l, top):
    """Centre dashes and edge lines of a road w across x by l along z (or across z when w > l),
    lying `top` above the road object's centre."""
    across_x = w > l
    length, width = (w, l) if across_x else (l, w)
    dashes = []
    n = max(1, int((length - 4) // 6))
    for i in range(n):
        c = -length / 2 + 2 + 6 * i + 1.5
        size = (3, 0.01, 0.25) if across_x else (0.25, 0.01, 3)
        pos = (c, top, 0) if across_x else (0, top, c)
        dashes.append(part("Box", size, pos))
    edges = []
    for s in (-1, 1):
        off = s * (width / 2 - 0.4)
        size = (length - 1, 0.01, 0.15) if across_x else (0.15, 0.01, length - 1)
        pos = (0, top, off) if across_x else (off, top, 0)
        edges.append(part("Box", size, pos))
    return dashes + edges


def kerbs(w, l, height=0.15):
    """Kerb stones along both long sides of a road w x l, in the road's space (ground at 0)."""
    across_x = w > l
    out = []
    for s in (-1, 1):
        if across_x:
            out.append(part("Box", (w, height, 0.3), (0, height / 2, s * (l / 2 + 0.15))))
        else:
            out.append(part("Box", (0.3, height, l), (s * (w / 2 + 0.15), height / 2, 0)))
    return out


def gate_arch(width=14.0, height=5.0, segments=9):
    """A checkpoint gate as an arch: two posts and a curved span of short segments."""
    import math
    posts = [part("Box", (0.5, height, 0.5), (s * width / 2, height / 2, 0)) for s in (-1, 1)]
    span = []
    rise = 2.0
    for i in range(segments):
        t0, t1 = i / segments, (i + 1) / segments
        x0, x1 = -width / 2 + width * t0, -width / 2 + width * t1
        y0 = height + rise * math.sin(math.pi * t0)
        y1 = height + rise * math.sin(math.pi * t1)
        length = math.hypot(x1 - x0, y1 - y0)
        angle = math.degrees(math.atan2(y1 - y0, x1 - x0))
        span.append(part("Box", (length + 0.1, 0.5, 0.5), ((x0 + x1) / 2, (y0 + y1) / 2, 0), rot=(0, 0, angle)))
    return posts + span


def main():
    """Nothing to write: the generators import this module."""


if __name__ == "__main__":
    main()
