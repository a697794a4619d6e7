// The one switch that draws every amount of the interface hidden, kept under
// "amountsHidden" (absent: shown). Every assignment stores the key, also when
// the value is the one already held; observers hear of a change only when the
// value differs. Belongs to the user-interface thread.
#pragma once

#include <functional>
#include <utility>

#include "platform/user_defaults.h"

namespace coffer {

class AmountPrivacy {
 public:
  explicit AmountPrivacy(UserDefaults& defaults);

  bool isHidden() const noexcept { return hidden_; }
  // A failed write (UserDefaultsError) is thrown after the value took effect.
  void setHidden(bool hidden);
  void toggle() { setHidden(!hidden_); }

  void onChange(std::function<void()> observer) { observer_ = std::move(observer); }

 private:
  UserDefaults& defaults_;
  bool hidden_;
  std::function<void()> observer_;
};

}  // namespace coffer
