// The single mapping from operating-system errors to the program's error codes.
#include "platform/files/os_error.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <utility>

#include "platform/failure.h"

namespace orvane {

// errno                      -> code
//   ENOENT                   -> 53 FILE NOT FOUND (76 via ErrorCodeForPathErrno
//                                  when a directory on the way is missing)
//   ENOTDIR                  -> 76 PATH NOT FOUND
//   EACCES, EPERM, EROFS     -> 70 PERMISSION DENIED
//   ENOSPC, EDQUOT           -> 61 DISK FULL
//   EIO                      -> 57 DEVICE I/O ERROR
//   EMFILE, ENFILE           -> 67 TOO MANY FILES
//   ENAMETOOLONG             -> 64 BAD FILE NAME
//   ENXIO, ENODEV            -> 71 DISK NOT READY
//   ENOMEM                   -> 7  OUT OF MEMORY
//   EISDIR, ETXTBSY, EBUSY   -> 75 PATH/FILE ACCESS ERROR
//   anything else            -> 75 PATH/FILE ACCESS ERROR
int ErrorCodeForErrno(int err) {
  switch (err) {
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
    case ENOSPC:
    case EDQUOT:
      return kErrDiskFull;
    case EIO:
      return kErrDeviceIo;
    case EMFILE:
    case ENFILE:
      return kErrTooManyFiles;
    case ENAMETOOLONG:
      return kErrBadFileName;
    case ENXIO:
    case ENODEV:
      return kErrDiskNotReady;
    case ENOMEM:
      return kErrOutOfMemory;
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    default:
      return kErrPathFileAccess;
  }
}

namespace {

// The current directory counts as existing: a relative name without a
// directory part can only be missing itself.
bool DirectoryPartExists(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  if (parent.empty()) {
    return true;
  }
  struct stat info {};
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int ErrorCodeForPathErrno(int err, const std::filesystem::path& path) {
  if (err == ENOENT && !DirectoryPartExists(path)) {
    return kErrPathNotFound;
  }
  return ErrorCodeForErrno(err);
}

namespace {

constexpr std::array<std::pair<int, std::string_view>, 13> kFileFailureWords{{
    {kErrFileNotFound, "file not found"},
    {kErrPathNotFound, "folder not found"},
    {kErrPermissionDenied, "permission denied"},
    {kErrDiskFull, "disk full"},
    {kErrDeviceIo, "input/output error"},
    {kErrTooManyFiles, "too many open files"},
    {kErrBadFileName, "bad file name"},
    {kErrBadFileNameOrNumber, "bad file name or number"},
    {kErrDiskNotReady, "device not ready"},
    {kErrDiskMediaError, "disk media error"},
    {kErrOutOfMemory, "out of memory"},
    {kErrInputPastEndOfFile, "the file ends too early"},
    {kErrPathFileAccess, "cannot be opened as a file"},
}};

}  // namespace

std::string_view FileFailureWords(int code, const std::filesystem::path& path) {
  if (code == kErrPathFileAccess) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) return "is a directory";
      if (!S_ISREG(info.st_mode)) return "not a regular file";
    }
  }
  for (const auto& [number, words] : kFileFailureWords) {
    if (number == code) return words;
  }
  return {};
}

void FailForErrno(int err) { Fail(ErrorCodeForErrno(err)); }

void FailForPathErrno(int err, const std::filesystem::path& path) {
  Fail(ErrorCodeForPathErrno(err, path));
}

}  // namespace orvane
