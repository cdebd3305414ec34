// The stock on the simulated lathe as a solid of revolution: its radius at
// evenly spaced Z samples, in machine inches (X motor = radius, Z motor = Z).
// The tool tip is taken as a point; every cut lowers the radius wherever the
// path from the tool's last position to its new one passes below it.
// Outline gives the bar, binned, to another thread while the tool cuts.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace orvane {

// Half a step of the finest screw the program drives: the stock is never
// coarser than what a step can cut.
inline constexpr double kStockSampleInches = 0.0005;
// Entries of an outline at most: enough for a picture, few enough to copy
// at display rate.
inline constexpr std::size_t kStockOutlineBins = 1024;

// The bar as Outline gives it.
struct StockOutline {
  bool mounted = false;  // a Reset laid out at least one sample
  double start_z = 0;    // the bar's ends, start_z <= end_z
  double end_z = 0;
  double full_radius = 0;  // the radius the bar was laid out at
  double bin_inches = 0;   // the Z length each entry of radius stands for
  // Entry k: the smallest radius of the samples from start_z + k * bin_inches
  // (inclusive) to start_z + (k + 1) * bin_inches (exclusive).
  std::vector<float> radius;
};

class StockModel {
 public:
  // A bar from z_start to z_end (either order) at stock_radius; the tool's
  // path starts afresh.
  void Reset(double z_start, double z_end, double stock_radius,
             double sample_inches = kStockSampleInches);

  // The tool tip is now at (tool_x, tool_z): cuts along the straight line
  // from its last position, or at this point alone after a Reset.
  void Cut(double tool_x, double tool_z);

  std::size_t SampleCount() const { return radii_.size(); }
  double SampleZ(std::size_t i) const;
  double SampleRadius(std::size_t i) const;
  double sample_inches() const { return sample_inches_; }

  // From any thread while one other thread resets and cuts: the bar as the
  // last Reset laid it out, with every cut up to a moment ago.
  StockOutline Outline() const;

 private:
  void CutSegment(double x0, double z0, double x1, double z1);
  void LowerBin(std::size_t sample, double radius);

  double z_start_ = 0;
  double sample_inches_ = kStockSampleInches;
  std::vector<double> radii_;
  std::optional<double> last_x_;
  double last_z_ = 0;

  // For Outline. Reset sets these and the bins under outline_mutex_, which
  // no cut takes; a cut lowers a bin with a relaxed store as it lowers a
  // sample, so a reader copying the bins never holds a step up.
  mutable std::mutex outline_mutex_;
  double full_radius_ = 0;
  std::size_t sample_count_ = 0;
  unsigned bin_shift_ = 0;  // a bin holds 1 << bin_shift_ samples
  std::size_t bin_count_ = 0;
  std::array<std::atomic<float>, kStockOutlineBins> bins_{};
};

}  // namespace orvane
