/*
 * Describes the vehicle structs and components to the shared type registry, so that scene files
 * can set their fields and call their operations by name. Structs go in as records and components
 * as components, each with a chain of members. It only declares names and members; no vehicle,
 * camera or panel is created here.
 */
#include "platform/vehicle/VehicleRegistration.h"

#include "platform/core/Reflection.h"
#include "platform/vehicle/ChangeableWheels.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/SteeringWheelControl.h"
#include "platform/vehicle/VehicleController.h"

namespace hw {

// Called by registerPhysicsTypes().
void registerVehicleTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    // The element type of VehicleController's `wheels`. A wheel without a `wheel` object falls
    // back to `position` as its mount point, so both are registered.
    r.record<VehicleWheel>("VehicleWheel")
        .field(HW_MEMBER(VehicleWheel::wheel))
        .field(HW_MEMBER(VehicleWheel::model))
        .field(HW_MEMBER(VehicleWheel::position))
        .field(HW_MEMBER(VehicleWheel::radius))
        .field(HW_MEMBER(VehicleWheel::suspensionLength))
        .field(HW_MEMBER(VehicleWheel::steered))
        .field(HW_MEMBER(VehicleWheel::powered))
        .field(HW_MEMBER(VehicleWheel::handbrake));
    r.record<ChangeableWheel>("ChangeableWheel").field(HW_MEMBER(ChangeableWheel::wheel));
    // The list that ChangeWheelsByIndex picks its template from, reached through the controller's
    // `changableWheels`. Without that reference the operation logs an error and changes nothing.
    r.component<ChangeableWheels>("ChangeableWheels").field(HW_MEMBER(ChangeableWheels::wheels));
    // Settings only: the steering, throttle, brake and handbrake inputs are left out, as they are
    // written while driving. Fields take their name from the member itself, so renaming one,
    // `changableWheels` included, also changes the name that scene files must use. The operations
    // give their names as text, because the methods start with a small letter.
    r.component<VehicleController>("VehicleController")
        .field(HW_MEMBER(VehicleController::maxSpeed))
        .field(HW_MEMBER(VehicleController::reverseMaxSpeed))
        .field(HW_MEMBER(VehicleController::engineForce))
        .field(HW_MEMBER(VehicleController::brakeForce))
        .field(HW_MEMBER(VehicleController::handbrakeForce))
        .field(HW_MEMBER(VehicleController::maxSteerAngle))
        .field(HW_MEMBER(VehicleController::highSpeedSteerAngle))
        .field(HW_MEMBER(VehicleController::steerSpeed))
        .field(HW_MEMBER(VehicleController::suspensionStiffness))
        .field(HW_MEMBER(VehicleController::suspensionCompression))
        .field(HW_MEMBER(VehicleController::suspensionDamping))
        .field(HW_MEMBER(VehicleController::frictionSlip))
        .field(HW_MEMBER(VehicleController::rollInfluence))
        .field(HW_MEMBER(VehicleController::canControl))
        .field(HW_MEMBER(VehicleController::engineRunning))
        .field(HW_MEMBER(VehicleController::wheels))
        .field(HW_MEMBER(VehicleController::changableWheels))
        .op("StartEngine", &VehicleController::startEngine)
        .op("StopEngine", &VehicleController::stopEngine)
        .op("ToggleEngine", &VehicleController::toggleEngine)
        .op("SetSpeed", &VehicleController::setSpeed)
        .op("ChangeWheels", &VehicleController::changeWheels)
        .op("ChangeWheelsByIndex", &VehicleController::changeWheelsByIndex);
    r.component<DrivingCamera>("DrivingCamera")
        .field(HW_MEMBER(DrivingCamera::target))
        .field(HW_MEMBER(DrivingCamera::distance))
        .field(HW_MEMBER(DrivingCamera::height))
        .field(HW_MEMBER(DrivingCamera::pitch))
        .field(HW_MEMBER(DrivingCamera::minFieldOfView))
        .field(HW_MEMBER(DrivingCamera::maxFieldOfView))
        .field(HW_MEMBER(DrivingCamera::fullWidthSpeed))
        .field(HW_MEMBER(DrivingCamera::followSpeed))
        .field(HW_MEMBER(DrivingCamera::turnSpeed))
        .field(HW_MEMBER(DrivingCamera::snapDistance))
        .op("Snap", &DrivingCamera::snap);
    // Operations and no fields. The method names already have the form the operations need, so the
    // member macro supplies both name and method, where VehicleController spells them out.
    r.component<DrivingControlsPanel>("DrivingControlsPanel")
        .op(HW_MEMBER(DrivingControlsPanel::PressGas))
        .op(HW_MEMBER(DrivingControlsPanel::PressBrake))
        .op(HW_MEMBER(DrivingControlsPanel::PressLeft))
        .op(HW_MEMBER(DrivingControlsPanel::PressRight))
        .op(HW_MEMBER(DrivingControlsPanel::PressHandbrake))
        .op(HW_MEMBER(DrivingControlsPanel::SetWheelAngle))
        .op(HW_MEMBER(DrivingControlsPanel::SetControlScheme))
        .op(HW_MEMBER(DrivingControlsPanel::StartEngine))
        .op(HW_MEMBER(DrivingControlsPanel::StopEngine))
        .op(HW_MEMBER(DrivingControlsPanel::ToggleEngine));
    // The reverse of the panel above: fields to set and no operations to call.
    r.component<SteeringWheelControl>("SteeringWheelControl")
        .field(HW_MEMBER(SteeringWheelControl::interactable))
        .field(HW_MEMBER(SteeringWheelControl::maximumSteeringAngle))
        .field(HW_MEMBER(SteeringWheelControl::returnSpeed));
}

}  // namespace hw
