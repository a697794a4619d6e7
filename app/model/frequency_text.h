// How often a recurrence repeats, in the interface language.
#pragma once

#include <string>

#include "core/rules/recurrence.h"

namespace coffer {

// "Monthly" for an interval of 1, else "Every 3 months"; the interval as it
// is, whatever its value. The end rule is not read.
std::string frequencyText(const Recurrence& recurrence);

}  // namespace coffer
