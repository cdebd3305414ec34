// Removing the program's own stale drafts from the working folder.
#include "app/stale_drafts.h"

#include "model/settings_file.h"
#include "platform/files/text_file.h"
#include "platform/text/upper_case.h"
#include "storage/project_file.h"

namespace orvane {

bool IsOwnDraftTarget(std::string_view target) {
  return IsProjectFileName(target) || UpperCase(target) == UpperCase(kSettingsFileName);
}

std::vector<std::string> RemoveOwnStaleDrafts() { return RemoveStaleDrafts(".", IsOwnDraftTarget); }

}  // namespace orvane
