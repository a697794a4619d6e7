// SqlBudgetRepository::monthFigures: the assignments and activity of many
// months in one read, and the months kept between such reads.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/support/error.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/budget_month_memo.h"
#include "db/figures/currency_rollup.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/row_values_internal.h"
#include "db/kept/kept_sums_internal.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_budget_repository.h"
#include "db/repositories/sql_budget_repository_internal.h"

namespace coffer {

namespace {

// From this many months on, one pass over every categorised entry costs
// less than a read of each month's own entries.
constexpr std::int64_t kMonthsReadTogether = 18;

constexpr const char* kAssignmentsBetween =
    "SELECT month, categoryId, assignedMinor, currency FROM budgetAssignment "
    "WHERE month BETWEEN ?1 AND ?2";

constexpr std::uint32_t kNoDay = UINT32_MAX;

// Where `month` falls among the `count` months from `first`.
std::optional<std::size_t> positionOf(const YearMonth& month, const YearMonth& first,
                                      std::size_t count) {
  const std::int64_t at = first.months(month);
  if (at < 0 || static_cast<std::size_t>(at) >= count) return std::nullopt;
  return static_cast<std::size_t>(at);
}

// The month of `text` when it is a month's text exactly as the monthly
// read binds it.
std::optional<YearMonth> monthOfText(std::string_view text) {
  // Four digits, a dash and two digits read back as themselves.
  auto digits = [&](std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to; ++at)
      if (text[at] < '0' || text[at] > '9') return false;
    return true;
  };
  if (text.size() == 7 && text[4] == '-' && digits(0, 4) && digits(5, 7))
    return YearMonth::fromISOString(text);
  auto month = YearMonth::fromISOString(text);
  if (!month || month->isoString() != text) return std::nullopt;
  return month;
}

// The date of `text` when it is written as every save writes it: then the
// monthly reads' day bounds place it in its own month.
std::optional<CalendarDate> dateOfText(std::string_view text) {
  return CalendarDate::fromStoredString(text);
}

// Where each day of a range of months stands among the days met so far:
// by its number from the range's first day, densely for a range of up to
// kDenseDays days.
class DayPlaces {
 public:
  DayPlaces(const YearMonth& first, const YearMonth& last)
      : from_(first.firstDay().daysSinceEpoch()),
        count_(last.lastDay().daysSinceEpoch() - from_ + 1) {
    if (count_ <= kDenseDays) dense_.assign(static_cast<std::size_t>(count_), kNoDay);
  }

  // The place of `date`, a day of the range, giving it `next` when it has
  // none yet.
  std::uint32_t placeOf(const CalendarDate& date, std::uint32_t next) {
    const std::int64_t at = date.daysSinceEpoch() - from_;
    if (count_ <= kDenseDays) {
      std::uint32_t& place = dense_[static_cast<std::size_t>(at)];
      if (place == kNoDay) place = next;
      return place;
    }
    return sparse_.try_emplace(at, next).first->second;
  }

 private:
  static constexpr std::int64_t kDenseDays = std::int64_t{1} << 16;
  std::int64_t from_, count_;
  std::vector<std::uint32_t> dense_;
  std::unordered_map<std::int64_t, std::uint32_t> sparse_;
};

// The table being made: its columns by category identifier, and its
// assignments until every column is known.
struct TableMaker {
  explicit TableMaker(std::size_t monthCount) { table.monthCount = monthCount; }

  // The column of `id`, added when new.
  std::uint32_t columnOf(const Uuid& id) {
    auto [at, added] = columns.emplace(id, static_cast<std::uint32_t>(table.categories.size()));
    if (added) {
      table.categories.push_back(id);
      assignedMonths.emplace_back(table.monthCount, 0);
    }
    return at->second;
  }

  struct Assigned {
    std::uint32_t month, column, currency;
    std::int64_t minorUnits;
  };
  BudgetFigureTable table;
  std::unordered_map<Uuid, std::uint32_t> columns;
  // By column, whether each month has its assignment already.
  std::vector<std::vector<char>> assignedMonths;
  std::vector<Assigned> assigned;
};

// Each month's assignments, as the monthly read gives them; false when a
// row in the range is one that read refuses, or two rows of a month name
// one category (whichever the monthly read met last would win).
bool readAssignments(Connection& db, const YearMonth& first, const YearMonth& last,
                     TableMaker& made) {
  Statement rows = db.prepare(kAssignmentsBetween);
  rows.bindAll(first.isoString(), last.isoString());
  // The last row's month and currency texts, and what they read as: rows
  // mostly come a month at a time, in one currency.
  std::string lastMonth, lastCurrency;
  std::optional<std::size_t> lastAt;
  std::optional<std::uint32_t> currency;
  // The currency texts met, each one currency of the table.
  std::vector<std::string> currencyTexts;
  const std::size_t monthCount = made.table.monthCount;
  while (rows.step()) {
    const detail::RowValue monthValue(rows, 0), categoryValue(rows, 1), amountValue(rows, 2),
        currencyValue(rows, 3);
    const std::string_view monthText = monthValue.text();
    if (!lastAt || monthText != lastMonth) {
      auto month = monthOfText(monthText);
      lastAt = month ? positionOf(*month, first, monthCount) : std::nullopt;
      lastMonth.assign(monthText);
    }
    if (!lastAt) continue;  // no month's read asks for this text
    if (categoryValue.type() != SQLITE_TEXT || amountValue.type() != SQLITE_INTEGER ||
        currencyValue.type() != SQLITE_TEXT)
      return false;
    auto categoryID = Uuid::parse(categoryValue.text());
    if (!categoryID) return false;
    const std::string_view currencyText = currencyValue.text();
    if (!currency || currencyText != lastCurrency) {
      auto known = std::find(currencyTexts.begin(), currencyTexts.end(), currencyText);
      if (known == currencyTexts.end()) {
        known = currencyTexts.emplace(known, currencyText);
        made.table.currencies.emplace_back(currencyText);
      }
      currency = static_cast<std::uint32_t>(known - currencyTexts.begin());
      lastCurrency.assign(currencyText);
    }
    const std::uint32_t column = made.columnOf(*categoryID);
    char& seen = made.assignedMonths[column][*lastAt];
    if (seen) return false;
    seen = 1;
    made.assigned.push_back(
        {static_cast<std::uint32_t>(*lastAt), column, *currency, amountValue.int64()});
  }
  return true;
}

// A group of the monthly activity statement in the base currency's code as
// stored: one per month and category text.
struct BaseGroup {
  std::int64_t total = 0;
  bool seen = false;
};

// A group in any other currency text: one per day, category text and
// currency text, packed into one number, with an amount of it.
struct ForeignPart {
  std::uint64_t key;
  std::int64_t amount;
};

std::uint64_t foreignKey(std::uint32_t day, std::uint32_t category, std::uint32_t currency) {
  return (static_cast<std::uint64_t>(day) << 40) | (static_cast<std::uint64_t>(category) << 16) |
         currency;
}

// The groups of the monthly activity statements of a range, each with its
// sum of minor units: by month and category text in the base currency's
// code as stored, by day, category text and currency text in any other.
struct ActivityGroups {
  struct Group {
    std::size_t month;
    std::uint32_t category;
    std::uint32_t currency;
    std::uint32_t day;  // kNoDay in the base currency
    std::int64_t total;
  };
  std::vector<CalendarDate> dates;
  std::vector<Uuid> categories;
  std::vector<std::string> currencies;
  std::vector<Group> groups;
};

// Every live categorised entry of the range, grouped here. False when a row
// in the range is one the monthly reads refuse (a category that is no
// identifier, a day that is not a date), is stored unlike the schema says,
// or could make a sum overflow.
bool scanGroups(Connection& db, const YearMonth& first, const YearMonth& last,
                const CurrencyCode& base, std::size_t monthCount, ActivityGroups& out) {
  const std::string from = first.firstDay().isoString(), to = last.lastDay().isoString();

  struct Day {
    std::optional<std::size_t> month;  // none: not written as a save writes it
    std::uint32_t index = 0;
  };
  detail::ByText<Day> days;
  std::vector<CalendarDate>& dates = out.dates;
  detail::ByText<std::uint32_t> categoryIndex;
  std::vector<Uuid>& categories = out.categories;
  std::vector<std::string>& currencies = out.currencies;
  // By category text, then month.
  std::vector<std::vector<BaseGroup>> baseGroups;
  std::vector<ForeignPart> foreignParts;
  // Every partial sum of any group in any order is within this.
  __int128 magnitude = 0;

  detail::DatedEntries entries(db, false);
  while (entries.next()) {
    if (!entries.dayIsText()) continue;  // no text bound holds a number or a blob
    const std::string_view dayText = entries.day();
    if (dayText < from || dayText > to) continue;
    auto day = days.find(dayText);
    if (day == days.end()) {
      auto date = dateOfText(dayText);
      Day made{date ? positionOf(YearMonth::of(*date), first, monthCount) : std::nullopt,
               static_cast<std::uint32_t>(dates.size())};
      if (made.month) dates.push_back(*date);
      day = days.emplace(std::string(dayText), made).first;
    }
    if (!day->second.month) return false;
    if (!entries.categoryIsText() || !entries.currencyIsText() || !entries.amountIsInteger())
      return false;

    auto category = categoryIndex.find(entries.categoryID());
    if (category == categoryIndex.end()) {
      auto id = Uuid::parse(entries.categoryID());
      if (!id) return false;
      category = categoryIndex
                     .emplace(std::string(entries.categoryID()),
                              static_cast<std::uint32_t>(categories.size()))
                     .first;
      categories.push_back(*id);
      baseGroups.emplace_back(monthCount);
    }
    const std::string_view currency = entries.currency();
    std::uint32_t currencyAt = 0;
    while (currencyAt < currencies.size() && currencies[currencyAt] != currency) ++currencyAt;
    if (currencyAt == currencies.size()) currencies.emplace_back(currency);

    const std::int64_t amount = entries.amountMinor();
    magnitude += amount < 0 ? -static_cast<__int128>(amount) : static_cast<__int128>(amount);
    if (magnitude > INT64_MAX) return false;
    if (currency == base.code()) {
      BaseGroup& group = baseGroups[category->second][*day->second.month];
      group.total += amount;
      group.seen = true;
    } else {
      foreignParts.push_back({foreignKey(day->second.index, category->second, currencyAt), amount});
    }
  }
  if (dates.size() >= (1u << 24) || categories.size() >= (1u << 24) ||
      currencies.size() >= (1u << 16))
    return false;

  const auto baseAt = static_cast<std::uint32_t>(
      std::find(currencies.begin(), currencies.end(), base.code()) - currencies.begin());
  for (std::uint32_t category = 0; category < baseGroups.size(); ++category)
    for (std::size_t month = 0; month < monthCount; ++month)
      if (baseGroups[category][month].seen)
        out.groups.push_back({month, category, baseAt, kNoDay, baseGroups[category][month].total});
  std::sort(foreignParts.begin(), foreignParts.end(),
            [](const ForeignPart& a, const ForeignPart& b) { return a.key < b.key; });
  for (std::size_t at = 0; at < foreignParts.size(); ++at) {
    const std::uint64_t key = foreignParts[at].key;
    const auto day = static_cast<std::uint32_t>(key >> 40);
    if (at > 0 && foreignParts[at - 1].key == key) {
      out.groups.back().total += foreignParts[at].amount;
      continue;
    }
    out.groups.push_back({*positionOf(YearMonth::of(dates[day]), first, monthCount),
                          static_cast<std::uint32_t>((key >> 16) & 0xFFFFFF),
                          static_cast<std::uint32_t>(key & 0xFFFF), day, foreignParts[at].amount});
  }
  return true;
}

// The kept sums of one currency text (?1) as storedGroups() reads them:
// bucket, category text, sum, magnitude and entries. ?2 and ?3 the first
// and last month.
constexpr const char* kKeptMonthsOf =
    "SELECT bucket, categoryId, total, magnitude, entries FROM budgetCategoryTotal\n"
    "  WHERE kind = 0 AND currency = ?1 AND bucket BETWEEN ?2 AND ?3";
// ?2 and ?3 the first and last day.
constexpr const char* kKeptDaysOf =
    "SELECT bucket, categoryId, total, magnitude, entries FROM budgetCategoryTotal\n"
    "  WHERE kind = 1 AND currency = ?1 AND bucket BETWEEN ?2 AND ?3";
// The first currency of the day sums, and the one after ?1.
constexpr const char* kFirstDayCurrency =
    "SELECT MIN(currency) FROM budgetCategoryTotal WHERE kind = 1";
constexpr const char* kNextDayCurrency =
    "SELECT MIN(currency) FROM budgetCategoryTotal WHERE kind = 1 AND currency > ?1";

// The groups scanGroups() makes, from the sums the triggers keep: the base
// currency's months, then every other currency text's days, each currency's
// rows in key order. False, for the scan to decide, when a row of the
// ledger is not in stored form, a stored group is not one the scan would
// make or its sums may have left the 64-bit range.
bool storedGroups(Connection& db, const YearMonth& first, const YearMonth& last,
                  const CurrencyCode& base, std::size_t monthCount, ActivityGroups& out) {
  if (db.prepare(detail::kKeptCategoryDoubt).step()) return false;
  detail::ByText<std::uint32_t> categoryIndex;
  DayPlaces dayPlaces(first, last);
  std::vector<std::size_t> dayMonths;
  __int128 magnitude = 0;
  // The bucket of the last group read: the rows come in bucket order.
  std::string lastBucket;
  // Whether the last group read is of the rows being read.
  bool sameRows = false;
  // Categories met, by a hash of their text's first bytes, to spare most
  // lookups by the whole text.
  struct Known {
    std::uint64_t head = 0;
    const std::string* text = nullptr;
    std::uint32_t category = 0;
  };
  std::array<Known, 256> known{};

  // One group's row of the currency at `currencyAt`: false when it is not
  // one the scan would make.
  auto read = [&](Statement& rows, bool byDay, std::uint32_t currencyAt) {
    const detail::RowValue bucketValue(rows, 0), categoryValue(rows, 1), total(rows, 2),
        magnitudeValue(rows, 3), entries(rows, 4);
    if (bucketValue.type() != SQLITE_TEXT || categoryValue.type() != SQLITE_TEXT ||
        total.type() != SQLITE_INTEGER || magnitudeValue.type() != SQLITE_INTEGER ||
        entries.type() != SQLITE_INTEGER)
      return false;
    const std::int64_t rowMagnitude = magnitudeValue.int64();
    if (rowMagnitude < 0 || entries.int64() < 1) return false;
    magnitude += rowMagnitude;
    if (magnitude > INT64_MAX) return false;

    const std::string_view bucket = bucketValue.text();
    const bool sameBucket = sameRows && bucket == lastBucket;
    std::size_t month = 0;
    std::uint32_t day = kNoDay;
    if (sameBucket) {
      day = out.groups.back().day;
      month = out.groups.back().month;
    } else if (byDay) {
      auto date = dateOfText(bucket);
      auto at = date ? positionOf(YearMonth::of(*date), first, monthCount) : std::nullopt;
      if (!at) return false;
      const auto next = static_cast<std::uint32_t>(out.dates.size());
      day = dayPlaces.placeOf(*date, next);
      if (day == next) {
        out.dates.push_back(*date);
        dayMonths.push_back(*at);
      }
      month = dayMonths[day];
    } else {
      auto monthRead = monthOfText(bucket);
      auto at = monthRead ? positionOf(*monthRead, first, monthCount) : std::nullopt;
      if (!at) return false;
      month = *at;
    }
    if (!sameBucket) lastBucket.assign(bucket);

    const std::string_view categoryText = categoryValue.text();
    std::uint64_t head = 0;
    std::memcpy(&head, categoryText.data(), std::min(categoryText.size(), sizeof head));
    Known& slot = known[(head * 0x9E3779B97F4A7C15u) >> 56];
    if (slot.text == nullptr || slot.head != head || *slot.text != categoryText) {
      auto found = categoryIndex.find(categoryText);
      if (found == categoryIndex.end()) {
        auto id = Uuid::parse(categoryText);
        if (!id) return false;
        found = categoryIndex
                    .emplace(std::string(categoryText),
                             static_cast<std::uint32_t>(out.categories.size()))
                    .first;
        out.categories.push_back(*id);
      }
      slot = {head, &found->first, found->second};
    }
    const std::uint32_t category = slot.category;
    out.groups.push_back({month, category, currencyAt, day, total.int64()});
    sameRows = true;
    return true;
  };
  // The index of the currency text among those met.
  auto currencyIndex = [&](std::string_view currency) {
    std::uint32_t at = 0;
    while (at < out.currencies.size() && out.currencies[at] != currency) ++at;
    if (at == out.currencies.size()) out.currencies.emplace_back(currency);
    return at;
  };

  Statement months = db.prepare(kKeptMonthsOf);
  months.bindAll(base.code(), first.isoString(), last.isoString());
  std::optional<std::uint32_t> baseAt;
  while (months.step()) {
    if (!baseAt) baseAt = currencyIndex(base.code());
    if (!read(months, false, *baseAt)) return false;
  }

  Statement days = db.prepare(kKeptDaysOf);
  const std::string firstDay = first.firstDay().isoString(), lastDay = last.lastDay().isoString();
  std::optional<Statement> nextCurrency(db.prepare(kFirstDayCurrency));
  std::string currency;
  while (nextCurrency->step() && !nextCurrency->isNull(0)) {
    // The key's texts only, as a save stores them.
    if (sqlite3_column_type(nextCurrency->handle(), 0) != SQLITE_TEXT) return false;
    currency = nextCurrency->text(0);
    nextCurrency.reset();
    nextCurrency.emplace(db.prepare(kNextDayCurrency));
    nextCurrency->bind(1, currency);
    if (currency == base.code()) continue;
    days.reset();
    days.bindAll(currency, firstDay, lastDay);
    sameRows = false;
    std::optional<std::uint32_t> currencyAt;
    while (days.step()) {
      if (!currencyAt) currencyAt = currencyIndex(currency);
      if (!read(days, true, *currencyAt)) return false;
    }
  }
  return out.dates.size() < (1u << 24) && out.categories.size() < (1u << 24) &&
         out.currencies.size() < (1u << 16);
}

// The currencies and days the groups convert.
CurrencyRollup::Reach reachOf(const CurrencyCode& base, const ActivityGroups& in) {
  std::vector<CurrencyCode> codes(in.currencies.begin(), in.currencies.end());
  // The first and last day of each currency text's groups.
  std::vector<std::optional<std::pair<CalendarDate, CalendarDate>>> spans(codes.size());
  std::vector<char> foreign(codes.size());
  for (std::size_t at = 0; at < codes.size(); ++at) foreign[at] = codes[at] != base;
  for (const ActivityGroups::Group& group : in.groups) {
    if (!foreign[group.currency]) continue;
    const CalendarDate& on = in.dates[group.day];
    auto& span = spans[group.currency];
    if (!span) {
      span.emplace(on, on);
    } else {
      if (on < span->first) span->first = on;
      if (span->second < on) span->second = on;
    }
  }
  CurrencyRollup::Reach reach;
  for (std::size_t at = 0; at < codes.size(); ++at)
    if (spans[at]) {
      reach.include(codes[at], spans[at]->first);
      reach.include(codes[at], spans[at]->second);
    }
  return reach;
}

// Each month's activity from the groups, converted as the monthly reads
// convert them, with the rates of `loaded` when given (loaded for a reach
// that holds the groups' reach), and then its `conversions` when given,
// else rates loaded here; the table made with every column known. False
// when the rates do not load or a conversion leaves the 64-bit range.
bool convertGroups(Connection& db, const CurrencyCode& base, const ActivityGroups& in,
                   const CurrencyRollup* loaded, DayConversions* conversions, TableMaker& made) {
  std::vector<CurrencyCode> codes(in.currencies.begin(), in.currencies.end());
  const std::size_t monthCount = made.table.monthCount;

  // One sum per month and category identifier: texts that name one
  // identifier share it, as they share the monthly reads' entry.
  std::vector<std::uint32_t> slots;
  slots.reserve(in.categories.size());
  for (const Uuid& id : in.categories) slots.push_back(made.columnOf(id));
  const std::size_t columns = made.table.categories.size();
  if (columns > 0 && monthCount > (std::size_t{1} << 24) / columns) return false;
  std::vector<CurrencyRollup::Accumulator> sums(monthCount * columns);
  std::vector<char> summed(sums.size(), 0);

  std::optional<CurrencyRollup> own;
  const CurrencyRollup* rollup = loaded;
  // The groups are added in another order than the monthly reads add them,
  // which only the bound on every converted amount makes safe.
  __int128 converted = 0;
  try {
    // The union of the months' reaches: every rate a month's read loads,
    // and the same conversion of each of its amounts.
    if (!rollup) rollup = &own.emplace(CurrencyRollup::load(db, base, reachOf(base, in)));
    std::optional<DayConversions> ownConversions;
    DayConversions& dayConversions = conversions ? *conversions : ownConversions.emplace(*rollup);
    std::vector<char> inBase(codes.size());
    for (std::size_t at = 0; at < codes.size(); ++at) inBase[at] = codes[at] == base;
    // The conversion of the last currency and day: the groups of one
    // currency and day mostly come together.
    const RateConversion* conversion = nullptr;
    std::uint32_t rateCurrency = UINT32_MAX, rateDay = kNoDay;
    for (const ActivityGroups::Group& group : in.groups) {
      const CurrencyCode& code = codes[group.currency];
      const std::size_t at = group.month * columns + slots[group.category];
      CurrencyRollup::Accumulator& sum = sums[at];
      summed[at] = 1;
      const std::int64_t before = sum.minorUnits;
      if (inBase[group.currency]) {
        rollup->addAtConversion(code, group.total, nullptr, sum);
      } else {
        if (group.currency != rateCurrency || group.day != rateDay) {
          conversion = dayConversions.of(code, in.dates[group.day]);
          rateCurrency = group.currency;
          rateDay = group.day;
        }
        rollup->addAtConversion(code, group.total, conversion, sum);
      }
      const __int128 added = static_cast<__int128>(sum.minorUnits) - before;
      converted += added < 0 ? -added : added;
      if (converted > INT64_MAX) return false;
    }
  } catch (const Error&) {
    return false;  // the monthly reads fail, or fail at their own place
  }

  BudgetFigureTable& table = made.table;
  using Cell = BudgetFigureTable::Cell;
  table.assigned.assign(monthCount * columns, Cell{});
  for (const TableMaker::Assigned& row : made.assigned)
    table.assigned[row.month * columns + row.column] = {row.minorUnits, row.currency};
  // Every sum is in the roll-up's base, as total() gives it.
  const auto baseAt = static_cast<std::uint32_t>(table.currencies.size());
  table.currencies.push_back(rollup->total(CurrencyRollup::Accumulator{}).currency);
  table.spent.assign(monthCount * columns, Cell{});
  table.unconvertible.assign(monthCount, {});
  for (std::size_t at = 0; at < sums.size(); ++at) {
    if (!summed[at]) continue;
    table.spent[at] = {sums[at].minorUnits, baseAt};
    table.unconvertible[at / columns].insert(sums[at].unconvertible.begin(),
                                             sums[at].unconvertible.end());
  }
  return true;
}

// The groups of each month's activity, as the monthly reads make them;
// from the stored sums when they can be trusted, else from every entry.
// False where the monthly reads might fail or differ.
bool readGroups(Connection& db, const YearMonth& first, const YearMonth& last,
                const CurrencyCode& base, detail::ActivityFrom from, std::size_t monthCount,
                ActivityGroups& groups) {
  bool read = false;
  if (from != detail::ActivityFrom::entries)
    read = storedGroups(db, first, last, base, monthCount, groups);
  if (!read) {
    if (from == detail::ActivityFrom::storedTotalsOnly) return false;
    groups = {};
    if (!scanGroups(db, first, last, base, monthCount, groups)) return false;
  }
  return true;
}

}  // namespace

std::vector<BudgetMonthFigures> detail::monthsOf(const BudgetFigureTable& table) {
  std::vector<BudgetMonthFigures> months;
  months.reserve(table.monthCount);
  for (std::size_t month = 0; month < table.monthCount; ++month)
    months.push_back(table.figures(month));
  return months;
}

std::optional<BudgetFigureTable> detail::monthFigureTable(Connection& db, const YearMonth& first,
                                                          const YearMonth& last,
                                                          const CurrencyCode& base,
                                                          ActivityFrom from) {
  const std::int64_t count = first.months(last) + 1;
  TableMaker made(static_cast<std::size_t>(count));
  ActivityGroups groups;
  if (!readAssignments(db, first, last, made) ||
      !readGroups(db, first, last, base, from, made.table.monthCount, groups) ||
      !convertGroups(db, base, groups, nullptr, nullptr, made))
    return std::nullopt;
  return std::move(made.table);
}

std::optional<std::vector<BudgetMonthFigures>> detail::monthFigures(Connection& db,
                                                                    const YearMonth& first,
                                                                    const YearMonth& last,
                                                                    const CurrencyCode& base,
                                                                    ActivityFrom from) {
  std::optional<BudgetFigureTable> table = monthFigureTable(db, first, last, base, from);
  if (!table) return std::nullopt;
  return monthsOf(*table);
}

detail::FiguresAndBudgetable detail::monthFiguresAndBudgetable(Connection& db,
                                                               const YearMonth& first,
                                                               const YearMonth& last,
                                                               const CurrencyCode& base,
                                                               const CalendarDate& asOf) {
  FiguresAndBudgetable out;
  const std::int64_t count = first.months(last) + 1;
  TableMaker made(static_cast<std::size_t>(count));
  ActivityGroups groups;
  const bool grouped =
      readAssignments(db, first, last, made) &&
      readGroups(db, first, last, base, ActivityFrom::storedTotals, made.table.monthCount, groups);
  std::optional<BudgetablePlan> plan;
  try {
    plan = planBudgetable(db, base, asOf, MovementsFrom::keptSums);
  } catch (...) {
    out.budgetableError = std::current_exception();
  }

  // One load of the rates for both: each converts within its own reach as
  // with rates loaded for it alone. A load that fails leaves each to load
  // its own, and fail or not as it did.
  CurrencyRollup::Reach reach = grouped ? reachOf(base, groups) : CurrencyRollup::Reach{};
  if (plan) {
    const CurrencyRollup::Reach& other = plan->reach;
    reach.currencies.insert(other.currencies.begin(), other.currencies.end());
    if (other.first && (!reach.first || *other.first < *reach.first)) reach.first = other.first;
    if (other.last && (!reach.last || *reach.last < *other.last)) reach.last = other.last;
  }
  std::optional<CurrencyRollup> shared;
  try {
    shared.emplace(CurrencyRollup::load(db, base, reach));
  } catch (...) {
    rethrowOutsideFailure();
    shared.reset();
  }

  // And one look-up of each currency's rate on each day for both.
  std::optional<DayConversions> conversions;
  if (shared) conversions.emplace(*shared);
  if (grouped && convertGroups(db, base, groups, shared ? &*shared : nullptr,
                               conversions ? &*conversions : nullptr, made))
    out.months = std::move(made.table);
  if (plan) {
    try {
      out.budgetable = shared
                           ? finishBudgetable(*plan, *conversions)
                           : finishBudgetable(*plan, CurrencyRollup::load(db, base, plan->reach));
    } catch (...) {
      out.budgetableError = std::current_exception();
    }
  }
  return out;
}

std::optional<BudgetFigureTable> SqlBudgetRepository::monthFigures(const YearMonth& first,
                                                                   const YearMonth& last,
                                                                   const CurrencyCode& base) {
  const std::int64_t count = first.months(last) + 1;
  if (count < kMonthsReadTogether) return std::nullopt;
  return memo_->read(database_.writer(), first, last, base);
}

}  // namespace coffer

namespace coffer::detail {

const std::vector<std::pair<std::string, std::string>>& budgetFigureSources() {
  // The kept category sums by month or day, the assignments by month, and
  // the rates and currencies every conversion depends on.
  static const std::vector<std::pair<std::string, std::string>> sources{
      {"budgetCategoryTotal", "bucket"},
      {"budgetAssignment", "month"},
      {"exchangeRate", ""},
      {"customCurrency", ""}};
  return sources;
}

YearMonth firstMonthTouched(std::string_view date, const YearMonth& first) {
  auto digits = [&](std::size_t from, std::size_t to) {
    return std::all_of(date.begin() + static_cast<std::ptrdiff_t>(from),
                       date.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  if (date.size() < 7 || date[4] != '-' || !digits(0, 4) || !digits(5, 7)) return first;
  const std::optional<YearMonth> named = YearMonth::fromISOString(date.substr(0, 7));
  if (!named || named->isoString() != date.substr(0, 7)) return first;
  return std::max(first, named->previous());
}

BudgetFigureTable joinedFigures(const BudgetFigureTable& kept, std::size_t count,
                                const BudgetFigureTable& read) {
  using Cell = BudgetFigureTable::Cell;
  BudgetFigureTable joined;
  joined.monthCount = count + read.monthCount;
  joined.categories = kept.categories;
  joined.currencies = kept.currencies;
  std::unordered_map<Uuid, std::uint32_t> columns;
  for (std::size_t at = 0; at < joined.categories.size(); ++at)
    columns.emplace(joined.categories[at], static_cast<std::uint32_t>(at));
  std::vector<std::uint32_t> readColumns, readCurrencies;
  for (const Uuid& id : read.categories) {
    auto [found, added] = columns.emplace(id, static_cast<std::uint32_t>(joined.categories.size()));
    if (added) joined.categories.push_back(id);
    readColumns.push_back(found->second);
  }
  for (const CurrencyCode& code : read.currencies) {
    auto found = std::find(joined.currencies.begin(), joined.currencies.end(), code);
    if (found == joined.currencies.end())
      found = joined.currencies.insert(joined.currencies.end(), code);
    readCurrencies.push_back(static_cast<std::uint32_t>(found - joined.currencies.begin()));
  }

  const std::size_t width = joined.categories.size();
  auto fill = [&](const std::vector<Cell>& keptCells, const std::vector<Cell>& readCells,
                  std::vector<Cell>& into) {
    into.assign(joined.monthCount * width, Cell{});
    const std::size_t keptWidth = kept.categories.size();
    for (std::size_t month = 0; month < count; ++month)
      std::copy_n(keptCells.begin() + static_cast<std::ptrdiff_t>(month * keptWidth), keptWidth,
                  into.begin() + static_cast<std::ptrdiff_t>(month * width));
    for (std::size_t month = 0; month < read.monthCount; ++month)
      for (std::size_t column = 0; column < read.categories.size(); ++column) {
        Cell cell = readCells[month * read.categories.size() + column];
        if (cell.currency != Cell::kNone) cell.currency = readCurrencies[cell.currency];
        into[(count + month) * width + readColumns[column]] = cell;
      }
  };
  fill(kept.assigned, read.assigned, joined.assigned);
  fill(kept.spent, read.spent, joined.spent);
  joined.unconvertible.assign(kept.unconvertible.begin(),
                              kept.unconvertible.begin() + static_cast<std::ptrdiff_t>(count));
  joined.unconvertible.insert(joined.unconvertible.end(), read.unconvertible.begin(),
                              read.unconvertible.end());
  return joined;
}

std::optional<BudgetFigureTable> BudgetMonthMemo::read(DatabasePool& pool, const YearMonth& first,
                                                       const YearMonth& last,
                                                       const CurrencyCode& base) {
  const ChangeDates& dates = pool.changeDates();
  // Every commit counted here shows to the read below.
  const std::uint64_t settled = dates.settled();
  std::shared_ptr<const Kept> kept;
  {
    std::lock_guard guard(lock_);
    kept = kept_;
  }
  auto keep = [&](std::shared_ptr<const Kept> made) {
    std::lock_guard guard(lock_);
    kept_ = std::move(made);
  };
  const auto count = static_cast<std::size_t>(first.months(last) + 1);
  bool doubt = false;
  std::optional<BudgetFigureTable> table = pool.read([&](Connection& db) {
    // Where the kept sums are in doubt the months are read from the entries
    // and none is kept.
    doubt = db.prepare(kKeptCategoryDoubt).step();
    if (doubt) return monthFigureTable(db, first, last, base, ActivityFrom::storedTotals);
    // The months before `from` are taken as kept; the snapshot holds every
    // commit the dates are asked of here.
    YearMonth from = first;
    if (kept && kept->base == base && kept->first == first) {
      from = first.addingMonths(static_cast<std::int64_t>(kept->table.monthCount));
      if (auto since = dates.earliestSince(kept->settled))
        from = std::min(from, firstMonthTouched(*since, first));
    } else {
      kept.reset();
    }
    const auto taken = std::min(static_cast<std::size_t>(first.months(from)), count);
    if (taken == 0) return monthFigureTable(db, first, last, base, ActivityFrom::storedTotals);
    if (taken == count) {
      BudgetFigureTable none;
      none.monthCount = 0;
      return std::optional(joinedFigures(kept->table, taken, none));
    }
    std::optional<BudgetFigureTable> read =
        monthFigureTable(db, from, last, base, ActivityFrom::storedTotals);
    if (!read) return read;
    return std::optional(joinedFigures(kept->table, taken, *read));
  });
  if (doubt || !table || table->monthCount != count) {
    keep(nullptr);
    return table;
  }
  keep(std::make_shared<const Kept>(Kept{settled, base, first, *table}));
  return table;
}

}  // namespace coffer::detail
