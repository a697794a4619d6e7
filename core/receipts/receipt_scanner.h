// The receipt reader's last stage: the recognised lines of one page become a
// proposal (merchant, total, date or candidate dates, line items, unread
// rows, the fields it is unsure of, the currency the receipt prints), and
// the proposals of a receipt's pages are joined into one.
//
// Every function is pure and never throws: what cannot be read is left out
// of the proposal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/money/money.h"
#include "core/receipts/receipt_line_candidates.h"
#include "core/receipts/receipt_rows.h"
#include "core/receipts/recognized_text.h"
#include "core/support/hashing.h"

namespace coffer {

// The header fields of a proposal.
enum class ReceiptField { merchant, date, total };

inline constexpr std::array<ReceiptField, 3> receiptFieldAllCases = {
    ReceiptField::merchant, ReceiptField::date, ReceiptField::total};

std::string_view toText(ReceiptField field);
// Exact texts only.
std::optional<ReceiptField> receiptFieldFromText(std::string_view text);

// JSON as the field text; any other text is a DecodingError.
void to_json(nlohmann::json& j, ReceiptField field);
void from_json(const nlohmann::json& j, ReceiptField& field);

struct ReceiptProposal {
  std::optional<std::string> merchant;
  std::optional<Money> total;
  // Set when exactly one date was read.
  std::optional<CalendarDate> date;
  // The dates a printed date can mean when it has several readings.
  std::vector<CalendarDate> dateAlternatives;
  // In group order.
  std::vector<ReceiptLineCandidate> lines;
  std::set<ReceiptField> uncertain;
  std::vector<UnreadReceiptRow> unread;
  // The currency sign or code printed on the receipt.
  std::optional<std::string> printedCurrency;
  // A page's reading stopped at its time bound: lines may be missing.
  bool readShort = false;
  // The page seems to hold more than one receipt that could not be parted,
  // so its total is in doubt.
  bool severalReceipts = false;

  // No merchant, total, date, alternatives, lines or unread rows.
  bool isEmpty() const;
  // No lines, at least one unread row.
  bool hasOnlyUnread() const;
  // The lines' totals summed (minor units only) in `currency`; a sum beyond
  // the int64 range stops at its ends.
  Money linesTotal(const CurrencyCode& currency) const;
  // The codes the printed currency can stand for: "$" many dollars, "€"
  // EUR, "£" GBP, any other mark itself upper-cased; nothing without one.
  std::optional<std::set<std::string>> printedCurrencyCodes() const;
  // A printed currency that cannot stand for `currency`.
  bool printedCurrencyDiffers(const CurrencyCode& currency) const;

  friend bool operator==(const ReceiptProposal&, const ReceiptProposal&) = default;
};

// Sorts by box top, then box left, then text (byte order), each ascending.
void sortInReadingOrder(std::vector<RecognizedTextLine>& lines);

namespace ReceiptScanner {

// The proposal for one page; the lines may come in any order.
ReceiptProposal propose(const std::vector<RecognizedTextLine>& lines, const CurrencyCode& currency);

// The pages of one receipt, in page order, as one proposal.
ReceiptProposal combine(const std::vector<ReceiptProposal>& pages);

struct DateChoice {
  std::optional<CalendarDate> date;
  std::vector<CalendarDate> alternatives;
  bool uncertain = false;

  friend bool operator==(const DateChoice&, const DateChoice&) = default;
};

// The first line with a four-digit-year date wins, else the first line with
// any date; several readings of it become alternatives.
DateChoice chooseDate(const std::vector<RecognizedTextLine>& lines);

// A dotted text («03.04.25») read day first: the one candidate of that day
// and month, else the candidates unchanged.
std::vector<CalendarDate> dottedDayFirst(const std::vector<CalendarDate>& candidates,
                                         std::string_view text);

struct TotalCandidate {
  // The last non-negative amount of a total row.
  Money amount;
  // Some box of the row was read with a confidence below 1000.
  bool uncertain = false;
  // The only non-negative amount of its row.
  bool alone = false;

  friend bool operator==(const TotalCandidate&, const TotalCandidate&) = default;
};

// One per row that names a total (and no subtotal, tax, tip, change, …),
// detail rows («› …») skipped.
std::vector<TotalCandidate> totalCandidates(const std::vector<ReceiptRows::Row>& rows,
                                            const CurrencyCode& currency);

struct LaterAmount {
  Money amount;
  bool uncertain = false;

  friend bool operator==(const LaterAmount&, const LaterAmount&) = default;
};

// The first amount equal to `minorUnits` on a row below `after`.
std::optional<LaterAmount> laterSameAmount(std::int64_t minorUnits,
                                           const std::vector<ReceiptRows::Row>& rows,
                                           std::optional<std::int64_t> after,
                                           const CurrencyCode& currency);

// Rows read across two receipts lying side by side: three that each join a
// name, an amount and another name («CHISTORRA 9,69 CALAMAR 2,10»), or one
// that names the same total twice with an amount between.
bool showsTwoReceipts(const std::vector<ReceiptRows::Row>& rows);

// Rows of two receipts one above the other: after a total alone in its
// row, another total alone in its row, of another amount, that the first's
// footing (payment, change, tax table, points, savings, a tip) does not
// explain, with at least two item lines or item rows of their own between,
// or one such row and a payment of at least it below.
bool showsStackedReceipts(const std::vector<ReceiptRows::Row>& rows, const CurrencyCode& currency);

// Some row names a total but prints no amount.
bool hasTotalRowWithoutAmount(const std::vector<ReceiptRows::Row>& rows,
                              const CurrencyCode& currency);

}  // namespace ReceiptScanner

}  // namespace coffer

template <>
struct std::hash<coffer::ReceiptProposal> {
  std::size_t operator()(const coffer::ReceiptProposal& p) const noexcept {
    std::size_t h = coffer::hashing::of(p.merchant, p.total, p.date, p.printedCurrency);
    coffer::hashing::mix(h, coffer::hashing::ofRange(p.dateAlternatives));
    coffer::hashing::mix(h, coffer::hashing::ofRange(p.lines));
    coffer::hashing::mix(h, coffer::hashing::ofRange(p.uncertain));
    coffer::hashing::mix(h, coffer::hashing::ofRange(p.unread));
    return h;
  }
};
