// The picture of a cut (verify --picture, a script's <stock FILE>): the cut
// stock beside the designed profile, the part's length across and its radius
// up, so a gouge or material left shows where along the part it is.
#pragma once

#include <vector>

#include "frame/records.h"
#include "machining/verification.h"
#include "platform/graphics/framebuffer.h"

namespace orvane {

inline constexpr int kProfilePictureWidth = 1000;
inline constexpr int kProfilePictureHeight = 400;
inline constexpr int kProfilePictureMode = 12;  // the sixteen colours of VGA

// The cut stock filled in (the surface points, in part Z, give its top), the
// centre line, and the designed profile (segments 1..segment count) drawn
// over it. Z 0..part length and X 0..stock radius fill the picture within a
// margin; anything outside it is clipped. With a report outside the
// tolerances, a red line across the picture marks the Z of each fault.
GraphicsSnapshot ProfilePicture(const ProjectHeader& header, const SegmentTable& segments,
                                const std::vector<SurfacePoint>& surface,
                                const VerificationReport* report = nullptr);

}  // namespace orvane
