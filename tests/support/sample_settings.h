// The sample settings of examples/orvn.def as records, for tests that run
// the machining without reading a settings file.
#pragma once

#include "model/records.h"

namespace orvane::testing {

inline void FillSampleSettings(Program& program, double cut_depth = 0.05) {
  program.mechanics = kBuiltInMechanicsTestValues;
  SystemParameters& p = program.parameters;
  p.graphics_adaptor = "VGA";
  p.controller_base_address = 768;
  p.maximum_part_length = 12;
  p.maximum_part_diameter = 3;
  p.x_axis_home_position = 1.5;
  p.z_axis_home_position = -0.5;
  p.maximum_cut_depth = cut_depth;
  p.rapid_traverse_speed = 1200;
  p.roughing_cuts_speed = 400;
  p.finishing_cuts_speed = 300;
  p.fast_jog_speed = 800;
  p.slow_jog_speed = 100;
  p.screw_pitch = 20;
  p.steps_per_revolution = 200;
}

}  // namespace orvane::testing
