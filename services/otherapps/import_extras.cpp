/*
 * Adds what the extra files hold to a plan already built from the export's rows: budget
 * assignments by month and category, and opening balances for new accounts. Both methods report an
 * unreadable row as a failure and go on with the rest. applyBalances works back from a stated
 * balance through the transactions planned so far, so it has to run after the movements are in.
 * applyPlan reuses the categories those movements resolved.
 */
#include <algorithm>
#include <set>
#include <unordered_map>

#include "core/support/checked_int.h"
#include "services/otherapps/import_state.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer {

using otherapps::exportDate;
using otherapps::foldedText;
using Reason = ImportFailure::Reason;

namespace {

template <class Rows>
std::vector<std::string> presentAmounts(const Rows& rows) {
  std::vector<std::string> texts;
  for (const auto& row : rows)
    if (row.rawAmount) texts.push_back(*row.rawAmount);
  return texts;
}

bool owesWhenPositive(const Account& account) {
  const auto type = account.type.builtInType();
  return type == BuiltInAccountType::creditCard || type == BuiltInAccountType::loan;
}

}  // namespace

void AppImportState::applyPlan(const AppExtraFile::Plan& plan) {
  if (plan.empty()) return;
  const CurrencyCode budgetCurrency = ledger.baseCurrency.value_or(options.currency);
  // Amounts are read in the ledger's base currency, or in the import's if the ledger has none. If
  // the two differ, the whole plan is refused with one failure on its first row instead of one for
  // each row.
  if (options.currency != budgetCurrency) {
    fail(plan.front().line, ImportFailure::BudgetCurrency{options.currency.code()}, true);
    return;
  }
  const auto guessed = AppExport::guessSeparator(presentAmounts(plan));
  std::set<std::pair<YearMonth, Uuid>> taken;
  for (const auto& row : plan) {
    if (!row.rawMonth) {
      fail(row.line, ImportFailure::UnreadableDate{""}, true);
      continue;
    }
    std::optional<YearMonth> month;
    // A full date is tried first and cut down to its month; a text with just a year and a month is
    // left to the month reader.
    if (auto date = DateFormatDetector::parseDate(*row.rawMonth, options.dateFormat))
      month = YearMonth::of(*date);
    else
      month = AppExtraFile::month(*row.rawMonth);
    if (!month) {
      fail(row.line, ImportFailure::UnreadableDate{*row.rawMonth}, true);
      continue;
    }
    if (!row.category) {
      fail(row.line, ImportFailure::MissingCategory{}, true);
      continue;
    }
    if (!row.rawAmount) {
      fail(row.line, ImportFailure::MissingAmount{}, true);
      continue;
    }
    auto read = AppExportRow::Amount::parse(*row.rawAmount, budgetCurrency, guessed);
    if (auto* reason = std::get_if<Reason>(&read)) {
      fail(row.line, std::move(*reason), true);
      continue;
    }
    const auto& amount = std::get<Money>(read);
    // Zeros go before the category is resolved, so they neither create a category nor take the
    // slot of a later amount for the same month.
    if (amount.minorUnits == 0) continue;
    AppExportRow spending;
    spending.line = row.line;
    spending.group = row.group;
    spending.category = row.category;
    spending.isIncome = false;
    // The -1 stands for spending: a new category whose kind the export's rows did not settle
    // becomes an expense one.
    const auto category = categories.resolve(spending, -1, options);
    // The first amount for a month and category wins; repeats are dropped without a failure.
    if (taken.insert({*month, category}).second) assignments.push_back({*month, category, amount});
  }
}

void AppImportState::applyBalances(const AppExtraFile::Balances& balances) {
  const auto guessed = AppExport::guessSeparator(presentAmounts(balances));
  struct Read {
    std::int64_t line;
    const Account* account;
    CalendarDate date;
    Money amount;
  };
  std::vector<Read> read;
  for (const auto& row : balances) {
    if (!row.account) {
      fail(row.line, ImportFailure::MissingAccount{}, true);
      continue;
    }
    const auto found = accounts.find(foldedText(*row.account));
    if (found == accounts.end()) {
      fail(row.line, ImportFailure::UnknownAccount{*row.account}, true);
      continue;
    }
    // Accounts already in the ledger keep their own opening, so their balances are passed over
    // without a failure.
    if (!newAccountIDs.contains(found->second.id)) continue;
    if (!row.rawDate) {
      fail(row.line, ImportFailure::UnreadableDate{""}, true);
      continue;
    }
    auto date = exportDate(*row.rawDate, options.dateFormat);
    if (!date) date = exportDate(*row.rawDate, DateFormatHint::iso);
    if (!date) {
      fail(row.line, ImportFailure::UnreadableDate{*row.rawDate}, true);
      continue;
    }
    if (!row.rawAmount) {
      fail(row.line, ImportFailure::MissingAmount{}, true);
      continue;
    }
    auto amount = AppExportRow::Amount::parse(*row.rawAmount, found->second.currency, guessed);
    if (auto* reason = std::get_if<Reason>(&amount)) {
      fail(row.line, std::move(*reason), true);
      continue;
    }
    // The pointer leads into accounts, so this method must not add or remove accounts while read
    // is in use.
    read.push_back({row.line, &found->second, *date, std::get<Money>(amount)});
  }

  // A file whose card and loan balances are all written with a minus sign
  // writes debts signed: its signs are kept. Otherwise, one sign or the other
  // among them included, balances owed are taken to be written as positive
  // figures, and the accounts so read are named.
  bool anyNegativeDebt = false, anyPositiveDebt = false;
  for (const auto& r : read) {
    if (!owesWhenPositive(*r.account)) continue;
    if (r.amount.minorUnits < 0) anyNegativeDebt = true;
    if (r.amount.minorUnits > 0) anyPositiveDebt = true;
  }
  const bool signedDebts = anyNegativeDebt && !anyPositiveDebt;

  struct Latest {
    CalendarDate date;
    Money amount;
    std::int64_t firstLine;
    bool flipped;
  };
  std::vector<Uuid> order;
  std::unordered_map<Uuid, Latest> latest;
  // With card balances of 300 and -20 the signs are mixed, so 300 becomes -300 and -20 stays.
  for (auto& r : read) {
    bool flipped = false;
    if (!signedDebts && owesWhenPositive(*r.account) && r.amount.minorUnits > 0) {
      r.amount.minorUnits = -r.amount.minorUnits;
      flipped = true;
    }
    auto found = latest.find(r.account->id);
    if (found == latest.end()) {
      order.push_back(r.account->id);
      latest.emplace(r.account->id, Latest{r.date, r.amount, r.line, flipped});
    } else if (r.date >= found->second.date) {
      // The latest date wins, and on equal dates the later row. The first line stays, as the place
      // to report a failure.
      found->second.date = r.date;
      found->second.amount = r.amount;
      found->second.flipped = flipped;
    }
  }

  for (const auto& id : order) {
    const auto& balance = latest.at(id);
    std::optional<std::int64_t> sum = 0;
    std::optional<CalendarDate> earliest;
    for (const auto& transaction : transactions) {
      bool touches = false;
      for (const auto& entry : transaction.entries) {
        if (entry.accountID != id) continue;
        touches = true;
        // Only the account's own side counts: the entries with a category mirror it and would
        // cancel the sum. Movements on the day of the balance are taken as included in it.
        if (!entry.categoryID && transaction.date <= balance.date && sum)
          sum = checkedAdd(*sum, entry.amount.minorUnits);
      }
      if (touches && (!earliest || transaction.date < *earliest)) earliest = transaction.date;
    }
    // A balance of 1000 after movements of 250 gives an opening of 750. An overflow in either step
    // leaves no opening and becomes a failure.
    const auto opening = sum ? checkedSubtract(balance.amount.minorUnits, *sum) : std::nullopt;
    if (!opening) {
      fail(balance.firstLine,
           ImportFailure::UnreadableAmount{std::to_string(balance.amount.minorUnits)}, true);
      continue;
    }
    // The opening must not be dated after the account's first transaction, even when the balance
    // is.
    const auto date = earliest ? std::min(balance.date, *earliest) : balance.date;
    // Replaces an opening taken from the export's own rows.
    openings.insert_or_assign(id, std::pair{Money(*opening, balance.amount.currency), date});
    ++balancedAccounts;
    if (balance.flipped)
      for (const auto& [key, account] : accounts)
        if (account.id == id) balancesTakenAsOwed.push_back(account.name);
  }
}

}  // namespace coffer
