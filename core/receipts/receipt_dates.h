// Dates printed on receipts and invoices: in digits («12.03.2024»,
// «12/03/24») or with a month word («12 MARZO 2024»), read into every date
// they can mean; choosing among them is the caller's business.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"

namespace coffer::ReceiptText {

// Per month, January first: the month's words, upper-case without diacritics.
const std::array<std::vector<std::string>, 12>& monthWords();

// The month (1...12) of the first list holding the folded word.
std::optional<int> monthNumber(std::string_view foldedWord);

// The first date written as day, month word and four-digit year (1990...2100)
// or as month word, day and year, in consecutive words but for "de", "del"
// and "of" between them.
std::optional<CalendarDate> writtenDate(std::string_view line);

// The numeric date texts of a line (three numbers between "/", "-" or "."),
// in order.
std::vector<std::string> dateTokens(std::string_view line);

// Every date (years 1990...2100) a date text can mean in the ISO, day-first
// and month-first orders, ascending, without repeats.
std::vector<CalendarDate> candidateDates(std::string_view dateText);

}  // namespace coffer::ReceiptText
