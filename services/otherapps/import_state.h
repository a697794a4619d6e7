// What an import from another app is planned on: the user's options, the
// second files, the ledger as loaded before the import, the working record
// that the planner's steps fill in, and the two records that give every row
// its category and payee.
//
// Everything here is a plain value owned by one planning; nothing is written
// to the database.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/dates/calendar_date.h"
#include "core/dates/date_format.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/repositories/sql_app_import_repository.h"
#include "services/importexport/import_internal.h"
#include "services/importexport/import_records.h"
#include "services/otherapps/app_export.h"

namespace coffer {

// A second file of an import: a budget plan or a list of account balances.
struct AppExtraFile {
  struct Assigned {
    std::int64_t line = 0;
    std::optional<std::string> rawMonth;
    std::optional<std::string> group;
    std::optional<std::string> category;
    std::optional<std::string> rawAmount;
    bool operator==(const Assigned&) const = default;
  };
  struct Balance {
    std::int64_t line = 0;
    std::optional<std::string> account;
    std::optional<std::string> rawDate;
    std::optional<std::string> rawAmount;
    bool operator==(const Balance&) const = default;
  };
  using Plan = std::vector<Assigned>;
  using Balances = std::vector<Balance>;

  std::variant<Plan, Balances> rows;

  // Throws the CSV reader's ImportError, TooManyRecords beyond 100,000 data
  // rows, NotAStatement when neither month and assigned nor date and balance
  // columns are found.
  static AppExtraFile read(std::string_view text);
  // A non-empty balances file with a row that names no account.
  bool needsOwner() const;
  // Every balances row without an account gets `account`.
  [[nodiscard]] AppExtraFile withOwner(const std::string& account) const;
  // "2024-03", "Apr 2024", "Septiembre 2023"... ; none without a year.
  static std::optional<YearMonth> month(std::string_view text);

  bool operator==(const AppExtraFile&) const = default;
};

struct AppImportOptions {
  DateFormatHint dateFormat = DateFormatHint::iso;
  CurrencyCode currency = CurrencyCode::eur();
  // Export account name to the existing account it goes into (compared folded).
  std::map<std::string, Uuid> targets;
  Uuid otherIncome;
  Uuid otherSpending;
  bool skipDuplicates = true;
  // Export account name to the type of its new account (compared folded).
  std::map<std::string, BuiltInAccountType> accountTypes;
  std::vector<AppExtraFile> extras;
};

struct AppImportLedger {
  std::vector<Account> accounts;
  std::vector<Category> categories;
  std::vector<Payee> payees;
  std::vector<PayeeAlias> aliases;
  std::set<std::string> customCurrencies;
  std::optional<CurrencyCode> baseCurrency;
};

// For each existing account an export goes into, the movements it already stores.
using StoredFingerprints = std::unordered_map<Uuid, std::vector<ImportFingerprint>>;

struct ParsedRow {
  AppExportRow row;
  CalendarDate date;
  // In the account's currency; negative leaves the account.
  Money amount{0, CurrencyCode::eur()};
  Uuid account;
};

// Gives every row a category id: an existing one that fits, else one made
// for the import.
struct AppImportCategories {
  struct Key {
    std::optional<std::string> group;  // folded, only beside a category
    std::string name;                  // folded category, else folded group
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };

  std::vector<Category> ledger;
  std::unordered_set<Uuid> parents;
  std::unordered_map<Key, CategoryKind, KeyHash> kinds;
  std::unordered_map<Key, Uuid, KeyHash> resolved;
  std::unordered_map<std::string, Uuid> groups;
  std::int64_t order = 1;
  std::vector<Category> made;

  AppImportCategories() = default;
  explicit AppImportCategories(std::vector<Category> ledgerCategories);

  static std::optional<Key> key(const AppExportRow& row);
  // Income or expense per key: by the export's votes when they differ, else
  // by the sign of the key's sum.
  void learnKinds(const std::vector<ParsedRow>& rows);
  Uuid resolve(const AppExportRow& row, std::int64_t amount, const AppImportOptions& options);
  // A leaf of the kind named like the key, under the key's group when one is.
  std::optional<Uuid> existing(const std::optional<std::string>& group, const std::string& name,
                               CategoryKind kind) const;
  // The category standing for a group: an existing top-level one with
  // subcategories, a made one, or none when only leaves of that name exist.
  std::optional<Uuid> groupParent(const std::string& foldedGroup, const AppExportRow& row,
                                  CategoryKind kind);

 private:
  Uuid make(const std::string& name, std::optional<Uuid> parent, CategoryKind kind);
};

// Gives every payee text a payee id, making payees for unknown texts.
struct AppImportPayees {
  std::unordered_map<std::string, Uuid> known;
  std::vector<Payee> made;

  AppImportPayees() = default;
  AppImportPayees(const std::vector<Payee>& payees, const std::vector<PayeeAlias>& aliases);
  Uuid resolve(const std::string& text);
};

// The working record of one planning.
struct AppImportState {
  AppExport exported;
  AppImportLedger ledger;
  AppImportOptions options;
  StoredFingerprints stored;
  std::optional<char> separator;
  // Folded export account name to its account.
  std::unordered_map<std::string, Account> accounts;
  std::unordered_set<Uuid> newAccountIDs;
  std::unordered_map<Uuid, std::pair<Money, CalendarDate>> openings;
  std::vector<ParsedRow> rows;
  std::vector<ImportFailure> failures;
  std::vector<LedgerTransaction> transactions;
  std::map<Uuid, std::vector<std::string>> tags;
  std::vector<std::int64_t> duplicateLines;
  std::int64_t unpaired = 0;
  std::int64_t openingsKept = 0;
  std::int64_t balancedAccounts = 0;
  std::vector<AppImportAssignment> assignments;
  AppImportCategories categories;
  AppImportPayees payees;
  detail::FreshIdentifiers freshIDs;
  // Export account names whose chosen target is in another currency than the
  // export states; they went into new accounts.
  std::vector<std::string> targetsInOtherCurrency;
  // New card and loan accounts whose positive balance was taken as owed
  // (made negative): the file did not write every debt with a minus sign.
  std::vector<std::string> balancesTakenAsOwed;

  // Whether the ledger already holds this movement; uses up the fingerprint.
  bool takeStoredDuplicate(const Uuid& account, const Money& amount, const CalendarDate& date);
  // Adds the transaction and its tags, each folded tag once.
  void record(LedgerTransaction transaction, const std::vector<std::string>& tagNames);

  // The planner's steps, in the order it runs them.
  void settleAccounts();
  void parseRows();
  void takeOpenings();
  void pairTransfers();
  void addMovements();
  void applyPlan(const AppExtraFile::Plan& plan);
  void applyBalances(const AppExtraFile::Balances& balances);

  // One categorised transaction of rows of one account, one category each.
  void addCategorised(const std::vector<const ParsedRow*>& group,
                      const std::vector<Uuid>& categoryIDs);

 private:
  // The stored fingerprints of one account by currency and minor units, each
  // bucket in list order; built on first use, entries used up in place.
  struct StoredEntry {
    CalendarDate date;
    bool used = false;
  };
  struct StoredKey {
    std::string currency;
    std::int64_t minorUnits = 0;
    bool operator==(const StoredKey&) const = default;
  };
  struct StoredKeyHash {
    std::size_t operator()(const StoredKey& key) const;
  };
  using StoredBuckets = std::unordered_map<StoredKey, std::vector<StoredEntry>, StoredKeyHash>;
  std::unordered_map<Uuid, StoredBuckets> storedIndex;

  void fail(std::int64_t line, ImportFailure::Reason reason, bool inSecondFile = false);
  std::optional<std::size_t> findTwin(std::size_t position, const std::optional<Uuid>& target,
                                      const std::vector<std::size_t>& candidates,
                                      const std::unordered_set<std::size_t>& used) const;
  std::optional<Uuid> targetOf(const AppExportRow& row) const;
  void addTransfer(const Uuid& source, const Uuid& destination, const CalendarDate& date,
                   std::int64_t magnitude, const CurrencyCode& currency,
                   const std::vector<const ParsedRow*>& legs);
};

// Whether the row's payee or memo holds the name's words as a run.
bool mentions(const AppExportRow& row, std::string_view name);
// The folded words of a text.
std::vector<std::string> importWords(std::string_view text);

}  // namespace coffer
