/*
 * Turns rates, pairs and their points into the text the rate screens show, through free functions
 * that keep no state. A stored value travels as an integer with a scale: it is written out as
 * plain decimal text, formatted for the interface locale and then set between its two currency
 * codes. The pair, point and download texts get their rate from rateLine, so a change there shows
 * in all of them. The functions that sort or filter return new vectors and leave the caller's
 * rates as they were.
 */
#include "app/currencies/rate_lines.h"

#include <unicode/listformatter.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <memory>
#include <variant>

#include "app/currencies/currency_picker.h"
#include "app/model/display_labels.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/overloaded.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// value ÷ 10^scale as plain decimal text.
std::string plainDecimal(std::int64_t value, std::int64_t scale) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (scale > 0) {
    const auto width = static_cast<std::size_t>(scale) + 1;
    // Pads to scale + 1 digits so that a digit stands before the point: 5 at scale 3 becomes 0005
    // and then 0.005, while 924 at scale 2 needs no padding and becomes 9.24.
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
  }
  // The sign goes on last, so it is not counted as a digit when padding and placing the point.
  return value < 0 ? "-" + digits : digits;
}

// Hands ICU the digits as text, so the value does not pass through a binary floating-point number
// and lose decimals. If ICU fails, the plain text is returned, with a point as its separator
// whatever the locale.
std::string formattedDecimal(const std::string& plain,
                             const icu::number::UnlocalizedNumberFormatter& format) {
  UErrorCode status = U_ZERO_ERROR;
  const auto formatted =
      format.locale(interfaceLocale())
          .formatDecimal(icu::StringPiece(plain.data(), static_cast<std::int32_t>(plain.size())),
                         status);
  const icu::UnicodeString text = formatted.toString(status);
  // One check covers both ICU calls: they share the status, and ICU functions do nothing once it
  // holds a failure.
  if (U_FAILURE(status) || text.isEmpty()) return plain;
  std::string out;
  text.toUTF8String(out);
  return out;
}

// With a minimum of one digit, trailing zeros drop out, so 50000 at scale 5 reads 0.5. The maximum
// rounds: 12345678 at scale 8 with six digits reads 0.123457. A negative scale counts as 0.
std::string significantText(std::int64_t value, std::int64_t scale, int digits) {
  using namespace icu::number;
  return formattedDecimal(
      plainDecimal(value, std::max<std::int64_t>(scale, 0)),
      NumberFormatter::with().precision(Precision::minMaxSignificantDigits(1, digits)));
}

std::string line(const CurrencyCode& base, const std::string& value, const CurrencyCode& quote) {
  return "1 " + base.code() + " = " + value + " " + quote.code();
}

std::string withDetail(std::string source, const std::string& date) {
  return std::move(source) + " \u00B7 " + date;
}

// Takes the first point as the newest, so it relies on the pair's history being ordered newest
// first.
CalendarDate newestDate(const RatePairs::Pair& pair, const CalendarDate& today) {
  return pair.history.empty() ? today : pair.history.front().rate.date;
}

}  // namespace

// The decimals decide even when `significant` is false: a rate with scale 6 keeps its exact
// decimals, one with scale 7 is cut to six significant digits.
std::string rateLine(const FXRate& rate, bool significant) {
  const std::string value =
      significant || rate.scale > 6
          ? significantText(rate.rateMinor, rate.scale, 6)
          : RateEntry::text(rate.rateMinor, rate.scale, interfaceLocale().getName());
  return line(rate.base, value, rate.quote);
}

std::string refusalMessage(const RateEntry::Refusal& refusal) {
  using R = RateEntry::Refusal;
  // The visit has no catch-all, so a new kind of refusal does not compile until it gets a sentence
  // here.
  return std::visit(
      Overloaded{
          [](const R::TooManyDecimals& c) {
            // The limit comes from the refusal itself, so the sentence names the scale that was in
            // force when the text was read.
            return localizedInAppLanguage("Use at most {count,number,integer} decimal places.",
                                          {{"count", c.scale}});
          },
          [](const R::Currencies&) {
            return localizedInAppLanguage("Two different currency codes.");
          },
          [](const R::Empty&) { return localizedInAppLanguage("Enter a rate."); },
          [](const R::NotANumber&) {
            return localizedInAppLanguage("Enter the rate as a number, like 0.92.");
          },
          [](const R::Ambiguous&) {
            return localizedInAppLanguage(
                "This could mean two different numbers. Add a decimal point to make it clear.");
          },
          [](const R::TooLarge&) { return localizedInAppLanguage("That number is too large."); },
          [](const R::NotPositive&) {
            return localizedInAppLanguage("A rate has to be more than zero.");
          },
      },
      refusal.errorCase());
}

std::optional<RatePreview> ratePreview(std::string_view base, std::string_view quote,
                                       std::string_view text) {
  // Reading at the maximum scale brings each typed rate to one fixed scale, which the formatting
  // and the inversion below then use.
  const auto read = RateEntry::scaledValue(text, RateEntry::maximumScale);
  const auto* value = std::get_if<std::int64_t>(&read);
  // A refusal leaves the pointer null. Zero and negative values stop here too, and the inversion
  // below needs that, since zero has no inverse.
  if (value == nullptr || *value <= 0) return std::nullopt;
  using namespace icu::number;
  // Unlimited precision keeps the decimals that were typed; ICU would otherwise round to six of
  // them.
  const std::string forward =
      formattedDecimal(plainDecimal(*value, RateEntry::maximumScale),
                       NumberFormatter::with().precision(Precision::unlimited()));
  // The inverse through the rate's own exact arithmetic.
  const FXRate rate(Uuid::random(), CurrencyCode::eur(), CurrencyCode::usd(), *value,
                    RateEntry::maximumScale, CalendarDate{2000, 1, 1});
  // Only the value and scale of this temporary rate count; its codes, id and date do not reach the
  // preview. A typed 0.92 has the inverse 1.0869..., shown with four digits as 1.087.
  const FXRate inverted = rate.inverted();
  const std::string inverse = significantText(inverted.rateMinor, inverted.scale, 4);
  // The two codes go in as the caller gave them, so a preview also works for text that is not yet
  // a valid code.
  const std::string b(base), q(quote);
  return RatePreview{"1 " + b + " = " + forward + " " + q, "1 " + q + " = " + inverse + " " + b};
}

std::string fetchNote(const PublishedRates& outcome) {
  return std::visit(
      Overloaded{
          [](const std::vector<FXRate>& rates) {
            // A download that succeeds with no rates reads the same as the notPublished failure.
            // Returning here also guarantees that front() below has a rate to read.
            if (rates.empty())
              return localizedInAppLanguage(
                  "No published rate for these two currencies. Type it yourself.");
            std::string lines;
            for (const FXRate& rate : rates) {
              if (!lines.empty()) lines += " \u00B7 ";
              lines += rateLine(rate, false);
            }
            // The date is that of the first rate and stands for the whole list.
            return localizedInAppLanguage(
                "Saved, as published on {date}: {rates}",
                {{"date", fullLabel(rates.front().date)}, {"rates", lines}});
          },
          [](PublishedRateFailure failure) {
            switch (failure) {
              case PublishedRateFailure::offline:
                return localizedInAppLanguage("No connection. Type the exchange rate yourself.");
              case PublishedRateFailure::notPublished:
                return localizedInAppLanguage(
                    "No published rate for these two currencies. Type it yourself.");
              // Leaves the switch for the general sentence after it, which also makes sure that
              // every path returns a text.
              case PublishedRateFailure::unreadable:
                break;
            }
            return localizedInAppLanguage(
                "The rates could not be read this time. Your saved rates are unchanged. Try "
                "again later.");
          },
      },
      outcome);
}

std::string sourceWord(FXRate::Source source) {
  if (source == FXRate::Source::published) return localizedInAppLanguage("Published");
  return localizedInAppLanguage("Yours");
}

std::vector<RatePairs::Pair> pairsByNewest(const std::vector<FXRate>& rates,
                                           const CalendarDate& today) {
  std::vector<RatePairs::Pair> pairs = RatePairs::pairs(rates, today);
  std::stable_sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
    const CalendarDate first = newestDate(a, today), second = newestDate(b, today);
    // The operands are swapped to put the later date first: a pair dated 5 May comes before one
    // dated 3 May. The id then settles equal dates, so the order does not depend on how the rates
    // were stored.
    if (first != second) return second < first;
    return a.id < b.id;
  });
  return pairs;
}

bool pairMatches(const RatePairs::Pair& pair, std::string_view query, const CofferStore& store) {
  // Trimming only narrows this view, and only spaces and tabs at the ends go; a space inside the
  // query stays part of the search.
  std::string_view trimmed = query;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!trimmed.empty() && blank(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && blank(trimmed.back())) trimmed.remove_suffix(1);
  if (trimmed.empty()) return true;
  // The query and the texts it is compared with must be folded the same way, or case alone would
  // hide a match. Matching is by substring, so "ur" finds EUR.
  const std::string wanted = text::folded(trimmed);
  for (const CurrencyCode& code : {pair.base, pair.quote}) {
    if (text::folded(code.code()).find(wanted) != std::string::npos) return true;
    if (text::folded(currencyName(code.code(), store)).find(wanted) != std::string::npos)
      return true;
  }
  return false;
}

PairLines pairLines(const RatePairs::Pair& pair, const CalendarDate& today) {
  PairLines lines;
  if (pair.current) {
    lines.title = rateLine(*pair.current, false);
    lines.detail = withDetail(sourceWord(pair.current->source),
                              shortLabel(pair.current->date, interfaceLocale(), today.year));
  } else {
    lines.title = pair.base.code() + " / " + pair.quote.code();
    lines.detail = localizedInAppLanguage("No current rate");
  }
  // Added after either branch, so a pair without a current rate can read "No current rate · 3
  // rates saved".
  if (pair.history.size() >= 2) {
    lines.detail += " \u00B7 " + localizedInAppLanguage(
                                     "{count,number,integer} rates saved",
                                     {{"count", static_cast<std::int64_t>(pair.history.size())}});
  }
  return lines;
}

namespace {

// Compares ids and not values, so of two points with the same rate and date only the one that
// applies is marked. Without a current rate no point is.
bool isCurrent(const RatePairs::Pair& pair, const RatePairs::Point& point) {
  return pair.current && pair.current->id == point.rate.id;
}

}  // namespace

// The first line keeps the direction the rate was saved in, even when the pair runs the other way.
// The inverse uses significant digits because a division seldom ends in a few decimals.
PointLines listPointLines(const RatePairs::Pair& pair, const RatePairs::Point& point,
                          const CalendarDate& today) {
  return PointLines{rateLine(point.rate, false), rateLine(point.rate.inverted(), true),
                    withDetail(sourceWord(point.rate.source),
                               shortLabel(point.rate.date, interfaceLocale(), today.year)),
                    isCurrent(pair, point)};
}

PointLines historyPointLines(const RatePairs::Pair& pair, const RatePairs::Point& point,
                             const CalendarDate& today) {
  // When the rate was saved from the pair's quote to its base, the oriented value is an inverse
  // and gets significant digits; otherwise it is the saved value and keeps its own decimals.
  return PointLines{rateLine(point.oriented, point.rate.base != pair.base), std::string(),
                    withDetail(sourceWord(point.rate.source),
                               shortLabel(point.rate.date, interfaceLocale(), today.year)),
                    isCurrent(pair, point)};
}

std::vector<FXRate> pairStoredRates(const std::vector<FXRate>& rates, const RatePairs::Pair& pair) {
  std::vector<FXRate> stored;
  for (const FXRate& rate : rates) {
    // Rates are kept as stored and not turned to the pair's direction, so their ids still serve to
    // delete them.
    if ((rate.base == pair.base && rate.quote == pair.quote) ||
        (rate.base == pair.quote && rate.quote == pair.base))
      stored.push_back(rate);
  }
  // Stable, so rates of the same day keep the order they had in the input.
  std::stable_sort(stored.begin(), stored.end(),
                   [](const FXRate& a, const FXRate& b) { return b.date < a.date; });
  return stored;
}

std::string missingRatesText(const CurrencyCodeSet& codes) {
  std::vector<icu::UnicodeString> items;
  for (const CurrencyCode& code : codes) items.push_back(icu::UnicodeString::fromUTF8(code.code()));
  std::string list;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
      interfaceLocale(), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
  icu::UnicodeString joined;
  if (U_SUCCESS(status) && formatter) {
    formatter->format(items.data(), static_cast<std::int32_t>(items.size()), joined, status);
  }
  // Tested again because formatting can fail after the formatter was created. Either failure leads
  // to a plain comma list such as "ARS, CUP".
  if (U_SUCCESS(status) && formatter) {
    joined.toUTF8String(list);
  } else {
    for (const CurrencyCode& code : codes) list += (list.empty() ? "" : ", ") + code.code();
  }
  return localizedInAppLanguage(
      "Add an exchange rate for {currencies} and those accounts will count in your net worth.",
      {{"currencies", list}});
}

std::string lastFetchText(Timestamp moment) {
  // ICU counts time in milliseconds, so finer parts of the moment are cut off here.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
  // A skeleton and not a fixed pattern: the j leaves the choice between 12 and 24 hours to the
  // locale.
  std::unique_ptr<icu::SimpleDateFormat> format = bestDateFormat("yMMMdjm", interfaceLocale());
  if (!format) return std::string();
  icu::UnicodeString text;
  format->format(static_cast<UDate>(millis), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace coffer
