// The investment model: what can be held (Security), what one unit of it was
// worth on a day (SecurityPrice), what the user did with it (Trade), and the
// failures of the investment operations (InvestmentError).
//
// These are plain values: making one checks nothing; validationError() says
// whether a record may be stored. Holdings are computed from them in
// core/investments/portfolio.h.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/calendar_date.h"
#include "core/investments/quantity.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

enum class SecurityKind { stock, fund, etf, bond, crypto, other };

// The order of pickers and lists.
inline constexpr std::array<SecurityKind, 6> securityKindAllCases = {
    SecurityKind::stock, SecurityKind::fund,   SecurityKind::etf,
    SecurityKind::bond,  SecurityKind::crypto, SecurityKind::other};

std::string_view toText(SecurityKind kind);
// Exact texts only, letter case included.
std::optional<SecurityKind> securityKindFromText(std::string_view text);
// JSON as the kind text; any other text is a DecodingError.
void to_json(nlohmann::json& j, SecurityKind kind);
void from_json(const nlohmann::json& j, SecurityKind& kind);

enum class TradeKind { buy, sell, dividend };

inline constexpr std::array<TradeKind, 3> tradeKindAllCases = {TradeKind::buy, TradeKind::sell,
                                                               TradeKind::dividend};

std::string_view toText(TradeKind kind);
// Exact texts only, letter case included.
std::optional<TradeKind> tradeKindFromText(std::string_view text);
// JSON as the kind text; any other text is a DecodingError.
void to_json(nlohmann::json& j, TradeKind kind);
void from_json(const nlohmann::json& j, TradeKind& kind);

struct InvestmentErrorCases {
  // A buy or sell needs a quantity above zero, a dividend exactly zero.
  struct QuantityDoesNotFit {
    static constexpr const char* description = "quantity does not fit the trade";
    TradeKind kind;
    bool operator==(const QuantityDoesNotFit&) const = default;
  };
  // A trade's account (or its amount) is in another currency than its
  // security. Both codes upper-cased.
  struct CurrencyMismatch {
    static constexpr const char* description = "currency mismatch";
    CurrencyCode account;
    CurrencyCode security;
    bool operator==(const CurrencyMismatch&) const = default;
  };
  // A price is in another currency than its security.
  struct PriceCurrencyMismatch {
    static constexpr const char* description = "price currency mismatch";
    CurrencyCode security;
    CurrencyCode price;
    bool operator==(const PriceCurrencyMismatch&) const = default;
  };
  // The first sale that sells more units than the account held on its date.
  struct SellsMoreThanHeld {
    static constexpr const char* description = "sells more than held";
    Uuid security;
    CalendarDate on;
    bool operator==(const SellsMoreThanHeld&) const = default;
  };
  struct UnknownSecurity {
    static constexpr const char* description = "unknown security";
    Uuid security;
    bool operator==(const UnknownSecurity&) const = default;
  };
  // The amount is below one minor unit.
  struct AmountNotPositive {
    static constexpr const char* description = "amount not positive";
    bool operator==(const AmountNotPositive&) const = default;
  };
  struct DividendWithoutCategory {
    static constexpr const char* description = "dividend without category";
    bool operator==(const DividendWithoutCategory&) const = default;
  };
  struct EmptyName {
    static constexpr const char* description = "empty name";
    bool operator==(const EmptyName&) const = default;
  };
  // The transaction or account changes only through the investments.
  struct OwnedByInvestments {
    static constexpr const char* description = "owned by investments";
    bool operator==(const OwnedByInvestments&) const = default;
  };
  // A security's currency would change while trades or prices use it.
  struct CurrencyInUse {
    static constexpr const char* description = "currency in use";
    bool operator==(const CurrencyInUse&) const = default;
  };
  // An account cannot go while `tradeCount` trades of other accounts pay
  // from it or into it: their holdings and cost basis would go with it.
  struct CounterAccountOfTrades {
    static constexpr const char* description = "account is the counter account of trades";
    std::int64_t tradeCount;
    bool operator==(const CounterAccountOfTrades&) const = default;
  };
};

class InvestmentError final
    : public CaseError<
          InvestmentErrorCases::QuantityDoesNotFit, InvestmentErrorCases::CurrencyMismatch,
          InvestmentErrorCases::PriceCurrencyMismatch, InvestmentErrorCases::SellsMoreThanHeld,
          InvestmentErrorCases::UnknownSecurity, InvestmentErrorCases::AmountNotPositive,
          InvestmentErrorCases::DividendWithoutCategory, InvestmentErrorCases::EmptyName,
          InvestmentErrorCases::OwnedByInvestments, InvestmentErrorCases::CurrencyInUse,
          InvestmentErrorCases::CounterAccountOfTrades>,
      public InvestmentErrorCases {
 public:
  using CaseError::CaseError;
};

struct Security {
  Uuid id;
  // Kept exactly as given; see normalised().
  std::string name;
  // Ticker or other short code; absent rather than empty once normalised.
  std::optional<std::string> symbol;
  SecurityKind kind = SecurityKind::stock;
  // The currency in which it is priced and traded.
  CurrencyCode currency;

  // EmptyName when nothing is left of the name after trimming white space
  // and line breaks.
  std::optional<InvestmentError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }
  // Throws validationError().
  void validate() const;

  // As stored: name and symbol trimmed, a symbol that trims to nothing absent.
  Security normalised() const;

  // {"id", "name", "symbol" (left out when absent), "kind", "currency"}.
  nlohmann::json toJson() const;
  static Security fromJson(const nlohmann::json& j);

  friend bool operator==(const Security&, const Security&) = default;
};

// The price of one whole unit of a security on a day. A security has at most
// one stored price per date.
struct SecurityPrice {
  Uuid id;
  Uuid securityID;
  CalendarDate date;
  UnitPrice price;

  // Against the security the price names: UnknownSecurity when there is none
  // (or it has another identifier), then PriceCurrencyMismatch.
  std::optional<InvestmentError> validationError(const std::optional<Security>& security) const;

  // {"id", "securityID", "date", "price"}.
  nlohmann::json toJson() const;
  static SecurityPrice fromJson(const nlohmann::json& j);

  friend bool operator==(const SecurityPrice&, const SecurityPrice&) = default;
};

// A buy, a sale or a dividend received in an investment account.
struct Trade {
  Uuid id;
  // The investment account that holds the units.
  Uuid accountID;
  Uuid securityID;
  TradeKind kind = TradeKind::buy;
  CalendarDate date;
  // Units bought or sold; zero for a dividend.
  Quantity quantity;
  // Paid for a buy, received for a sale or as the dividend; in the
  // security's currency.
  Money amount;
  // The other account of the money movement; absent when the investment
  // account's own cash is used.
  std::optional<Uuid> counterAccountID;
  // The income category of a dividend.
  std::optional<Uuid> categoryID;
  // The ledger transaction that records the money movement, once stored.
  std::optional<Uuid> transactionID;
  std::optional<std::string> memo;

  // The first rule broken: AmountNotPositive; for a dividend
  // QuantityDoesNotFit (a quantity other than 0), then
  // DividendWithoutCategory; for a buy or sale QuantityDoesNotFit (a
  // quantity of 0 or below).
  std::optional<InvestmentError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }
  // Throws validationError().
  void validate() const;

  // Against the account and the security the trade names: UnknownSecurity
  // when there is none (or it has another identifier), then CurrencyMismatch
  // with the account's and the security's codes when the account's currency
  // or the amount's differs from the security's.
  std::optional<InvestmentError> currencyError(const CurrencyCode& accountCurrency,
                                               const std::optional<Security>& security) const;

  // {"id", "accountID", "securityID", "kind", "date", "quantity", "amount",
  // "counterAccountID", "categoryID", "transactionID", "memo"}; the last four
  // are left out when absent. Decoding validates nothing.
  nlohmann::json toJson() const;
  static Trade fromJson(const nlohmann::json& j);

  friend bool operator==(const Trade&, const Trade&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::Security> {
  std::size_t operator()(const coffer::Security& s) const noexcept {
    return coffer::hashing::of(s.id, s.name, s.symbol, s.kind, s.currency);
  }
};

template <>
struct std::hash<coffer::SecurityPrice> {
  std::size_t operator()(const coffer::SecurityPrice& p) const noexcept {
    return coffer::hashing::of(p.id, p.securityID, p.date, p.price);
  }
};

template <>
struct std::hash<coffer::Trade> {
  std::size_t operator()(const coffer::Trade& t) const noexcept {
    return coffer::hashing::of(t.id, t.accountID, t.securityID, t.kind, t.date, t.quantity,
                               t.amount, t.counterAccountID, t.categoryID, t.transactionID, t.memo);
  }
};
