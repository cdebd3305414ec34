// Access to the form's table, checked so nothing reads past it.
#include "design/editor_layout.h"

#include "platform/failure.h"

namespace orvane {

// Turns field and column numbers, counted from 1, into entries of the layout tables, and derives
// the cursor columns and typing bounds from them.
const HeaderFieldLayout& HeaderField(int field) {
  if (field < 1 || field > kHeaderFieldCount) Fail(kErrSubscriptOutOfRange);
  return kHeaderFields[static_cast<std::size_t>(field - 1)];
}

const TableColumnLayout& TableColumn(int column) {
  if (column < 1 || column > kTableColumnCount) Fail(kErrSubscriptOutOfRange);
  return kTableColumns[static_cast<std::size_t>(column - 1)];
}

int FieldAfter(int field) { return field >= kHeaderFieldCount ? 1 : field + 1; }

int FieldBefore(int field) { return field <= 1 ? kHeaderFieldCount : field - 1; }

// Part Length starts at column 1 and its label has 13 characters, trailing blank included, so its
// value begins at column 14.
int ValueColumn(const HeaderFieldLayout& field) {
  return field.label_column + static_cast<int>(field.label.size());
}

// The last field must be tested first, since HeaderField fails for a number past it.
int HeaderNextStart(int field) {
  return field < kHeaderFieldCount ? HeaderField(field + 1).label_column : 0;
}

int TableNextStart(int column) {
  return column < kTableColumnCount ? TableColumn(column + 1).start : 0;
}

}  // namespace orvane
