// The verification report of a run on the simulated lathe: how far the cut
// stock lies inside the designed profile (a gouge) and how much material it
// leaves outside it, each measured normal to the profile, so that a steep
// wall is not judged by a radial distance that exaggerates it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/records.h"
#include "platform/sim/stock_model.h"

namespace orvane {

// What the step rounding and the arc chords (within 0.0001 in of their
// arcs) may leave, everywhere on the profile.
inline constexpr double kGougeTolerance = 0.0005;
inline constexpr double kLeftTolerance = 0.001;

// A point of the cut stock's surface in the part's coordinates: Z from the
// start face, X a radius.
struct SurfacePoint {
  double z = 0;
  double x = 0;
};

// An arc too long for the point table at its true step, cut in even chords
// that lie this far from it: allowed on that segment only, and named.
struct CoarseArc {
  int segment = 0;
  double sagitta = 0;
};

struct VerificationReport {
  double gouge = 0;  // deepest cut inside the profile; 0 when none
  double gouge_z = 0;
  double left = 0;  // most material outside the profile; 0 when none
  double left_z = 0;
  bool within_tolerance = true;
  std::size_t points = 0;  // surface points judged
  std::vector<CoarseArc> coarse_arcs;
};

// Where a run mounts the bar: the part's start face at machine Z |Z offset|,
// where the run's "locate to z offset" puts tool Z 0.
double PartStartZ(const ProjectHeader& header);

// A fresh bar of the project's stock radius along the part's length.
void MountStock(const ProjectHeader& header, StockModel& stock);

// Whether the stock was ever mounted (a run has begun on it).
inline bool StockMounted(const StockModel& stock) { return stock.SampleCount() > 0; }

// The stock's samples that lie over the part (0 <= Z <= part length), in
// part coordinates; part_start_z is the machine Z of the part's start face.
std::vector<SurfacePoint> StockOverPart(const StockModel& stock, double part_start_z,
                                        double part_length);

// One judged surface point: its signed normal distance from the profile
// (material left above it positive, a gouge below it negative) and what its
// nearest segment allows beyond the tolerances (a coarse arc's sagitta).
struct PointDeviation {
  double z = 0;
  double deviation = 0;
  double allowance = 0;
};

// The deviation of every surface point that has a segment to be judged
// against, in the surface's order; VerifyProfile judges these.
std::vector<PointDeviation> ProfileDeviations(const ProjectHeader& header,
                                              const SegmentTable& segments,
                                              const std::vector<SurfacePoint>& surface);

// Judges every point against the project's segments. A point counts as
// inside where it lies below the profile at its Z. A point on an end face
// (within half a stock sample of Z 0 or the part length) above the profile
// is the bar beyond the part, whose face the run puts on a step of its own,
// and counts as on the profile. Each point is allowed the tolerances, and
// where its nearest segment is a coarse arc also that arc's chord sagitta.
VerificationReport VerifyProfile(const ProjectHeader& header, const SegmentTable& segments,
                                 const std::vector<SurfacePoint>& surface);

// The mounted stock over the project's part, as a run mounted it.
std::vector<SurfacePoint> CutSurface(const ProjectHeader& header, const StockModel& stock);

// The report as lines for the operator: the gouge and the material left,
// each with its Z, in inches, a line per coarse arc, and the verdict, which
// follows from the lines above it.
std::string ReportText(const VerificationReport& report);

// The report in one line of the run's message area.
std::string ReportLine(const VerificationReport& report);

// A machine time as h:mm:ss, rounded to the whole second.
std::string MachineTimeText(double seconds);

// How long a run took and how many moves it made: "time 0:11:24, 312 moves".
std::string RunTimeText(double seconds, std::uint64_t moves);

}  // namespace orvane
