// Directory search with DOS-like wildcards. Names are compared without regard
// to ASCII case, because operators type file names in any case while Linux
// file systems tell capitals from small letters.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Whether name matches pattern, ignoring ASCII case: '*' matches any run of
// characters (also none), '?' exactly one character, anything else itself.
bool WildcardMatches(std::string_view pattern, std::string_view name);

// The names (not paths) of the regular files in dir that match pattern, in
// listing order: by the upper-cased names, then by the names themselves.
// Names starting with '.' are listed only when the pattern starts with '.'.
// Fails with 76 when dir does not exist, else as the OS error says.
std::vector<std::string> FindFiles(std::string_view pattern,
                                   const std::filesystem::path& dir = ".");

// The name of the entry of dir that equals name ignoring case: the exact
// spelling when it exists, otherwise the first such entry in listing order.
std::optional<std::string> FindFileIgnoringCase(std::string_view name,
                                                const std::filesystem::path& dir = ".");

}  // namespace orvane
