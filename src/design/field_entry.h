// Field entry: how every value of the segment editor is typed. The operator
// types over the value shown; accepted characters are echoed at the cursor
// and kept in the entry buffer as typed, the cursor stops one column before
// the next field, and the entry ends on Enter, Esc, Page Up or Page Down. Up
// and Down move to the previous or next field or cell without ending it.
// The table variant also keeps the status line (row 25) up to date. Neither
// stores anything into the project: the editor acts on the result.
#pragma once

#include <string>
#include <string_view>

#include "model/records.h"

namespace orvane {

enum class EntryResult {
  kText,      // Enter: the buffer (possibly empty) is the entry
  kEscape,    // leave the editor
  kToHeader,  // Page Up
  kToTable,   // Page Down
};

inline constexpr std::string_view kAllowedCharacters = " ABCDEFGHIJKLMNOPQRSTUVWXYZ.-/+1234567890";
inline constexpr std::string_view kMinimumRadiusHint =
    "Minimum radius possible with indicated endpoints is : ";
inline constexpr int kBlankStatusWidth = 69;

// Called with the cursor at the start of the current cell of
// program.editor (segment and column); Up and Down change them.
EntryResult EnterTableCell(Program& program, std::string& buffer);

// Called with the cursor at the first value column of program.editor.field;
// Up and Down change the field.
EntryResult EnterHeaderField(Program& program, std::string& buffer);

}  // namespace orvane
