// The settings file "orvn.def": system parameters A..U and the five mechanics
// test values, 26 lines in a fixed order, read once at start-up and written by
// the parameter form and the mechanics test.
#pragma once

#include <string>
#include <string_view>

#include "model/records.h"

namespace orvane {

inline constexpr std::string_view kSettingsFileName = "orvn.def";
inline constexpr int kSettingsLines = 26;

// Puts the built-in test values in place, then reads lines 1..21 into the
// parameters and lines 22..26 over the test values. A file that ends early fails with
// code 62 at the first missing item; the items before it keep what was read.
void ReadSettings(SystemParameters& parameters, MechanicsTestValues& mechanics);
// The same from a file named by the caller instead of the working folder's.
void ReadSettingsFrom(const std::string& path, SystemParameters& parameters,
                      MechanicsTestValues& mechanics);

// Shows the status line on row 24 and writes all 26 items. The old file is
// replaced only once the new one is complete.
void SaveSettings(TextScreen& screen, const SystemParameters& parameters,
                  const MechanicsTestValues& mechanics);

}  // namespace orvane
