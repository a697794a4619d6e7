// Joining transactions that record one real movement of money.
//
// The first transaction of every list is the survivor: it keeps its
// identifier and becomes the joined transaction; the others are consumed.
// The order of the list decides the proposed header, the order of the joined
// entries and the order of the consumed identifiers. Nothing here reads,
// writes or changes its input; the repository stores the result.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_transaction.h"
#include "core/support/error.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

// A header field on which the transactions can disagree.
enum class TransactionMergeField { date, payee, memo, status, refund };

inline constexpr std::array<TransactionMergeField, 5> transactionMergeFieldAllCases = {
    TransactionMergeField::date, TransactionMergeField::payee, TransactionMergeField::memo,
    TransactionMergeField::status, TransactionMergeField::refund};

std::string_view toText(TransactionMergeField field);
// Exact texts only, letter case included.
std::optional<TransactionMergeField> transactionMergeFieldFromText(std::string_view text);

// JSON as the field text; any other text is a DecodingError.
void to_json(nlohmann::json& j, TransactionMergeField field);
void from_json(const nlohmann::json& j, TransactionMergeField& field);

// The part of the joined transaction that the user may choose.
struct TransactionMergeHeader {
  CalendarDate date;
  std::optional<Uuid> payeeID;
  std::optional<std::string> memo;
  TransactionStatus status = TransactionStatus::pending;
  std::optional<Uuid> refundsTransactionID;

  static TransactionMergeHeader fromTransaction(const LedgerTransaction& transaction);

  // {"date", "payeeID", "memo", "status", "refundsTransactionID"}; the
  // optional keys are left out when absent.
  nlohmann::json toJson() const;
  static TransactionMergeHeader fromJson(const nlohmann::json& j);

  friend bool operator==(const TransactionMergeHeader&, const TransactionMergeHeader&) = default;
};

// What the join screen shows before anything is written.
struct TransactionMergePreview {
  Uuid survivorID;
  // The other transactions, in the order given.
  std::vector<Uuid> consumedIDs;
  // In the order of transactionMergeFieldAllCases, each at most once.
  std::vector<TransactionMergeField> disagreements;
  TransactionMergeHeader proposal;
  // The joined transaction as it would be with `proposal`.
  LedgerTransaction result;

  bool isUnanimous() const { return disagreements.empty(); }

  friend bool operator==(const TransactionMergePreview&, const TransactionMergePreview&) = default;
};

struct TransactionMergeErrorCases {
  // Fewer than two transactions; `count` is how many were given.
  struct TooFewMovements {
    static constexpr const char* description = "too few transactions to merge";
    std::int64_t count;
    bool operator==(const TooFewMovements&) const = default;
  };
  struct RepeatedMovement {
    static constexpr const char* description = "transaction given twice";
    Uuid id;
    bool operator==(const RepeatedMovement&) const = default;
  };
  struct ReconciledMovement {
    static constexpr const char* description = "reconciled transaction";
    Uuid id;
    bool operator==(const ReconciledMovement&) const = default;
  };
  struct TransferMovement {
    static constexpr const char* description = "transfer";
    Uuid id;
    bool operator==(const TransferMovement&) const = default;
  };
  // The header would make the joined transaction refund one of the
  // transactions being merged; that transaction's identifier.
  struct RefundsAMergedMovement {
    static constexpr const char* description = "refunds a merged transaction";
    Uuid id;
    bool operator==(const RefundsAMergedMovement&) const = default;
  };
};

class TransactionMergeError final
    : public CaseError<TransactionMergeErrorCases::TooFewMovements,
                       TransactionMergeErrorCases::RepeatedMovement,
                       TransactionMergeErrorCases::ReconciledMovement,
                       TransactionMergeErrorCases::TransferMovement,
                       TransactionMergeErrorCases::RefundsAMergedMovement>,
      public TransactionMergeErrorCases {
 public:
  using CaseError::CaseError;
};

struct TransactionMerge {
  // Throws the first refusal: too few transactions, then per transaction in
  // list order a repeated identifier, a reconciled status, a transfer shape.
  static void check(const std::vector<LedgerTransaction>& transactions);

  // Date and status differ from the survivor's; payee, memo (canonically
  // equivalent texts are the same) and refund link differ among the present
  // values. Absent values take no part.
  static std::vector<TransactionMergeField> disagreements(
      const std::vector<LedgerTransaction>& transactions);

  // The survivor's date and status; the first present payee, memo and refund
  // link in list order. An empty list throws TooFewMovements with count 0.
  static TransactionMergeHeader proposal(const std::vector<LedgerTransaction>& transactions);

  // The entries added up per account, category and currency. Accounts in
  // order of first appearance; within each, its account sides, then its
  // category sides, each in order of first appearance. A sum keeps the
  // identifier of the survivor's first entry on it, or gets a new one. A sum
  // of zero still gives an entry. A sum beyond the int64 range throws
  // MoneyError AmountOutOfBounds.
  static std::vector<Entry> combinedEntries(const std::vector<LedgerTransaction>& transactions);

  // Throws what check and merge throw.
  static TransactionMergePreview preview(const std::vector<LedgerTransaction>& transactions);

  // The joined transaction with the header exactly as given: the survivor's
  // identifier, invoice date and VAT rate, and the combined entries. Throws
  // what check throws, RefundsAMergedMovement when the header's refund link
  // names a transaction of the list, MoneyError AmountOutOfBounds for a sum
  // beyond the int64 range, or what LedgerTransaction::validate throws.
  static LedgerTransaction merge(const std::vector<LedgerTransaction>& transactions,
                                 const TransactionMergeHeader& header);

  // The same operations under the names the transactions repository uses.
  static void validate(const std::vector<LedgerTransaction>& transactions) { check(transactions); }
  static TransactionMergeHeader proposedHeader(const std::vector<LedgerTransaction>& transactions) {
    return proposal(transactions);
  }
  static std::vector<Entry> mergedEntries(const std::vector<LedgerTransaction>& transactions) {
    return combinedEntries(transactions);
  }
  static LedgerTransaction merged(const std::vector<LedgerTransaction>& transactions,
                                  const TransactionMergeHeader& header) {
    return merge(transactions, header);
  }
  // Whether the present values of `field` are not all equal; absent values
  // take no part. Exactly when disagreements lists `field`.
  static bool valuesDiffer(const std::vector<LedgerTransaction>& transactions,
                           TransactionMergeField field) {
    const auto fields = disagreements(transactions);
    return std::find(fields.begin(), fields.end(), field) != fields.end();
  }
};

}  // namespace coffer

template <>
struct std::hash<coffer::TransactionMergeHeader> {
  std::size_t operator()(const coffer::TransactionMergeHeader& h) const noexcept {
    return coffer::hashing::of(h.date, h.payeeID, h.memo, h.status, h.refundsTransactionID);
  }
};

template <>
struct std::hash<coffer::TransactionMergePreview> {
  std::size_t operator()(const coffer::TransactionMergePreview& p) const noexcept {
    using coffer::hashing::ofRange;
    return coffer::hashing::of(p.survivorID, ofRange(p.consumedIDs), ofRange(p.disagreements),
                               p.proposal, p.result);
  }
};
