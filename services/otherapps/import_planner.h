// Planning an import from another app in memory: the export, the ledger as
// it stood and the user's options become everything the import writes and
// every count the outcome reports. Planning reads no file, touches no
// database and never throws: a line that cannot be imported becomes an
// ImportFailure and the rest goes on.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/otherapps/import_state.h"

namespace coffer {

struct AppImportPlan {
  // New accounts with opening balance and date, ascending sort order.
  std::vector<Account> accounts;
  std::vector<Category> categories;
  std::vector<Payee> payees;
  std::vector<LedgerTransaction> transactions;
  std::map<Uuid, std::vector<std::string>> tags;
  std::int64_t duplicates = 0;
  std::vector<std::int64_t> duplicateLines;  // ascending
  std::int64_t unpairedTransfers = 0;
  std::int64_t openingsKept = 0;
  std::int64_t openingsFromBalances = 0;
  std::vector<AppImportAssignment> assignments;
  std::vector<ImportFailure> failures;  // ascending line, stable
  // Export account names whose chosen account is in another currency than
  // the export states; their movements went into new accounts.
  std::vector<std::string> targetsInOtherCurrency;
  // New card and loan accounts whose unsigned balances were taken as owed.
  std::vector<std::string> balancesTakenAsOwed;

  AppImportWrite write(AppExportSource source) const&;
  // The same, taking the lists instead of copying them.
  AppImportWrite write(AppExportSource source) &&;
};

namespace AppImportPlanner {

// Takes its arguments by value: a caller that moves the export and the stored
// fingerprints in has them freed once the plan is made.
AppImportPlan plan(AppExport exported, AppImportLedger ledger, AppImportOptions options,
                   StoredFingerprints stored);

// Folded export account name to the known currency its rows state most
// often (ties to the code first as text).
std::unordered_map<std::string, CurrencyCode> statedCurrencies(
    const std::vector<AppExportRow>& rows, const AppImportLedger& ledger);

// Whether the built-in table or the ledger's own currencies know the code.
bool isKnownCurrency(const std::string& code, const AppImportLedger& ledger);

}  // namespace AppImportPlanner

namespace AppAccountKind {

// The type an account's name suggests; checking when nothing fits.
BuiltInAccountType guess(std::string_view name);

}  // namespace AppAccountKind

}  // namespace coffer
