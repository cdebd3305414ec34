// The one exception type of the program. A failure carries the numeric error
// code that the error screen shows; it is thrown where the failure happens.
// Inside the program the main menu loop is the one place that catches it and
// shows the error screen; the commands that run without the menu (verify,
// gcode, import) catch it around their one run and report it in words, and
// the file chooser's directory search turns a failed search into no names.
#pragma once

#include <exception>

namespace orvane {

// Error codes raised by this program (the error screen knows the full table).
inline constexpr int kErrIllegalFunctionCall = 5;
inline constexpr int kErrOverflow = 6;
inline constexpr int kErrOutOfMemory = 7;
inline constexpr int kErrSubscriptOutOfRange = 9;
inline constexpr int kErrDivisionByZero = 11;
inline constexpr int kErrDeviceTimeout = 24;
inline constexpr int kErrBadFileNameOrNumber = 52;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrDeviceIo = 57;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrInputPastEndOfFile = 62;
inline constexpr int kErrBadFileName = 64;
inline constexpr int kErrTooManyFiles = 67;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrDiskNotReady = 71;
inline constexpr int kErrDiskMediaError = 72;
inline constexpr int kErrPathFileAccess = 75;
inline constexpr int kErrPathNotFound = 76;

class Failure : public std::exception {
 public:
  explicit Failure(int code) noexcept : code_(code) {}
  int code() const noexcept { return code_; }
  const char* what() const noexcept override { return "orvane failure"; }

 private:
  int code_;
};

[[noreturn]] inline void Fail(int code) { throw Failure(code); }

}  // namespace orvane
