/*
 * Turns the month's pace and category spending into plain values that can be drawn without further
 * arithmetic. The functions share no state: each works from its arguments and returns a fresh
 * value. Figures from familyFigures go to widestOf, whose result is the scale that shareOf divides
 * by. Two lookups follow the category tree to different depths: monthFilter takes a whole branch
 * through withDescendants, while rowFigure stops at direct children. Sums that throw MoneyError
 * are caught here, so callers get an empty or a zero amount instead.
 */
#include "app/lists/category_month.h"

#include <algorithm>
#include <deque>
#include <exception>

#include "app/kit/interface_text.h"

namespace coffer::category_month {

namespace {

std::string nameOf(const Uuid& id, const std::string& fallback, const Names& names) {
  const auto found = names.find(id);
  return found != names.end() ? found->second : fallback;
}

}  // namespace

std::vector<FamilyFigure> familyFigures(CategoryKind kind, const std::optional<CategoryPace>& pace,
                                        const std::vector<CategorySpend>& earned,
                                        const Names& names) {
  std::vector<FamilyFigure> figures;
  if (kind == CategoryKind::expense) {
    // An expense month without a pace gives no figures at all, which subtitle then treats like the
    // list view.
    if (!pace) return figures;
    for (const CategoryPace::Line& line : pace->lines) {
      std::optional<Money> usual;
      if (const auto measured = line.usual.measured()) usual = measured->value;
      figures.push_back({line.categoryID, nameOf(line.categoryID, line.name, names), line.spent,
                         std::move(usual)});
    }
  } else if (kind == CategoryKind::income) {
    for (const CategorySpend& entry : earned)
      figures.push_back(
          {entry.categoryID, nameOf(entry.categoryID, entry.name, names), entry.total, {}});
  }
  return figures;
}

std::int64_t widestOf(std::span<const FamilyFigure> shown) {
  // Starting at 1 keeps the scale usable as a divisor even when the span is empty or every amount
  // is zero or negative.
  std::int64_t widest = 1;
  for (const FamilyFigure& figure : shown) {
    widest = std::max(widest, figure.total.minorUnits);
    if (figure.usual) widest = std::max(widest, figure.usual->minorUnits);
  }
  return widest;
}

std::int64_t shareOf(std::int64_t amount, std::int64_t scale) {
  if (scale < 1) return 0;
  // The product needs the wider type: an amount above about 922 trillion minor units times 10000
  // would overflow 64 bits. With amount 1 and scale 3 the result is 3333, the remainder being
  // dropped.
  const __int128 q = static_cast<__int128>(amount) * kWholeShare / scale;
  if (q < 1) return 0;
  if (q > kWholeShare) return kWholeShare;
  return static_cast<std::int64_t>(q);
}

QString subtitle(CategoryKind kind, std::size_t countOfKind, std::size_t figures, bool asList) {
  const QString total =
      kit::interfaceText("{count} in total", {{"count", static_cast<std::int64_t>(countOfKind)}});
  // Without cards there is neither a ranking nor a line to explain, so only the count of the kind
  // remains.
  if (figures == 0 || asList) return total;
  const QString separator = QStringLiteral(" \u00B7 ");
  QString text =
      kit::interfaceText("The {count} that move most this month",
                         {{"count", static_cast<std::int64_t>(std::min(figures, kShownCards))}}) +
      separator + total;
  if (kind == CategoryKind::expense)
    text += separator + kit::interfaceText("the line is the usual");
  return text;
}

std::vector<Category> ofKind(const std::vector<Category>& categories, CategoryKind kind) {
  std::vector<Category> listed;
  for (const Category& category : categories)
    if (category.kind == kind) listed.push_back(category);
  return listed;
}

std::map<Uuid, Money> spentByCategory(const std::vector<CategorySpend>& spending) {
  std::map<Uuid, Money> spent;
  // emplace leaves an existing key untouched, so a later entry with the same id is neither added
  // to the first nor put in its place.
  for (const CategorySpend& entry : spending) spent.emplace(entry.categoryID, entry.total);
  return spent;
}

std::vector<CategorySpend> earnedShown(const std::vector<CategorySpend>& income) {
  std::vector<CategorySpend> shown;
  for (const CategorySpend& entry : income)
    if (entry.total.minorUnits > 0) shown.push_back(entry);
  return shown;
}

std::vector<std::string> childNames(const Uuid& id, const std::vector<Category>& categories) {
  std::vector<std::string> names;
  for (const Category& category : categories)
    if (category.parentID == id) names.push_back(category.name);
  return names;
}

std::set<Uuid> withDescendants(const Uuid& id, const std::vector<Category>& categories) {
  std::set<Uuid> taken{id};
  std::deque<Uuid> next{id};
  while (!next.empty()) {
    const Uuid parent = next.front();
    next.pop_front();
    for (const Category& category : categories) {
      // The insert result does two jobs: it marks the category as taken and queues it only the
      // first time. If A is the parent of B and B of A, starting at A queues B, then finds A
      // already taken and ends.
      if (category.parentID == parent && taken.insert(category.id).second)
        next.push_back(category.id);
    }
  }
  return taken;
}

TransactionFilter monthFilter(const Uuid& id, const CalendarDate& today,
                              const std::vector<Category>& categories) {
  TransactionFilter filter;
  filter.dates = DateWindow::between(CalendarDate{today.year, today.month, 1}, today);
  filter.categoryIDs = withDescendants(id, categories);
  return filter;
}

std::optional<Money> rowFigure(const Uuid& id, const std::vector<Category>& categories,
                               const std::map<Uuid, Money>& spent) {
  std::vector<Money> found;
  const auto take = [&](const Uuid& category) {
    if (const auto at = spent.find(category); at != spent.end()) found.push_back(at->second);
  };
  // The category goes first so that its own currency, when it has an amount, is the one the sum is
  // made in.
  take(id);
  for (const Category& category : categories)
    if (category.parentID == id) take(category.id);
  // This check must stay ahead of the sum, because front() on an empty vector is undefined.
  if (found.empty()) return std::nullopt;
  try {
    return Money::sum(found, found.front().currency);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

Money incomeTotal(const std::vector<CategorySpend>& earned, const CurrencyCode& currency) {
  std::vector<Money> totals;
  for (const CategorySpend& entry : earned) totals.push_back(entry.total);
  try {
    return Money::sum(totals, currency);
  } catch (const MoneyError&) {
    return Money::zero(currency);
  }
}

}  // namespace coffer::category_month
