// The system-parameter form.
#include "frame/parameter_form.h"

namespace orvane {

void EditSystemParameters(Program&) {}

}  // namespace orvane
