// Graphics adaptor table, aspect factor, speed floor and step delays.
#include "model/derived_values.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/text/upper_case.h"

namespace orvane {
namespace {

// Turns the system parameters into values the display and the motion code use directly. Display
// values come from a table row matched by adaptor name, and the aspect factor is then computed
// from that row. Step delays come from the speeds, which are raised to the floor in place, so the
// caller's parameters may change too.
struct AdaptorRow {
  std::string_view key;
  std::int16_t last_pixel_row;
  std::int16_t last_pixel_column;
  std::int16_t graphics_mode;
};

constexpr std::array<AdaptorRow, 4> kAdaptorTable{{
    {"CGA", 199, 639, 2},   // 640 x 200, 2 colours
    {"HGA", 347, 719, 3},   // 720 x 348, monochrome
    {"EGA", 349, 639, 9},   // 640 x 350, 16 colours
    {"VGA", 479, 639, 12},  // 640 x 480, 16 colours
}};

// A 4:3 screen: vertical pixel distances are scaled by this factor.
constexpr double kAspectWidth = 3.0;
constexpr double kAspectHeight = 4.0;

void LookUpAdaptor(const std::string& adaptor, DerivedValues& derived) {
  std::string key = UpperCase(adaptor);
  for (const AdaptorRow& row : kAdaptorTable) {
    if (key == row.key) {
      derived.last_pixel_row = row.last_pixel_row;
      derived.last_pixel_column = row.last_pixel_column;
      derived.graphics_mode = row.graphics_mode;
      return;
    }
  }
  // No match keeps what an earlier pass found.
}

}  // namespace

// Compares exactly, without the capitalising that LookUpAdaptor does, so "vga" is not accepted
// here.
bool IsGraphicsAdaptorName(std::string_view name) {
  for (const AdaptorRow& row : kAdaptorTable) {
    if (name == row.key) return true;
  }
  return false;
}

namespace {

// Writing the raised speed back keeps parameter and delay in agreement: 40 becomes 62 and gives
// 32258 ticks. Zero and negative speeds are raised too, so the division is never by zero.
std::uint16_t RaiseAndDelay(std::int16_t& speed) {
  if (speed < kMinimumSpeed) speed = kMinimumSpeed;
  return StepDelay(speed);
}

}  // namespace

std::uint16_t StepDelay(std::int16_t speed) {
  // nearbyint rounds halves to even under the default rounding mode.
  return static_cast<std::uint16_t>(std::nearbyint(kTimerTicksPerSecond / speed));
}

LatheSettings LatheSettingsOf(const SystemParameters& parameters) {
  // A port above 32767 sits in the signed field as a negative number; the cast restores it, -32768
  // becoming 32768.
  return LatheSettings{static_cast<std::uint16_t>(parameters.controller_base_address),
                       static_cast<double>(parameters.steps_per_revolution),
                       parameters.screw_pitch,
                       parameters.x_axis_home_position,
                       parameters.z_axis_home_position,
                       parameters.maximum_part_length};
}

void DeriveDisplayValues(const SystemParameters& parameters, DerivedValues& derived) {
  LookUpAdaptor(parameters.graphics_adaptor, derived);
  // Needs the row looked up first. Adding 1.0 turns last indexes into pixel counts and keeps the
  // division in doubles: VGA gives 480 / (640 * 3) * 4 = 1.
  derived.aspect_factor = (derived.last_pixel_row + 1.0) /
                          ((derived.last_pixel_column + 1.0) * kAspectWidth) * kAspectHeight;
}

void DeriveStepDelays(SystemParameters& parameters, DerivedValues& derived) {
  derived.rapid_delay = RaiseAndDelay(parameters.rapid_traverse_speed);
  derived.finishing_delay = RaiseAndDelay(parameters.finishing_cuts_speed);
  derived.roughing_delay = RaiseAndDelay(parameters.roughing_cuts_speed);
  derived.fast_jog_delay = RaiseAndDelay(parameters.fast_jog_speed);
  derived.slow_jog_delay = RaiseAndDelay(parameters.slow_jog_speed);
}

}  // namespace orvane
