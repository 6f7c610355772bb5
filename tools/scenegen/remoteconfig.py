"""Writes the remote-configuration services and their sample scene:

- assets/scenes/parts/RemoteServices.json: one root object that keeps itself across scene
  loads, with the remote-config handler, the placement switches and the service container
  (whose children host the analytics, messaging and in-app-update start-up components);
- assets/scenes/RemoteConfigSample.json: the advert services configured as a released game
  runs them (test mode off, unit ids from remote config, debug lines on) beside that part,
  for checking the remote start-up's log with `haulway -v run-scene RemoteConfigSample`.
"""

import copy
import json
import os

from scene import ASSETS_ROOT, canvas, comp, label, obj, write_scene

PARTS = os.path.join(ASSETS_ROOT, "scenes", "parts")
HANDLER = "/RemoteServices"

# The handler's table: what the game shows of its remote values (refreshed after activation).
REMOTE_DATA = [
    {"key": "Admob_Interstitial_0_ANDROID", "defaultvalue": "", "valueType": "String"},
    {"key": "LevelComplete_Zentmoor", "defaultvalue": "False", "valueType": "Bool"},
    {"key": "AppOpenAfterInter_Zentmoor", "defaultvalue": "False", "valueType": "Bool"},
]


def remote_services():
    plugins = obj("Plugins", comps=[comp("PluginManager")], children=[
        obj("GameAnalytics", comps=[comp("GameAnalyticsInitializer")]),
        obj("SolarEngine", comps=[comp("SolarEngineAnalytics", AppKey="")]),
        obj("Messaging", comps=[comp("FirebaseMessagingHandler")]),
        obj("InAppUpdate", comps=[comp("InAppUpdate")]),
        canvas("Canvas_Plugin", [], order=200),
    ])
    root = obj("RemoteServices", comps=[
        comp("FirebaseRemoteConfigHandler", RemoteData=REMOTE_DATA),
        comp("FirebaseBoolManager", RetryDelay=10, MaxRetryAttempts=3),
        comp("PluginManager"),
    ], children=[plugins])
    return {"name": "RemoteServices", "objects": [root]}


def released_ad_services(debug=None):
    """The advert services part as a released game configures it: test mode off, unit ids
    from remote config through the handler of parts/RemoteServices.json. `debug` sets the
    facade's DebugMode (None keeps the part's)."""
    with open(os.path.join(PARTS, "AdServices.json"), encoding="utf-8") as f:
        part = json.load(f)
    services = copy.deepcopy(part["objects"][0])
    for c in services["components"]:
        if c["type"] == "AdsController":
            c["fields"]["TestMode"] = False
            if debug is not None:
                c["fields"]["DebugMode"] = debug
        elif c["type"] == "AdmobManager":
            c["fields"]["_UseRemoteConfig"] = True
            c["fields"]["_firebaseRemoteConfigHandler"] = HANDLER
    return services


def sample():
    screen = canvas("SampleCanvas", [
        label("Title", "Remote configuration", (0, 60), (1400, 120), 72),
        label("Hint", "haulway -v run-scene RemoteConfigSample", (0, -60), (1400, 60), 32),
    ])
    camera = obj("Camera", pos=(0, 0, -10), comps=[comp("Camera", fieldOfView=50, farClip=100),
                                                    comp("AudioListener")])
    return {"name": "RemoteConfigSample", "objects": [
        released_ad_services(debug=True),
        {"include": "parts/RemoteServices.json", "inline": True},
        camera,
        screen,
    ]}


if __name__ == "__main__":
    write_scene(os.path.join(PARTS, "RemoteServices.json"), remote_services())
    write_scene(os.path.join(ASSETS_ROOT, "scenes", "RemoteConfigSample.json"), sample())
