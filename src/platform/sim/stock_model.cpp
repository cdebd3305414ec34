// The stock model's cutting: a tool path segment lowers every sample whose Z
// it spans to the segment's height there.
#include "platform/sim/stock_model.h"

#include <algorithm>
#include <cmath>

#include "platform/failure.h"

namespace orvane {
namespace {

// Tool positions are whole steps, so a sample and a step can meet exactly
// but for the last bits of a double; this keeps such a sample in the span.
constexpr double kSampleSlack = 1e-6;  // of a sample spacing
// Far more samples than any lathe bed needs; keeps a wild Reset from
// exhausting memory.
constexpr double kMaxSamples = 1e8;

}  // namespace

void StockModel::Reset(double z_start, double z_end, double stock_radius, double sample_inches) {
  sample_inches_ =
      std::isfinite(sample_inches) && sample_inches > 0 ? sample_inches : kStockSampleInches;
  z_start_ = std::min(z_start, z_end);
  const double length = std::fabs(z_end - z_start);
  radii_.clear();
  last_x_.reset();
  if (!std::isfinite(length) || !std::isfinite(z_start_)) return;
  const double intervals =
      std::min(std::floor(length / sample_inches_ + kSampleSlack), kMaxSamples);
  radii_.assign(static_cast<std::size_t>(intervals) + 1, std::max(0.0, stock_radius));
}

double StockModel::SampleZ(std::size_t i) const {
  return z_start_ + static_cast<double>(i) * sample_inches_;
}

double StockModel::SampleRadius(std::size_t i) const {
  if (i >= radii_.size()) Fail(kErrSubscriptOutOfRange);
  return radii_[i];
}

void StockModel::Cut(double tool_x, double tool_z) {
  if (last_x_) {
    CutSegment(*last_x_, last_z_, tool_x, tool_z);
  } else {
    CutSegment(tool_x, tool_z, tool_x, tool_z);
  }
  last_x_ = tool_x;
  last_z_ = tool_z;
}

void StockModel::CutSegment(double x0, double z0, double x1, double z1) {
  if (radii_.empty()) return;
  // Cheap rejection: most steps happen well above the stock or beside it.
  const double lowest = std::min(x0, x1);
  const double low_z = std::min(z0, z1);
  const double high_z = std::max(z0, z1);
  const double first = std::ceil((low_z - z_start_) / sample_inches_ - kSampleSlack);
  const double last = std::floor((high_z - z_start_) / sample_inches_ + kSampleSlack);
  const double end = static_cast<double>(radii_.size() - 1);
  if (!(last >= 0) || !(first <= end) || first > last) return;
  const auto from = static_cast<std::size_t>(std::max(first, 0.0));
  const auto to = static_cast<std::size_t>(std::min(last, end));
  const double dz = z1 - z0;
  for (std::size_t i = from; i <= to; ++i) {
    if (radii_[i] <= lowest) continue;
    double x = lowest;
    // A move across Z: the tool's height where it passes this sample.
    if (dz != 0) {
      const double t = std::clamp((SampleZ(i) - z0) / dz, 0.0, 1.0);
      x = x0 + (x1 - x0) * t;
    }
    radii_[i] = std::clamp(x, 0.0, radii_[i]);
  }
}

}  // namespace orvane
