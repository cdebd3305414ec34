// Graphics dumps: a snapshot of the graphics screen written as a PNG picture
// in the PC's sixteen colours, for the headless front-end and for looking at
// a drawing outside the program.
#pragma once

#include <filesystem>

#include "platform/graphics/framebuffer.h"

namespace orvane {

// Writes an 8-bit paletted PNG of the snapshot's pixels. In the two-colour
// modes (2 and 3) every colour but 0 shows white. The picture goes to a
// temporary file beside the target first and is renamed over it, so the
// target is either the old file or the whole new one. Throws
// std::runtime_error naming the file on any failure, also for a snapshot
// without pixels (the text mode).
void WriteGraphicsPng(const GraphicsSnapshot& snapshot, const std::filesystem::path& path);

}  // namespace orvane
