/*
 * Fills the shared TypeRegistry with five cutscene component types, spelling out each name as a
 * string next to the member pointer it stands for. A chain starts with component<T>, which fixes
 * the class and its name, and then adds data members with .field and member functions with .op.
 * Name and pointer are independent arguments: the compiler checks that the pointer exists, but not
 * that the string agrees with it. A run-once flag lets the function be called repeatedly while the
 * entries are made a single time.
 */
#include "gameplay/ActivateGamePlay.h"
#include "gameplay/CutSceneManager.h"
#include "gameplay/PhoneCalls.h"
#include "gameplay/SteeringWheelRotation.h"
#include "gameplay/TextAppearence.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"

namespace hw {

void registerCutsceneTypes() {
    // Keeps its value between calls, which is what makes the second and later calls cheap: they
    // test it and return before touching the registry.
    static bool done = false;
    if (done) return;
    // Goes up before any entry is added, so re-entering the function part-way through cannot
    // repeat the chains already done.
    done = true;
    auto& r = TypeRegistry::instance();

    // Because the name is a separate string, the C++ member can be renamed by changing only the
    // pointer; the string should then stay as it is, so that whatever uses the old name still
    // finds the member.
    r.component<ActivateGamePlay>("ActivateGamePlay")
        .field("BlackOut", &ActivateGamePlay::BlackOut)
        .field("CutSceneObj", &ActivateGamePlay::CutSceneObj)
        .field("ObjectsToEnable", &ActivateGamePlay::ObjectsToEnable)
        .field("ObjectsToDisable", &ActivateGamePlay::ObjectsToDisable)
        .op("ShowTrafficNow", &ActivateGamePlay::ShowTrafficNow);

    using M = CutSceneManager;
    // The thirty enable and disable lines differ only in the L number, the three-letter suffix and
    // the direction, and each carries them twice. When copying a line, change both halves: a
    // string for L3_MCS paired with the pointer for L3_ECS would still compile if the two members
    // have the same type, and would quietly connect the wrong one.
    r.component<M>("CutSceneManager")
        .field("TimelineText", &M::TimelineText)
        .field("isSkipPressed", &M::isSkipPressed)
        .field("objectsToEnableForL1_SCS", &M::objectsToEnableForL1_SCS)
        .field("objectsToDisableForL1_SCS", &M::objectsToDisableForL1_SCS)
        .field("objectsToEnableForL1_MCS", &M::objectsToEnableForL1_MCS)
        .field("objectsToDisableForL1_MCS", &M::objectsToDisableForL1_MCS)
        .field("objectsToEnableForL1_ECS", &M::objectsToEnableForL1_ECS)
        .field("objectsToDisableForL1_ECS", &M::objectsToDisableForL1_ECS)
        .field("objectsToEnableForL2_SCS", &M::objectsToEnableForL2_SCS)
        .field("objectsToDisableForL2_SCS", &M::objectsToDisableForL2_SCS)
        .field("objectsToEnableForL2_MCS", &M::objectsToEnableForL2_MCS)
        .field("objectsToDisableForL2_MCS", &M::objectsToDisableForL2_MCS)
        .field("objectsToEnableForL2_ECS", &M::objectsToEnableForL2_ECS)
        .field("objectsToDisableForL2_ECS", &M::objectsToDisableForL2_ECS)
        .field("objectsToEnableForL3_SCS", &M::objectsToEnableForL3_SCS)
        .field("objectsToDisableForL3_SCS", &M::objectsToDisableForL3_SCS)
        .field("objectsToEnableForL3_MCS", &M::objectsToEnableForL3_MCS)
        .field("objectsToDisableForL3_MCS", &M::objectsToDisableForL3_MCS)
        .field("objectsToEnableForL3_ECS", &M::objectsToEnableForL3_ECS)
        .field("objectsToDisableForL3_ECS", &M::objectsToDisableForL3_ECS)
        .field("objectsToEnableForL4_SCS", &M::objectsToEnableForL4_SCS)
        .field("objectsToDisableForL4_SCS", &M::objectsToDisableForL4_SCS)
        .field("objectsToEnableForL4_MCS", &M::objectsToEnableForL4_MCS)
        .field("objectsToDisableForL4_MCS", &M::objectsToDisableForL4_MCS)
        .field("objectsToEnableForL4_ECS", &M::objectsToEnableForL4_ECS)
        .field("objectsToDisableForL4_ECS", &M::objectsToDisableForL4_ECS)
        .field("objectsToEnableForL5_SCS", &M::objectsToEnableForL5_SCS)
        .field("objectsToDisableForL5_SCS", &M::objectsToDisableForL5_SCS)
        .field("objectsToEnableForL5_MCS", &M::objectsToEnableForL5_MCS)
        .field("objectsToDisableForL5_MCS", &M::objectsToDisableForL5_MCS)
        .field("objectsToEnableForL5_ECS", &M::objectsToEnableForL5_ECS)
        .field("objectsToDisableForL5_ECS", &M::objectsToDisableForL5_ECS)
        .op("SkipCSButtonPressed", &M::SkipCSButtonPressed)
        .op("SkipCutscene_WatchAd", &M::SkipCutscene_WatchAd)
        .op("SkipCutscene_AfterDelay", &M::SkipCutscene_AfterDelay)
        .op("SkipCutscene", &M::SkipCutscene)
        .op("ShowNotAdScreen", &M::ShowNotAdScreen)
        .op("HideScreen", &M::HideScreen)
        .op("ShowNotAdScreen_OkClicked", &M::ShowNotAdScreen_OkClicked);

    r.component<TextAppearence>("TextAppearence")
        .field("delay", &TextAppearence::delay)
        .field("currentText", &TextAppearence::currentText)
        .field("fullText", &TextAppearence::fullText)
        .field("Ok_Btn", &TextAppearence::Ok_Btn)
        .field("typingSound", &TextAppearence::typingSound)
        .op("ShowObjective_TA", &TextAppearence::ShowObjective_TA);

    // Only this one field is reachable by name; PhoneCalls has no operation registered.
    r.component<PhoneCalls>("PhoneCalls").field("gameObjectsToActivate", &PhoneCalls::gameObjectsToActivate);

    using S = SteeringWheelRotation;
    // The short alias S affects the pointers alone. The registered type name is the full string
    // "SteeringWheelRotation", and it would not change with the alias.
    r.component<S>("SteeringWheelRotation")
        .field("angleChangeTimer", &S::angleChangeTimer)
        .field("steerwheelOffset", &S::steerwheelOffset)
        .field("lowestSpeedAtSteer", &S::lowestSpeedAtSteer)
        .field("currentSteerAngle", &S::currentSteerAngle)
        .field("steerWheelRotateFactor", &S::steerWheelRotateFactor)
        .field("lowSpeedSteerAngle", &S::lowSpeedSteerAngle)
        .field("highSpeedSteerAngle", &S::highSpeedSteerAngle)
        .field("speed", &S::speed)
        .field("timer", &S::timer)
        .field("oldAngle", &S::oldAngle)
        .field("newAngle", &S::newAngle)
        .field("steerWheelAngle", &S::steerWheelAngle)
        .field("steerWheel", &S::steerWheel)
        .field("rot", &S::rot)
        .field("controlled", &S::controlled)
        .field("RB", &S::RB);
}

}  // namespace hw
