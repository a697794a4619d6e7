// Invoices read for four facts: who issued them, their total, their issue
// date and their VAT rate, plus whether they print another currency than
// the transaction's. The reader knows no layout: it works on the printed
// rows the receipt reader builds from a page's recognised lines, with word
// tables in Spanish, English, French, German, Italian and Portuguese, all
// folded (lower case, no accents). Pure; nothing it meets is an error and
// what it cannot find stays absent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/receipts/receipt_rows.h"
#include "core/receipts/recognized_text.h"
#include "core/support/hashing.h"

namespace coffer {

struct InvoiceReading {
  // The merchant the receipt reader proposes for the first page with one.
  std::optional<std::string> issuer;
  // In the currency the reader was given.
  std::optional<Money> total;
  // The issue date.
  std::optional<CalendarDate> date;
  // Hundredths of a percent: 21 % is 2100, 5,5 % is 550.
  std::optional<std::int64_t> vatRate;
  // Some page prints a currency that cannot stand for the reader's.
  bool printsOtherCurrency = false;

  // No issuer, total, date or rate; the currency flag is not looked at.
  bool isEmpty() const { return !issuer && !total && !date && !vatRate; }

  friend bool operator==(const InvoiceReading&, const InvoiceReading&) = default;
};

namespace InvoiceReader {

using Page = std::vector<RecognizedTextLine>;

// Pages without lines are dropped; the others are read one by one and
// combined: the first labelled date (none when a page has a date label
// without a readable date), else the first loose date; the strongest
// labelled total (the earlier page on a tie), else the last page's loose
// total; the VAT rate when the pages that print one agree; the first issuer.
InvoiceReading read(const std::vector<Page>& pages, const CurrencyCode& currency);
// One page.
InvoiceReading read(const Page& lines, const CurrencyCode& currency);

// The word tables, folded, in the order they are tried.
const std::array<std::string_view, 14>& dateLabels();
const std::array<std::string_view, 5>& englishDateLabels();
const std::array<std::string_view, 15>& otherDateWords();
const std::array<std::string_view, 16>& totalLabels();
const std::array<std::string_view, 6>& notTotalWords();
const std::array<std::string_view, 7>& vatWords();
const std::array<std::string_view, 11>& notVATWords();

// Steps of reading a page, over its rows top first.

// A date with a month word, else the first numeric date token with a single
// reading, or, day first, the reading of its three numbers as day and month.
std::optional<CalendarDate> date(std::string_view text, bool dayFirst);

struct LabelledDate {
  std::optional<CalendarDate> date;
  // A date label was seen, whether or not a date was read next to it.
  bool labelled = false;

  friend bool operator==(const LabelledDate&, const LabelledDate&) = default;
};
// The date on a label row, or on the row below unless that one is a label
// row itself or names another kind of date.
LabelledDate labelledDate(const std::vector<ReceiptRows::Row>& rows);
// The first date of a row that names no other kind of date, month first.
std::optional<CalendarDate> looseDate(const std::vector<ReceiptRows::Row>& rows);

struct LabelledTotal {
  Money amount;
  // The label's index in totalLabels(); 0 is the strongest.
  std::size_t strength = 0;

  friend bool operator==(const LabelledTotal&, const LabelledTotal&) = default;
};
// Per label, strongest first: the last amount of the lowest row with it;
// a label whose lowest row has no amount gives way to the next label.
std::optional<LabelledTotal> labelledTotal(const std::vector<ReceiptRows::Row>& rows,
                                           const CurrencyCode& currency);
// Begins with "total"; a tax word after it only with "incl"; none of the
// excluded words after it.
bool isTotalRow(const ReceiptRows::Row& row, std::span<const std::string_view> excluding);
// The last amount of the lowest unlabelled total row.
std::optional<Money> looseTotal(const std::vector<ReceiptRows::Row>& rows,
                                const CurrencyCode& currency);
// The one rate printed on the VAT rows (a VAT word standing as a word, no
// withholding, discount or included-VAT word): whole percent with up to two
// decimals, a number standing on its own before "%"; absent when there is
// none or more than one.
std::optional<std::int64_t> vatRate(const std::vector<ReceiptRows::Row>& rows);

}  // namespace InvoiceReader

}  // namespace coffer

template <>
struct std::hash<coffer::InvoiceReading> {
  std::size_t operator()(const coffer::InvoiceReading& r) const noexcept {
    return coffer::hashing::of(r.issuer, r.total, r.date, r.vatRate, r.printsOtherCurrency);
  }
};
