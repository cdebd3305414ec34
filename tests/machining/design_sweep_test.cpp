// Random designs through the whole run on the simulated lathe: lands,
// slants and arcs of every type, with arc radii from a little over the half
// chord up to several hundred inches, each checked by the design rules and
// then machined and judged as verify judges it. Every design that passes
// the rules is either cut within the tolerances or refused with a line
// saying why: never cut wrong. The seed is fixed, so a failure repeats.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/verify_run.h"
#include "design/design_check.h"
#include "frame/records.h"
#include "machining/run_sequence.h"
#include "machining/tool_path.h"
#include "support/sample_settings.h"

namespace orvane {
namespace {

constexpr unsigned kSeed = 20261224;
constexpr int kDesignsToCut = 40;
constexpr int kMostAttempts = 400;
constexpr double kLargestRadius = 600;
constexpr double kLowestX = 0.25;
constexpr double kStockAllowance = 0.125;

struct Profile {
  double part_radius = 1;
  std::vector<Segment> segments;
  double z = 0;
  double x = 0;
};

void Add(Profile& p, int type, double z1, double x1, double radius = 0) {
  p.segments.push_back(Segment{static_cast<std::int16_t>(type), p.z, p.x, z1, x1, radius, ""});
  p.z = z1;
  p.x = x1;
}

// How far an arc of radius r bulges from a chord of length c.
double Bulge(double r, double c) { return r - std::sqrt(r * r - c * c / 4); }

// One more piece after the profile's end; false when the one drawn would
// leave the part (it is then not added, and another is drawn).
bool AddPiece(Profile& p, std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  const double length = 0.2 + 1.3 * unit(random);
  const int type = static_cast<int>(random() % 9) + kHorizontal;  // 1..9
  const double z1 = p.z + length;
  if (type == kHorizontal) {
    Add(p, kHorizontal, z1, p.x);
    return true;
  }
  // Slants and rising or falling arcs change X by up to a quarter of their length.
  const double change = (0.05 + 0.2 * unit(random)) * length;
  const bool falls = type == kDownSlant || type == kConcaveDown || type == kConvexDown;
  const bool rises = type == kUpSlant || type == kConcaveUp || type == kConvexUp;
  const double x1 = falls ? p.x - change : rises ? p.x + change : p.x;
  if (x1 < kLowestX || x1 > p.part_radius) return false;
  if (type == kDownSlant || type == kUpSlant) {
    Add(p, type, z1, x1);
    return true;
  }
  const double chord = std::hypot(length, x1 - p.x);
  // Radii spread evenly on a log scale, from just over the half chord.
  const double smallest = chord / 2 * 1.05;
  const double radius =
      std::exp(std::log(smallest) + (std::log(kLargestRadius) - std::log(smallest)) * unit(random));
  const double bulge = Bulge(radius, chord);
  const bool convex = type >= kConvexDown;
  if (convex && std::max(p.x, x1) + bulge > p.part_radius) return false;
  if (!convex && std::min(p.x, x1) - bulge < kLowestX) return false;
  Add(p, type, z1, x1, radius);
  return true;
}

Profile RandomProfile(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0, 1);
  Profile p;
  p.part_radius = 0.6 + 0.8 * unit(random);
  p.x = p.part_radius;
  Add(p, kDownSlant, 0.1, p.part_radius - 0.05 - 0.2 * unit(random));
  const int pieces = 2 + static_cast<int>(random() % 4);
  for (int added = 0, tries = 0; added < pieces && tries < 50; ++tries) {
    if (AddPiece(p, random)) ++added;
  }
  if (p.x < p.part_radius) Add(p, kUpSlant, p.z + 0.2, p.part_radius);
  Add(p, kHorizontal, p.z + 0.2, p.part_radius);
  return p;
}

std::string Described(const Profile& p) {
  std::ostringstream text;
  text.precision(17);
  text << "part radius " << p.part_radius << "\n";
  for (const Segment& s : p.segments) {
    text << s.type << " (" << s.z0 << ", " << s.x0 << ") -> (" << s.z1 << ", " << s.x1 << ") r "
         << s.radius << "\n";
  }
  return text.str();
}

TEST(DesignSweepTest, EveryDesignTheRulesAcceptIsCutWithinTheTolerancesOrRefused) {
  std::mt19937 random(kSeed);
  int cut = 0;
  int refused = 0;
  int large_arcs = 0;
  for (int attempt = 0; attempt < kMostAttempts && cut < kDesignsToCut; ++attempt) {
    const Profile profile = RandomProfile(random);
    if (profile.segments.size() > static_cast<std::size_t>(kMaxSegments)) continue;
    VerifyRig rig(LatheOptions{}, kDefaultMaxMachineSeconds);
    Program& program = rig.program;
    testing::FillSampleSettings(program, attempt % 2 == 0 ? 0.05 : 0.1);
    ProjectHeader& h = program.header;
    h.part_length = profile.z;
    h.part_diameter = 2 * profile.part_radius;
    h.part_radius = profile.part_radius;
    h.stock_diameter = 2 * (profile.part_radius + kStockAllowance);
    h.stock_radius = profile.part_radius + kStockAllowance;
    h.segment_count = static_cast<std::int16_t>(profile.segments.size());
    for (std::size_t k = 0; k < profile.segments.size(); ++k) {
      SegmentAt(program.segments, static_cast<int>(k) + 1) = profile.segments[k];
    }
    if (CheckDesign(program) != 0) continue;
    // A design the run refuses says why in one line; it is not cut.
    std::optional<std::string> refusal = ProfileRefusal(program);
    if (!refusal) refusal = AnalyseToolPath(program);
    if (refusal) {
      EXPECT_EQ(refusal->rfind("Cannot cut: ", 0), 0u) << *refusal;
      ++refused;
      continue;
    }
    const VerifyResult result = VerifyProject(rig);
    ASSERT_TRUE(result.cut) << Described(profile);
    ++cut;
    for (const Segment& s : profile.segments) large_arcs += s.type >= kConcaveDown && s.radius > 50;
    EXPECT_TRUE(result.report.within_tolerance) << ReportText(result.report) << Described(profile);
  }
  EXPECT_EQ(cut, kDesignsToCut) << refused << " refused";
  EXPECT_GT(large_arcs, 0) << "the sweep must cut arcs of large radius";
}

}  // namespace
}  // namespace orvane
