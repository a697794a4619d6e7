// Authorisations of the user at banks read through an open-banking service,
// and the links of each bank account to the user's own accounts.
//
// The session identifier is the bank service's handle on the user's consent:
// it is never written to a log or an error text.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dates/timestamp.h"
#include "core/money/currency_code.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct BankAccountLink {
  // The bank service's identifier of the bank account.
  std::string bankAccountID;
  std::optional<std::string> name;
  CurrencyCode currency;
  // The last four characters of the IBAN, to tell accounts apart.
  std::optional<std::string> numberEnding;
  // The user's account this bank account is read into; absent while unlinked.
  std::optional<Uuid> accountID;

  friend bool operator==(const BankAccountLink&, const BankAccountLink&) = default;
};

struct BankConnectionErrorCases {
  // No connection with this identifier is stored (any more).
  struct Unknown {
    static constexpr const char* description = "unknown bank connection";
    Uuid id;
    bool operator==(const Unknown&) const = default;
  };
  // A bank account is linked to an account held in another currency.
  struct OtherCurrency {
    static constexpr const char* description = "bank account in another currency";
    CurrencyCode account;  // the user's account's currency, upper case
    CurrencyCode bank;     // the bank account's currency
    bool operator==(const OtherCurrency&) const = default;
  };
  // The user's account is already the target of another link.
  struct AccountTaken {
    static constexpr const char* description = "account already linked";
    Uuid accountID;
    bool operator==(const AccountTaken&) const = default;
  };
  struct NoApplication {
    static constexpr const char* description = "no bank service application set up";
    bool operator==(const NoApplication&) const = default;
  };
  struct NotAnApplicationID {
    static constexpr const char* description = "not an application identifier";
    bool operator==(const NotAnApplicationID&) const = default;
  };
  struct NoCategory {
    static constexpr const char* description = "bank connection without spending category";
    bool operator==(const NoCategory&) const = default;
  };
};

class BankConnectionError final
    : public CaseError<
          BankConnectionErrorCases::Unknown, BankConnectionErrorCases::OtherCurrency,
          BankConnectionErrorCases::AccountTaken, BankConnectionErrorCases::NoApplication,
          BankConnectionErrorCases::NotAnApplicationID, BankConnectionErrorCases::NoCategory>,
      public BankConnectionErrorCases {
 public:
  using CaseError::CaseError;
};

struct BankConnection {
  using Instant = Timestamp;

  Uuid id;
  std::string bankName;
  // Two-letter country code as the bank service gives it.
  std::string country;
  // The bank service's session; reads and ending the session go through it.
  std::string sessionID;
  // The end of the consent given at the bank.
  Instant validUntil;
  std::optional<Instant> lastReadAt;
  // The category of charges read from this connection; reading needs it.
  std::optional<Uuid> spendingCategoryID;
  std::vector<BankAccountLink> accounts;

  // At or after validUntil.
  bool isExpired(Instant at) const { return validUntil <= at; }
  // Whole days from `from` to validUntil, truncated; 0 when none are left.
  std::int64_t daysLeft(Instant from) const;
  // The links that name an account, in order.
  std::vector<BankAccountLink> linkedAccounts() const;

  // The checks a store makes before it writes the links, for each link that
  // names an account, links in order: an earlier link of this connection
  // names it (AccountTaken); the account's currency text differs from the
  // link's (OtherCurrency); a link of another connection names it
  // (AccountTaken). The first refusal, or nothing.
  // `accountCurrency` gives an account's currency and throws the store's own
  // error when the account does not exist; `linkedElsewhere` tells whether a
  // link of another connection targets the account.
  std::optional<BankConnectionError> linkRefusal(
      const std::function<CurrencyCode(const Uuid&)>& accountCurrency,
      const std::function<bool(const Uuid&)>& linkedElsewhere) const;

  friend bool operator==(const BankConnection&, const BankConnection&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::BankAccountLink> {
  std::size_t operator()(const coffer::BankAccountLink& link) const noexcept;
};
template <>
struct std::hash<coffer::BankConnection> {
  std::size_t operator()(const coffer::BankConnection& connection) const noexcept;
};
