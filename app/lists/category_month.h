// What the Categories page works out from the month's figures without a
// widget: the family figures of a kind, the cards' common scale and a bar's
// share of it, the subtitle, the spending per category, the income entries
// shown, the filter of a family's transactions and a families-list row's
// figure.
#pragma once

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/categories/category.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"
#include "core/reports/month_figures.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"

namespace coffer {

// One family's figures for the month, as a card draws them.
struct FamilyFigure {
  Uuid id;
  std::string name;
  // The month so far: spent for an expense family, come in for an income one.
  Money total;
  // What is usual by this day of the month; expense families with enough months only.
  std::optional<Money> usual;

  friend bool operator==(const FamilyFigure&, const FamilyFigure&) = default;
};

namespace category_month {

// At most this many cards; the list tile follows them.
inline constexpr std::size_t kShownCards = 7;
// Shares are whole ten-thousandths of a bar.
inline constexpr std::int64_t kWholeShare = 10000;

using Names = std::unordered_map<Uuid, std::string>;

// Expense: one per pace line (largest spending first), usual where measured.
// Income: one per entry of `earned`, no usual. Valuation: none. A name comes
// from `names`, else from the line or entry.
std::vector<FamilyFigure> familyFigures(CategoryKind kind, const std::optional<CategoryPace>& pace,
                                        const std::vector<CategorySpend>& earned,
                                        const Names& names);

// The largest total or usual of the shown figures in minor units; at least 1.
std::int64_t widestOf(std::span<const FamilyFigure> shown);

// `amount` × 10000 ÷ `scale` truncated, held within 0 and 10000; 0 for a
// scale below 1. Worked out wider than 64 bits, so no amount overflows.
std::int64_t shareOf(std::int64_t amount, std::int64_t scale);

// "The N that move most this month" (cards only), "N in total", "the line is
// the usual" (expense cards only), each in the interface language, joined
// with " · ".
QString subtitle(CategoryKind kind, std::size_t countOfKind, std::size_t figures, bool asList);

// The categories of `kind` in the app model's order.
std::vector<Category> ofKind(const std::vector<Category>& categories, CategoryKind kind);

// Each entry's total by category id; the first of a repeated id wins.
std::map<Uuid, Money> spentByCategory(const std::vector<CategorySpend>& spending);
// The entries above zero, in the report's order.
std::vector<CategorySpend> earnedShown(const std::vector<CategorySpend>& income);

// The names of the categories whose parent is `id`, in list order.
std::vector<std::string> childNames(const Uuid& id, const std::vector<Category>& categories);

// The category and every category beneath it, however deep (a parent chain
// that loops stops at a category already taken).
std::set<Uuid> withDescendants(const Uuid& id, const std::vector<Category>& categories);

// The ledger's filter for a category's transactions this month: from the
// first of `today`'s month through `today`, the category and all beneath it.
TransactionFilter monthFilter(const Uuid& id, const CalendarDate& today,
                              const std::vector<Category>& categories);

// A families-list row's figure: the sum of what `spent` holds for the
// category and its direct children, in the first one's currency; none when
// it holds nothing for them or their currencies differ.
std::optional<Money> rowFigure(const Uuid& id, const std::vector<Category>& categories,
                               const std::map<Uuid, Money>& spent);

// The income strip's total: the sum of `earned` in `currency`, zero when
// the sum fails.
Money incomeTotal(const std::vector<CategorySpend>& earned, const CurrencyCode& currency);

}  // namespace category_month

}  // namespace coffer
