/*
 * Turns the texts of an app's export into money and draws conclusions about the whole file: its
 * decimal separator, the date orders that fit it and the accounts it names. An amount stays text,
 * in one of three shapes, until `money` is given a currency and a separator. `decimalSeparator`
 * pools the texts of the rows for `guessSeparator`, because a single amount can be undecided where
 * its neighbours are clear. The guess and the parse both look at an amount through the same
 * filter, `cleaned`, and an amount that can't be read comes back as a reason in the variant.
 */
#include <unicode/uchar.h>

#include <algorithm>
#include <set>
#include <unordered_set>

#include "core/money/amount_text.h"
#include "core/support/checked_int.h"
#include "services/importexport/code_points_internal.h"
#include "services/otherapps/app_export.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer {

using otherapps::exportDate;
using otherapps::foldedText;
using otherapps::presentText;
using Reason = ImportFailure::Reason;

namespace {

// Tests the Unicode number categories together, so digits of other scripts count as well as 0 to
// 9.
bool isNumberCharacter(char32_t c) {
  return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_N_MASK) != 0;
}

// Negating `kInt64Min` would overflow, so that one value becomes `kInt64Max`. The result is never
// negative, and callers can negate it again without overflow.
std::int64_t magnitude(std::int64_t units) {
  return units == kInt64Min ? kInt64Max : (units < 0 ? -units : units);
}

// The magnitude of one text of a two-column amount; `trimmed` is the text
// that a reason carries.
std::variant<std::int64_t, Reason> columnMagnitude(const std::string& trimmed,
                                                   const CurrencyCode& currency,
                                                   std::optional<char> separator) {
  if (AppExportRow::Amount::cleaned(trimmed).empty())
    return Reason{ImportFailure::UnreadableAmount{trimmed}};
  auto read = AppExportRow::Amount::parse(trimmed, currency, separator);
  if (auto* reason = std::get_if<Reason>(&read)) return *reason;
  // The column gives the direction, so a sign inside the cell is dropped: an outflow of "-12.00"
  // counts the same as "12.00".
  return magnitude(std::get<Money>(read).minorUnits);
}

}  // namespace

std::string AppExportRow::Amount::cleaned(std::string_view text) {
  std::string out;
  // Whole code points are copied, which keeps digits of several bytes intact. Signs and
  // parentheses stay for the parser to interpret: "$(1,234.50)" becomes "(1,234.50)".
  detail::forEachCodePoint(text, [&](char32_t c, std::string_view bytes) {
    if (c == U'.' || c == U',' || c == U'-' || c == U'+' || c == U'(' || c == U')' ||
        isNumberCharacter(c))
      out.append(bytes);
  });
  return out;
}

std::variant<Money, Reason> AppExportRow::Amount::parse(std::string_view text,
                                                        const CurrencyCode& currency,
                                                        std::optional<char> separator) {
  const auto kept = cleaned(text);
  // Nothing usable is left. A blank text is a missing amount, while one like "n/a" held something
  // and is reported as unreadable.
  if (kept.empty()) {
    if (text::trimmed(text).empty()) return Reason{ImportFailure::MissingAmount{}};
    return Reason{ImportFailure::UnreadableAmount{std::string(text)}};
  }
  try {
    return parsingMoney(kept, currency, separator, /*strict=*/false);
  } catch (const MoneyError& error) {
    // Ambiguity keeps a reason of its own; other money errors count as unreadable. Both carry the
    // text as it was passed in, not the filtered `kept`.
    if (error.is<MoneyError::AmbiguousAmountFormat>())
      return Reason{ImportFailure::AmbiguousAmount{std::string(text)}};
    return Reason{ImportFailure::UnreadableAmount{std::string(text)}};
  }
}

std::variant<Money, Reason> AppExportRow::Amount::money(const CurrencyCode& currency,
                                                        std::optional<char> separator) const {
  if (const auto* s = std::get_if<Signed>(&shape)) return parse(s->text, currency, separator);
  if (const auto* u = std::get_if<Unsigned>(&shape)) {
    auto read = parse(u->text, currency, separator);
    if (auto* reason = std::get_if<Reason>(&read)) return *reason;
    // The sign comes from `isOutflow` alone, whatever sign the text has.
    const auto size = magnitude(std::get<Money>(read).minorUnits);
    return Money(u->isOutflow ? -size : size, currency);
  }
  const auto& io = std::get<OutIn>(shape);
  const auto outflow = io.outflow ? presentText(*io.outflow) : std::nullopt;
  const auto inflow = io.inflow ? presentText(*io.inflow) : std::nullopt;
  // One blank column is normal and adds nothing; only two blank ones make the amount missing. With
  // both filled the result is inflow less outflow: 40.00 out and 15.00 in give -25.00. If either
  // filled column can't be read, the whole amount fails.
  if (!outflow && !inflow) return Reason{ImportFailure::MissingAmount{}};
  std::int64_t sum = 0;
  if (outflow) {
    auto size = columnMagnitude(*outflow, currency, separator);
    if (auto* reason = std::get_if<Reason>(&size)) return *reason;
    sum = -std::get<std::int64_t>(size);
  }
  if (inflow) {
    auto size = columnMagnitude(*inflow, currency, separator);
    if (auto* reason = std::get_if<Reason>(&size)) return *reason;
    auto total = checkedAdd(sum, std::get<std::int64_t>(size));
    if (!total) return Reason{ImportFailure::UnreadableAmount{*inflow}};
    sum = *total;
  }
  return Money(sum, currency);
}

std::vector<std::string> AppExportRow::Amount::texts() const {
  if (const auto* s = std::get_if<Signed>(&shape)) return {s->text};
  if (const auto* u = std::get_if<Unsigned>(&shape)) return {u->text};
  const auto& io = std::get<OutIn>(shape);
  std::vector<std::string> out;
  if (io.outflow) out.push_back(*io.outflow);
  if (io.inflow) out.push_back(*io.inflow);
  return out;
}

std::string AppExportRow::Amount::joinedText() const {
  std::string out;
  for (const auto& t : texts()) {
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

// Returns a separator only when the texts that give evidence agree; no evidence and conflicting
// evidence both give `nullopt`.
std::optional<char> AppExport::guessSeparator(const std::vector<std::string>& texts) {
  bool dot = false;
  bool comma = false;
  for (const auto& text : texts) {
    const auto kept = AppExportRow::Amount::cleaned(text);
    const auto dots = std::count(kept.begin(), kept.end(), '.');
    const auto commas = std::count(kept.begin(), kept.end(), ',');
    if (dots + commas == 0) continue;
    // With both signs present the last one is the decimal: "1.234,56" points to the comma.
    if (dots > 0 && commas > 0) {
      (kept[kept.find_last_of(".,")] == '.' ? dot : comma) = true;
    } else if (dots + commas == 1) {
      const auto at = kept.find_first_of(".,");
      std::size_t digits = 0;
      detail::forEachCodePoint(std::string_view(kept).substr(at + 1),
                               [&](char32_t c, std::string_view) {
                                 if (isNumberCharacter(c)) ++digits;
                               });
      // "12.50" has two digits after its only sign, so the dot is the decimal. Three digits, as in
      // "1,234", could be a thousands group and prove nothing. A sign repeated without the other,
      // as in "1.234.567", reaches neither branch.
      if (digits != 3) (kept[at] == '.' ? dot : comma) = true;
    }
    if (dot && comma) return std::nullopt;
  }
  if (dot) return '.';
  if (comma) return ',';
  return std::nullopt;
}

std::optional<char> AppExport::decimalSeparator() const {
  std::vector<std::string> texts;
  texts.reserve(rows.size());
  // `texts` returns a fresh vector, so moving out of it leaves the rows untouched.
  for (const auto& row : rows)
    for (auto& t : row.amount.texts()) texts.push_back(std::move(t));
  return guessSeparator(texts);
}

// A hint survives only if the date of each row reads under it, so one contrary date rules it out.
// With no rows, all hints are returned.
std::vector<DateFormatHint> AppExport::dateOrders(const std::vector<AppExportRow>& rows) {
  std::vector<DateFormatHint> out;
  for (auto hint : dateFormatHintAllCases) {
    bool all = true;
    for (const auto& row : rows)
      if (!exportDate(row.rawDate, hint)) {
        all = false;
        break;
      }
    if (all) out.push_back(hint);
  }
  return out;
}

std::vector<std::string> AppExport::accountNames(const std::vector<AppExportRow>& rows) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  auto take = [&](const std::string& name) {
    // Names are compared folded, but the spelling met first is the one kept, in order of
    // appearance.
    if (seen.insert(foldedText(name)).second) out.push_back(name);
  };
  for (const auto& row : rows) {
    take(row.account);
    // An account may appear only as the other side of a transfer, with no rows of its own.
    if (const auto* target = row.transfer.target()) take(*target);
  }
  return out;
}

// Once `maxSplits` cuts are made, later separators stay in the last piece: "2024-03-05 10:00" with
// two cuts gives "2024", "03" and "05 10:00". With `omitEmpty`, a separator that would close an
// empty piece is swallowed and doesn't use up a cut.
std::vector<std::string> splitAtDateSeparators(std::string_view text, std::size_t maxSplits,
                                               bool omitEmpty) {
  std::vector<std::string> out;
  std::size_t splits = 0;
  std::string piece;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (splits < maxSplits && (c == ' ' || c == '-' || c == '/' || c == '.')) {
      if (!omitEmpty || !piece.empty()) {
        out.push_back(std::move(piece));
        ++splits;
      }
      piece.clear();
      continue;
    }
    piece.push_back(c);
  }
  if (!omitEmpty || !piece.empty()) out.push_back(std::move(piece));
  return out;
}

}  // namespace coffer
