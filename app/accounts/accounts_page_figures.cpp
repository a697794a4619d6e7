/*
 * Turns account balances, reconciliation dates and totals that the caller passes in into display
 * strings and plain numbers, so no widget is needed to work them out. Nothing is kept between
 * calls, so the functions can be called in any order; results depend on the arguments and on the
 * interface language and locale. Filters made for the kind chips are handed back later to choose
 * which balances to show. Amounts that go inside a sentence pass through one helper, which is
 * where hiding them takes effect. Ratios are computed in integers with 128-bit intermediates and
 * cut down to whole units.
 */
#include "app/accounts/accounts_page_figures.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/kit/amount_format.h"
#include "app/model/balance_groups.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

std::string says(std::string_view key, std::initializer_list<TextArgument> arguments = {}) {
  return localizedInAppLanguage(key, arguments);
}

// Latest by year, then month, then day.
bool later(const CalendarDate& a, const CalendarDate& b) {
  // std::tie compares the year first and reaches month and day only on a tie, so 2 January 2025 is
  // later than 31 December 2024. Equal dates are not later than each other.
  return std::tie(a.year, a.month, a.day) > std::tie(b.year, b.month, b.day);
}

}  // namespace

// The stored type matters only when both filters are of the type kind. A type filter that holds no
// type equals nothing, not even another empty one.
bool operator==(const AccountKindFilter& a, const AccountKindFilter& b) {
  if (a.kind != b.kind) return false;
  if (a.kind != AccountKindFilter::Case::type) return true;
  return a.type && b.type && a.type->rawValue() == b.type->rawValue();
}

std::string KindChip::label() const { return title + " · " + std::to_string(count); }

std::vector<KindChip> accountKindChips(
    const std::vector<AccountBalance>& active, std::size_t archivedCount,
    const std::function<std::string(const AccountType&)>& typeName) {
  // Types are gathered in order of first appearance with a linear search, so each type gets one
  // chip and its name is looked up once.
  std::vector<KindChip> types;
  for (const AccountBalance& balance : active) {
    const AccountType& type = balance.account.type;
    auto found = std::find_if(types.begin(), types.end(),
                              [&](const KindChip& chip) { return chip.filter.type == type; });
    if (found == types.end()) {
      types.push_back({AccountKindFilter::of(type), typeName(type), 1});
    } else {
      ++found->count;
    }
  }
  // Counts of 2, 5 and 2 titled "Savings", "Cash" and "Card" come out as Cash, Card, Savings.
  // Titles are compared byte by byte, not by the language's collation, and the stable sort leaves
  // types with equal count and title in order of first appearance.
  std::stable_sort(types.begin(), types.end(), [](const KindChip& a, const KindChip& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.title < b.title;
  });
  // The first chip is added after the sort so that it stays in front whatever the counts are, and
  // it is present even with no active accounts.
  std::vector<KindChip> chips{
      {AccountKindFilter::all(), says("All"), static_cast<std::int64_t>(active.size())}};
  chips.insert(chips.end(), types.begin(), types.end());
  if (archivedCount > 0)
    chips.push_back({AccountKindFilter::archived(), says("Archived ones"),
                     static_cast<std::int64_t>(archivedCount)});
  return chips;
}

std::vector<AccountBalance> shownBalances(const AccountKindFilter& kind,
                                          const std::vector<AccountBalance>& active,
                                          const std::vector<AccountBalance>& archived) {
  switch (kind.kind) {
    case AccountKindFilter::Case::all:
      return active;
    case AccountKindFilter::Case::archived:
      return archived;
    case AccountKindFilter::Case::type:
      break;
  }
  // A type filter looks at active accounts only; an archived account of that type shows up only
  // under the archived filter.
  std::vector<AccountBalance> shown;
  for (const AccountBalance& balance : active)
    if (AccountKindFilter::of(balance.account.type) == kind) shown.push_back(balance);
  return shown;
}

std::string accountsSummaryLine(const std::vector<AccountBalance>& active,
                                const std::unordered_map<Uuid, CalendarDate>& reconciled) {
  std::vector<std::string> parts{says("{count, plural, one {# account} other {# accounts}}",
                                      {{"count", static_cast<std::int64_t>(active.size())}})};
  // The set counts each currency code once, and the currency part is left out when there are fewer
  // than two.
  std::set<std::string> currencies;
  for (const AccountBalance& balance : active) currencies.insert(balance.current.currency.code());
  if (currencies.size() > 1)
    parts.push_back(
        says("{count} currencies", {{"count", static_cast<std::int64_t>(currencies.size())}}));
  // The map has no useful order, so every date is compared. With an empty map the reconciled part
  // is dropped.
  std::optional<CalendarDate> latest;
  for (const auto& [id, date] : reconciled)
    if (!latest || later(date, *latest)) latest = date;
  if (latest) parts.push_back(says("reconciled to {date}", {{"date", dayMonthLabel(*latest)}}));
  std::string line;
  for (const std::string& part : parts) line += (line.empty() ? "" : " · ") + part;
  return line;
}

std::string sentenceAmount(const Money& amount, bool hidesAmounts, bool explicitPlus) {
  if (hidesAmounts) return kit::hiddenText(amount.currency);
  return kit::amountText(amount, explicitPlus);
}

std::optional<std::string> confirmedLine(const AccountBalance& balance, bool hidesAmounts) {
  // Only minor units are compared, so the line appears just when the cleared balance differs from
  // the current one.
  if (balance.current.minorUnits == balance.cleared.minorUnits) return std::nullopt;
  return says("Confirmed: {amount}", {{"amount", sentenceAmount(balance.cleared, hidesAmounts)}});
}

std::optional<CreditLines> cardCreditLines(const AccountBalance& balance, const CalendarDate& today,
                                           bool hidesAmounts) {
  const std::optional<std::int64_t> usage = balance.creditUsage();
  const std::optional<Money> available = balance.availableCredit();
  // Usage and available credit must both be known; with either missing there is no block at all,
  // even if a due date exists.
  if (!usage || !available) return std::nullopt;
  CreditLines lines;
  lines.usage = *usage;
  lines.overLimit = balance.isOverLimit();
  // Usage is in basis points, so dividing by 100 drops the fraction: 1999 reads as 19%. Over the
  // limit, the sentence replaces the percentage while the usage field still carries the number.
  lines.usageText = lines.overLimit ? says("Over the limit")
                                    : says("{percent} of limit used",
                                           {{"percent", kit::wholePercentText(*usage / 100)}});
  lines.availableText =
      says("{amount} available", {{"amount", sentenceAmount(*available, hidesAmounts)}});
  const auto& terms = balance.account.cardTerms;
  if (terms) {
    if (auto due = terms->nextPaymentDueDate(today)) {
      const std::string label = shortLabel(*due, interfaceLocale(), today.year);
      // A missing, zero or negative minimum falls back to the due date alone.
      if (terms->minimumPayment && terms->minimumPayment->minorUnits > 0) {
        lines.dueText = says(
            "Due {date}, minimum {amount}",
            {{"date", label}, {"amount", sentenceAmount(*terms->minimumPayment, hidesAmounts)}});
      } else {
        lines.dueText = says("Due {date}", {{"date", label}});
      }
    }
  }
  return lines;
}

std::optional<ReconciledBadge> reconciledBadge(const std::optional<CalendarDate>& reconciledOn,
                                               const CalendarDate& today) {
  if (!reconciledOn) return std::nullopt;
  const std::int64_t days = today.daysSinceEpoch() - reconciledOn->daysSinceEpoch();
  // Day 60 still counts as lately and day 61 does not. A date after today gives a negative
  // difference, which also passes.
  if (days <= 60) return ReconciledBadge{true, says("Reconciled lately")};
  return ReconciledBadge{
      false, says("Not reconciled since {date}", {{"date", dayMonthLabel(*reconciledOn)}})};
}

std::optional<std::string> tileCreditLine(const AccountBalance& balance, const CalendarDate& today,
                                          bool hidesAmounts) {
  const std::optional<Money> limit = balance.effectiveCreditLimit();
  if (!balance.creditUsage() || !limit) return std::nullopt;
  std::string line = says("of {amount}", {{"amount", sentenceAmount(*limit, hidesAmounts)}});
  const auto& terms = balance.account.cardTerms;
  if (terms) {
    if (auto due = terms->nextPaymentDueDate(today))
      line += " · " + says("due {date}", {{"date", dayMonthLabel(*due)}});
  }
  return line;
}

// Currency is tested before liability, so a debt in another currency goes with the other
// currencies and never into the owed figure.
AccountSplitFigures splitFigures(const std::vector<AccountBalance>& balances,
                                 const CurrencyCode& base, const AccountTypeCatalog& catalog,
                                 bool hidesAmounts,
                                 const std::function<std::string(const AccountType&)>& typeName) {
  std::vector<AccountBalance> assets;
  std::vector<AccountBalance> debts;
  std::vector<AccountBalance> others;
  for (const AccountBalance& balance : balances) {
    if (balance.account.isArchived) continue;
    if (balance.current.currency != base) {
      others.push_back(balance);
    } else if (balance.account.type.isLiability(catalog)) {
      debts.push_back(balance);
    } else {
      assets.push_back(balance);
    }
  }
  // A sum that throws becomes zero in the base currency, so one failing side leaves the other
  // figures intact. Signs are kept as the balances have them.
  const auto sumOf = [&](const std::vector<AccountBalance>& list) {
    std::vector<Money> amounts;
    for (const auto& b : list) amounts.push_back(b.current);
    try {
      return Money::sum(amounts, base);
    } catch (const std::exception&) {
      return Money(0, base);
    }
  };
  AccountSplitFigures figures{{}, sumOf(assets), sumOf(debts), std::nullopt};

  // Shares of the assets above zero, by type, in basis points of their total.
  __int128 total = 0;
  std::vector<std::pair<AccountType, __int128>> byType;
  for (const AccountBalance& balance : assets) {
    // Zero and overdrawn assets get no share, though they still count in the owned sum. Shares
    // therefore describe the positive assets, not the owned figure.
    if (balance.current.minorUnits <= 0) continue;
    total += balance.current.minorUnits;
    auto found = std::find_if(byType.begin(), byType.end(), [&](const auto& entry) {
      return entry.first == balance.account.type;
    });
    if (found == byType.end()) {
      byType.emplace_back(balance.account.type, balance.current.minorUnits);
    } else {
      found->second += balance.current.minorUnits;
    }
  }
  if (total > 0) {
    for (const auto& [type, sum] : byType) {
      // Multiplying before dividing keeps the precision: 30000 of 40000 gives 7500. The division
      // truncates, so three equal types get 3333 each and the shares may add up to less than
      // 10000.
      const auto share =
          static_cast<std::int64_t>(std::clamp<__int128>(sum * 10'000 / total, 0, 10'000));
      figures.shares.push_back({typeName(type), share});
    }
    std::stable_sort(figures.shares.begin(), figures.shares.end(),
                     [](const AccountTypeShare& a, const AccountTypeShare& b) {
                       return a.basisPoints > b.basisPoints;
                     });
  }

  if (!others.empty()) {
    std::vector<std::string> texts;
    // Assets and debts of one currency are summed together here, giving one net amount per
    // currency.
    for (const auto& [currency, group] : groupBalancesByCurrency(others)) {
      std::vector<Money> amounts;
      for (const auto& b : group) amounts.push_back(b.current);
      try {
        texts.push_back(sentenceAmount(Money::sum(amounts, currency), hidesAmounts));
      } catch (const std::exception&) {
        // A currency whose sum fails is left out.
      }
    }
    std::string joined;
    for (const auto& t : texts) joined += (joined.empty() ? "" : " · ") + t;
    figures.otherCurrencies = joined;
  }
  return figures;
}

std::vector<double> trendBarFractions(const std::vector<Money>& totals) {
  if (totals.empty()) return {};
  const auto [low, high] = std::minmax_element(
      totals.begin(), totals.end(),
      [](const Money& a, const Money& b) { return a.minorUnits < b.minorUnits; });
  const std::int64_t min = low->minorUnits;
  const std::int64_t max = high->minorUnits;
  std::vector<double> fractions;
  for (const Money& total : totals) {
    // Equal totals, including a single one, would make the divisor below zero, so they take a
    // fixed middle height.
    if (min >= max) {
      fractions.push_back(0.6);
      continue;
    }
    // Widening before the subtraction keeps extreme totals from overflowing. For totals of 100,
    // 150 and 200, r is 0, 5000 and 10000, giving heights 0.2, 0.6 and 1.0, so the lowest bar
    // stays visible.
    const __int128 r = std::clamp<__int128>((static_cast<__int128>(total.minorUnits) - min) *
                                                10'000 / (static_cast<__int128>(max) - min),
                                            0, 10'000);
    fractions.push_back(0.2 + 0.8 * static_cast<double>(r) / 10'000);
  }
  return fractions;
}

std::optional<std::string> changePercentText(const Money& first, const Money& difference) {
  if (first.minorUnits == 0) return std::nullopt;
  // Dividing by the absolute value makes the sign follow the difference: from -200, a rise of 50
  // gives 25, not -25. Widening comes before the negation because the lowest 64-bit value has no
  // positive counterpart.
  const __int128 magnitude = first.minorUnits < 0 ? -static_cast<__int128>(first.minorUnits)
                                                  : static_cast<__int128>(first.minorUnits);
  // The division truncates toward zero, so a change of 1 on 300 gives 0.
  const auto percent =
      static_cast<std::int64_t>(static_cast<__int128>(difference.minorUnits) * 100 / magnitude);
  return kit::wholePercentText(percent, true);
}

}  // namespace coffer
