// What the accounts place works out without a widget: the kind chips and
// the accounts of the chosen one, the summary under the title, the lines of
// an account's card and tile, and the figures of the split card. Every text
// is in the interface language; amounts in the system's current locale.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/support/uuid.h"

namespace coffer {

// The accounts a chip shows: of one type, every active one, or the
// archived ones. Two type filters are equal when their storage keys are.
struct AccountKindFilter {
  enum class Case { all, type, archived };
  Case kind = Case::all;
  std::optional<AccountType> type;

  static AccountKindFilter all() { return {}; }
  static AccountKindFilter archived() { return {Case::archived, std::nullopt}; }
  static AccountKindFilter of(AccountType type) { return {Case::type, type}; }
  friend bool operator==(const AccountKindFilter& a, const AccountKindFilter& b);
};

struct KindChip {
  AccountKindFilter filter;
  std::string title;
  std::int64_t count = 0;
  // "<title> · <count>".
  std::string label() const;
};

// The grid holds at most this many accounts; more read as a list.
inline constexpr std::size_t kAccountsGridLimit = 8;

// "All", the types by count (larger first, then title), then "Archived
// ones" when any is archived. `typeName` gives a type's display name.
std::vector<KindChip> accountKindChips(
    const std::vector<AccountBalance>& active, std::size_t archivedCount,
    const std::function<std::string(const AccountType&)>& typeName);
std::vector<AccountBalance> shownBalances(const AccountKindFilter& kind,
                                          const std::vector<AccountBalance>& active,
                                          const std::vector<AccountBalance>& archived);

// "5 accounts · 2 currencies · reconciled to 3 May".
std::string accountsSummaryLine(const std::vector<AccountBalance>& active,
                                const std::unordered_map<Uuid, CalendarDate>& reconciled);

// An amount inside a sentence: the hidden text while amounts are hidden.
std::string sentenceAmount(const Money& amount, bool hidesAmounts, bool explicitPlus = false);

// The card's lines; none where the card shows none.
std::optional<std::string> confirmedLine(const AccountBalance& balance, bool hidesAmounts);
struct CreditLines {
  std::int64_t usage = 0;  // basis points
  bool overLimit = false;
  // "Over the limit" or "19% of limit used".
  std::string usageText;
  // "€750.00 available".
  std::string availableText;
  // "Due 12 May, minimum €25.00"; none without a due date.
  std::optional<std::string> dueText;
};
std::optional<CreditLines> cardCreditLines(const AccountBalance& balance, const CalendarDate& today,
                                           bool hidesAmounts);

// The tile's badge: none without a date; "Reconciled lately" within 60 days
// (or for a date after today), else "Not reconciled since 3 May".
struct ReconciledBadge {
  bool lately = false;
  std::string text;
};
std::optional<ReconciledBadge> reconciledBadge(const std::optional<CalendarDate>& reconciledOn,
                                               const CalendarDate& today);
// "of €1,500.00 · due 12 May"; none without a credit block.
std::optional<std::string> tileCreditLine(const AccountBalance& balance, const CalendarDate& today,
                                          bool hidesAmounts);

// The split card's figures over the store's balances in the base currency.
struct AccountTypeShare {
  std::string name;
  std::int64_t basisPoints = 0;
  friend bool operator==(const AccountTypeShare&, const AccountTypeShare&) = default;
};
struct AccountSplitFigures {
  std::vector<AccountTypeShare> shares;  // largest first
  Money owned{0, CurrencyCode::eur()};
  Money owed{0, CurrencyCode::eur()};
  // "£40.00 · $120.00"; none without balances in other currencies.
  std::optional<std::string> otherCurrencies;
};
AccountSplitFigures splitFigures(const std::vector<AccountBalance>& balances,
                                 const CurrencyCode& base, const AccountTypeCatalog& catalog,
                                 bool hidesAmounts,
                                 const std::function<std::string(const AccountType&)>& typeName);

// The height share of each trend bar, oldest first: 0.2 to 1 between the
// lowest and highest total, 0.6 each when they are all equal.
std::vector<double> trendBarFractions(const std::vector<Money>& totals);
// The percentage tail of the net-worth change: "+12%" ("+12 %" in Spanish);
// none when the first total is zero.
std::optional<std::string> changePercentText(const Money& first, const Money& difference);

}  // namespace coffer
