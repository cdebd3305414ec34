// What the simulated lathe is made of: where its six limit switches sit, how
// many motor steps make an inch, how fast each motor can follow, where the
// carriage starts, and at which base address its controller card answers.
// MakeSimulatedLathe builds it from the settings and the machine options.
// SimFaults are what can go wrong with it, for trying the program's ways out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace orvane {

enum class SimAxis : std::size_t { kX, kZ, kThird };
inline constexpr std::size_t kSimAxisCount = 3;

inline constexpr double kDefaultTopRateStepsPerSecond = 4000.0;
inline constexpr double kDefaultXTravelEndInches = -0.25;
// The Z+ end of travel lies this far beyond the longest part from Z home.
inline constexpr double kZTravelBeyondPartInches = 1.0;
// How far a carriage can run past a made end switch before it is stopped.
inline constexpr double kDefaultOvertravelInches = 0.05;
// The lathe has no third axis; its switches sit where nothing reaches them.
inline constexpr double kThirdAxisSwitchInches = 1000.0;

struct SimMotorSetup {
  double negative_switch_inches = -kThirdAxisSwitchInches;  // made at or below
  double positive_switch_inches = kThirdAxisSwitchInches;   // made at or above
  // A motor stepped faster loses steps; zero or less means no limit.
  double top_rate_steps_per_second = kDefaultTopRateStepsPerSecond;
};

// Faults the simulated lathe can be given; none by default.
struct SimFaults {
  // Limit inputs (kXPositiveLimitBit...) whose switches never close.
  std::uint8_t open_switches = 0;
  // Counter 0 never runs out once a count is loaded: the card seems dead.
  bool timer_stuck = false;
  // Every motor misses one pulse in kLostStepPeriod, whatever the rate.
  bool lose_steps = false;
  // For tests only: the first step pulse crashes the program (SIGSEGV), as
  // a fault in the logic would.
  bool crash = false;
};
inline constexpr std::int64_t kLostStepPeriod = 25;

struct CarriageStart {
  double x_inches = 0;
  double z_inches = 0;
};

struct SimulatedLathe {
  std::uint16_t base_address = 0;
  double steps_per_inch = 0;  // a value that is not positive keeps the card's last one
  std::array<SimMotorSetup, kSimAxisCount> motors{};  // indexed by SimAxis
  double overtravel_inches = kDefaultOvertravelInches;
  // Read only when the card is built; none puts X and Z on their home switches.
  std::optional<CarriageStart> start;
  SimFaults faults;
};

// The settings the simulated lathe depends on.
struct LatheSettings {
  std::uint16_t base_address = 0;
  double steps_per_revolution = 0;
  double screw_pitch = 0;  // threads per inch
  double x_home_inches = 0;
  double z_home_inches = 0;
  double maximum_part_length_inches = 0;
};

// The machine options of the simulated lathe; unset ones take the defaults.
struct LatheOptions {
  std::optional<double> x_travel_end_inches;  // the X- switch
  std::optional<double> z_travel_end_inches;  // the Z+ switch
  double x_top_rate_steps_per_second = kDefaultTopRateStepsPerSecond;
  double z_top_rate_steps_per_second = kDefaultTopRateStepsPerSecond;
  std::optional<CarriageStart> start;
  SimFaults faults;
};

// X homes on its + switch and Z on its - switch, where the settings put home.
inline SimulatedLathe MakeSimulatedLathe(const LatheSettings& settings,
                                         const LatheOptions& options) {
  SimulatedLathe lathe;
  lathe.base_address = settings.base_address;
  lathe.steps_per_inch = settings.steps_per_revolution * settings.screw_pitch;
  lathe.motors[static_cast<std::size_t>(SimAxis::kX)] = {
      options.x_travel_end_inches.value_or(kDefaultXTravelEndInches), settings.x_home_inches,
      options.x_top_rate_steps_per_second};
  lathe.motors[static_cast<std::size_t>(SimAxis::kZ)] = {
      settings.z_home_inches,
      options.z_travel_end_inches.value_or(
          settings.z_home_inches + settings.maximum_part_length_inches + kZTravelBeyondPartInches),
      options.z_top_rate_steps_per_second};
  lathe.start = options.start;
  lathe.faults = options.faults;
  return lathe;
}

}  // namespace orvane
