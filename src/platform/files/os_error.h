// Turns operating-system errors (errno values) into the program's error codes,
// so every file operation reports a failure the error screen knows.
#pragma once

#include <filesystem>
#include <string_view>

namespace orvane {

// The error code for an errno value; see the table in os_error.cpp.
int ErrorCodeForErrno(int err);

// As ErrorCodeForErrno, for an error raised while opening or creating `path`:
// ENOENT gives "PATH NOT FOUND" (76) when the directory part of the path does
// not exist, and "FILE NOT FOUND" (53) when only the file itself is missing.
int ErrorCodeForPathErrno(int err, const std::filesystem::path& path);

// Throw the Failure for an errno value.
[[noreturn]] void FailForErrno(int err);
[[noreturn]] void FailForPathErrno(int err, const std::filesystem::path& path);

// What went wrong with the file at path, in words for a message ("file not
// found", "permission denied", "is a directory"): the code of a file
// operation's failure, told apart further by what stands at path now, since
// a directory and a device both fail with 75. Empty for a code that says
// nothing about the file itself (a number in it too large, say).
std::string_view FileFailureWords(int code, const std::filesystem::path& path);

}  // namespace orvane
