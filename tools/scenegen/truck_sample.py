#!/usr/bin/env python3
"""Writes assets/scenes/trucks/Truck.json (the sample truck: a six-wheel Hauler on the vehicle
controller) and assets/scenes/TruckSample.json (that truck on a ground plane with a trigger
gate and a bobbing flag, and the other three trucks parked beside the road so each model
can be seen). The looks come from models.py, shared with the gameplay scene.

Run from the repository root:  python3 tools/scenegen/truck_sample.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene import ASSETS_ROOT, write_scene  # noqa: E402
import models  # noqa: E402

# name, axles (z; the first steers), body length, cab height: as in the gameplay scene.
TRUCKS = [
    ("Hauler", [2.6, -1.6, -2.9], 7.5, 2.6),
    ("Titan", [2.9, -1.8, -3.2], 8.2, 2.8),
    ("Ranger", [2.4, -2.2], 6.8, 2.5),
    ("Atlas", [3.0, 1.7, -1.9, -3.2], 8.6, 2.9),
]


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def mesh_objects(by_material, skip=None):
    return [models.node(m, comps=models.parts_mesh(ps, m)) for m, ps in by_material.items() if ps and m != skip]


def look(index, with_wheels=True):
    """Body, cab and wheels of truck `index`, as children of its root."""
    _, axles, length, cab_y = TRUCKS[index]
    paint = f"TruckPaint{index}"
    parts = models.truck_model(index, axles, length, cab_y)
    body_paint = parts["body"][paint]
    kids = [
        models.node("Body", pos=(0, 1.4, 0), comps=models.parts_mesh(body_paint, paint) if body_paint else None,
                    children=mesh_objects(parts["body"], skip=paint)),
        models.node("Cab", pos=(0, cab_y, axles[0]), comps=models.parts_mesh(parts["cab"][paint], paint),
                    children=[models.node("Windscreen", comps=models.parts_mesh(parts["glass"], "Glass"))]
                    + mesh_objects(parts["cab"], skip=paint)),
    ]
    if with_wheels:
        for a, z in enumerate(axles):
            for side, x in (("L", -1.05), ("R", 1.05)):
                kids.append(models.node(f"Wheel {a}{side}", pos=(x, 0.45, z), children=[
                    models.node("Tyre", rot=(0, 0, 90), comps=[
                        comp("MeshFilter", primitive="Cylinder", size=[1.0, 0.45, 1.0]),
                        comp("MeshRenderer", materials=["Rubber"])], children=[models.wheel_rim()])]))
    return kids


def sample_truck():
    _, axles, _, _ = TRUCKS[0]
    wheels = []
    for a, z in enumerate(axles):
        for side, x in (("L", -1.05), ("R", 1.05)):
            wheels.append({"model": f"Chassis/Wheel {a}{side}", "position": [x, 0.95, z], "radius": 0.5,
                           "suspensionLength": 0.35, "steered": a == 0, "powered": a > 0, "handbrake": a > 0})
    chassis = {"name": "Chassis", "tag": "Player", "components": [
        comp("RigidBody", mass=6000, centerOfMass=[0, 0.6, 0]),
        comp("BoxCollider", size=[2.5, 1.4, 7.5], center=[0, 1.4, 0]),
        comp("VehicleController", maxSpeed=45, wheels=wheels),
    ], "children": look(0)}
    return {"objects": [chassis]}


def sample_scene():
    parked = [models.node(f"Parked {TRUCKS[i][0]}", pos=pos, rot=(0, yaw, 0), static=True, children=look(i))
              for i, pos, yaw in ((1, (-9, 0, 14), 215), (2, (9, 0, 14), 145), (3, (-9, 0, 30), 215))]
    return {"name": "TruckSample", "objects": [
        {"name": "Ground", "static": True, "position": [0, -0.5, 0], "components": [
            comp("BoxCollider", size=[400, 1, 400]),
            comp("MeshFilter", primitive="Box", size=[400, 1, 400]),
            comp("MeshRenderer", materials=["Asphalt"])]},
        {"include": "trucks/Truck.json", "name": "Truck", "position": [0, 0, 0]},
        {"name": "Gate", "position": [0, 2, 25], "components": [
            comp("BoxCollider", isTrigger=True, size=[12, 4, 2]),
            comp("GateLogger", gateName="gate")]},
        {"name": "Flag", "position": [8, 3, 40], "components": [
            comp("Bobber", height=1.5, period=0.8),
            comp("MeshFilter", primitive="Box", size=[0.2, 1.5, 1.0])]},
        {"name": "Parked", "children": parked},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 4, -12], "components": [
            comp("Camera"),
            comp("DrivingCamera", target="/Truck/Chassis", distance=12, height=4, pitch=10)]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [comp("Light", type="Directional")]},
    ]}


def main():
    write_scene(os.path.join(ASSETS_ROOT, "scenes", "trucks", "Truck.json"), sample_truck())
    write_scene(os.path.join(ASSETS_ROOT, "scenes", "TruckSample.json"), sample_scene())


if __name__ == "__main__":
    main()
