// The mechanics test.
#include "machining/mechanics_test.h"

namespace orvane {

void MechanicsTest(Program&) {}

}  // namespace orvane
