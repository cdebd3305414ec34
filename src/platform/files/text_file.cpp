// Text files with CR LF line ends: a buffered line reader over POSIX read()
// and a writer that replaces its target atomically through a temporary file.
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#include "platform/failure.h"
#include "platform/files/os_error.h"

namespace orvane {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr std::size_t kWriteBufferSize = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

constexpr mode_t kPermissionBits = 07777;
// A new file gets these bits less the umask, as any newly created file does.
constexpr mode_t kNewFileMode = 0666;
// While an existing file is rewritten, only its owner can see the draft.
constexpr mode_t kDraftMode = 0600;

constexpr std::string_view kTempNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kTempSuffixLength = 6;
constexpr int kMaxTempNameAttempts = 100;

bool IsEmptyName(const std::filesystem::path& path) {
  return path.empty() || path.filename().empty();
}

// The temporary file's name: ".NAME.XXXXXX" beside the target, hidden from
// the project listings.
std::filesystem::path TempPathFor(const std::filesystem::path& target, std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> pick(0, kTempNameChars.size() - 1);
  std::string name = ".";
  name += target.filename().native();
  name += '.';
  for (std::size_t i = 0; i < kTempSuffixLength; ++i) {
    name += kTempNameChars[pick(random)];
  }
  return target.parent_path() / name;
}

// Writes everything or returns the errno of the failure (0 when written).
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (written == 0) {
      return ENOSPC;  // a regular file only takes nothing when it is full
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Makes the rename itself durable. The file is already in place at this
// point, so a file system that cannot sync directories is not an error.
void SyncDirectoryOf(const std::filesystem::path& path) {
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) {
    dir = ".";
  }
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  const int result = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (result != 0 && err != EINVAL) {
    FailForErrno(err);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TextFileReader

TextFileReader::TextFileReader(const std::filesystem::path& path) {
  if (IsEmptyName(path)) {
    Fail(kErrBadFileName);
  }
  // O_NONBLOCK so that a FIFO or a device cannot hold up the open; such
  // files are refused below before anything is read from them.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    FailForPathErrno(errno, path);
  }
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    const int err = errno;
    Close();
    FailForErrno(err);
  }
  if (!S_ISREG(info.st_mode)) {
    Close();
    Fail(kErrPathFileAccess);
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    Close();
    FailForErrno(err);
  }
  buffer_.resize(kReadBufferSize);
}

TextFileReader::~TextFileReader() { Close(); }

TextFileReader::TextFileReader(TextFileReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)),
      begin_(std::exchange(other.begin_, 0)),
      end_(std::exchange(other.end_, 0)) {}

TextFileReader& TextFileReader::operator=(TextFileReader&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    buffer_ = std::move(other.buffer_);
    begin_ = std::exchange(other.begin_, 0);
    end_ = std::exchange(other.end_, 0);
  }
  return *this;
}

void TextFileReader::Close() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

bool TextFileReader::FillBuffer() {
  if (fd_ < 0 || buffer_.empty()) {
    Fail(kErrBadFileNameOrNumber);
  }
  for (;;) {
    const ssize_t count = ::read(fd_, buffer_.data(), buffer_.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      FailForErrno(errno);
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(count);
    return count > 0;
  }
}

bool TextFileReader::ReadLine(std::string& line) {
  line.clear();
  bool any_byte = false;
  bool cut = false;
  for (;;) {
    if (begin_ == end_ && !FillBuffer()) {
      return any_byte;  // a last line without a line end still counts
    }
    any_byte = true;
    const char* start = buffer_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const void* newline = std::memchr(start, '\n', available);
    const std::size_t length =
        newline != nullptr ? static_cast<std::size_t>(static_cast<const char*>(newline) - start)
                           : available;
    const std::size_t room = kMaxLineLength - line.size();
    if (length > room) {
      cut = true;
    }
    line.append(start, length > room ? room : length);
    if (newline == nullptr) {
      begin_ = end_;
      continue;
    }
    begin_ += length + 1;
    // The CR of a CR LF pair. When the line was cut, the byte before the LF
    // was not kept, so the last kept byte is never part of the line end.
    if (!cut && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    return true;
  }
}

std::string TextFileReader::ReadRequiredLine() {
  std::string line;
  if (!ReadLine(line)) {
    Fail(kErrInputPastEndOfFile);
  }
  return line;
}

// ---------------------------------------------------------------------------
// TextFileWriter

TextFileWriter::TextFileWriter(const std::filesystem::path& path) : target_(path) {
  if (IsEmptyName(path)) {
    Fail(kErrBadFileName);
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    // Never opened: a FIFO would block, a device would be written to.
    if (!S_ISREG(info.st_mode)) {
      Fail(kErrPathFileAccess);
    }
    target_existed_ = true;
    old_mode_ = info.st_mode & kPermissionBits;
    // Replace the file a symbolic link points to, not the link itself.
    struct stat link_info {};
    if (::lstat(path.c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
      std::error_code error;
      target_ = std::filesystem::canonical(path, error);
      if (error) {
        FailForPathErrno(error.value(), path);
      }
    }
  } else if (errno != ENOENT) {
    FailForPathErrno(errno, path);
  }

  // Our own unique name rather than mkstemp: creating the file with the
  // final mode lets the kernel apply the umask (and default ACLs) itself.
  std::random_device seed;
  std::mt19937 random(seed());
  const mode_t create_mode = target_existed_ ? kDraftMode : kNewFileMode;
  for (int attempt = 0; attempt < kMaxTempNameAttempts; ++attempt) {
    std::filesystem::path candidate = TempPathFor(target_, random);
    fd_ =
        ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, create_mode);
    if (fd_ >= 0) {
      temp_path_ = std::move(candidate);
      buffer_.reserve(kWriteBufferSize);
      return;
    }
    if (errno != EEXIST) {
      FailForPathErrno(errno, candidate);
    }
  }
  FailForErrno(EEXIST);
}

TextFileWriter::~TextFileWriter() { Discard(); }

TextFileWriter::TextFileWriter(TextFileWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      target_(std::move(other.target_)),
      temp_path_(std::exchange(other.temp_path_, {})),
      target_existed_(other.target_existed_),
      old_mode_(other.old_mode_),
      buffer_(std::move(other.buffer_)) {}

TextFileWriter& TextFileWriter::operator=(TextFileWriter&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    target_ = std::move(other.target_);
    temp_path_ = std::exchange(other.temp_path_, {});
    target_existed_ = other.target_existed_;
    old_mode_ = other.old_mode_;
    buffer_ = std::move(other.buffer_);
  }
  return *this;
}

void TextFileWriter::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_path_.empty()) {
    ::unlink(temp_path_.c_str());
    temp_path_.clear();
  }
  buffer_.clear();
}

void TextFileWriter::Abandon(int err) {
  Discard();
  FailForErrno(err);
}

void TextFileWriter::WriteLine(std::string_view text) {
  if (fd_ < 0) {
    Fail(kErrBadFileNameOrNumber);
  }
  buffer_.append(text);
  buffer_.append(kLineEnd);
  if (buffer_.size() >= kWriteBufferSize) {
    Flush();
  }
}

void TextFileWriter::Flush() {
  const int err = WriteAll(fd_, buffer_.data(), buffer_.size());
  if (err != 0) {
    Abandon(err);
  }
  buffer_.clear();
}

void TextFileWriter::Commit() {
  if (fd_ < 0) {
    Fail(kErrBadFileNameOrNumber);
  }
  Flush();
  if (target_existed_ && ::fchmod(fd_, old_mode_) != 0) {
    Abandon(errno);
  }
  if (::fsync(fd_) != 0) {
    Abandon(errno);
  }
  // close() can report a deferred write error (network file systems).
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    Abandon(errno);
  }
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    Abandon(errno);
  }
  temp_path_.clear();
  SyncDirectoryOf(target_);
}

}  // namespace orvane
