/*
 * Holds the rules by which presses and typed text change a TransactionFilter, free of any widget
 * or kept state. A preset is translated to a DateWindow, and both its checked state and its press
 * compare that window with the filter's. The bounds resolve the same window to days for a given
 * today, so presets and bounds are two ways of editing one field.
 */
#include "app/ledger/ledger_filter_editing.h"

#include <unicode/calendar.h>

#include <memory>

#include "core/money/amount_text.h"

namespace coffer {

std::string_view toText(LedgerWindow window) {
  switch (window) {
    case LedgerWindow::thisMonth:
      return "thisMonth";
    case LedgerWindow::lastMonth:
      return "lastMonth";
    case LedgerWindow::last3Months:
      return "last3Months";
    case LedgerWindow::yearToDate:
      return "yearToDate";
    case LedgerWindow::last12Months:
      return "last12Months";
  }
  return {};
}

// Searches by toText, so both directions share one spelling; a new case must also join
// ledgerWindowAllCases to be found here.
std::optional<LedgerWindow> ledgerWindowFromText(std::string_view text) {
  for (LedgerWindow window : ledgerWindowAllCases) {
    if (toText(window) == text) return window;
  }
  return std::nullopt;
}

const char* ledgerWindowTitle(LedgerWindow window) {
  switch (window) {
    case LedgerWindow::thisMonth:
      return "This month";
    case LedgerWindow::lastMonth:
      return "Last month";
    case LedgerWindow::last3Months:
      return "Last 3 months";
    case LedgerWindow::yearToDate:
      return "Year to date";
    case LedgerWindow::last12Months:
      return "Last 12 months";
  }
  return "";
}

DateWindow ledgerDateWindow(LedgerWindow window) {
  switch (window) {
    case LedgerWindow::thisMonth:
      return DateWindow::thisMonth();
    case LedgerWindow::lastMonth:
      return DateWindow::lastMonth();
    case LedgerWindow::last3Months:
      return DateWindow::lastMonths(3);
    case LedgerWindow::yearToDate:
      return DateWindow::yearToDate();
    case LedgerWindow::last12Months:
      return DateWindow::lastMonths(12);
  }
  return DateWindow::allTime();
}

namespace filter_editing {

bool isChecked(const TransactionFilter& filter, LedgerWindow window) {
  return filter.dates == ledgerDateWindow(window);
}

void pressPreset(TransactionFilter& filter, LedgerWindow window) {
  filter.dates = isChecked(filter, window) ? DateWindow::allTime() : ledgerDateWindow(window);
}

std::optional<CalendarDate> bound(const TransactionFilter& filter, bool first,
                                  const CalendarDate& today) {
  const DateRange range = filter.dates.range(today);
  return first ? range.first : range.last;
}

// Resolves the window before replacing it, so the untouched bound keeps its day. From a window of
// 1 to 31 March, setting the first bound to 10 March gives 10 to 31 March.
void setBound(TransactionFilter& filter, bool first, std::optional<CalendarDate> day,
              const CalendarDate& today) {
  const DateRange range = filter.dates.range(today);
  filter.dates =
      first ? DateWindow::between(day, range.last) : DateWindow::between(range.first, day);
}

std::string amountText(const std::optional<Money>& amount, std::string_view localeID) {
  return amount ? plainAmountText(*amount, localeID) : std::string();
}

// Half-typed text is an ordinary case here, so a parse that throws becomes no amount.
std::optional<Money> readAmount(std::string_view text, const CurrencyCode& currency) {
  try {
    return parsingMoney(text, currency, std::nullopt, false);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<Uuid> chosenCategories(const TransactionFilter& filter,
                                   const std::vector<Category>& categories) {
  std::vector<Uuid> chosen;
  for (const Category& category : categories) {
    if (filter.categoryIDs.contains(category.id)) chosen.push_back(category.id);
  }
  return chosen;
}

// A present exclusion wins: it overwrites the inclusion. With both sets empty nothing changes.
void pressExclusion(TransactionFilter& filter) {
  if (!filter.excludedCategoryIDs.empty()) {
    filter.categoryIDs = filter.excludedCategoryIDs;
    filter.excludedCategoryIDs.clear();
  } else {
    filter.excludedCategoryIDs = filter.categoryIDs;
    filter.categoryIDs.clear();
  }
}

// For a Monday start, firstWeekday 2, the first number is (0 + 2 - 1) % 7 = 1 and the last (6 + 2
// - 1) % 7 = 0, giving 1 to 6 and then 0. Adding 7 before the second remainder keeps a negative
// one in 0 to 6.
std::vector<std::int64_t> weekdayOrder(int firstWeekday) {
  std::vector<std::int64_t> order;
  for (int i = 0; i < 7; ++i) order.push_back(((i + firstWeekday - 1) % 7 + 7) % 7);
  return order;
}

// ICU reports errors through the status, so it is checked after each call; a failure or a day out
// of range falls back to 1, Sunday.
int systemFirstWeekday(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
  if (U_FAILURE(status) || !calendar) return 1;
  const int first = static_cast<int>(calendar->getFirstDayOfWeek(status));
  return U_FAILURE(status) || first < 1 || first > 7 ? 1 : first;
}

}  // namespace filter_editing

}  // namespace coffer
