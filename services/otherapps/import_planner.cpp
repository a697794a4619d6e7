/*
 * Plans an import in memory, from an export and the ledger to the records for the write. The steps
 * share one AppImportState, and their order is fixed by what each reads: accounts before rows,
 * openings out of the rows before kinds are learnt and movements built, and the extra files last,
 * because balances are worked out from the finished transactions. finish then drops unused new
 * accounts, dates the rest and hands out the final ids. Rows that cannot be read become failures
 * with their line and do not stop the plan.
 */
#include "services/otherapps/import_planner.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer {

using otherapps::exportDate;
using otherapps::foldedText;

void AppImportState::parseRows() {
  // Later steps read the parsed rows only: each row moves into its parsed one.
  rows.reserve(exported.rows.size());
  // Rows of one account mostly come together: its name is folded once a run.
  std::optional<std::string> lastName;
  const Account* lastAccount = nullptr;
  for (auto& row : exported.rows) {
    if (!lastName || row.account != *lastName) {
      const auto found = accounts.find(foldedText(row.account));
      lastName = row.account;
      lastAccount = found == accounts.end() ? nullptr : &found->second;
    }
    if (!lastAccount) continue;  // settleAccounts names every account
    const Account& account = *lastAccount;
    const auto date = exportDate(row.rawDate, options.dateFormat);
    if (!date) {
      fail(row.line, ImportFailure::UnreadableDate{row.rawDate});
      continue;
    }
    // A known code that differs from the account's currency fails the row, since its figure would
    // otherwise be booked in the wrong currency. Unknown codes are ignored, as in
    // statedCurrencies.
    if (row.currency) {
      auto code = text::upperCased(*row.currency);
      if (AppImportPlanner::isKnownCurrency(code, ledger) && code != account.currency.code()) {
        fail(row.line, ImportFailure::OtherCurrency{std::move(code)});
        continue;
      }
    }
    auto read = row.amount.money(account.currency, separator);
    if (auto* reason = std::get_if<ImportFailure::Reason>(&read)) {
      fail(row.line, std::move(*reason));
      continue;
    }
    auto& amount = std::get<Money>(read);
    // Zero amounts move nothing and are dropped without a failure.
    if (amount.minorUnits == 0) continue;
    // The row is moved from here, so every check that reads it has to stand above.
    rows.push_back(ParsedRow{std::move(row), *date, std::move(amount), account.id});
  }
  // Swapping with an empty vector gives the memory back, which clear alone would not.
  std::vector<AppExportRow>().swap(exported.rows);
}

// Openings of ledger accounts are only counted, as those accounts keep their own. Several openings
// for one new account are added up under the earliest date: 100 on 5 May and 50 on 2 May give 150
// on 2 May.
void AppImportState::takeOpenings() {
  for (const auto& parsed : rows) {
    if (!parsed.row.isOpeningBalance) continue;
    if (!newAccountIDs.contains(parsed.account)) {
      ++openingsKept;
      continue;
    }
    auto existing = openings.find(parsed.account);
    if (existing == openings.end()) {
      openings.emplace(parsed.account, std::pair{parsed.amount, parsed.date});
      continue;
    }
    auto sum = checkedAdd(existing->second.first.minorUnits, parsed.amount.minorUnits);
    if (!sum) {
      fail(parsed.row.line, ImportFailure::UnreadableAmount{parsed.row.amount.joinedText()});
      continue;
    }
    existing->second = {Money(*sum, parsed.amount.currency),
                        std::min(existing->second.second, parsed.date)};
  }
  // All opening rows go, used or not, so that none is booked again as a movement.
  std::erase_if(rows, [](const ParsedRow& parsed) { return parsed.row.isOpeningBalance; });
}

namespace {

// Fresh ids for the transactions and their entries, ascending in the order
// the write takes them, each a fresh random one: an index keyed by text ids
// then takes its new keys in order, each page once, instead of at random
// all over it. The tags follow their transactions.
void handOutAscendingIDs(std::vector<LedgerTransaction>& transactions,
                         std::map<Uuid, std::vector<std::string>>& tags,
                         detail::FreshIdentifiers& fresh) {
  std::size_t entryCount = 0;
  for (const auto& transaction : transactions) entryCount += transaction.entries.size();
  auto drawn = [&](std::size_t count) {
    std::vector<Uuid> ids(count);
    for (auto& id : ids) id = fresh.next();
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  const auto transactionIDs = drawn(transactions.size());
  const auto entryIDs = drawn(entryCount);
  std::map<Uuid, std::vector<std::string>> retagged;
  auto nextEntry = entryIDs.begin();
  for (std::size_t i = 0; i < transactions.size(); ++i) {
    auto& transaction = transactions[i];
    // The tags are looked up by the old id, so this must come before the id is replaced.
    if (auto found = tags.find(transaction.id); found != tags.end())
      retagged.emplace(transactionIDs[i], std::move(found->second));
    transaction.id = transactionIDs[i];
    // One id was drawn for each entry counted above, so the iterator cannot run past the end.
    for (auto& entry : transaction.entries) entry.id = *nextEntry++;
  }
  tags = std::move(retagged);
}

AppImportPlan finish(AppImportState& state) {
  std::unordered_map<Uuid, CalendarDate> earliest;
  for (const auto& transaction : state.transactions)
    for (const auto& entry : transaction.entries) {
      auto [it, added] = earliest.try_emplace(entry.accountID, transaction.date);
      if (!added) it->second = std::min(it->second, transaction.date);
    }
  AppImportPlan plan;
  for (const auto& [key, account] : state.accounts) {
    if (!state.newAccountIDs.contains(account.id)) continue;
    const auto opening = state.openings.find(account.id);
    const auto first = earliest.find(account.id);
    // A new account that got no opening and no transaction, for example because all its rows
    // failed, is not stored.
    if (opening == state.openings.end() && first == earliest.end()) continue;
    Account kept = account;
    if (opening != state.openings.end()) {
      kept.openingBalance = opening->second.first;
      kept.openingDate = opening->second.second;
      // The opening may not be later than the first transaction: an opening on 10 June with a
      // movement on 3 June is dated 3 June.
      if (first != earliest.end()) kept.openingDate = std::min(kept.openingDate, first->second);
    } else {
      kept.openingDate = first->second;
    }
    plan.accounts.push_back(std::move(kept));
  }
  std::sort(plan.accounts.begin(), plan.accounts.end(),
            [](const Account& a, const Account& b) { return a.sortOrder < b.sortOrder; });
  plan.categories = std::move(state.categories.made);
  plan.payees = std::move(state.payees.made);
  // Has to come after the last transaction is recorded and before the transactions and tags are
  // moved out, as it rewrites both together.
  handOutAscendingIDs(state.transactions, state.tags, state.freshIDs);
  plan.transactions = std::move(state.transactions);
  plan.tags = std::move(state.tags);
  plan.duplicateLines = std::move(state.duplicateLines);
  std::sort(plan.duplicateLines.begin(), plan.duplicateLines.end());
  plan.duplicates = static_cast<std::int64_t>(plan.duplicateLines.size());
  plan.unpairedTransfers = state.unpaired;
  plan.openingsKept = state.openingsKept;
  plan.openingsFromBalances = state.balancedAccounts;
  plan.assignments = std::move(state.assignments);
  plan.failures = std::move(state.failures);
  // Failures are gathered in the order of the steps, not of the lines. The stable sort keeps those
  // with the same line in the order they were found.
  std::stable_sort(plan.failures.begin(), plan.failures.end(),
                   [](const ImportFailure& a, const ImportFailure& b) { return a.line < b.line; });
  plan.targetsInOtherCurrency = std::move(state.targetsInOtherCurrency);
  plan.balancesTakenAsOwed = std::move(state.balancesTakenAsOwed);
  return plan;
}

}  // namespace

AppImportWrite AppImportPlan::write(AppExportSource source) const& {
  return AppImportWrite{
      std::string(toText(source)), accounts, categories, payees, transactions, tags, assignments};
}

// For a plan that is no longer needed whole: its lists are moved out instead of copied, while its
// counts and failures stay readable.
AppImportWrite AppImportPlan::write(AppExportSource source) && {
  return AppImportWrite{std::string(toText(source)), std::move(accounts),     std::move(categories),
                        std::move(payees),           std::move(transactions), std::move(tags),
                        std::move(assignments)};
}

namespace AppImportPlanner {

AppImportPlan plan(AppExport exported, AppImportLedger ledger, AppImportOptions options,
                   StoredFingerprints stored) {
  AppImportState state;
  // The separator is read and the skipped lines are moved out before the export itself is moved
  // away. The categories and payees in turn need the ledger to be in the state already.
  state.separator = exported.decimalSeparator();
  state.failures = std::move(exported.skipped);
  state.exported = std::move(exported);
  state.ledger = std::move(ledger);
  state.options = std::move(options);
  state.stored = std::move(stored);
  state.categories = AppImportCategories(state.ledger.categories);
  state.payees = AppImportPayees(state.ledger.payees, state.ledger.aliases);

  state.settleAccounts();
  state.parseRows();
  state.takeOpenings();
  state.categories.learnKinds(state.rows);
  state.pairTransfers();
  state.addMovements();
  for (const auto& extra : state.options.extras) {
    if (const auto* balances = std::get_if<AppExtraFile::Balances>(&extra.rows))
      state.applyBalances(*balances);
    else
      state.applyPlan(std::get<AppExtraFile::Plan>(extra.rows));
  }
  return finish(state);
}

}  // namespace AppImportPlanner

}  // namespace coffer
