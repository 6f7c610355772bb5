#pragma once

namespace hw {

// Registers the vehicle controller, its driving controls, changeable wheels and the driving
// camera for scene files. Registering again gives the same entries.
void registerVehicleTypes();

}  // namespace hw
