// The program's state records: the project in memory (header and segment
// table), the system parameters A..U, the mechanics test values and the values
// derived from the parameters. They are plain data, held once in Program and
// changed in place by the procedures that own the operations on them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/driver_state.h"
#include "model/editor_state.h"
#include "model/machining_state.h"
#include "model/tool_path_tables.h"
#include "platform/platform.h"

namespace orvane {

inline constexpr int kMaxSegments = 100;
inline constexpr int kSegmentSlots = kMaxSegments + 1;  // slot 0 is never part of the profile

// Segment type codes; 0..3 are straight lines, 4..9 arcs.
inline constexpr int kVertical = 0;
inline constexpr int kHorizontal = 1;
inline constexpr int kDownSlant = 2;
inline constexpr int kUpSlant = 3;
inline constexpr int kConcaveDown = 4;
inline constexpr int kConcaveUp = 5;
inline constexpr int kConcaveEven = 6;
inline constexpr int kConvexDown = 7;
inline constexpr int kConvexUp = 8;
inline constexpr int kConvexEven = 9;

struct ProjectHeader {
  std::string title;
  std::string date;
  std::string designers_name;
  std::string revision;
  double part_length = 0;
  double part_diameter = 0;
  double part_radius = 0;  // always part_diameter / 2, never stored in files
  double z_offset = 0;
  double stock_diameter = 0;
  double stock_radius = 0;  // always stock_diameter / 2, never stored in files
  std::int16_t segment_count = 0;
};

struct Segment {
  std::int16_t type = 0;
  double z0 = 0;
  double x0 = 0;
  double z1 = 0;
  double x1 = 0;
  double radius = 0;
  std::string remarks;
};

struct SegmentTable {
  std::array<Segment, kSegmentSlots> slots{};
};

// Slot k of the table (0..100); any other index fails with code 9, so no
// caller can read or write outside the table.
Segment& SegmentAt(SegmentTable& table, int k);
const Segment& SegmentAt(const SegmentTable& table, int k);

// The machine's settings, named by their labels on the parameter form.
struct SystemParameters {
  std::string default_project_title;         // A
  std::string default_designers_name;        // B
  std::string default_revision_code;         // C
  double default_part_length = 0;            // D
  double default_part_diameter = 0;          // E
  double default_z_offset = 0;               // F
  double default_stock_diameter = 0;         // G
  std::string graphics_adaptor;              // H: "CGA", "HGA", "EGA" or "VGA"
  std::int16_t controller_base_address = 0;  // I: I/O port number
  double maximum_part_length = 0;            // J
  double maximum_part_diameter = 0;          // K
  double x_axis_home_position = 0;           // L
  double z_axis_home_position = 0;           // M
  double maximum_cut_depth = 0;              // N
  std::int16_t rapid_traverse_speed = 0;     // O, steps per second
  std::int16_t roughing_cuts_speed = 0;      // P
  std::int16_t finishing_cuts_speed = 0;     // Q
  std::int16_t fast_jog_speed = 0;           // R
  std::int16_t slow_jog_speed = 0;           // S
  double screw_pitch = 0;                    // T, threads per inch
  std::int16_t steps_per_revolution = 0;     // U
};

struct MechanicsTestValues {
  double z_axis_test_distance = 0;  // inches
  double x_axis_test_distance = 0;  // inches
  double start_speed = 0;           // steps per second
  double speed_change_rate = 0;     // steps per second between successive tests
  double clear_chuck_distance = 0;  // inches, for the X axis test
};

// What stands before the settings file supplies the five test values.
inline constexpr MechanicsTestValues kBuiltInMechanicsTestValues{1, 1, 600, 100, 3};

struct DerivedValues {
  std::int16_t last_pixel_row = 0;
  std::int16_t last_pixel_column = 0;
  std::int16_t graphics_mode = 0;
  double aspect_factor = 0;
  std::uint16_t rapid_delay = 0;  // timer ticks per step
  std::uint16_t roughing_delay = 0;
  std::uint16_t finishing_delay = 0;
  std::uint16_t fast_jog_delay = 0;
  std::uint16_t slow_jog_delay = 0;
};

// What the profile display keeps for the whole run.
struct DisplayState {
  int grid_flag = 0;           // 1 while the grid is shown
  PixelBlock small_cursor;     // the zoom box cursors, captured once per run
  PixelBlock large_cursor;
  double drawing_scale = 0;    // pixels per inch along Z, set before each drawing
};

// Values handed to the output lines of the controller card.
inline constexpr std::uint8_t kOutputLinesMenu = 0;
inline constexpr std::uint8_t kOutputLinesJogging = 5;
inline constexpr std::uint8_t kOutputLinesPause = 10;
inline constexpr std::uint8_t kOutputLinesRunning = 15;

// Jog keys as scan codes: X+, X-, third+, third-, Z-, Z+. The third axis is
// never jogged.
inline constexpr std::array<std::uint8_t, kJogKeyCount> kJogKeyCodes{72, 80, 255, 255, 75, 77};

// The whole run's state, created once and passed by reference.
struct Program {
  explicit Program(Platform& platform_services) : platform(platform_services) {}

  Platform& platform;
  ProjectHeader header;
  SegmentTable segments;
  std::string current_file_name;
  SystemParameters parameters;
  MechanicsTestValues mechanics;
  DerivedValues derived;
  DisplayState display;
  EditorState editor;
  MachiningState machining;
  ToolPath tool_path;
  DriverState driver;
};

}  // namespace orvane
