/*
 * Turns the stored numbers of products, sizes in thousandths and counts, into words for the
 * screens, and typed sizes back into thousandths. Sizes stay integers or decimal text the whole
 * way, so no binary floating point can shift a digit. sizeText and sizeFromText are two directions
 * of one conversion and have to agree on separators and on the three fraction digits. The
 * functions keep no state: the locale is an argument or is read on each call, so a language change
 * shows the next time a text is built.
 */
#include "app/receipts/product_texts.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <cctype>

#include "app/kit/amount_format.h"
#include "app/kit/interface_text.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer::product_texts {

namespace {

// `magnitude` / 10^digits as an exact decimal text.
std::string decimalText(std::int64_t value, int digits) {
  // Negating in unsigned arithmetic gives the smallest 64-bit value a magnitude too; negating it
  // as a signed number would overflow.
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                           : static_cast<std::uint64_t>(value);
  std::uint64_t scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  std::string fraction = std::to_string(magnitude % scale);
  // Puts back the zeros that to_string drops: 1005 with 3 digits leaves remainder 5, padded to
  // "005", giving "1.005". `digits` must be at least 1, since even a zero remainder is one
  // character long.
  fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
  return (negative ? "-" : "") + std::to_string(magnitude / scale) + "." + fraction;
}

std::string formattedDecimal(const std::string& decimal,
                             const icu::number::LocalizedNumberFormatter& formatter) {
  // One status runs through both ICU calls, which do nothing once it holds a failure, so a single
  // check at the end covers both. A failure yields an empty text.
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = formatter.formatDecimal(decimal.c_str(), status).toString(status);
  if (U_FAILURE(status)) return {};
  std::string result;
  text.toUTF8String(result);
  return result;
}

}  // namespace

std::string changeText(std::int64_t basisPoints) {
  return kit::percentText(basisPoints,
                          {.fractionDigits = 1, .rounded = true, .explicitPlus = true});
}

// 1500 becomes "1.500", and the precision of 0 to 3 digits trims it to "1.5", or "1,5" where the
// locale writes a comma. Grouping has to stay off: sizeFromText takes a comma as a decimal
// separator and would read a grouped "1,500" as one and a half.
std::string sizeText(std::optional<std::int64_t> sizeMilli, const icu::Locale& locale) {
  if (!sizeMilli) return {};
  return formattedDecimal(decimalText(*sizeMilli, 3),
                          icu::number::NumberFormatter::withLocale(locale)
                              .precision(icu::number::Precision::minMaxFraction(0, 3))
                              .grouping(UNUM_GROUPING_OFF));
}

std::optional<std::int64_t> sizeFromText(std::string_view text,
                                         std::optional<std::int64_t> current) {
  if (text.empty()) return std::nullopt;
  std::size_t at = 0;
  bool negative = false;
  // The sign is consumed here whichever it is; only a minus sets the flag.
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  std::string whole, fraction;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == ',' || c == '.') {
      // A second separator is refused, so "1.234,5" keeps `current` instead of being read as a
      // grouped number.
      if (point) return current;
      point = true;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      (point ? fraction : whole).push_back(c);
    } else {
      return current;
    }
  }
  // A lone sign or separator has no digits. One side is enough: ".5" is 500 and "5." is 5000.
  if (whole.empty() && fraction.empty()) return current;
  // Leading zeros go first so that they don't count towards the length limit below. For all zeros
  // the search finds nothing, and std::min turns that into erasing the whole text.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  // Beyond this no size is a package; kept as a number too large to store.
  if (whole.size() > 15) return current;
  // At most 15 digits remain, so the product stays below 10^18 and fits in 64 bits.
  std::int64_t milli = whole.empty() ? 0 : std::stoll(whole) * 1000;
  constexpr int kWeights[] = {100, 10, 1};
  // Missing digits count as zero: "25" adds 2 * 100 + 5 * 10 = 250.
  for (std::size_t i = 0; i < 3 && i < fraction.size(); ++i)
    milli += (fraction[i] - '0') * kWeights[i];
  if (fraction.size() > 3) {
    const std::string rest = fraction.substr(3);
    // Digits past the third only decide the rounding. "0.0015" is a half on odd 1 and becomes 2,
    // "0.0025" stays at even 2, and "0.00251" is past the half and becomes 3.
    const bool pastHalf =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && !pastHalf;
    if (pastHalf || (half && milli % 2 != 0)) ++milli;
  }
  if (negative) milli = -milli;
  // Tested after rounding, so "0.0006" is kept as 1 while "0.0005" rounds to even 0 and means no
  // size, as does any negative number.
  if (milli < 1) return std::nullopt;
  return milli;
}

std::string unitWord(PackageUnit unit) {
  switch (unit) {
    case PackageUnit::litre:
      return kit::interfaceText("litre").toStdString();
    case PackageUnit::kilogram:
      return kit::interfaceText("kilo").toStdString();
    case PackageUnit::unit:
      break;
  }
  return kit::interfaceText("unit").toStdString();
}

QString timesText(std::int64_t times) {
  if (times == 1) return kit::interfaceText("Once");
  return kit::interfaceText("{count} times", {{"count", std::to_string(times)}});
}

// The hidden form is given only the currency, so nothing of the value can reach the text.
std::string amountText(const Money& amount, bool hidesAmounts) {
  const std::string locale = interfaceLocale().getName();
  return hidesAmounts ? hiddenAmountText(amount.currency, locale) : formatted(amount, locale);
}

QString boughtLine(const ProductSummary& summary, const ShortDateLabeler& dates) {
  return kit::interfaceText("{count}, last on {date}",
                            {{"count", timesText(summary.timesBought).toStdString()},
                             {"date", dates.label(summary.lastBought)}});
}

ProductGroups groupProducts(const std::vector<Product>& products,
                            const std::unordered_map<Uuid, ProductSummary>& summaries) {
  ProductGroups groups;
  // Points into `products`, which outlives this list and isn't changed here; sorting then moves
  // small pairs, and products are copied once, at the end.
  std::vector<std::pair<CalendarDate, const Product*>> bought;
  for (const Product& product : products) {
    const auto found = summaries.find(product.id);
    if (found == summaries.end()) {
      groups.notBought.push_back(product);
    } else {
      bought.emplace_back(found->second.lastBought, &product);
    }
  }
  // UTF-8 byte order is the order of the scalar values.
  std::stable_sort(bought.begin(), bought.end(), [](const auto& a, const auto& b) {
    // The operands are reversed for the date alone, to put the latest first. Products equal in
    // both date and name keep their given order, because the sort is stable.
    if (a.first != b.first) return a.first > b.first;
    return a.second->name < b.second->name;
  });
  for (const auto& [date, product] : bought) groups.bought.push_back(*product);
  return groups;
}

}  // namespace coffer::product_texts
