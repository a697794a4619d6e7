// The rules that turn the transactions a bank reports for one linked account
// into the same import plan a statement file gives: which day an account is
// read from, the date, signed amount, payee and memo of each transaction, and
// what the account's ledger contributes to the duplicate test. Pure values:
// no database, no network, nothing thrown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "services/banks/bank_api.h"
#include "services/importexport/import_duplicates.h"
#include "services/importexport/import_records.h"

namespace coffer {

// One account's plan from the bank.
struct BankPlan {
  ImportPlan plan;
  // Candidate id to the reference to store for it: its bank reference
  // (trimmed), or its distinct reference when another movement of the
  // account has that one; only candidates that have one.
  std::unordered_map<Uuid, std::string> references;
  // Transactions skipped because they are not booked yet.
  std::int64_t pending = 0;
  // Transactions skipped because their reference was imported before and the
  // account holds a movement of their date and amount, or because they repeat
  // an earlier one of the same list in reference, date and amount.
  std::int64_t alreadyIn = 0;

  friend bool operator==(const BankPlan&, const BankPlan&) = default;
};

namespace BankImport {

// A read never starts earlier than this many days before today.
inline constexpr std::int64_t lookBackDays = 90;
// A later read starts this many days before the day of the last read.
inline constexpr std::int64_t overlapDays = 7;
// Longest reference accepted, and longest payee, memo and bank name kept, in
// characters (grapheme clusters).
inline constexpr std::size_t maximumTextLength = 200;

// The calendar day of an instant in a time zone (an IANA identifier; empty
// is the system's zone); none when the zone cannot give it.
std::optional<CalendarDate> calendarDay(Timestamp instant, const std::string& timeZone);

// The day the bank is asked for transactions from: 90 days before today,
// or 7 days before the day of the last read when that is later.
CalendarDate startDate(const std::optional<Timestamp>& lastRead, const CalendarDate& today,
                       const std::string& timeZone);

// The first of booking, value and transaction date whose first ten
// characters read as a year-month-day date.
std::optional<CalendarDate> transactionDate(const BankAPI::Transaction& transaction);

// The amount in the account's currency, negative for money leaving the
// account, or the reason the transaction is refused.
std::variant<Money, ImportFailure::Reason> signedAmount(const BankAPI::Transaction& transaction,
                                                        const CurrencyCode& currency);

// `incoming` is true when the signed amount is zero or more.
std::optional<std::string> payeeText(const BankAPI::Transaction& transaction, bool incoming);
std::optional<std::string> memoText(const BankAPI::Transaction& transaction, bool incoming);

// The ledger's movements of the account, for the duplicate test.
std::vector<ImportFingerprint> fingerprints(const std::vector<LedgerTransaction>& transactions,
                                            const Uuid& accountID);

// The references already imported into an account, each with the date and
// signed amount of the movements it came with.
using KnownReferences = std::unordered_map<std::string, std::vector<ImportFingerprint>>;

// The reference stored for a movement whose bank reference is already taken
// by another movement of the account: the reference with its date and
// amount, so that the two stay apart.
std::string distinctReference(const std::string& reference, const CalendarDate& date,
                              const Money& amount);

// The plan of the bank's transactions (all pages, in the order received).
// A transaction is already in when `known` holds its reference (or its
// distinct reference) with its date and amount, or an earlier transaction of
// the list has the same reference, date and amount: banks reuse references.
BankPlan plan(const std::vector<BankAPI::Transaction>& transactions, const Uuid& accountID,
              const CurrencyCode& currency, const KnownReferences& known,
              const std::vector<ImportFingerprint>& fingerprints);

// The same plan with the fingerprints already indexed, for large ledgers.
BankPlan plan(const std::vector<BankAPI::Transaction>& transactions, const Uuid& accountID,
              const CurrencyCode& currency, const KnownReferences& known,
              const ImportDuplicates::Index& fingerprints);

}  // namespace BankImport
}  // namespace coffer
