/*
 * Derives the figures shown for an account from its balances and movements, and converts accounts
 * to and from JSON. Amounts are integer minor units, with sums and differences going through the
 * checked helpers. The credit figures build on one another: the card terms gate the debt owed and
 * the usable limit, and usage and available credit follow from these. A history holds cumulative
 * balances sorted by date, which the per-row balances and the headline then look up.
 */
#include "core/accounts/account.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "core/support/checked_int.h"
#include "core/support/json_support.h"

namespace coffer {

// Terms held by an account of another type are hidden here, yet toJson() writes the field itself,
// so they survive a round trip.
std::optional<CreditCardTerms> Account::creditCardTerms() const {
  if (type != AccountType::creditCard) return std::nullopt;
  return cardTerms;
}

nlohmann::json Account::toJson() const {
  nlohmann::json j = {{"id", id},
                      {"name", name},
                      {"type", type},
                      {"currency", currency},
                      {"openingBalance", openingBalance},
                      {"openingDate", openingDate},
                      {"colorIndex", colorIndex},
                      {"sortOrder", sortOrder},
                      {"isArchived", isArchived}};
  json::putOptional(j, "notes", notes);
  json::putOptional(j, "groupName", groupName);
  json::putOptional(j, "cardTerms", cardTerms);
  return j;
}

Account Account::fromJson(const nlohmann::json& j) {
  // The values are matched to the fields by position, so their order must follow the declaration;
  // swapping the two neighbouring integers would still compile.
  return {json::required<Uuid>(j, "id"),
          json::required<std::string>(j, "name"),
          json::required<AccountType>(j, "type"),
          json::required<CurrencyCode>(j, "currency"),
          json::required<Money>(j, "openingBalance"),
          json::required<CalendarDate>(j, "openingDate"),
          json::required<std::int64_t>(j, "colorIndex"),
          json::required<std::int64_t>(j, "sortOrder"),
          json::required<bool>(j, "isArchived"),
          json::optional<std::string>(j, "notes"),
          json::optional<std::string>(j, "groupName"),
          json::optional<CreditCardTerms>(j, "cardTerms")};
}

Money AccountBalance::pending() const {
  return {subtractedMinorUnits(current.minorUnits, cleared.minorUnits), current.currency};
}

std::optional<Money> AccountBalance::owed() const {
  if (!account.creditCardTerms()) return std::nullopt;
  // Debt is a negative balance: -12500 owes 12500, while a card in credit owes zero.
  if (current.minorUnits >= 0) return Money::zero(current.currency);
  return Money(subtractedMinorUnits(0, current.minorUnits), current.currency);
}

// A limit counts only if it is positive and both it and any minimum payment are in the account's
// currency.
std::optional<Money> AccountBalance::effectiveCreditLimit() const {
  auto terms = account.creditCardTerms();
  if (!terms || !terms->creditLimit || terms->creditLimit->minorUnits <= 0) return std::nullopt;
  if (terms->creditLimit->currency != account.currency) return std::nullopt;
  if (terms->minimumPayment && terms->minimumPayment->currency != account.currency)
    return std::nullopt;
  return terms->creditLimit;
}

std::optional<std::int64_t> AccountBalance::creditUsage() const {
  auto limit = effectiveCreditLimit();
  if (!limit) return std::nullopt;
  // Usage is in hundredths of a percent, rounded down: 2500 owed on a limit of 10000 gives 2500,
  // or 25 %. The product may exceed 64 bits, hence the wider type. owed() has a value here because
  // a limit implies card terms.
  __int128 usage = static_cast<__int128>(owed()->minorUnits) * 10000 / limit->minorUnits;
  if (usage > kInt64Max) throw amountOutOfBounds(current.minorUnits);
  return static_cast<std::int64_t>(usage);
}

std::optional<Money> AccountBalance::availableCredit() const {
  auto limit = effectiveCreditLimit();
  if (!limit) return std::nullopt;
  // The balance is negative when money is owed, so adding it reduces the limit: 10000 and -2500
  // leave 7500.
  std::int64_t available = addedMinorUnits(limit->minorUnits, current.minorUnits);
  return Money(std::max<std::int64_t>(0, available), current.currency);
}

bool AccountBalance::isOverLimit() const {
  auto usage = creditUsage();
  return usage && *usage > 10000;
}

AccountBalanceHistory AccountBalanceHistory::fromMovements(Uuid accountID, Money opening,
                                                           std::vector<Movement> movements) {
  // A stable sort keeps movements of one date in the order given.
  std::stable_sort(movements.begin(), movements.end(),
                   [](const Movement& a, const Movement& b) { return a.first < b.first; });
  AccountBalanceHistory history{accountID, opening, {}};
  history.days.reserve(movements.size());
  std::int64_t total = opening.minorUnits;
  for (const auto& [date, amount] : movements) {
    total = addedMinorUnits(total, amount);
    // One entry per movement, so a date can repeat; its last entry is the day's closing balance.
    history.days.push_back({date, Money(total, opening.currency)});
  }
  return history;
}

Money AccountBalanceHistory::latestBalance() const {
  return days.empty() ? opening : days.back().balance;
}

Money AccountBalanceHistory::balance(const CalendarDate& date) const {
  // Finds the first entry after the date; the one before it closes that day or the nearest earlier
  // one.
  auto after = std::upper_bound(days.begin(), days.end(), date,
                                [](const CalendarDate& d, const Day& day) { return d < day.date; });
  return after == days.begin() ? opening : std::prev(after)->balance;
}

// Rows of one date must be adjacent, as each run starts from that day's closing balance. Closing
// at 70 with a latest movement of -20, the latest row shows 70 and the one before it 90.
std::unordered_map<Uuid, Money> AccountBalanceHistory::runningBalances(const std::vector<Row>& rows,
                                                                       bool newestFirst) const {
  std::unordered_map<Uuid, Money> table;
  std::size_t start = 0;
  while (start < rows.size()) {
    std::size_t end = start + 1;
    while (end < rows.size() && rows[end].date == rows[start].date) ++end;

    // Walk the run from its latest transaction back to its earliest.
    std::int64_t figure = balance(rows[start].date).minorUnits;
    for (std::size_t step = 0; step < end - start; ++step) {
      const Row& row = newestFirst ? rows[start + step] : rows[end - 1 - step];
      if (step > 0) {
        const Row& later = newestFirst ? rows[start + step - 1] : rows[end - step];
        figure = subtractedMinorUnits(figure, later.movement.minorUnits);
      }
      table.insert_or_assign(row.id, Money(figure, opening.currency));
    }
    start = end;
  }
  return table;
}

std::optional<LedgerBalanceHeadline> LedgerBalanceHeadline::make(
    const Uuid& account, bool runs, const std::optional<AccountBalanceHistory>& history,
    const std::optional<CalendarDate>& day, const std::vector<Money>& movements,
    std::int64_t count) {
  if (runs) {
    if (!history || history->accountID != account) return std::nullopt;
    // A day at or past the last entry gives the latest balance, without a date.
    if (!day || history->days.empty() || *day >= history->days.back().date)
      return LedgerBalanceHeadline{Balance{history->latestBalance(), std::nullopt}};
    return LedgerBalanceHeadline{Balance{history->balance(*day), *day}};
  }

  std::optional<CurrencyCode> currency;
  if (history)
    currency = history->opening.currency;
  else if (!movements.empty())
    currency = movements.front().currency;
  // With neither a history nor movements there is no currency to state a sum in; a history alone
  // yields zero.
  if (!currency) return std::nullopt;

  for (const Money& movement : movements)
    if (movement.currency != *currency) return std::nullopt;
  std::int64_t sum = 0;
  for (const Money& movement : movements) sum = addedMinorUnits(sum, movement.minorUnits);
  return LedgerBalanceHeadline{Filtered{Money(sum, *currency), count}};
}

const Money& LedgerBalanceHeadline::amount() const {
  return std::visit([](const auto& c) -> const Money& { return c.amount; }, value);
}

}  // namespace coffer
