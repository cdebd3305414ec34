// Case-insensitive directory search: wildcard matching, listing of matching
// regular files in a deterministic order, and look-up of a name in any case.
#include "platform/files/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "platform/failure.h"
#include "platform/files/os_error.h"

namespace orvane {

namespace {

constexpr char kAnyRun = '*';
constexpr char kAnyOne = '?';
constexpr char kHiddenMark = '.';

// ASCII only: bytes of other encodings are compared as they are.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return UpperAscii(c); });
  return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

// Listing order: upper-cased names first so that case does not scatter the
// list, then the names themselves so that the order is total.
bool ListsBefore(const std::pair<std::string, std::string>& a,
                 const std::pair<std::string, std::string>& b) {
  return a < b;  // (upper-cased name, name)
}

struct DirCloser {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// A directory that cannot be found is a missing path, not a missing file.
[[noreturn]] void FailForDirectoryErrno(int err) {
  if (err == ENOENT) {
    Fail(kErrPathNotFound);
  }
  FailForErrno(err);
}

DirHandle OpenDirectory(const std::filesystem::path& dir) {
  DirHandle handle(::opendir(dir.c_str()));
  if (!handle) {
    FailForDirectoryErrno(errno);
  }
  return handle;
}

// Calls visit(entry) for every entry of the directory but "." and "..".
template <typename Visit>
void ForEachEntry(DIR* dir, Visit visit) {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) {
        FailForDirectoryErrno(errno);
      }
      return;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") {
      continue;
    }
    visit(*entry, name);
  }
}

// Symbolic links count as what they point to; an entry that vanished or
// whose link dangles is not a file.
bool IsRegularFile(DIR* dir, const dirent& entry) {
  if (entry.d_type == DT_REG) {
    return true;
  }
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) {
    return false;
  }
  struct stat info {};
  return ::fstatat(::dirfd(dir), entry.d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool WildcardMatches(std::string_view pattern, std::string_view name) {
  // Greedy match with a single back-track point: on a mismatch, the last '*'
  // takes one more character. Linear in practice, never exponential.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;  // position of the last '*'
  std::size_t star_name = 0;                  // where that '*' began in name
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == kAnyRun) {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() &&
               (pattern[p] == kAnyOne || UpperAscii(pattern[p]) == UpperAscii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == kAnyRun) {
    ++p;
  }
  return p == pattern.size();
}

std::vector<std::string> FindFiles(std::string_view pattern, const std::filesystem::path& dir) {
  const bool want_hidden = !pattern.empty() && pattern.front() == kHiddenMark;
  DirHandle handle = OpenDirectory(dir);
  std::vector<std::pair<std::string, std::string>> found;
  ForEachEntry(handle.get(), [&](const dirent& entry, std::string_view name) {
    if (name.front() == kHiddenMark && !want_hidden) {
      return;
    }
    if (WildcardMatches(pattern, name) && IsRegularFile(handle.get(), entry)) {
      found.emplace_back(UpperAscii(name), std::string(name));
    }
  });
  std::sort(found.begin(), found.end(), ListsBefore);
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [upper, name] : found) {
    names.push_back(std::move(name));
  }
  return names;
}

std::optional<std::string> FindFileIgnoringCase(std::string_view name,
                                                const std::filesystem::path& dir) {
  DirHandle handle = OpenDirectory(dir);
  std::optional<std::pair<std::string, std::string>> best;
  bool exact = false;
  ForEachEntry(handle.get(), [&](const dirent&, std::string_view entry_name) {
    if (exact || !EqualIgnoringCase(entry_name, name)) {
      return;
    }
    exact = entry_name == name;
    std::pair<std::string, std::string> candidate(UpperAscii(entry_name), std::string(entry_name));
    if (exact || !best || ListsBefore(candidate, *best)) {
      best = std::move(candidate);
    }
  });
  if (!best) {
    return std::nullopt;
  }
  return std::move(best->second);
}

}  // namespace orvane
