/*
 * Counters advance before the signal goes out, so a directly connected slot already reads the new
 * value.
 */
#include "app/model/session_area.h"

namespace coffer {

void SessionArea::advanceRevision() {
  ++revision_;
  emit changed(SessionChange::revision);
}

void SessionArea::advanceGeneration() {
  ++generation_;
  emit changed(SessionChange::generation);
}

void SessionArea::tellEnvironmentAssigned() { emit changed(SessionChange::environment); }

}  // namespace coffer
