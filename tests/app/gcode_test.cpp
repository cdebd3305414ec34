// Tests of the gcode command: the program it writes is read back by a small
// reader that knows only the words the export may write, and its moves cut
// a simulated bar to the design within verify's tolerances; a refused
// design writes nothing; the dialects differ only where they must.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/gcode_run.h"
#include "app/options.h"
#include "machining/machine_log.h"
#include "machining/verification.h"
#include "model/derived_values.h"
#include "platform/sim/stock_model.h"
#include "support/temporary_folder.h"

namespace orvane {
namespace {

const std::filesystem::path kSource = ORVANE_SOURCE_DIR;
const std::filesystem::path kSamples = kSource / "examples";
const std::filesystem::path kSampleSettings = kSamples / "orvn.def";

// A G-code program as the reader understood it.
struct GcodeMove {
  bool rapid = false;
  std::optional<double> x, z, f;
};
struct ReadGcode {
  std::string error;  // the first line the reader does not accept; empty when all are
  std::string modes;  // the header line of modal words
  std::vector<GcodeMove> moves;
  std::vector<std::string> comments;
  bool ended = false;  // M2 was the last line
};

// Accepts comments, one modes line before any move, G0/G1 with X, Z and
// F words of 4 decimals, and M2 last; anything else is an error.
ReadGcode Read(const std::vector<std::string>& lines) {
  static const std::regex kComment(R"(\([^()]*\))");
  static const std::regex kModes(R"(G20 G90 G18( G8)?)");
  static const std::regex kWord(R"(([XZF])(-?[0-9]+\.[0-9]{4}))");
  ReadGcode read;
  for (const std::string& line : lines) {
    const auto fail = [&] {
      if (read.error.empty()) read.error = line;
    };
    if (read.ended) fail();
    if (std::regex_match(line, kComment)) {
      read.comments.push_back(line.substr(1, line.size() - 2));
    } else if (std::regex_match(line, kModes)) {
      if (!read.modes.empty() || !read.moves.empty()) fail();
      read.modes = line;
    } else if (line == "M2") {
      read.ended = true;
    } else if (line.rfind("G0 ", 0) == 0 || line.rfind("G1 ", 0) == 0) {
      if (read.modes.empty()) fail();
      GcodeMove move;
      move.rapid = line[1] == '0';
      std::istringstream words(line.substr(3));
      for (std::string word; words >> word;) {
        std::smatch parts;
        if (!std::regex_match(word, parts, kWord)) {
          fail();
          continue;
        }
        const double value = std::stod(parts[2]);
        std::optional<double>& slot =
            parts[1] == "X" ? move.x : (parts[1] == "Z" ? move.z : move.f);
        if (slot) fail();
        slot = value;
      }
      if (move.rapid && move.f) fail();
      if (!move.x && !move.z) fail();
      read.moves.push_back(move);
    } else {
      fail();
    }
  }
  if (!read.ended && read.error.empty()) read.error = "(no M2 at the end)";
  return read;
}

// The run of a project exported as the command does it, on the rig it ran on.
struct Exported {
  std::unique_ptr<VerifyRig> rig;
  GcodeExport gcode;
  std::string machine_log;  // the driver's own record of the run
};

// What a test changes in a sample before its run.
struct Changes {
  std::string title;               // none when empty
  std::optional<double> z_offset;  // inches from the machine's Z zero
};

Exported ExportProject(const std::filesystem::path& project, GcodeDialect dialect,
                       const Changes& changes = {}) {
  Options options;
  options.argument_text = project.string();
  options.settings_file = kSampleSettings.string();
  options.start_folder = std::filesystem::current_path().string();
  const RigFiles files = RigFilesOf(options);
  Exported out;
  if (!EnterProjectFolder(files)) return out;
  out.rig = std::make_unique<VerifyRig>(LatheOptions{}, kDefaultMaxMachineSeconds);
  if (!LoadRig(options, files, *out.rig)) return out;
  if (!changes.title.empty()) out.rig->program.header.title = changes.title;
  if (changes.z_offset) out.rig->program.header.z_offset = *changes.z_offset;
  std::ostringstream log_text;
  MachineLog log(log_text, out.rig->clock);
  VerifyRig& rig = *out.rig;
  log.positions = [&rig] {
    const SimulatedCard* card = rig.machine.card();
    if (card == nullptr) return std::string();
    return std::to_string(card->PositionSteps(SimAxis::kX)) + ",0," +
           std::to_string(card->PositionSteps(SimAxis::kZ));
  };
  out.rig->program.driver.log = &log;
  out.gcode = ExportGcode(*out.rig, dialect);
  out.rig->program.driver.log = nullptr;
  out.machine_log = log_text.str();
  return out;
}

// The G-code's moves cutting a fresh bar where the run mounts it: part Z
// back to machine Z. The first move homes X only, so cutting starts once
// both axes are known.
std::vector<SurfacePoint> CutFromGcode(const ProjectHeader& header, const ReadGcode& read) {
  StockModel stock;
  MountStock(header, stock);
  std::optional<double> x, z;
  for (const GcodeMove& move : read.moves) {
    if (move.x) x = *move.x;
    if (move.z) z = *move.z + PartStartZ(header);
    if (x && z) stock.Cut(*x, *z);
  }
  return CutSurface(header, stock);
}

// Inches per minute of a delay, as the export is to write it.
double FeedOfDelay(const SystemParameters& p, std::uint16_t delay) {
  constexpr double kSecondsPerMinute = 60;
  return kTimerTicksPerSecond / delay * kSecondsPerMinute /
         (p.steps_per_revolution * p.screw_pitch);
}

// A sample as designed (every one has its start face at the machine's Z
// zero), and moved along Z, which the part coordinates must not show.
constexpr double kMovedZOffset = -0.375;

class GcodeSampleTest : public ::testing::TestWithParam<std::tuple<const char*, double>> {};

TEST_P(GcodeSampleTest, EveryMoveOfTheRunIsWrittenAndTheMovesCutTheDesign) {
  testing::TemporaryFolder folder;
  const auto [sample, z_offset] = GetParam();
  Exported exported =
      ExportProject(kSource / sample, GcodeDialect::kLinuxCnc, Changes{{}, z_offset});
  ASSERT_TRUE(exported.rig);
  ASSERT_TRUE(exported.gcode.written);
  const ReadGcode read = Read(exported.gcode.lines);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.modes, "G20 G90 G18 G8");
  const Program& program = exported.rig->program;
  // Each driver move is one line: a homing drives X, then Z.
  EXPECT_EQ(read.moves.size(), exported.gcode.result.moves);

  // Feeds are the run's three speeds, written only when they change.
  const SystemParameters& p = program.parameters;
  const DerivedValues& d = program.derived;
  const std::vector<double> speeds = {FeedOfDelay(p, d.rapid_delay),
                                      FeedOfDelay(p, d.roughing_delay),
                                      FeedOfDelay(p, d.finishing_delay)};
  std::optional<double> feed;
  for (const GcodeMove& move : read.moves) {
    if (move.rapid) {
      EXPECT_TRUE(move.x.has_value() != move.z.has_value());
      continue;
    }
    ASSERT_TRUE(move.x && move.z);
    if (!feed) {
      ASSERT_TRUE(move.f) << "the first feed move names no feed";
    }
    if (!move.f) continue;
    EXPECT_NE(move.f, feed) << "an F word that changes nothing";
    feed = move.f;
    EXPECT_TRUE(std::any_of(speeds.begin(), speeds.end(), [&](double s) {
      return std::fabs(s - *move.f) < 0.0001;
    })) << *move.f;
  }

  // Each move ends where the machine log says the motors ended, in part
  // coordinates: within half a step, which the log's whole steps round to,
  // and the export's four decimals.
  const double steps_per_inch = p.steps_per_revolution * p.screw_pitch;
  const double within = 0.5 / steps_per_inch + 0.00005;
  std::istringstream log_lines(exported.machine_log);
  static const std::regex kMoveLine(R"( move .* position=(-?[0-9]+),-?[0-9]+,(-?[0-9]+))");
  std::optional<double> x, z;
  std::size_t compared = 0;
  for (std::string line; std::getline(log_lines, line);) {
    std::smatch parts;
    if (!std::regex_search(line, parts, kMoveLine)) continue;
    ASSERT_LT(compared, read.moves.size());
    const GcodeMove& move = read.moves[compared++];
    if (move.x) x = *move.x;
    if (move.z) z = *move.z;
    if (!x || !z) continue;  // the first homing names X only
    EXPECT_NEAR(*x, std::stod(parts[1]) / steps_per_inch, within) << "move " << compared;
    EXPECT_NEAR(*z, std::stod(parts[2]) / steps_per_inch - PartStartZ(program.header), within)
        << "move " << compared;
  }
  EXPECT_EQ(compared, read.moves.size());

  // The program ends at home, in part coordinates.
  ASSERT_GE(read.moves.size(), 2u);
  EXPECT_NEAR(*read.moves[read.moves.size() - 2].x, p.x_axis_home_position, 1e-4);
  EXPECT_NEAR(*read.moves.back().z, p.z_axis_home_position - PartStartZ(program.header), 1e-4);

  // The moves, not the step-rounded positions, cut the part within the
  // tolerances verify holds the run to.
  const VerificationReport report =
      VerifyProfile(program.header, program.segments, CutFromGcode(program.header, read));
  EXPECT_TRUE(report.within_tolerance) << "gouge " << report.gouge << " at " << report.gouge_z
                                       << ", left " << report.left << " at " << report.left_z;

  // The header says what the part is.
  const std::string comments = [&] {
    std::string all;
    for (const std::string& c : read.comments) all += c + "\n";
    return all;
  }();
  EXPECT_NE(comments.find(program.header.title), std::string::npos);
  EXPECT_NE(comments.find(program.header.designers_name), std::string::npos);
  // The phases in the run's words, also two announced before one move.
  EXPECT_NE(comments.find("Truing the stock\nTruing cuts level # 1  of"), std::string::npos)
      << comments;
  EXPECT_NE(comments.find("finish cut pass #1"), std::string::npos);
  EXPECT_NE(comments.find("finish cut pass #2"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, GcodeSampleTest,
    ::testing::Combine(::testing::Values("examples/SHAFT.PRJ", "examples/TAPER.PRJ",
                                         "examples/KNOB.PRJ", "tests/verify/STEPS.PRJ",
                                         "tests/verify/CONE.PRJ", "tests/verify/ARCS.PRJ"),
                       ::testing::Values(0.0, kMovedZOffset)),
    [](const auto& info) {
      const std::string path = std::get<0>(info.param);
      const std::string file = path.substr(path.rfind('/') + 1);
      return file.substr(0, file.find('.')) +
             (std::get<1>(info.param) == 0 ? "_designed" : "_moved");
    });

TEST(GcodeTest, TheDialectsDifferInTheRadiusModeAndGrblsLineLength) {
  testing::TemporaryFolder folder;
  // Parentheses in a title would end its comment early; a long one does
  // not fit GRBL's line.
  const std::string title = "Knob (long title) " + std::string(100, 'k');
  Exported linuxcnc =
      ExportProject(kSamples / "KNOB.PRJ", GcodeDialect::kLinuxCnc, Changes{title, {}});
  Exported grbl = ExportProject(kSamples / "KNOB.PRJ", GcodeDialect::kGrbl, Changes{title, {}});
  ASSERT_TRUE(linuxcnc.gcode.written && grbl.gcode.written);
  const ReadGcode a = Read(linuxcnc.gcode.lines);
  const ReadGcode b = Read(grbl.gcode.lines);
  ASSERT_EQ(a.error, "");
  ASSERT_EQ(b.error, "");
  EXPECT_EQ(a.modes, "G20 G90 G18 G8");
  EXPECT_EQ(b.modes, "G20 G90 G18");
  for (const std::string& line : grbl.gcode.lines) EXPECT_LE(line.size(), kGrblMaxLineLength);
  EXPECT_GT(linuxcnc.gcode.lines.front().size(), kGrblMaxLineLength);
  // The same moves in both.
  const auto moves = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
      if (line.front() == 'G' && line.rfind("G20", 0) != 0) out.push_back(line);
    }
    return out;
  };
  EXPECT_EQ(moves(linuxcnc.gcode.lines), moves(grbl.gcode.lines));
}

// The command itself: its status, its output file, its words on standard
// output and standard error.
struct CommandRun {
  int status = 0;
  std::string output;
  std::string error;
};

CommandRun RunCommand(const std::filesystem::path& project, const std::filesystem::path& output) {
  Options options;
  options.gcode = true;
  options.argument_text = project.string();
  options.settings_file = kSampleSettings.string();
  options.output_file = output.string();
  options.start_folder = std::filesystem::current_path().string();
  std::ostringstream output_text, error;
  std::streambuf* saved_output = std::cout.rdbuf(output_text.rdbuf());
  std::streambuf* saved_error = std::cerr.rdbuf(error.rdbuf());
  CommandRun run;
  run.status = RunGcode(options);
  std::cout.rdbuf(saved_output);
  std::cerr.rdbuf(saved_error);
  run.output = output_text.str();
  run.error = error.str();
  return run;
}

TEST(GcodeTest, ARefusedDesignWritesNothingAndLeavesTheOutputAsItWas) {
  for (const bool existing : {false, true}) {
    testing::TemporaryFolder folder;
    const std::filesystem::path output = folder.path() / "thin.ngc";
    const std::string before = "(an earlier program)\nM2\n";
    if (existing) folder.Write("thin.ngc", before);
    const CommandRun run = RunCommand(kSource / "tests/verify/THIN.PRJ", output);
    EXPECT_EQ(run.status, kGcodeRefused);
    EXPECT_NE(run.error.find("Stock radius is less than part radius"), std::string::npos)
        << run.error;
    EXPECT_EQ(std::filesystem::exists(output), existing);
    if (existing) {
      EXPECT_EQ(folder.Read("thin.ngc"), before);
    }
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              existing ? 1 : 0);
  }
}

TEST(GcodeTest, TheCommandWritesTheFileAndSaysWhenItCannotRun) {
  testing::TemporaryFolder folder;
  const std::filesystem::path output = folder.path() / "shaft.ngc";
  folder.Write("shaft.ngc", "old");
  const CommandRun written = RunCommand(kSamples / "SHAFT.PRJ", output);
  EXPECT_EQ(written.status, kGcodeWritten) << written.error;
  const std::string file = folder.Read("shaft.ngc");
  std::vector<std::string> lines;
  std::istringstream text(file);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  EXPECT_EQ(Read(lines).error, "");
  // Lines end in LF alone, in the file as on standard output: the same bytes.
  EXPECT_EQ(file.find('\r'), std::string::npos);
  const CommandRun printed = RunCommand(kSamples / "SHAFT.PRJ", "");
  EXPECT_EQ(printed.status, kGcodeWritten) << printed.error;
  EXPECT_EQ(printed.output, file);

  const CommandRun missing = RunCommand(folder.path() / "NONE.PRJ", folder.path() / "none.ngc");
  EXPECT_EQ(missing.status, kGcodeCannotRun);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "none.ngc"));
}

TEST(GcodeTest, NumbersHaveFourDecimalsAndNoExponent) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0.0000"},
      {1.5, "1.5000"},
      {-0.5, "-0.5000"},
      {0.03125, "0.0312"},
      {-0.00004, "0.0000"},
      {1e-9, "0.0000"},
      {123456789.0, "123456789.0000"},
      {17.99640071985603, "17.9964"},
  };
  for (const auto& c : cases) EXPECT_EQ(GcodeNumber(c.value), c.text) << c.value;
}

TEST(GcodeTest, TheCommandLineTakesItsOptionsOnlyWithGcode) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;  // empty: accepted
  } cases[] = {
      {{"gcode", "KNOB.PRJ", "--output", "k.ngc", "--dialect", "grbl", "--settings", "o.def"}, ""},
      {{"gcode", "KNOB.PRJ"}, ""},
      {{"gcode"}, "gcode needs a PROJECT file"},
      {{"gcode", "KNOB.PRJ", "--dialect", "other"}, "--dialect needs linuxcnc or grbl"},
      {{"gcode", "KNOB.PRJ", "--output"}, "--output needs a file"},
      {{"gcode", "KNOB.PRJ", "--picture", "k.png"}, "--picture and --report belong to verify"},
      {{"gcode", "KNOB.PRJ", "--machine", "ports"}, "gcode runs on the simulated lathe only"},
      {{"gcode", "KNOB.PRJ", "--keys", "k"}, "gcode takes no front-end, --keys or --screens"},
      {{"KNOB", "--output", "k.ngc"}, "--output belongs to gcode and import"},
      {{"verify", "KNOB.PRJ", "--dialect", "grbl"}, "--dialect belongs to gcode"},
  };
  for (const auto& c : cases) {
    const OptionsResult parsed = ParseOptions(c.arguments);
    EXPECT_EQ(parsed.error, c.error) << c.arguments.front();
    EXPECT_EQ(parsed.options.has_value(), c.error.empty());
  }
  const OptionsResult parsed = ParseOptions({"gcode", "KNOB.PRJ", "--dialect", "grbl"});
  ASSERT_TRUE(parsed.options);
  EXPECT_TRUE(parsed.options->gcode);
  EXPECT_FALSE(parsed.options->verify);
  EXPECT_EQ(parsed.options->argument_text, "KNOB.PRJ");
  EXPECT_EQ(parsed.options->gcode_dialect, GcodeDialect::kGrbl);
  EXPECT_EQ(ParseOptions({"gcode", "KNOB.PRJ"}).options->gcode_dialect, GcodeDialect::kLinuxCnc);
}

}  // namespace
}  // namespace orvane
