// The display row of one transaction, as every list of transactions shows
// it, and the colour rows and lookups carry: a palette slot or a colour
// token of the design kit, resolved by the screens in their appearance.
#pragma once

#include <QColor>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/kit/design_tokens.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/entry.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

struct KitColor {
  // A palette slot (0...9), or, when none, the token.
  std::optional<int> paletteSlot;
  kit::ColorToken token = kit::ColorToken::ink;

  static KitColor palette(std::int64_t index) {
    return {kit::paletteSlot(index), kit::ColorToken::ink};
  }
  static KitColor named(kit::ColorToken token) { return {std::nullopt, token}; }

  friend bool operator==(const KitColor&, const KitColor&) = default;
};

// The colour of a palette slot or a token in a look.
QColor resolvedKitColor(const KitColor& color, const kit::KitAppearance& appearance);

struct TransactionRowItem {
  Uuid id;
  CalendarDate date;
  std::set<Uuid> accountIDs;
  std::set<Uuid> categoryIDs;
  std::optional<Uuid> payeeID;
  std::string payee;
  std::string category;
  std::string dateLabel;
  Money amount = Money::zero(CurrencyCode::eur());
  std::string symbolName;
  KitColor tint;
  TransactionStatus status = TransactionStatus::pending;
  std::unordered_map<Uuid, Money> accountMovement;
  bool isTransfer = false;
  // More than two entries: a split across categories.
  bool isSplit = false;
  std::vector<std::string> tags;
  std::optional<std::string> memo;

  friend bool operator==(const TransactionRowItem&, const TransactionRowItem&) = default;
};

}  // namespace coffer
