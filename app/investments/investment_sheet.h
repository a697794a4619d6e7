// The one sheet slot of the investment screens: which sheet shows, with
// what it opens on. Two values with the same id are the same sheet.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/investments/investment.h"
#include "core/support/uuid.h"

namespace coffer {

struct InvestmentSheet {
  // The trade editor: a new trade of `kind`, the security and account
  // chosen beforehand when given, or the trade `trade`.
  struct TradeSheet {
    std::optional<Trade> trade;
    TradeKind kind = TradeKind::buy;
    std::optional<Uuid> security;
    std::optional<Uuid> account;
    bool operator==(const TradeSheet&) const = default;
  };
  // The price editor of one security: a new price, or `price`.
  struct PriceSheet {
    std::optional<SecurityPrice> price;
    Security security;
    bool operator==(const PriceSheet&) const = default;
  };
  // The security editor: a new security, or `security`.
  struct SecuritySheet {
    std::optional<Security> security;
    bool operator==(const SecuritySheet&) const = default;
  };
  // The detail of the holding whose id (Holding::id) this is.
  struct HoldingSheet {
    std::string holdingID;
    bool operator==(const HoldingSheet&) const = default;
  };
  // The sheet of several prices at once.
  struct PricesSheet {
    bool operator==(const PricesSheet&) const = default;
  };

  std::variant<TradeSheet, PriceSheet, SecuritySheet, HoldingSheet, PricesSheet> value;

  static InvestmentSheet trade(std::optional<Trade> trade, TradeKind kind,
                               std::optional<Uuid> security, std::optional<Uuid> account);
  static InvestmentSheet price(std::optional<SecurityPrice> price, Security security);
  static InvestmentSheet security(std::optional<Security> security);
  static InvestmentSheet holding(std::string holdingID);
  static InvestmentSheet prices();

  // "trade-" and the trade's id (else the kind word), "-" and the
  // security's id when given; "price-" and the price's id (else the
  // security's); "security-" and the id or "new"; "holding-" and the
  // holding's id; "prices". Ids in upper case.
  std::string id() const;

  // A new trade of `kind` for the holding `holdingID`: its account is read
  // from the first 36 characters, its security from the last 36.
  static InvestmentSheet newTradeFor(const std::string& holdingID, TradeKind kind);

  bool operator==(const InvestmentSheet&) const = default;
};

}  // namespace coffer
