// The menu pass's derived values with the machine's initialisation between
// them.
#include "frame/derive_values.h"

#include "machining/motion_driver.h"

namespace orvane {

void DeriveValues(Program& program) {
  SystemParameters& parameters = program.parameters;
  DeriveDisplayValues(parameters, program.derived);
  // The machine follows the settings before the driver talks to it.
  if (program.platform.configure_machine) {
    program.platform.configure_machine(LatheSettingsOf(parameters));
  }
  MotionDriver driver = DriverOf(program);
  InitController(driver, parameters.controller_base_address);
  if (program.driver.readout != nullptr) {
    const double steps_per_inch =
        static_cast<double>(parameters.steps_per_revolution) * parameters.screw_pitch;
    program.driver.readout->inches_per_step.store(steps_per_inch > 0 ? 1 / steps_per_inch : 0);
  }
  DeriveStepDelays(parameters, program.derived);
  SetJogKeys(driver, kJogKeyCodes[0], kJogKeyCodes[1], kJogKeyCodes[2], kJogKeyCodes[3],
             kJogKeyCodes[4], kJogKeyCodes[5]);
}

}  // namespace orvane
