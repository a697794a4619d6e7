// The answers of the bank-data service, read strictly and kept exactly as
// received: amounts, dates, codes and identifiers stay text.
//
// Each record reads the keys it lists, spelled as the service spells them,
// and ignores every other key. A required field must be present, not null and
// of its JSON type; an optional one that is missing or null reads as absent,
// but one of another type fails. A list reads only when every element reads.
// Reading fails with DecodingError naming the key path ("accounts[2].uid"),
// never a value, and no partial record is ever produced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/hashing.h"
#include "core/support/json_support.h"

namespace coffer::BankAPI {

using Json = json::Json;

// One bank offered by the service.
struct Institution {
  std::string name;
  std::string country;
  std::optional<std::string> logo;
  std::optional<std::int64_t> maximumConsentValidity;  // seconds
  std::optional<std::vector<std::string>> psuTypes;
  std::optional<bool> beta;

  // Whether the bank serves personal customers: true without psuTypes,
  // otherwise when one of them is exactly "personal".
  bool acceptsPersonal() const;

  static Institution fromJson(const Json& j);
  friend bool operator==(const Institution&, const Institution&) = default;
};

struct InstitutionList {
  std::vector<Institution> aspsps;

  static InstitutionList fromJson(const Json& j);
  static InstitutionList fromBody(std::string_view body);
};

// The user's own application as the service knows it.
struct Application {
  std::optional<std::string> name;
  std::optional<std::string> environment;
  std::optional<bool> active;
  std::optional<std::vector<std::string>> redirectURLs;

  static Application fromJson(const Json& j);
  static Application fromBody(std::string_view body);
  friend bool operator==(const Application&, const Application&) = default;
};

// The answer to starting an authorisation at a bank.
struct Authorization {
  std::string url;
  std::optional<std::string> authorizationID;

  static Authorization fromJson(const Json& j);
  static Authorization fromBody(std::string_view body);
};

struct Account {
  struct Identification {
    std::optional<std::string> iban;  // as the bank writes it, spaces included

    static Identification fromJson(const Json& j);
  };

  std::string uid;
  std::optional<std::string> name;
  std::optional<std::string> currency;
  std::optional<Identification> accountID;

  // The last four characters of the IBAN once every white-space character is
  // removed; absent without an IBAN or with fewer than four characters.
  std::optional<std::string> numberEnding() const;

  static Account fromJson(const Json& j);
};

// What a finished authorisation opens.
struct Session {
  struct Bank {
    std::string name;
    std::string country;

    static Bank fromJson(const Json& j);
  };
  struct Access {
    std::optional<std::string> validUntil;  // ISO 8601 date and time, as sent

    static Access fromJson(const Json& j);
  };

  std::string sessionID;
  std::vector<Account> accounts;
  std::optional<Bank> aspsp;
  std::optional<Access> access;

  static Session fromJson(const Json& j);
  static Session fromBody(std::string_view body);
};

struct Amount {
  std::string currency;
  std::string amount;  // text only: a JSON number does not read

  static Amount fromJson(const Json& j);
  friend bool operator==(const Amount&, const Amount&) = default;
};

struct Balance {
  Amount balanceAmount;
  std::optional<std::string> balanceType;
  std::optional<std::string> referenceDate;

  static Balance fromJson(const Json& j);
};

struct BalanceList {
  std::vector<Balance> balances;

  static BalanceList fromJson(const Json& j);
  static BalanceList fromBody(std::string_view body);
};

struct Party {
  std::optional<std::string> name;

  static Party fromJson(const Json& j);
  friend bool operator==(const Party&, const Party&) = default;
};

struct Code {
  std::optional<std::string> code;
  std::optional<std::string> description;

  static Code fromJson(const Json& j);
  friend bool operator==(const Code&, const Code&) = default;
};

struct Transaction {
  std::optional<std::string> entryReference;
  std::optional<std::string> transactionID;
  Amount transactionAmount;
  std::optional<std::string> creditDebitIndicator;  // "CRDT" or "DBIT", as sent
  std::optional<std::string> status;                // "BOOK" when booked, as sent
  std::optional<std::string> bookingDate;
  std::optional<std::string> valueDate;
  std::optional<std::string> transactionDate;
  std::optional<Party> creditor;
  std::optional<Party> debtor;
  std::optional<std::vector<std::string>> remittanceInformation;
  std::optional<Code> bankTransactionCode;

  static Transaction fromJson(const Json& j);
  friend bool operator==(const Transaction&, const Transaction&) = default;
};

struct TransactionPage {
  std::optional<std::vector<Transaction>> transactions;
  // The empty text is kept as such: it is not absent.
  std::optional<std::string> continuationKey;

  static TransactionPage fromJson(const Json& j);
  static TransactionPage fromBody(std::string_view body);
};

// The body of a refused request; an empty object reads with nothing in it.
struct Refusal {
  std::optional<std::int64_t> code;
  std::optional<std::string> error;
  std::optional<std::string> message;

  static Refusal fromJson(const Json& j);
  static Refusal fromBody(std::string_view body);
};

}  // namespace coffer::BankAPI

template <>
struct std::hash<coffer::BankAPI::Institution> {
  std::size_t operator()(const coffer::BankAPI::Institution& value) const noexcept;
};
template <>
struct std::hash<coffer::BankAPI::Application> {
  std::size_t operator()(const coffer::BankAPI::Application& value) const noexcept;
};
template <>
struct std::hash<coffer::BankAPI::Amount> {
  std::size_t operator()(const coffer::BankAPI::Amount& value) const noexcept {
    return coffer::hashing::of(value.currency, value.amount);
  }
};
template <>
struct std::hash<coffer::BankAPI::Party> {
  std::size_t operator()(const coffer::BankAPI::Party& value) const noexcept {
    return coffer::hashing::of(value.name);
  }
};
template <>
struct std::hash<coffer::BankAPI::Code> {
  std::size_t operator()(const coffer::BankAPI::Code& value) const noexcept {
    return coffer::hashing::of(value.code, value.description);
  }
};
template <>
struct std::hash<coffer::BankAPI::Transaction> {
  std::size_t operator()(const coffer::BankAPI::Transaction& value) const noexcept;
};
