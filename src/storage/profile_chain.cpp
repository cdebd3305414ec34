// Chaining a drawing's lines and arcs into the profile. The work is done
// in inches with the axis at y 0, so the join tolerance means the same for
// every drawing whatever its units; places and gaps in messages are given
// back in the drawing's own numbers, where the operator finds them, with
// inches beside when the drawing is metric.
#include "storage/profile_chain.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>

#include "geometry/arc_geometry.h"

namespace orvane {
namespace {

// An arc may sweep half a circle and a little for rounding, no more: a
// segment's end points and radius give the shorter arc only.
constexpr double kMaxSweepRadians = std::numbers::pi + 1e-6;
// A drawing's rounding noise (0.4999999) does not reach the project file,
// and a joint's gap below one grid step is rounding too, not worth a note.
constexpr double kCoordinateStepInches = 1 / kGridStepsPerInch;
// Decimals of places and gaps in messages; the small gaps snapped and ends
// moved are shown down to the grid, without trailing zeros.
constexpr int kPlaceDecimals = 4;
constexpr int kSnapDecimals = 6;

// The grid figure nearest the value: a whole number of steps divided by
// the (exact) number of steps, which rounds once, to the double nearest the
// decimal; multiplying by a step of 1e-6 would round twice and land beside it.
double Rounded(double inches) { return std::round(inches * kGridStepsPerInch) / kGridStepsPerInch; }

// The next grid figure above a grid figure.
double NextUp(double inches) {
  return (std::round(inches * kGridStepsPerInch) + 1) / kGridStepsPerInch;
}

bool Metric(const DrawingFrame& frame) { return frame.units == DrawingUnits::kMillimetres; }

double InInches(double drawn, const DrawingFrame& frame) {
  return Metric(frame) ? drawn / kMillimetresPerInch : drawn;
}

double InDrawnUnits(double inches, const DrawingFrame& frame) {
  return Metric(frame) ? inches * kMillimetresPerInch : inches;
}

double Distance(DrawingPoint a, DrawingPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

DrawingEntity Reversed(DrawingEntity entity) {
  std::swap(entity.start, entity.end);
  entity.sweep_radians = -entity.sweep_radians;
  return entity;
}

DrawingPoint InPartFrame(DrawingPoint point, const DrawingFrame& frame) {
  return {InInches(point.x, frame), InInches(point.y - frame.axis_y, frame)};
}

// From the drawing's numbers to inches with the axis at y 0.
DrawingEntity InPartFrame(DrawingEntity entity, const DrawingFrame& frame) {
  for (DrawingPoint* point : {&entity.start, &entity.end, &entity.centre}) {
    *point = InPartFrame(*point, frame);
  }
  entity.radius = InInches(entity.radius, frame);
  return entity;
}

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A place in the drawing as the operator finds it there: in its own units,
// and for a metric drawing in inches too, the project's unit.
std::string PlaceText(DrawingPoint inches, const DrawingFrame& frame) {
  const double axis_inches = InInches(frame.axis_y, frame);
  const auto place = [](double x, double y) {
    return "x " + Fixed(x, kPlaceDecimals) + ", y " + Fixed(y, kPlaceDecimals);
  };
  const std::string drawn =
      place(InDrawnUnits(inches.x, frame), InDrawnUnits(inches.y, frame) + frame.axis_y);
  if (!Metric(frame)) return drawn;
  return drawn + " mm (" + place(inches.x, inches.y + axis_inches) + " in)";
}

// A length in the drawing's units, with inches beside when those are
// millimetres.
std::string LengthText(double inches, const DrawingFrame& frame) {
  const std::string in_inches = Fixed(inches, kPlaceDecimals) + " in";
  if (!Metric(frame)) return in_inches;
  return Fixed(inches * kMillimetresPerInch, kPlaceDecimals) + " mm (" + in_inches + ")";
}

// A small length, down to the grid: "0.00005 in", "0.00127 mm (0.00005 in)".
std::string SmallLengthText(double inches, const DrawingFrame& frame) {
  const auto trimmed = [](double value) {
    std::string text = Fixed(value, kSnapDecimals);
    while (text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
    return text;
  };
  const std::string in_inches = trimmed(inches) + " in";
  if (!Metric(frame)) return in_inches;
  return trimmed(inches * kMillimetresPerInch) + " mm (" + in_inches + ")";
}

// The middle of the entity: of a line halfway, of an arc halfway round.
DrawingPoint Middle(const DrawingEntity& entity) {
  if (!entity.is_arc) {
    return {(entity.start.x + entity.end.x) / 2, (entity.start.y + entity.end.y) / 2};
  }
  const double start_angle =
      std::atan2(entity.start.y - entity.centre.y, entity.start.x - entity.centre.x);
  const double angle = start_angle + entity.sweep_radians / 2;
  return {entity.centre.x + entity.radius * std::cos(angle),
          entity.centre.y + entity.radius * std::sin(angle)};
}

// An upright line down to the axis: the end face of the part or of the
// stock drawn round it, never a segment of the profile.
bool IsEndFace(const DrawingEntity& entity) {
  if (entity.is_arc || std::abs(entity.end.x - entity.start.x) > kJoinToleranceInches) {
    return false;
  }
  return std::abs(entity.start.y) <= kJoinToleranceInches ||
         std::abs(entity.end.y) <= kJoinToleranceInches;
}

Segment SegmentOf(const DrawingEntity& entity, double z_origin) {
  Segment segment;
  segment.z0 = Rounded(entity.start.x - z_origin);
  segment.x0 = Rounded(entity.start.y);
  segment.z1 = Rounded(entity.end.x - z_origin);
  segment.x1 = Rounded(entity.end.y);
  const double dz = segment.z1 - segment.z0;
  const double dx = segment.x1 - segment.x0;
  const bool level = std::abs(dx) <= kJoinToleranceInches;
  if (!entity.is_arc) {
    if (std::abs(dz) <= kJoinToleranceInches) {
      segment.type = kVertical;
    } else if (level) {
      segment.type = kHorizontal;
    } else {
      segment.type = dx < 0 ? kDownSlant : kUpSlant;
    }
    return segment;
  }
  // Counter-clockwise in the drawing is counter-clockwise in the part's
  // Z-X plane too; with the shorter arc that puts the centre above the
  // chord, which is what the rules and the arc geometry call concave.
  segment.radius = Rounded(entity.radius);
  if (entity.sweep_radians > 0) {
    segment.type = level ? kConcaveEven : (dx < 0 ? kConcaveDown : kConcaveUp);
  } else {
    segment.type = level ? kConvexEven : (dx < 0 ? kConvexDown : kConvexUp);
  }
  return segment;
}

bool IsLevel(int type) {
  return type == kHorizontal || type == kConcaveEven || type == kConvexEven;
}

// Makes the segment meet its type's rules exactly, as the design check
// compares them: the type was chosen within the join tolerance, and a
// joint snapped or a drawing's slack must not leave a level segment a grid
// step off level. An arc's radius is raised (by grid steps) to its half
// chord where rounding left it below: a half circle drawn stays one.
void MeetTypeRules(Segment& segment) {
  if (IsLevel(segment.type)) segment.x1 = segment.x0;
  if (segment.type == kVertical) segment.z1 = segment.z0;
  const double half_chord = HalfChord(segment);
  if (segment.type >= kConcaveDown && segment.radius < half_chord) {
    // The grid figure at or above the half chord; the division's rounding
    // may leave it a bit below, one step more is then above.
    segment.radius = std::ceil(half_chord * kGridStepsPerInch) / kGridStepsPerInch;
    while (segment.radius < half_chord) segment.radius = NextUp(segment.radius);
  }
}

// How far off level (or upright) a segment of that type was drawn.
double DrawnSlack(const DrawingEntity& piece, int type) {
  if (IsLevel(type)) return std::abs(piece.end.y - piece.start.y);
  if (type == kVertical) return std::abs(piece.end.x - piece.start.x);
  return 0;
}

// Entities joined end to end; gaps[i] is how far piece i's start lay from
// piece i-1's end before the two were joined.
struct Chain {
  std::vector<DrawingEntity> pieces;
  std::vector<double> gaps;
  bool closed = false;
};

// The end of piece (index / 2), its start when index is even.
struct End {
  DrawingPoint point;
  std::size_t index = 0;
};

DrawingPoint EndPoint(const std::vector<DrawingEntity>& pieces, std::size_t index) {
  const DrawingEntity& piece = pieces[index / 2];
  return index % 2 == 0 ? piece.start : piece.end;
}

// For every end, the one end it joins (if any). Ends are sorted by x so
// only near neighbours are compared. Three ends at one place leave no
// single way on: that place is handed back as a branch.
std::vector<std::optional<std::size_t>> JoinEnds(const std::vector<DrawingEntity>& pieces,
                                                 std::optional<DrawingPoint>& branch) {
  std::vector<End> ends;
  for (std::size_t i = 0; i < 2 * pieces.size(); ++i) ends.push_back({EndPoint(pieces, i), i});
  std::sort(ends.begin(), ends.end(),
            [](const End& a, const End& b) { return a.point.x < b.point.x; });
  std::vector<std::optional<std::size_t>> partner(ends.size());
  std::vector<int> joined(ends.size(), 0);
  for (std::size_t a = 0; a < ends.size(); ++a) {
    for (std::size_t b = a + 1;
         b < ends.size() && ends[b].point.x - ends[a].point.x <= kJoinToleranceInches; ++b) {
      if (ends[a].index / 2 == ends[b].index / 2) continue;
      if (Distance(ends[a].point, ends[b].point) > kJoinToleranceInches) continue;
      partner[ends[a].index] = ends[b].index;
      partner[ends[b].index] = ends[a].index;
      if (++joined[ends[a].index] > 1 || ++joined[ends[b].index] > 1) {
        branch = joined[ends[a].index] > 1 ? ends[a].point : ends[b].point;
        return {};
      }
    }
  }
  return partner;
}

// Follows the joints from the end first_end of its piece onwards.
Chain Walk(const std::vector<DrawingEntity>& pieces,
           const std::vector<std::optional<std::size_t>>& partner, std::size_t first_end,
           std::vector<bool>& used) {
  Chain chain;
  std::size_t from = first_end;
  std::optional<DrawingPoint> previous_end;
  for (;;) {
    const std::size_t piece = from / 2;
    if (used[piece]) {
      chain.closed = true;
      break;
    }
    used[piece] = true;
    const DrawingEntity entity = from % 2 == 0 ? pieces[piece] : Reversed(pieces[piece]);
    chain.gaps.push_back(previous_end ? Distance(*previous_end, entity.start) : 0);
    chain.pieces.push_back(entity);
    previous_end = entity.end;
    const std::size_t far_end = from ^ 1;
    if (!partner[far_end]) break;
    from = *partner[far_end];
  }
  return chain;
}

// Running from its end with the lower x (the lower y where they are level).
void TurnLeftToRight(Chain& chain) {
  const DrawingPoint first = chain.pieces.front().start;
  const DrawingPoint last = chain.pieces.back().end;
  if (last.x > first.x || (last.x == first.x && last.y >= first.y)) return;
  std::reverse(chain.pieces.begin(), chain.pieces.end());
  for (DrawingEntity& piece : chain.pieces) piece = Reversed(piece);
  // gaps[i] sits between pieces i-1 and i; reversed, it moves one along.
  std::reverse(chain.gaps.begin(), chain.gaps.end());
  std::rotate(chain.gaps.begin(), chain.gaps.end() - 1, chain.gaps.end());
}

std::vector<Chain> Chains(const std::vector<DrawingEntity>& pieces,
                          const std::vector<std::optional<std::size_t>>& partner) {
  std::vector<Chain> chains;
  std::vector<bool> used(pieces.size(), false);
  for (std::size_t end = 0; end < 2 * pieces.size(); ++end) {
    if (used[end / 2] || partner[end]) continue;
    chains.push_back(Walk(pieces, partner, end, used));
    TurnLeftToRight(chains.back());
  }
  // What is left has no free end: closed outlines.
  for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
    if (!used[piece]) chains.push_back(Walk(pieces, partner, 2 * piece, used));
  }
  return chains;
}

struct XRange {
  double low = HUGE_VAL;
  double high = -HUGE_VAL;
};

XRange RangeOf(const Chain& chain) {
  XRange range;
  for (const DrawingEntity& piece : chain.pieces) {
    range.low = std::min({range.low, piece.start.x, piece.end.x});
    range.high = std::max({range.high, piece.start.x, piece.end.x});
  }
  return range;
}

// How much of the part's length two chains share (negative: the gap
// between them).
double Overlap(const XRange& a, const XRange& b) {
  return std::min(a.high, b.high) - std::max(a.low, b.low);
}

std::string EntityCount(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " entity" : " entities");
}

// A chain as the operator can find it in the drawing.
std::string ChainName(const Chain& chain, const DrawingFrame& frame) {
  std::vector<std::string> layers;
  for (const DrawingEntity& piece : chain.pieces) {
    if (std::find(layers.begin(), layers.end(), piece.layer) == layers.end()) {
      layers.push_back(piece.layer);
    }
  }
  std::string layer_text;
  for (const std::string& layer : layers) {
    layer_text += (layer_text.empty() ? "" : ", ") + (layer.empty() ? "0" : layer);
  }
  const std::string shape = chain.closed ? "the closed outline of " : "the chain of ";
  return shape + EntityCount(chain.pieces.size()) + " from " +
         PlaceText(chain.pieces.front().start, frame) + " to " +
         PlaceText(chain.pieces.back().end, frame) + " (layer " + layer_text + ")";
}

// The free end of an open chain that lies nearest another chain's end:
// where the profile was meant to go on.
std::string BrokenAt(const std::vector<Chain>& chains, std::size_t which,
                     const DrawingFrame& frame) {
  const Chain& chain = chains[which];
  DrawingPoint place = chain.pieces.back().end;
  double nearest = HUGE_VAL;
  for (DrawingPoint end : {chain.pieces.front().start, chain.pieces.back().end}) {
    for (std::size_t other = 0; other < chains.size(); ++other) {
      if (other == which) continue;
      for (const DrawingEntity& piece : chains[other].pieces) {
        const double distance = std::min(Distance(end, piece.start), Distance(end, piece.end));
        if (distance < nearest) {
          nearest = distance;
          place = end;
        }
      }
    }
  }
  return "the profile is broken at " + PlaceText(place, frame) + ": the nearest other end is " +
         LengthText(nearest, frame) + " away";
}

// The profile's segments from its chain; the chain's own refusals first.
std::string ChainToSegments(const Chain& chain, const DrawingFrame& frame, ProfileResult& result) {
  for (const DrawingEntity& piece : chain.pieces) {
    if (piece.is_arc && std::abs(piece.sweep_radians) > kMaxSweepRadians) {
      return "the arc from " + PlaceText(piece.start, frame) +
             " turns more than half a circle; split it in two";
    }
  }
  if (chain.pieces.size() > static_cast<std::size_t>(kMaxSegments)) {
    return "the profile has " + std::to_string(chain.pieces.size()) +
           " segments; a project holds " + std::to_string(kMaxSegments) + " at most";
  }
  const double z_origin = chain.pieces.front().start.x;
  for (std::size_t i = 0; i < chain.pieces.size(); ++i) {
    Segment segment = SegmentOf(chain.pieces[i], z_origin);
    // Joined ends are one point in the project, whatever the drawing's slack.
    if (i > 0) {
      segment.z0 = result.segments.back().z1;
      segment.x0 = result.segments.back().x1;
      if (chain.gaps[i] > kCoordinateStepInches) {
        result.notes.push_back("snapped the joint at " + PlaceText(chain.pieces[i - 1].end, frame) +
                               " across a gap of " + SmallLengthText(chain.gaps[i], frame));
      }
    }
    MeetTypeRules(segment);
    if (const double slack = DrawnSlack(chain.pieces[i], segment.type);
        slack > kCoordinateStepInches) {
      result.notes.push_back(std::string(segment.type == kVertical ? "made upright" : "levelled") +
                             " the segment from " + PlaceText(chain.pieces[i].start, frame) +
                             ", drawn " + SmallLengthText(slack, frame) + " off");
    }
    result.segments.push_back(segment);
  }
  return {};
}

// The pieces that may make a profile, and how many lay on the axis.
struct Pieces {
  std::vector<DrawingEntity> pieces;
  std::size_t on_axis = 0;
};

Pieces ProfilePieces(const std::vector<DrawingEntity>& entities, const DrawingFrame& frame,
                     std::string& error) {
  Pieces kept;
  for (const DrawingEntity& raw : entities) {
    const DrawingEntity entity = InPartFrame(raw, frame);
    for (DrawingPoint point : {entity.start, entity.end, entity.centre}) {
      if (std::abs(point.x) > kMaxCoordinateInches || std::abs(point.y) > kMaxCoordinateInches) {
        error = "the drawing reaches " + PlaceText(point, frame) + ", too far out for a lathe part";
        return {};
      }
    }
    // The axis line, and anything of the other half, is not the profile.
    if (Middle(entity).y <= kJoinToleranceInches) {
      ++kept.on_axis;
      continue;
    }
    // Nor is a piece too short to have a direction, or an end face.
    if (Distance(entity.start, entity.end) <= kJoinToleranceInches) continue;
    if (IsEndFace(entity)) continue;
    kept.pieces.push_back(entity);
  }
  return kept;
}

struct Chained {
  ProfileResult result;
  std::size_t on_axis = 0;
  std::vector<DrawingEntity> profile;  // the chosen chain's pieces, in inches
  // When the profile is broken: the free ends of every open chain, where a
  // spline or an ellipse may be what fills the gap.
  std::vector<DrawingPoint> loose_ends;
  bool no_pieces = false;  // nothing above the axis to chain
};

Chained ChainPieces(const std::vector<DrawingEntity>& entities, const DrawingFrame& frame) {
  Chained chained;
  ProfileResult& result = chained.result;
  Pieces kept = ProfilePieces(entities, frame, result.error);
  if (!result.error.empty()) return chained;
  chained.on_axis = kept.on_axis;
  const std::vector<DrawingEntity>& pieces = kept.pieces;
  if (pieces.empty()) {
    chained.no_pieces = true;
    char axis[64];
    std::snprintf(axis, sizeof axis, "%g", frame.axis_y);
    const std::string inches_beside =
        Metric(frame) ? " mm, " + Fixed(InInches(frame.axis_y, frame), kPlaceDecimals) + " in" : "";
    result.error = std::string("the drawing has no lines or arcs above the axis (y = ") + axis +
                   inches_beside + ")";
    return chained;
  }
  std::optional<DrawingPoint> branch;
  const std::vector<std::optional<std::size_t>> partner = JoinEnds(pieces, branch);
  if (branch) {
    result.error = "the profile branches at " + PlaceText(*branch, frame);
    return chained;
  }
  const std::vector<Chain> chains = Chains(pieces, partner);
  // The open chains, most entities first.
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < chains.size(); ++i) {
    if (!chains[i].closed) open.push_back(i);
  }
  if (open.empty()) {
    result.error =
        "the profile closes on itself; draw the outline above the axis as one open chain";
    return chained;
  }
  std::stable_sort(open.begin(), open.end(), [&](std::size_t a, std::size_t b) {
    return chains[a].pieces.size() > chains[b].pieces.size();
  });
  const std::size_t chosen = open.front();
  // A chain beside the profile (a stock outline above it) shares some of
  // its length; one wholly to its left or right is where the profile goes
  // on after a gap.
  const XRange profile_range = RangeOf(chains[chosen]);
  for (std::size_t i : open) {
    if (i == chosen || Overlap(profile_range, RangeOf(chains[i])) > kJoinToleranceInches) continue;
    result.error = BrokenAt(chains, chosen, frame);
    for (std::size_t j : open) {
      chained.loose_ends.push_back(chains[j].pieces.front().start);
      chained.loose_ends.push_back(chains[j].pieces.back().end);
    }
    return chained;
  }
  if (open.size() > 1 && chains[open[1]].pieces.size() == chains[chosen].pieces.size()) {
    result.error = "two chains of " + EntityCount(chains[chosen].pieces.size()) +
                   " could each be the profile, " + ChainName(chains[chosen], frame) + " and " +
                   ChainName(chains[open[1]], frame) + "; name the profile's layer with --layer";
    return chained;
  }
  for (std::size_t i = 0; i < chains.size(); ++i) {
    if (i != chosen) result.notes.push_back("left out " + ChainName(chains[i], frame));
  }
  result.error = ChainToSegments(chains[chosen], frame, result);
  if (!result.error.empty()) result.segments.clear();
  chained.profile = chains[chosen].pieces;
  return chained;
}

bool SameLayer(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The kinds of the drawing reader are nouns ("text", "block insert").
std::string Plural(const std::string& kind, std::size_t count) {
  if (count == 1) return kind;
  return kind + (kind.ends_with("ch") ? "es" : "s");
}

// "ignored 2 dimensions, 1 text and 3 entities on other layers".
std::string IgnoredNote(const std::vector<std::pair<std::string, std::size_t>>& counts) {
  std::string note;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    if (i > 0) note += i + 1 == counts.size() ? " and " : ", ";
    note += std::to_string(counts[i].second) + " " + counts[i].first;
  }
  return note.empty() ? note : "ignored " + note;
}

}  // namespace

ProfileResult ChainProfile(const std::vector<DrawingEntity>& entities, const DrawingFrame& frame) {
  return ChainPieces(entities, frame).result;
}

ProfileResult ProfileOf(const Drawing& drawing, const DrawingFrame& frame) {
  auto on_layer = [&](const std::string& layer) {
    return frame.layer.empty() || SameLayer(layer, frame.layer);
  };
  std::vector<DrawingEntity> entities;
  std::vector<DrawingCurve> curves;
  std::vector<std::pair<std::string, std::size_t>> ignored;
  auto count = [&](const std::string& kind) {
    auto found = std::find_if(ignored.begin(), ignored.end(),
                              [&](const auto& entry) { return entry.first == kind; });
    if (found == ignored.end()) {
      ignored.emplace_back(kind, 1);
    } else {
      ++found->second;
    }
  };
  std::size_t elsewhere = 0;
  std::vector<std::string> layers;
  auto seen_layer = [&](const std::string& layer) {
    if (std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
  };
  for (const DrawingEntity& entity : drawing.entities) {
    seen_layer(entity.layer);
    if (on_layer(entity.layer)) {
      entities.push_back(entity);
    } else {
      ++elsewhere;
    }
  }
  for (const DrawingCurve& curve : drawing.curves) {
    seen_layer(curve.layer);
    if (on_layer(curve.layer)) {
      curves.push_back(curve);
    } else {
      ++elsewhere;
    }
  }
  for (const DrawingOther& other : drawing.others) {
    seen_layer(other.layer);
    if (on_layer(other.layer)) {
      count(other.kind);
    } else {
      ++elsewhere;
    }
  }
  if (!frame.layer.empty() && entities.empty() && curves.empty()) {
    std::string names;
    for (const std::string& layer : layers) names += (names.empty() ? "" : ", ") + layer;
    ProfileResult refused;
    refused.error = "the drawing has no lines or arcs on layer " + frame.layer +
                    (names.empty() ? "" : " (its layers: " + names + ")");
    return refused;
  }
  Chained chained = ChainPieces(entities, frame);
  ProfileResult& result = chained.result;
  // A curve with an end on the profile is part of it; elsewhere it is
  // only counted.
  std::vector<DrawingPoint> profile_points = chained.loose_ends;
  for (const DrawingEntity& piece : chained.profile) {
    profile_points.push_back(piece.start);
    profile_points.push_back(piece.end);
  }
  for (const DrawingCurve& curve : curves) {
    const DrawingPoint start = InPartFrame(curve.start, frame);
    const DrawingPoint end = InPartFrame(curve.end, frame);
    // With no line or arc at all, a curve above the axis is the profile.
    const bool touches =
        (chained.no_pieces && std::max(start.y, end.y) > kJoinToleranceInches) ||
        std::any_of(profile_points.begin(), profile_points.end(), [&](DrawingPoint point) {
          return Distance(point, start) <= kJoinToleranceInches ||
                 Distance(point, end) <= kJoinToleranceInches;
        });
    if (touches && (result.error.empty() || !chained.loose_ends.empty() || chained.no_pieces)) {
      result.segments.clear();
      result.error = "the profile holds a " + curve.kind + " from " + PlaceText(start, frame) +
                     " to " + PlaceText(end, frame) +
                     ", which no segment can; convert it to lines and arcs in the drawing";
    }
    if (!touches) count(curve.kind == "SPLINE" ? "spline" : "ellipse");
  }
  for (auto& [kind, number] : ignored) kind = Plural(kind, number);
  if (chained.on_axis > 0) {
    ignored.emplace_back(
        chained.on_axis == 1 ? "entity on or below the axis" : "entities on or below the axis",
        chained.on_axis);
  }
  if (elsewhere > 0) {
    ignored.emplace_back(elsewhere == 1 ? "entity on other layers" : "entities on other layers",
                         elsewhere);
  }
  if (const std::string note = IgnoredNote(ignored); !note.empty()) {
    result.notes.insert(result.notes.begin(), note);
  }
  return result;
}

}  // namespace orvane
