// Small builders for the planning tests: an export read from CSV text, a
// ledger account, and the options with their fallback categories.
#pragma once

#include <string>
#include <string_view>

#include "services/otherapps/import_planner.h"

namespace coffer::testing {

// The fallback ids are random on each call. A test that compares against them has to keep the
// options it passed to the planner.
inline AppImportOptions planOptions(DateFormatHint format = DateFormatHint::iso) {
  AppImportOptions options;
  options.dateFormat = format;
  options.currency = CurrencyCode::eur();
  options.otherIncome = Uuid::random();
  options.otherSpending = Uuid::random();
  return options;
}

inline Account ledgerAccount(std::string name, CurrencyCode currency, std::int64_t sortOrder = 0,
                             AccountType type = AccountType::checking) {
  // The opening balance is zero in the account's own currency. Designated initializers must follow
  // the order in which Account declares its fields.
  return Account{.id = Uuid::random(),
                 .name = std::move(name),
                 .type = type,
                 .currency = currency,
                 .openingBalance = Money::zero(currency),
                 .openingDate = {2020, 1, 1},
                 .colorIndex = 0,
                 .sortOrder = sortOrder,
                 .isArchived = false,
                 .notes = std::nullopt,
                 .groupName = std::nullopt,
                 .cardTerms = std::nullopt};
}

// Reads and plans in one step. Without a ledger there are no accounts to go into, so every account
// in the plan is a new one. Errors thrown while reading reach the test.
inline AppImportPlan planOf(std::string_view csv, const AppImportOptions& options,
                            const AppImportLedger& ledger = {},
                            const StoredFingerprints& stored = {}) {
  return AppImportPlanner::plan(AppExportReader::read(csv), ledger, options, stored);
}

}  // namespace coffer::testing
