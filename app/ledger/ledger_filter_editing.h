// The edits the ledger's filter sheet makes to a filter, as plain functions:
// the five date presets, the "From" and "To" bounds, the amount bounds read
// from typed text, the category inclusion and its turning into an
// exclusion, the either-or receipt clauses and the order of the weekdays.
// Each takes the filter as it is and changes only the fields it names.
#pragma once

#include <unicode/locid.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/categories/category.h"
#include "core/search/transaction_filter.h"

namespace coffer {

enum class LedgerWindow { thisMonth, lastMonth, last3Months, yearToDate, last12Months };

inline constexpr std::array<LedgerWindow, 5> ledgerWindowAllCases = {
    LedgerWindow::thisMonth, LedgerWindow::lastMonth, LedgerWindow::last3Months,
    LedgerWindow::yearToDate, LedgerWindow::last12Months};

std::string_view toText(LedgerWindow window);
// None for any text but the five raw values.
std::optional<LedgerWindow> ledgerWindowFromText(std::string_view text);
// The English key of its title.
const char* ledgerWindowTitle(LedgerWindow window);
DateWindow ledgerDateWindow(LedgerWindow window);

namespace filter_editing {

template <class T>
void toggle(std::set<T>& set, const T& value) {
  if (!set.erase(value)) set.insert(value);
}

// Only an equal window checks a preset: same case, same values.
bool isChecked(const TransactionFilter& filter, LedgerWindow window);
// Sets the preset's window, or all time when it is already the one.
void pressPreset(TransactionFilter& filter, LedgerWindow window);

// The first ("From") or last day of the filter's window as of today.
std::optional<CalendarDate> bound(const TransactionFilter& filter, bool first,
                                  const CalendarDate& today);
// Makes the window `between`: the edited bound takes `day` (or none), the
// other the day the current window resolves to now.
void setBound(TransactionFilter& filter, bool first, std::optional<CalendarDate> day,
              const CalendarDate& today);

// The bound's amount as editable text in the locale; empty when absent.
std::string amountText(const std::optional<Money>& amount, std::string_view localeID);
// Reads the whole text in `currency`; unreadable or empty text removes it.
std::optional<Money> readAmount(std::string_view text, const CurrencyCode& currency);

// The ids of `categories`, in their order, that the filter includes.
std::vector<Uuid> chosenCategories(const TransactionFilter& filter,
                                   const std::vector<Category>& categories);
// Turns an exclusion back into an inclusion, or the inclusion into an
// exclusion.
void pressExclusion(TransactionFilter& filter);

// The two either-or rows of a clause: checking one unchecks the other.
template <class T>
void pressChoice(std::optional<T>& clause, T value) {
  if (clause == value) {
    clause.reset();
  } else {
    clause = value;
  }
}

// The weekday numbers (0 is Sunday) in the order of a week whose first day
// is `firstWeekday` (1 is Sunday … 7 Saturday).
std::vector<std::int64_t> weekdayOrder(int firstWeekday);
// The first weekday of the system's calendar, 1 (Sunday) … 7.
int systemFirstWeekday(const icu::Locale& locale);

}  // namespace filter_editing

}  // namespace coffer
