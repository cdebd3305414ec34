// Line-oriented text files as the program keeps them on disk: lines end in
// CR LF. Reading accepts CR LF and bare LF; writing replaces a file only once
// the new content is complete, so a failed save never destroys the old file.
// All failures are thrown as Failure with the program's error code. A save's
// draft is a hidden file beside its target (DraftTargetName tells one), and
// tests can make any step of a save fail (SetSaveFaultHook).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Longer lines are cut to this length; the rest of such a line is skipped.
inline constexpr std::size_t kMaxLineLength = 32767;

// Reads a regular file line by line. The file is closed by the destructor.
class TextFileReader {
 public:
  // Fails with 53 (file missing), 76 (directory missing), 70 (no permission)
  // or 75 (not a regular file: directory, FIFO, device; never blocks).
  explicit TextFileReader(const std::filesystem::path& path);
  ~TextFileReader();

  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;
  TextFileReader(TextFileReader&& other) noexcept;
  TextFileReader& operator=(TextFileReader&& other) noexcept;

  // The next line without its line end; false at the end of the file. The
  // last line may lack a line end. NUL bytes are kept as ordinary characters.
  bool ReadLine(std::string& line);

  // The next line; fails with 62 (input past end of file) at the end.
  std::string ReadRequiredLine();

 private:
  bool FillBuffer();
  void Close() noexcept;

  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte in buffer_
  std::size_t end_ = 0;    // one past the last valid byte in buffer_
};

// The file-system steps of a save, in the order they happen; writes may
// come several times.
enum class SaveStep { kCreateDraft, kWrite, kSetMode, kSync, kClose, kRename, kSyncFolder };

// For tests of faults only: called before each step of every save; an errno
// it returns makes that step fail as if the system had said so, 0 lets it
// go ahead. nullptr (the start) calls nothing.
using SaveFaultHook = int (*)(SaveStep step);
void SetSaveFaultHook(SaveFaultHook hook);

// A save's draft is named ".NAME.XXXXXX" beside NAME: a dot, the target's
// name, a dot and kDraftSuffixLength letters and digits. The target's name
// when the file name is one, else none.
inline constexpr std::size_t kDraftSuffixLength = 6;
std::optional<std::string> DraftTargetName(std::string_view file_name);

// Removes the drafts in dir that killed saves left behind: regular files
// named as a draft of a target is_ours accepts, nothing else. Returns a
// message for each draft that could not be removed (none when all went).
std::vector<std::string> RemoveStaleDrafts(const std::filesystem::path& dir,
                                           bool (*is_ours)(std::string_view target));

// How a written line ends: CR LF for the program's own files; bare LF for
// a file meant for other programs (G-code), as standard output has it.
enum class LineEnd { kCrLf, kLf };

// Writes a new version of a file. The lines go to a temporary file in the
// same directory; Commit() puts it in place of the target in one rename.
// Without Commit() (an exception, an early return) the target stays as it
// was and the temporary file is removed.
class TextFileWriter {
 public:
  // Fails at once with 75 when the target exists and is not a regular file,
  // 70 when the directory may not be written, 76 when it does not exist.
  explicit TextFileWriter(const std::filesystem::path& path, LineEnd line_end = LineEnd::kCrLf);
  ~TextFileWriter();

  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;
  TextFileWriter(TextFileWriter&& other) noexcept;
  TextFileWriter& operator=(TextFileWriter&& other) noexcept;

  // Writes the text followed by the line end (buffered). Fails with 52 once
  // the writer is committed or has failed.
  void WriteLine(std::string_view text);

  // Flushes and syncs the new content, gives it the old file's permission
  // bits (a new file gets 0666 less the umask) and replaces the target.
  // On failure (61 for a full disk) the temporary file is removed and the
  // target is left as it was.
  void Commit();

 private:
  void Flush();
  [[noreturn]] void Abandon(int err);
  void Discard() noexcept;

  int fd_ = -1;
  std::filesystem::path target_;
  std::filesystem::path temp_path_;
  bool target_existed_ = false;
  mode_t old_mode_ = 0;  // permission bits of the file being replaced
  std::string_view line_end_;
  std::string buffer_;
};

}  // namespace orvane
