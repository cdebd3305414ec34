// UTF-8 encoding of a code point, for what goes to terminals and what is
// looked up in code page 437.
#pragma once

#include <string>

namespace orvane {

std::string EncodeUtf8(char32_t code_point);

}  // namespace orvane
