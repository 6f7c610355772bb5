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
    r.record<VehicleWheel>("VehicleWheel")
        .field("wheel", &VehicleWheel::wheel)
        .field("model", &VehicleWheel::model)
        .field("position", &VehicleWheel::position)
        .field("radius", &VehicleWheel::radius)
        .field("suspensionLength", &VehicleWheel::suspensionLength)
        .field("steered", &VehicleWheel::steered)
        .field("powered", &VehicleWheel::powered)
        .field("handbrake", &VehicleWheel::handbrake);
    r.record<ChangeableWheel>("ChangeableWheel").field("wheel", &ChangeableWheel::wheel);
    r.component<ChangeableWheels>("ChangeableWheels").field("wheels", &ChangeableWheels::wheels);
    r.component<VehicleController>("VehicleController")
        .field("maxSpeed", &VehicleController::maxSpeed)
        .field("reverseMaxSpeed", &VehicleController::reverseMaxSpeed)
        .field("engineForce", &VehicleController::engineForce)
        .field("brakeForce", &VehicleController::brakeForce)
        .field("handbrakeForce", &VehicleController::handbrakeForce)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .field("steerSpeed", &VehicleController::steerSpeed)
        .field("suspensionStiffness", &VehicleController::suspensionStiffness)
        .field("suspensionCompression", &VehicleController::suspensionCompression)
        .field("suspensionDamping", &VehicleController::suspensionDamping)
        .field("frictionSlip", &VehicleController::frictionSlip)
        .field("rollInfluence", &VehicleController::rollInfluence)
        .field("canControl", &VehicleController::canControl)
        .field("engineRunning", &VehicleController::engineRunning)
        .field("wheels", &VehicleController::wheels)
        .field("changableWheels", &VehicleController::changableWheels)
        .op("StartEngine", &VehicleController::startEngine)
        .op("StopEngine", &VehicleController::stopEngine)
        .op("ToggleEngine", &VehicleController::toggleEngine)
        .op("SetSpeed", &VehicleController::setSpeed)
        .op("ChangeWheels", &VehicleController::changeWheels)
        .op("ChangeWheelsByIndex", &VehicleController::changeWheelsByIndex);
    r.component<DrivingCamera>("DrivingCamera")
        .field("target", &DrivingCamera::target)
        .field("distance", &DrivingCamera::distance)
        .field("height", &DrivingCamera::height)
        .field("pitch", &DrivingCamera::pitch)
        .field("minFieldOfView", &DrivingCamera::minFieldOfView)
        .field("maxFieldOfView", &DrivingCamera::maxFieldOfView)
        .field("fullWidthSpeed", &DrivingCamera::fullWidthSpeed)
        .field("followSpeed", &DrivingCamera::followSpeed)
        .field("turnSpeed", &DrivingCamera::turnSpeed)
        .field("snapDistance", &DrivingCamera::snapDistance)
        .op("Snap", &DrivingCamera::snap);
    r.component<DrivingControlsPanel>("DrivingControlsPanel")
        .op("PressGas", &DrivingControlsPanel::PressGas)
        .op("PressBrake", &DrivingControlsPanel::PressBrake)
        .op("PressLeft", &DrivingControlsPanel::PressLeft)
        .op("PressRight", &DrivingControlsPanel::PressRight)
        .op("PressHandbrake", &DrivingControlsPanel::PressHandbrake)
        .op("SetWheelAngle", &DrivingControlsPanel::SetWheelAngle)
        .op("SetControlScheme", &DrivingControlsPanel::SetControlScheme)
        .op("StartEngine", &DrivingControlsPanel::StartEngine)
        .op("StopEngine", &DrivingControlsPanel::StopEngine)
        .op("ToggleEngine", &DrivingControlsPanel::ToggleEngine);
    r.component<SteeringWheelControl>("SteeringWheelControl")
        .field("interactable", &SteeringWheelControl::interactable)
        .field("maximumSteeringAngle", &SteeringWheelControl::maximumSteeringAngle)
        .field("returnSpeed", &SteeringWheelControl::returnSpeed);
}

}  // namespace hw
