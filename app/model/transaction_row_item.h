// The display row of one transaction, as every list of transactions shows
// it, and the colour reference rows and lookups carry: a palette slot or a
// named token of the design kit, resolved by the screens.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/entry.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

struct KitColor {
  // A palette slot (0...9), or, when none, the named token.
  std::optional<std::int64_t> paletteSlot;
  std::string token;

  // Any index wraps onto the ten colours of the palette, negative ones too.
  static KitColor palette(std::int64_t index) { return {((index % 10) + 10) % 10, {}}; }
  static KitColor named(std::string token) { return {std::nullopt, std::move(token)}; }

  friend bool operator==(const KitColor&, const KitColor&) = default;
};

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
  std::vector<std::string> tags;
  std::optional<std::string> memo;

  friend bool operator==(const TransactionRowItem&, const TransactionRowItem&) = default;
};

}  // namespace coffer
