// The drafts a save killed halfway leaves in the working folder (the hidden
// ".NAME.PRJ.xxxxxx" beside a project, or beside the settings file): the
// program removes its own at start, silently unless one cannot be removed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Whether a draft's target is a file the program saves in its folder: a
// project file or the settings file, in any case.
bool IsOwnDraftTarget(std::string_view target);

// Removes the working folder's own stale drafts; a message for each that stays.
std::vector<std::string> RemoveOwnStaleDrafts();

}  // namespace orvane
