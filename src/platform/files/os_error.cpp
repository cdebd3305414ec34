// The single mapping from operating-system errors to the program's error codes.
#include "platform/files/os_error.h"

#include <sys/stat.h>

#include <cerrno>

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

void FailForErrno(int err) { Fail(ErrorCodeForErrno(err)); }

void FailForPathErrno(int err, const std::filesystem::path& path) {
  Fail(ErrorCodeForPathErrno(err, path));
}

}  // namespace orvane
