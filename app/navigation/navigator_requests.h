// The values the navigator of a main window carries between screens: the
// list sheets, a receipt capture, a help topic and the kind of a money-in
// draft. Plain values; the navigator itself is in navigator.h.
#pragma once

#include <optional>
#include <string>

#include "core/money/currency_code.h"
#include "core/support/uuid.h"

namespace coffer {

// One of the list sheets, or one product's sheet.
struct CategorySheet {
  enum class Kind {
    product,
    categories,
    payees,
    products,
    tags,
    rules,
    commitments,
    rates,
    settings
  };

  Kind kind = Kind::categories;
  // Set for `product` only.
  std::optional<Uuid> productID;

  static CategorySheet product(const Uuid& productID) { return {Kind::product, productID}; }
  static CategorySheet of(Kind kind) { return {kind, std::nullopt}; }

  // The sheet's identity: "product-" and the upper-case UUID for a product,
  // else the case name. A new identity replaces the open sheet.
  std::string id() const;

  friend bool operator==(const CategorySheet&, const CategorySheet&) = default;
};

// A request to capture a receipt; `id` is fresh for every request.
struct ReceiptIntake {
  Uuid id;
  CurrencyCode currency;
  friend bool operator==(const ReceiptIntake&, const ReceiptIntake&) = default;
};

// The help sheet for one topic of the help catalogue, identified by its id.
struct HelpTopicRequest {
  std::string id;
  friend bool operator==(const HelpTopicRequest&, const HelpTopicRequest&) = default;
};

// What kind of draft the account editor's money-in buttons ask for.
enum class MoneyIn { income, transfer };

}  // namespace coffer
