// The values every statement import passes around: the movements proposed
// for import, the rows that gave none and why, a CSV statement's column
// mapping, the key that recognises a movement the account already holds, the
// plan, and the error for a file that cannot be read at all.
//
// Readers never fail for one row: such a row becomes an ImportFailure with its
// line number; only a file that cannot be read at all throws ImportError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/dates/date_format.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

// One movement proposed for import.
struct ImportCandidate {
  Uuid id;
  // CSV: row index + 2 (the header is line 1); statement files: the entry's line.
  std::int64_t line = 0;
  Uuid accountID;
  CalendarDate date;
  std::optional<std::string> payee;
  // Negative leaves the account, positive enters it.
  Money amount{0, CurrencyCode::eur()};
  std::optional<std::string> memo;
  bool isDuplicate = false;
  // Settable; starts as !isDuplicate, and unticked for a total.
  bool isSelected = true;
  // The row is the file's total or closing balance, not a movement: a
  // total word in its text, or the sum of the rows above it.
  bool isTotal = false;
  // Of totals, the file's last row named a balance ("Closing balance",
  // "Saldo final"): the balance the account holds at the file's end.
  bool isClosingBalance = false;

  bool operator==(const ImportCandidate&) const = default;
};

// One row that produced no candidate.
struct ImportFailure {
  struct UnreadableDate {
    std::string text;  // the date cell as written
    bool operator==(const UnreadableDate&) const = default;
  };
  struct UnreadableAmount {
    std::string text;  // trimmed; empty when no amount text was found
    bool operator==(const UnreadableAmount&) const = default;
  };
  struct AmbiguousAmount {
    std::string text;
    bool operator==(const AmbiguousAmount&) const = default;
  };
  struct MissingColumn {
    std::int64_t column = 0;  // zero-based
    // The number users see: columns count from 1.
    std::int64_t columnNumber() const { return column + 1; }
    bool operator==(const MissingColumn&) const = default;
  };
  struct OtherCurrency {
    std::string code;
    bool operator==(const OtherCurrency&) const = default;
  };
  struct UnknownAccount {
    std::string name;
    bool operator==(const UnknownAccount&) const = default;
  };
  struct BudgetCurrency {
    std::string code;
    bool operator==(const BudgetCurrency&) const = default;
  };
  struct NoAmountColumn {
    bool operator==(const NoAmountColumn&) const = default;
  };
  struct MissingAmount {
    bool operator==(const MissingAmount&) const = default;
  };
  struct MissingAccount {
    bool operator==(const MissingAccount&) const = default;
  };
  struct SameAccount {
    bool operator==(const SameAccount&) const = default;
  };
  struct MissingCategory {
    bool operator==(const MissingCategory&) const = default;
  };
  // A bank's reference for the movement is longer than the ledger keeps
  // (200 characters); carries its length in characters.
  struct ReferenceTooLong {
    std::int64_t length = 0;
    bool operator==(const ReferenceTooLong&) const = default;
  };
  // The direction column says neither money out nor money in for an amount:
  // the cell as written, empty when blank.
  struct UnreadableDirection {
    std::string text;
    bool operator==(const UnreadableDirection&) const = default;
  };

  using Reason =
      std::variant<UnreadableDate, UnreadableAmount, AmbiguousAmount, MissingColumn, OtherCurrency,
                   UnknownAccount, BudgetCurrency, NoAmountColumn, MissingAmount, MissingAccount,
                   SameAccount, MissingCategory, ReferenceTooLong, UnreadableDirection>;

  Uuid id;
  std::int64_t line = 0;
  Reason reason;
  // The row belongs to the second file of an import from another app.
  bool inSecondFile = false;

  bool operator==(const ImportFailure&) const = default;
};

// Which column of a CSV statement holds what; zero-based indexes into a row.
struct ImportMapping {
  std::int64_t dateColumn = 0;
  std::optional<std::int64_t> payeeColumn;
  std::optional<std::int64_t> amountColumn;
  // Used only when amountColumn is absent.
  std::optional<std::int64_t> debitColumn;
  std::optional<std::int64_t> creditColumn;
  std::optional<std::int64_t> memoColumn;
  DateFormatHint dateFormat = DateFormatHint::iso;
  // Absent lets the money parser decide.
  std::optional<char> decimalSeparator;
  // A row whose cell here reads as pending (CSVImporter::isPendingStatus) is
  // left out and counted.
  std::optional<std::int64_t> statusColumn;
  // A blank date cell marks a pending row, left out and counted, rather than
  // an unreadable date.
  bool blankDateIsPending = false;
  // The amount column writes charges positive and payments negative (a card
  // export): its sign is turned.
  bool chargesPositive = false;
  // A column that says which way each amount goes (CSVImporter::directionOf):
  // the amount column's figure is then money out or money in by it, its own
  // sign set aside; a row whose cell there is blank or another word, beside
  // an amount that is not zero, is unreadable.
  std::optional<std::int64_t> directionColumn;
  // A row with both money out and money in filled reads as money in less
  // money out; otherwise as its money out alone.
  bool netOfBothFilled = false;
  // The file's running balance: the plan checks that the amounts as read
  // move it, row by row (ImportPlan::balanceBreaks).
  std::optional<std::int64_t> balanceColumn;

  bool hasAmountColumn() const {
    return amountColumn.has_value() || debitColumn.has_value() || creditColumn.has_value();
  }

  bool operator==(const ImportMapping&) const = default;
};

// A movement the target account already holds.
struct ImportFingerprint {
  CalendarDate date;
  Money amount{0, CurrencyCode::eur()};  // signed as seen from the account

  // One per transaction that moves the account in one currency, in order.
  static std::vector<ImportFingerprint> fingerprints(
      const std::vector<LedgerTransaction>& transactions, const Uuid& accountID);

  bool operator==(const ImportFingerprint&) const = default;
};

struct ImportPlan {
  std::vector<ImportCandidate> candidates;  // file order
  std::vector<ImportFailure> failures;      // file order
  // A file of several accounts: all of them in file order, and the one
  // planned; the other accounts' entries are counted, not planned.
  std::vector<std::string> fileAccounts;
  std::optional<std::string> chosenFileAccount;
  std::int64_t otherAccountEntries = 0;
  // Investment transactions the file holds and the import does not read.
  std::int64_t investmentRecordsLeftOut = 0;
  // CSV rows of movements not yet booked, left out.
  std::int64_t pendingRowsLeftOut = 0;
  // A CSV file with a running balance the amounts as read do not move, in
  // the file's order oldest first or newest first (whichever fits more
  // rows): the lines whose amount is not the balance's change, in file
  // order; empty where every row adds up or there is no balance.
  std::vector<std::int64_t> balanceBreaks;
  // CSV rows with both money out and money in filled (neither zero), in
  // file order.
  std::vector<std::int64_t> bothFilledLines;
  // The balance the file gives at its end, in minor units of the plan's
  // currency: the running balance of its newest row, else a CSV file's last
  // row named a balance; an OFX statement's ledger balance; none where it
  // gives none.
  std::optional<std::int64_t> closingBalance;

  std::int64_t duplicateCount() const;
  std::int64_t selectedCount() const;
  std::int64_t totalCount() const;

  bool operator==(const ImportPlan&) const = default;
};

struct ImportErrorCases {
  struct TooManyRecords {
    static constexpr const char* description = "too many records";
    std::int64_t count = 0;
    // The most records the reader takes.
    std::int64_t limit = 0;
    bool operator==(const TooManyRecords&) const = default;
  };
  struct EmptyFile {
    static constexpr const char* description = "empty file";
    bool operator==(const EmptyFile&) const = default;
  };
  struct UnreadableEncoding {
    static constexpr const char* description = "unreadable encoding";
    bool operator==(const UnreadableEncoding&) const = default;
  };
  struct NotAStatement {
    static constexpr const char* description = "not a statement";
    bool operator==(const NotAStatement&) const = default;
  };
  // The file holds only investment transactions.
  struct InvestmentsOnly {
    static constexpr const char* description =
        "This file holds investment transactions, which this import does not read.";
    std::int64_t count = 0;
    bool operator==(const InvestmentsOnly&) const = default;
  };
  // The file holds several accounts and none of them was chosen.
  struct SeveralAccounts {
    static constexpr const char* description = "several accounts in one file";
    std::vector<std::string> accounts;  // file order
    bool operator==(const SeveralAccounts&) const = default;
  };
};

// The whole file cannot be imported.
class ImportError final
    : public CaseError<ImportErrorCases::TooManyRecords, ImportErrorCases::EmptyFile,
                       ImportErrorCases::UnreadableEncoding, ImportErrorCases::NotAStatement,
                       ImportErrorCases::InvestmentsOnly, ImportErrorCases::SeveralAccounts>,
      public ImportErrorCases {
 public:
  using CaseError::CaseError;
};

// `text` without white space and line breaks at either end; absent when
// nothing is left.
std::optional<std::string> nonEmptyTrimmed(std::string_view text);

}  // namespace coffer
