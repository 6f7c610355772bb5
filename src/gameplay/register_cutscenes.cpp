// Scene-file names of the cutscene pieces: the cutscene manager and the hand-back to the
// player, phone calls, typed text and the steering wheel.

#include "gameplay/register.h"

#include "gameplay/ActivateGamePlay.h"
#include "gameplay/CutSceneManager.h"
#include "gameplay/PhoneCalls.h"
#include "gameplay/SteeringWheelRotation.h"
#include "gameplay/TextAppearence.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"

namespace hw {

// Describes five component types to the shared TypeRegistry, one chained statement per type:
// component<T> opens the entry under a string name, and each .field or .op in the chain adds one
// member to it. The work is done on the first call; later calls return at once, so a caller need
// not track whether it has already run.
void registerCutsceneTypes() {
    // Shared by all calls for the life of the program and not reset once set. It is a plain bool,
    // so two threads must not make the first call together.
    static bool done = false;
    if (done) return;
    // Set before the entries are made, so a call that arrives while they are being added returns
    // instead of adding them a second time.
    done = true;
    auto& r = TypeRegistry::instance();

    r.component<ActivateGamePlay>("ActivateGamePlay")
        .field(HW_MEMBER(ActivateGamePlay::BlackOut))
        .field(HW_MEMBER(ActivateGamePlay::CutSceneObj))
        .field(HW_MEMBER(ActivateGamePlay::ObjectsToEnable))
        .field(HW_MEMBER(ActivateGamePlay::ObjectsToDisable))
        .op(HW_MEMBER(ActivateGamePlay::ShowTrafficNow));

    using M = CutSceneManager;
    // Most of this entry is a regular grid: L1 to L5, each with SCS, MCS and ECS, each of those
    // with an enable and a disable member. That makes 5 x 3 x 2 = 30 fields, besides TimelineText
    // and isSkipPressed. A further L number needs six more lines here, or its members stay out of
    // the entry.
    r.component<M>("CutSceneManager")
        .field(HW_MEMBER(M::TimelineText))
        .field(HW_MEMBER(M::isSkipPressed))
        .field(HW_MEMBER(M::objectsToEnableForL1_SCS))
        .field(HW_MEMBER(M::objectsToDisableForL1_SCS))
        .field(HW_MEMBER(M::objectsToEnableForL1_MCS))
        .field(HW_MEMBER(M::objectsToDisableForL1_MCS))
        .field(HW_MEMBER(M::objectsToEnableForL1_ECS))
        .field(HW_MEMBER(M::objectsToDisableForL1_ECS))
        .field(HW_MEMBER(M::objectsToEnableForL2_SCS))
        .field(HW_MEMBER(M::objectsToDisableForL2_SCS))
        .field(HW_MEMBER(M::objectsToEnableForL2_MCS))
        .field(HW_MEMBER(M::objectsToDisableForL2_MCS))
        .field(HW_MEMBER(M::objectsToEnableForL2_ECS))
        .field(HW_MEMBER(M::objectsToDisableForL2_ECS))
        .field(HW_MEMBER(M::objectsToEnableForL3_SCS))
        .field(HW_MEMBER(M::objectsToDisableForL3_SCS))
        .field(HW_MEMBER(M::objectsToEnableForL3_MCS))
        .field(HW_MEMBER(M::objectsToDisableForL3_MCS))
        .field(HW_MEMBER(M::objectsToEnableForL3_ECS))
        .field(HW_MEMBER(M::objectsToDisableForL3_ECS))
        .field(HW_MEMBER(M::objectsToEnableForL4_SCS))
        .field(HW_MEMBER(M::objectsToDisableForL4_SCS))
        .field(HW_MEMBER(M::objectsToEnableForL4_MCS))
        .field(HW_MEMBER(M::objectsToDisableForL4_MCS))
        .field(HW_MEMBER(M::objectsToEnableForL4_ECS))
        .field(HW_MEMBER(M::objectsToDisableForL4_ECS))
        .field(HW_MEMBER(M::objectsToEnableForL5_SCS))
        .field(HW_MEMBER(M::objectsToDisableForL5_SCS))
        .field(HW_MEMBER(M::objectsToEnableForL5_MCS))
        .field(HW_MEMBER(M::objectsToDisableForL5_MCS))
        .field(HW_MEMBER(M::objectsToEnableForL5_ECS))
        .field(HW_MEMBER(M::objectsToDisableForL5_ECS))
        .op(HW_MEMBER(M::SkipCSButtonPressed))
        .op(HW_MEMBER(M::SkipCutscene_WatchAd))
        .op(HW_MEMBER(M::SkipCutscene_AfterDelay))
        .op(HW_MEMBER(M::SkipCutscene))
        .op(HW_MEMBER(M::ShowNotAdScreen))
        .op(HW_MEMBER(M::HideScreen))
        .op(HW_MEMBER(M::ShowNotAdScreen_OkClicked));

    // The string repeats the spelling of the class, so the name to look for is "TextAppearence"
    // and not the dictionary word.
    r.component<TextAppearence>("TextAppearence")
        .field(HW_MEMBER(TextAppearence::delay))
        .field(HW_MEMBER(TextAppearence::currentText))
        .field(HW_MEMBER(TextAppearence::fullText))
        .field(HW_MEMBER(TextAppearence::Ok_Btn))
        .field(HW_MEMBER(TextAppearence::typingSound))
        .op(HW_MEMBER(TextAppearence::ShowObjective_TA));

    r.component<PhoneCalls>("PhoneCalls").field(HW_MEMBER(PhoneCalls::gameObjectsToActivate));

    using S = SteeringWheelRotation;
    // Sixteen fields and no operation. steerwheelOffset has a small w where steerWheel and
    // steerWheelAngle have a capital one; each line must follow its member exactly to compile.
    r.component<S>("SteeringWheelRotation")
        .field(HW_MEMBER(S::angleChangeTimer))
        .field(HW_MEMBER(S::steerwheelOffset))
        .field(HW_MEMBER(S::lowestSpeedAtSteer))
        .field(HW_MEMBER(S::currentSteerAngle))
        .field(HW_MEMBER(S::steerWheelRotateFactor))
        .field(HW_MEMBER(S::lowSpeedSteerAngle))
        .field(HW_MEMBER(S::highSpeedSteerAngle))
        .field(HW_MEMBER(S::speed))
        .field(HW_MEMBER(S::timer))
        .field(HW_MEMBER(S::oldAngle))
        .field(HW_MEMBER(S::newAngle))
        .field(HW_MEMBER(S::steerWheelAngle))
        .field(HW_MEMBER(S::steerWheel))
        .field(HW_MEMBER(S::rot))
        .field(HW_MEMBER(S::controlled))
        .field(HW_MEMBER(S::RB));
}

}  // namespace hw
