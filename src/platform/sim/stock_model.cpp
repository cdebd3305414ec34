// The stock model's cutting: a tool path segment lowers every sample whose Z
// it spans to the segment's height there, and the bin of its outline with it.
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
  const double spacing =
      std::isfinite(sample_inches) && sample_inches > 0 ? sample_inches : kStockSampleInches;
  const double start = std::min(z_start, z_end);
  const double length = std::fabs(z_end - z_start);
  const double radius = std::max(0.0, stock_radius);
  radii_.clear();
  last_x_.reset();
  if (std::isfinite(length) && std::isfinite(start)) {
    const double intervals = std::min(std::floor(length / spacing + kSampleSlack), kMaxSamples);
    radii_.assign(static_cast<std::size_t>(intervals) + 1, radius);
  }
  // Laying out the samples above may take a while; a reader waits only for this.
  const std::lock_guard lock(outline_mutex_);
  sample_inches_ = spacing;
  z_start_ = start;
  full_radius_ = radius;
  const std::size_t count = radii_.size();
  sample_count_ = count;
  // A power of two of samples a bin, so a cut finds its bin by a shift: the
  // outline then has between half of kStockOutlineBins and all of them.
  const auto bins_for = [count](unsigned shift) {
    return (count + (std::size_t{1} << shift) - 1) >> shift;
  };
  bin_shift_ = 0;
  while (bins_for(bin_shift_) > kStockOutlineBins) ++bin_shift_;
  bin_count_ = bins_for(bin_shift_);
  for (std::atomic<float>& bin : bins_) {
    bin.store(static_cast<float>(radius), std::memory_order_relaxed);
  }
}

StockOutline StockModel::Outline() const {
  StockOutline outline;
  const std::lock_guard lock(outline_mutex_);
  if (bin_count_ == 0) return outline;
  outline.mounted = true;
  outline.start_z = z_start_;
  // Not from radii_: the cutting thread may be changing it.
  outline.end_z = z_start_ + static_cast<double>(sample_count_ - 1) * sample_inches_;
  outline.full_radius = full_radius_;
  outline.bin_inches = static_cast<double>(std::size_t{1} << bin_shift_) * sample_inches_;
  outline.radius.reserve(bin_count_);
  for (std::size_t k = 0; k < bin_count_ && k < bins_.size(); ++k) {
    outline.radius.push_back(bins_[k].load(std::memory_order_relaxed));
  }
  return outline;
}

void StockModel::LowerBin(std::size_t sample, double radius) {
  const std::size_t bin = sample >> bin_shift_;
  if (bin >= bin_count_ || bin >= bins_.size()) return;
  const auto value = static_cast<float>(radius);
  // Only the cutting thread stores, so a load and a store cannot lose a cut.
  if (value < bins_[bin].load(std::memory_order_relaxed)) {
    bins_[bin].store(value, std::memory_order_relaxed);
  }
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
    LowerBin(i, radii_[i]);
  }
}

}  // namespace orvane
