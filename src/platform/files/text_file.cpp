// Text files with CR LF line ends (or bare LF, where a writer asks): a
// buffered line reader over POSIX read() and a writer that replaces its
// target atomically through a temporary file.
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kLf = "\n";

constexpr mode_t kPermissionBits = 07777;
// A new file gets these bits less the umask, as any newly created file does.
constexpr mode_t kNewFileMode = 0666;
// While an existing file is rewritten, only its owner can see the draft.
constexpr mode_t kDraftMode = 0600;

constexpr std::string_view kTempNameChars =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kMaxTempNameAttempts = 100;
constexpr char kDraftMark = '.';

std::atomic<SaveFaultHook> g_save_fault_hook{nullptr};

// The errno a test makes the step fail with, 0 when none.
int InjectedError(SaveStep step) {
  const SaveFaultHook hook = g_save_fault_hook.load(std::memory_order_relaxed);
  return hook != nullptr ? hook(step) : 0;
}

bool IsEmptyName(const std::filesystem::path& path) {
  return path.empty() || path.filename().empty();
}

// The temporary file's name: ".NAME.XXXXXX" beside the target, hidden from
// the project listings.
std::filesystem::path TempPathFor(const std::filesystem::path& target, std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> pick(0, kTempNameChars.size() - 1);
  std::string name(1, kDraftMark);
  name += target.filename().native();
  name += kDraftMark;
  for (std::size_t i = 0; i < kDraftSuffixLength; ++i) {
    name += kTempNameChars[pick(random)];
  }
  return target.parent_path() / name;
}

// Writes everything or returns the errno of the failure (0 when written).
int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    if (const int injected = InjectedError(SaveStep::kWrite)) return injected;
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
  const int injected = InjectedError(SaveStep::kSyncFolder);
  const int result = injected != 0 ? -1 : ::fsync(fd);
  const int err = injected != 0 ? injected : errno;
  ::close(fd);
  if (result != 0 && err != EINVAL) {
    FailForErrno(err);
  }
}

}  // namespace

void SetSaveFaultHook(SaveFaultHook hook) { g_save_fault_hook.store(hook); }

std::optional<std::string> DraftTargetName(std::string_view file_name) {
  // The shortest draft: the mark, a one-character name, the mark, the suffix.
  if (file_name.size() < kDraftSuffixLength + 3 || file_name.front() != kDraftMark) {
    return std::nullopt;
  }
  const std::size_t suffix_start = file_name.size() - kDraftSuffixLength;
  if (file_name[suffix_start - 1] != kDraftMark) return std::nullopt;
  const std::string_view suffix = file_name.substr(suffix_start);
  const auto is_suffix_char = [](char c) {
    return kTempNameChars.find(c) != std::string_view::npos;
  };
  if (!std::all_of(suffix.begin(), suffix.end(), is_suffix_char)) return std::nullopt;
  return std::string(file_name.substr(1, suffix_start - 2));
}

std::vector<std::string> RemoveStaleDrafts(const std::filesystem::path& dir,
                                           bool (*is_ours)(std::string_view target)) {
  std::vector<std::string> problems;
  std::error_code error;
  std::filesystem::directory_iterator entries(dir, error);
  if (error) {
    problems.push_back("cannot look for stale drafts in " + dir.string() + ": " + error.message());
    return problems;
  }
  for (const std::filesystem::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    const std::optional<std::string> target = DraftTargetName(name);
    if (!target || !is_ours(*target)) continue;
    // Not followed: a link or a folder of that name is not a draft we made.
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    if (::unlink(entry.path().c_str()) != 0) {
      problems.push_back("cannot remove " + name + ", the draft of a save of " + *target +
                         " that did not finish: " + std::strerror(errno));
    }
  }
  return problems;
}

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

TextFileWriter::TextFileWriter(const std::filesystem::path& path, LineEnd line_end)
    : target_(path), line_end_(line_end == LineEnd::kLf ? kLf : kCrLf) {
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
    if (const int injected = InjectedError(SaveStep::kCreateDraft)) {
      FailForPathErrno(injected, candidate);
    }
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
      line_end_(other.line_end_),
      buffer_(std::move(other.buffer_)) {}

TextFileWriter& TextFileWriter::operator=(TextFileWriter&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::exchange(other.fd_, -1);
    target_ = std::move(other.target_);
    temp_path_ = std::exchange(other.temp_path_, {});
    target_existed_ = other.target_existed_;
    old_mode_ = other.old_mode_;
    line_end_ = other.line_end_;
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
  buffer_.append(line_end_);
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
  if (target_existed_) {
    if (const int injected = InjectedError(SaveStep::kSetMode)) Abandon(injected);
    if (::fchmod(fd_, old_mode_) != 0) Abandon(errno);
  }
  if (const int injected = InjectedError(SaveStep::kSync)) Abandon(injected);
  if (::fsync(fd_) != 0) {
    Abandon(errno);
  }
  // close() can report a deferred write error (network file systems).
  const int injected_at_close = InjectedError(SaveStep::kClose);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) {
    Abandon(errno);
  }
  if (injected_at_close != 0) Abandon(injected_at_close);
  if (const int injected = InjectedError(SaveStep::kRename)) Abandon(injected);
  if (::rename(temp_path_.c_str(), target_.c_str()) != 0) {
    Abandon(errno);
  }
  temp_path_.clear();
  SyncDirectoryOf(target_);
}

}  // namespace orvane
