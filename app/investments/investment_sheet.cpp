/*
 * Makes the values that fill the sheet slot and derives from each the id by which sheets are told
 * apart. The id is chosen by a visit with one case per kind of sheet, so a kind added to the
 * variant does not compile until it has a case here.
 */
#include "app/investments/investment_sheet.h"

#include <string_view>
#include <utility>

#include "core/support/overloaded.h"

namespace coffer {

InvestmentSheet InvestmentSheet::trade(std::optional<Trade> trade, TradeKind kind,
                                       std::optional<Uuid> security, std::optional<Uuid> account) {
  return {TradeSheet{std::move(trade), kind, security, account}};
}

InvestmentSheet InvestmentSheet::price(std::optional<SecurityPrice> price, Security security) {
  return {PriceSheet{std::move(price), std::move(security)}};
}

InvestmentSheet InvestmentSheet::security(std::optional<Security> security) {
  return {SecuritySheet{std::move(security)}};
}

InvestmentSheet InvestmentSheet::holding(std::string holdingID) {
  return {HoldingSheet{std::move(holdingID)}};
}

InvestmentSheet InvestmentSheet::prices() { return {PricesSheet{}}; }

std::string InvestmentSheet::id() const {
  return std::visit(
      Overloaded{
          [](const TradeSheet& sheet) {
            // A new buy without a security ends in a bare "-". The account takes no part, so new
            // trades differing only in account share an id.
            std::string text = "trade-";
            text += sheet.trade ? sheet.trade->id.uuidString() : std::string(toText(sheet.kind));
            text += "-";
            if (sheet.security) text += sheet.security->uuidString();
            return text;
          },
          [](const PriceSheet& sheet) {
            return "price-" +
                   (sheet.price ? sheet.price->id.uuidString() : sheet.security.id.uuidString());
          },
          [](const SecuritySheet& sheet) {
            return "security-" + (sheet.security ? sheet.security->id.uuidString() : "new");
          },
          [](const HoldingSheet& sheet) { return "holding-" + sheet.holdingID; },
          [](const PricesSheet&) { return std::string("prices"); },
      },
      value);
}

InvestmentSheet InvestmentSheet::newTradeFor(const std::string& holdingID, TradeKind kind) {
  constexpr std::size_t kUuidLength = 36;
  const std::string_view text(holdingID);
  std::optional<Uuid> account;
  std::optional<Uuid> security;
  // A shorter text would make the subtraction below wrap around and substr throw; both ids then
  // stay empty. In a 73-character id the account is characters 0 to 35 and the security starts at
  // 73 - 36 = 37.
  if (text.size() >= kUuidLength) {
    account = Uuid::parse(text.substr(0, kUuidLength));
    security = Uuid::parse(text.substr(text.size() - kUuidLength));
  }
  return trade(std::nullopt, kind, security, account);
}

}  // namespace coffer
