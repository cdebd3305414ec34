// The stock on the simulated lathe as a solid of revolution: its radius at
// evenly spaced Z samples, in machine inches (X motor = radius, Z motor = Z).
// The tool tip is taken as a point; every cut lowers the radius wherever the
// path from the tool's last position to its new one passes below it.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace orvane {

// Half a step of the finest screw the program drives: the stock is never
// coarser than what a step can cut.
inline constexpr double kStockSampleInches = 0.0005;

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

 private:
  void CutSegment(double x0, double z0, double x1, double z1);

  double z_start_ = 0;
  double sample_inches_ = kStockSampleInches;
  std::vector<double> radii_;
  std::optional<double> last_x_;
  double last_z_ = 0;
};

}  // namespace orvane
