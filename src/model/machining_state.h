// Where the tool is and what the last move did. Tool X and tool Z are the
// tool's coordinates in inches in the reference the callers set (home, or
// the part's start face); the machine's own position is kept in steps beside
// them, so every move is taken from an absolute target and the rounding to
// whole steps never adds up over many short moves.
#pragma once

#include <cstdint>
#include <functional>

namespace orvane {

// What a move was for: the speed it ran at, or homing onto the switches.
// kOther is a move outside the run's speeds (the mechanics test's).
enum class MoveKind { kRapid, kRoughing, kFinishing, kHoming, kOther };

// One move as commanded, for an observer of the run (the G-code export):
// the target before rounding to steps, in tool coordinates and in machine
// inches (tool + offset), and the step rate it was driven at.
struct ObservedMove {
  MoveKind kind = MoveKind::kRapid;
  double tool_x = 0;  // inches, a radius
  double tool_z = 0;
  double machine_x = 0;
  double machine_z = 0;
  double rate_steps_per_second = 0;
};

struct MachiningState {
  double tool_x = 0;  // inches, a radius
  double tool_z = 0;
  double move_x = 0;  // the next move, relative; 0 after every move
  double move_z = 0;
  std::int32_t x_steps = 0;  // handed to the driver; afterwards the steps not made
  std::int32_t third_steps = 0;
  std::int32_t z_steps = 0;
  std::uint16_t move_delay = 0;  // ticks per step; the driver leaves the status in it
  int last_move_status = 0;      // 0 done, 64 aborted, 1..63 limit inputs
  std::uint16_t saved_delay = 0;

  // The machine's position in steps, and machine inches = tool + offset.
  std::int64_t x_position_steps = 0;
  std::int64_t z_position_steps = 0;
  double x_offset = 0;
  double z_offset = 0;

  // The pause dialogue's share of a run, kept apart from its machine time:
  // the seconds spent in it, and the moves it split (the rest of a paused
  // move is a driver move of its own). Totals since the program began.
  double paused_seconds = 0;
  std::uint64_t resumed_moves = 0;

  // Told of every move once it is made and not aborted; a homing is told
  // once, when both axes are home. None when nobody observes the run.
  std::function<void(const ObservedMove&)> observe_move;
};

// Changes the reference of tool X or tool Z (the machine stays where it is).
inline void SetToolX(MachiningState& state, double x) {
  state.x_offset += state.tool_x - x;
  state.tool_x = x;
}
inline void SetToolZ(MachiningState& state, double z) {
  state.z_offset += state.tool_z - z;
  state.tool_z = z;
}

}  // namespace orvane
