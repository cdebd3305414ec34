// `orvane import DRAWING.dxf`: a project made from the half profile of a
// turned part in a DXF drawing, so a part drawn elsewhere need not be typed
// into the segment editor. The project is checked by the design rules as
// soon as it is made and written only when it passes (or when forced).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "model/records.h"

namespace orvane {

inline constexpr int kImportWritten = 0;
inline constexpr int kImportRefused = 1;  // no usable profile, or the design check failed
inline constexpr int kImportCannotRun = 2;
// Stock a little fatter than the part when --stock is not given.
inline constexpr double kDefaultStockAllowanceInches = 0.125;

// What the import is asked for, apart from the drawing itself.
struct ImportRequest {
  std::optional<ImportUnits> units;             // --units; else the drawing's $INSUNITS
  std::optional<double> stock_diameter_inches;  // --stock
  std::string layer;                            // --layer; empty: every layer
  double axis_y = 0;                            // --axis-y, in the drawing's units
  std::optional<double> z_offset;               // --z-offset; else the settings' default
  std::string title;                            // --title, else the drawing's file name
  std::string date;                             // today, as the clock writes it
};

struct ImportResult {
  bool made = false;               // program's header and segments hold the part
  bool unreadable = false;         // not made because the file is no drawing at all
  std::string error;               // when not made: why
  std::vector<std::string> notes;  // what the import left out, assumed or mended
  int failure_code = 0;            // the file could not be read at all (error: in words)
};

// Fills program.header and the segments 1..n from the drawing at path, as
// the request says; the rest of program is left as it was (its parameters
// give the default Z offset). Every figure is as the project file will
// give it back, so a check of program is the check of the file.
ImportResult ImportDrawing(const std::string& path, const ImportRequest& request, Program& program);

// The project file name an import writes: --output, else the drawing's own
// name, normalised as every project name is.
std::string ImportProjectName(const std::string& drawing_path, const std::string& output_name);

// Reads the drawing (relative to where the program was started), writes the
// project in the working folder and prints the design check's lines. The
// status is kImportWritten, kImportRefused or kImportCannotRun.
int RunImport(const Options& options);

}  // namespace orvane
