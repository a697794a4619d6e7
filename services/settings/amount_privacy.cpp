/*
 * Keeps the switch in memory, read from the defaults once at construction, and has setHidden write
 * the key before it updates that copy.
 */
#include "services/settings/amount_privacy.h"

#include "services/settings/setting_store.h"

namespace coffer {

namespace {
constexpr const char* kAmountsHiddenKey = "amountsHidden";
}

AmountPrivacy::AmountPrivacy(UserDefaults& defaults)
    : defaults_(defaults), hidden_(defaults.flag(kAmountsHiddenKey)) {}

void AmountPrivacy::setHidden(bool hidden) {
  storeThenApply([&] { defaults_.setFlag(kAmountsHiddenKey, hidden); },
                 [&] {
                   if (hidden_ == hidden) return;
                   // Assigned before the observer runs, so an observer that asks isHidden() gets
                   // the new value.
                   hidden_ = hidden;
                   if (observer_) observer_();
                 });
}

}  // namespace coffer
