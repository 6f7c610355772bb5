"""Small builders for Haulway scene files (JSON): objects, components, event calls and UI.

Every builder returns plain dicts and lists, so a generator composes them freely and writes
the result with write_scene(). References are object paths: "/A/B" from the scene root.
"""

import json
import os


def obj(name, pos=None, rot=None, scale=None, tag=None, active=None, static=None,
        comps=None, children=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if static:
        o["static"] = True
    if active is False:
        o["active"] = False
    if pos is not None:
        o["position"] = [round(float(v), 3) for v in pos]
    if rot is not None:
        o["rotation"] = [round(float(v), 3) for v in rot]
    if scale is not None:
        o["scale"] = [round(float(v), 3) for v in scale]
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def include(path, name, **placement):
    o = {"include": path, "name": name}
    for key in ("position", "rotation"):
        if key in placement:
            o[key] = placement[key]
    if placement.get("active") is False:
        o["active"] = False
    return o


def comp(type_name, enabled=True, **fields):
    c = {"type": type_name}
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def call(target, op, component=None, arg=None):
    c = {"object": target, "op": op}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


def set_active(target, active):
    return call(target, "SetActive", arg=active)


def mesh(shape, size, material):
    return [comp("MeshFilter", primitive=shape, size=list(size)),
            comp("MeshRenderer", materials=[material])]


def box_mesh(size, material):
    return mesh("Box", size, material)


def solid_box(size, center=None):
    fields = {"size": list(size)}
    if center is not None:
        fields["center"] = list(center)
    return comp("BoxCollider", **fields)


def trigger_box(size, center=None):
    fields = {"isTrigger": True, "size": list(size)}
    if center is not None:
        fields["center"] = list(center)
    return comp("BoxCollider", **fields)


def audio(clip, loop=False, play_on_awake=False, volume=1.0, spatial=0.0):
    fields = {"clip": clip, "loop": loop, "playOnAwake": play_on_awake}
    if volume != 1.0:
        fields["volume"] = volume
    if spatial:
        fields["spatialBlend"] = spatial
    return comp("AudioSource", **fields)


# ---------------------------------------------------------------- UI

def rect(pos=(0, 0), size=(100, 100), anchor_min=None, anchor_max=None):
    fields = {"anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor_min is not None:
        fields["anchorMin"] = list(anchor_min)
    if anchor_max is not None:
        fields["anchorMax"] = list(anchor_max)
    return comp("RectTransform", **fields)


def stretch():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def label(name, text, pos=(0, 0), size=(600, 60), font=30, color=(1, 1, 1, 1), align="MiddleCenter",
          active=None, extra=None):
    comps = [rect(pos, size), comp("Text", text=text, fontSize=font, color=list(color), alignment=align)]
    return obj(name, active=active, comps=comps + (extra or []))


def image(name, color, pos=(0, 0), size=(100, 100), full=False, active=None, extra=None, children=None):
    comps = [stretch() if full else rect(pos, size), comp("Image", color=list(color))]
    return obj(name, active=active, comps=comps + (extra or []), children=children)


def button(name, text, on_click, pos=(0, 0), size=(320, 90), active=None, font=30,
           color=(0.15, 0.45, 0.85, 1)):
    return obj(name, active=active,
               comps=[rect(pos, size), comp("Image", color=list(color)),
                      comp("Button", onClick=on_click)],
               children=[obj("Label", comps=[stretch(), comp("Text", text=text, fontSize=font,
                                                             color=[1, 1, 1, 1], alignment="MiddleCenter")])])


def panel(name, pos, size, children, color=(0, 0, 0, 0.75), active=None, extra=None):
    return obj(name, active=active,
               comps=[rect(pos, size), comp("Image", color=list(color))] + (extra or []),
               children=children)


def anchored(o, corner):
    """Anchors an object's rectangle to a point of its parent, e.g. (1, 0) the bottom right
    corner: its position then counts from there, so it keeps to that edge on any screen shape."""
    for c in o.get("components", []):
        if c["type"] == "RectTransform":
            c["fields"]["anchorMin"] = list(corner)
            c["fields"]["anchorMax"] = list(corner)
    return o


def canvas_comp(order=0):
    """A screen canvas laid out for 1920 x 1080 that grows to at least that size both ways on
    any screen (Expand), so a layout that fits the reference fits every screen shape."""
    return comp("Canvas", referenceResolution=[1920, 1080], screenMatchMode="Expand", sortingOrder=order)


def canvas(name, children, order=0, active=None):
    return obj(name, active=active, comps=[canvas_comp(order)], children=children)


# ---------------------------------------------------------------- animation

def clip(name, length, events=None, curves=None, loop=False):
    c = {"name": name, "length": length}
    if loop:
        c["loop"] = True
    if events:
        c["events"] = [dict(e) for e in events]
    if curves:
        c["curves"] = curves
    return c


def event(time, function, arg=None):
    e = {"time": time, "function": function}
    if arg is not None:
        e["arg"] = arg
    return e


def curve(path, prop, keys):
    return {"path": path, "property": prop, "keys": [[t, list(v) if isinstance(v, (list, tuple)) else v]
                                                     for t, v in keys]}


def signal(time, calls):
    return {"time": time, "event": calls}


ASSETS_ROOT = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                           "assets")


def output_path(path):
    """Where a file meant for assets/ is written: there, or, when HAULWAY_SCENEGEN_OUT names a
    folder, at the same place below that folder (the reproducibility check writes there)."""
    out = os.environ.get("HAULWAY_SCENEGEN_OUT")
    if not out:
        return path
    rel = os.path.relpath(os.path.abspath(path), ASSETS_ROOT)
    if rel.startswith(os.pardir):
        raise ValueError(f"{path} is not below the assets folder")
    return os.path.join(out, rel)


def write_scene(path, scene):
    path = output_path(path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
