/*
 * Translates between changed tables and the reads of a reload. A constant list names the tables
 * behind each read; a scope built from a change marks the reads whose list shares a name with it,
 * and keeps the names themselves. Joined scopes unite both, so one reload can answer several
 * changes. Readers outside the reload are answered from the kept names, not from the marked reads.
 */
#include "app/model/reload_scope.h"

#include <array>
#include <initializer_list>

namespace coffer {

namespace {

using namespace std::string_view_literals;

// The tables each read's rows come from, by the order of ReloadRead. A row
// shows category, payee and account names, so the rows follow those too.
constexpr std::array kFresh{"account"sv, "category"sv, "ledgerTransaction"sv};
constexpr std::array kCategories{"category"sv};
constexpr std::array kPayees{"payee"sv};
constexpr std::array kPayeeAliases{"payeeAlias"sv};
constexpr std::array kDeclined{"declinedSuggestion"sv};
constexpr std::array kTags{"tag"sv};
constexpr std::array kRules{"rule"sv};
constexpr std::array kSchedules{"scheduledTransaction"sv};
constexpr std::array kRates{"exchangeRate"sv};
constexpr std::array kTargets{"categoryTarget"sv};
constexpr std::array kAccountTypes{"accountType"sv};
constexpr std::array kCustomCurrencies{"customCurrency"sv};
constexpr std::array kRuleSuggestions{"categoryCorrection"sv, "declinedSuggestion"sv, "rule"sv,
                                      "payee"sv};
// Balances and their roll-up; the net-worth trend and today's summary.
constexpr std::array kAccounts{"account"sv,  "accountType"sv,  "ledgerTransaction"sv, "entry"sv,
                               "category"sv, "exchangeRate"sv, "customCurrency"sv};
constexpr std::array kRows{"ledgerTransaction"sv, "entry"sv, "transactionTag"sv, "tag"sv,
                           "category"sv,          "payee"sv, "account"sv};
constexpr std::array kSubscriptions{"scheduledTransaction"sv,
                                    "ledgerTransaction"sv,
                                    "entry"sv,
                                    "payee"sv,
                                    "category"sv,
                                    "account"sv,
                                    "exchangeRate"sv};
// Recurring charges, the budget's limits over the budgetable accounts and
// what was declined.
constexpr std::array kAlerts{"scheduledTransaction"sv,
                             "ledgerTransaction"sv,
                             "entry"sv,
                             "payee"sv,
                             "category"sv,
                             "account"sv,
                             "accountType"sv,
                             "exchangeRate"sv,
                             "customCurrency"sv,
                             "budgetAssignment"sv,
                             "categoryTarget"sv,
                             "declinedSuggestion"sv};
// The kept uses follow the entries and their transactions.
constexpr std::array kMostUsed{"ledgerTransaction"sv, "entry"sv, "category"sv};

// Indexed by the value of ReloadRead, so a new or moved enumerator needs the same change here. An
// entry missing at the end would still compile, as an empty span that no named table matches. The
// list kAccounts stands twice, for accounts and for netWorthTrend.
constexpr std::array<std::span<const std::string_view>, kReloadReadCount> kTables{
    kFresh,           kCategories, kPayees,   kPayeeAliases, kDeclined,      kTags,
    kRules,           kSchedules,  kRates,    kTargets,      kAccountTypes,  kCustomCurrencies,
    kRuleSuggestions, kAccounts,   kAccounts, kRows,         kSubscriptions, kAlerts,
    kMostUsed,
};

// Both start scopes use this one list, one clearing these reads and the other setting them, so
// together they cover all 19 reads without overlap: 13 first, then these 6.
constexpr std::array kAfterFirstScreen{ReloadRead::rates,         ReloadRead::ruleSuggestions,
                                       ReloadRead::netWorthTrend, ReloadRead::subscriptions,
                                       ReloadRead::alerts,        ReloadRead::mostUsedCategories};

}  // namespace

ReloadScope ReloadScope::everything() {
  ReloadScope scope;
  scope.reads_.set();
  // The flag stands in for the names, so it also covers tables that no list above mentions.
  scope.allTables_ = true;
  return scope;
}

ReloadScope ReloadScope::forTables(const std::set<std::string>& tables) {
  ReloadScope scope;
  // Names are kept even when no read here uses them. A change of "trade" marks no read, so the
  // scope is empty, yet touchesAny still tells the reports that their net worth is affected.
  scope.tables_.insert(tables.begin(), tables.end());
  for (std::size_t read = 0; read < kReloadReadCount; ++read) {
    for (std::string_view table : kTables[read]) {
      // One shared name is enough: "tag" alone marks tags and rows. This set compares plain
      // strings, so the view must become a string for the lookup.
      if (tables.contains(std::string(table))) {
        scope.reads_.set(read);
        break;
      }
    }
  }
  return scope;
}

ReloadScope ReloadScope::firstScreen() {
  ReloadScope scope = everything();
  // Only the reads are cleared; the all-tables flag stays, so touchesAny still answers yes to
  // everything.
  for (ReloadRead read : kAfterFirstScreen) scope.reads_.reset(static_cast<std::size_t>(read));
  return scope;
}

ReloadScope ReloadScope::afterFirstScreen() {
  ReloadScope scope;
  // No table is recorded, so touchesAny answers no and other readers are not made to read again.
  for (ReloadRead read : kAfterFirstScreen) scope.reads_.set(static_cast<std::size_t>(read));
  scope.quiet_ = true;
  return scope;
}

void ReloadScope::add(const ReloadScope& other) {
  // Nothing added yet takes the other's quiet; once either moves the
  // revision, the sum does.
  const bool blank = reads_.none() && tables_.empty() && !allTables_ && !quiet_;
  // Must come before the merging below, which would change what counts as blank. A blank scope
  // plus the rest of the start stays quiet; adding a change of "tag" to that makes the sum move
  // the revision.
  quiet_ = blank ? other.quiet_ : quiet_ && other.quiet_;
  reads_ |= other.reads_;
  allTables_ = allTables_ || other.allTables_;
  tables_.insert(other.tables_.begin(), other.tables_.end());
}

bool ReloadScope::touchesAny(std::span<const std::string_view> tables) const {
  if (allTables_) return true;
  for (std::string_view table : tables)
    if (tables_.contains(table)) return true;
  return false;
}

std::span<const std::string_view> ReloadScope::tablesOf(ReloadRead read) {
  return kTables[static_cast<std::size_t>(read)];
}

}  // namespace coffer
