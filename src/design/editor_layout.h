// The segment editor's form, as one built-in table: the eight project header
// fields (row, label column, label and the value each one shows) and the
// eight columns of the segment table (start column and what each cell
// shows). The editor takes the number of fields and columns from here, and
// every bound of typing follows from the starts: one blank column always
// stays free before the next field or column.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/records.h"

namespace orvane {

// What a header field holds: a text, or a number whose half (a radius) may
// follow it.
struct HeaderFieldLayout {
  int row;
  int label_column;
  std::string_view label;
  std::string ProjectHeader::*text = nullptr;  // a text field
  double ProjectHeader::*number = nullptr;     // a number field
  double ProjectHeader::*half = nullptr;       // set to half the number as it is entered
};

inline constexpr std::array<HeaderFieldLayout, 8> kHeaderFields{{
    {1, 1, "Project Title: ", &ProjectHeader::title},
    {1, 60, "DATE: ", &ProjectHeader::date},
    {2, 1, "Designer's Name: ", &ProjectHeader::designers_name},
    {2, 60, "Revision: ", &ProjectHeader::revision},
    {3, 1, "Part Length: ", nullptr, &ProjectHeader::part_length},
    {3, 40, "Part Diameter: ", nullptr, &ProjectHeader::part_diameter, &ProjectHeader::part_radius},
    {4, 1, "Z-Offset: ", nullptr, &ProjectHeader::z_offset},
    {4, 40, "Stock Diameter: ", nullptr, &ProjectHeader::stock_diameter,
     &ProjectHeader::stock_radius},
}};
inline constexpr int kHeaderFieldCount = static_cast<int>(kHeaderFields.size());

enum class CellKind { kSegmentNumber, kType, kReal, kText };

struct TableColumnLayout {
  int start;
  CellKind kind;
  double Segment::*real = nullptr;  // the value of a kReal column
};

inline constexpr std::array<TableColumnLayout, 8> kTableColumns{{
    {1, CellKind::kSegmentNumber},
    {8, CellKind::kType},
    {13, CellKind::kReal, &Segment::z0},
    {21, CellKind::kReal, &Segment::x0},
    {32, CellKind::kReal, &Segment::z1},
    {40, CellKind::kReal, &Segment::x1},
    {49, CellKind::kReal, &Segment::radius},
    {58, CellKind::kText},
}};
inline constexpr int kTableColumnCount = static_cast<int>(kTableColumns.size());
inline constexpr int kFirstEditableColumn = 2;  // the segment number is not typed over
inline constexpr int kRadiusColumn = 7;         // where the minimum-radius hint shows

// The masks the form shows numbers in.
inline constexpr std::string_view kValueMask = "##.###";
inline constexpr std::string_view kTypeMask = "#";

// Field 1..count and column 1..count; anything else fails with code 9.
const HeaderFieldLayout& HeaderField(int field);
const TableColumnLayout& TableColumn(int column);

// The fields in their order, round from the last to the first.
int FieldAfter(int field);
int FieldBefore(int field);

// Where a field's value begins: right after its label.
int ValueColumn(const HeaderFieldLayout& field);

// The start of the field or column after this one, 0 after the last one:
// typing stops one column before it.
int HeaderNextStart(int field);
int TableNextStart(int column);

}  // namespace orvane
