// How an account type is shown.
#pragma once

#include <string>

#include "app/kit/transaction_row_item.h"

namespace coffer {

// The name, symbol and tint an account type is shown with.
struct AccountTypeAppearance {
  std::string name;
  std::string symbolName;
  KitColor tint;
  friend bool operator==(const AccountTypeAppearance&, const AccountTypeAppearance&) = default;
};

}  // namespace coffer
