/*
 * Hands out the defaults pointer the store holds, which bootstrap code treats as possibly null.
 */
#include "app/model/coffer_store.h"

namespace coffer {

UserDefaults* CofferStore::userDefaults() const noexcept { return defaults_; }

}  // namespace coffer
