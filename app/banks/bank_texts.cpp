/*
 * Turns bank connection data into display text in the interface language, and supplies the country
 * list and the bank search. The formatting functions keep no state: where time matters the caller
 * passes `now`, so a whole screen can be drawn against one instant. ICU does the relative times,
 * dates, region names and sorting, and when it fails the result is empty text or a plainer order,
 * not an error. The sorted country list is built once and shared, while a BankSearch holds its
 * banks and their folded names side by side, matched by index.
 */
#include "app/banks/bank_texts.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

#include "app/kit/interface_text.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "core/support/unicode_text.h"
#include "core/taxes/tax_texts.h"

namespace coffer {

namespace {

// The order here doesn't reach the user, since bankCountries() sorts by name. "ES" has to stay in
// the table because defaultBankCountry() falls back to it.
constexpr std::array<const char*, 29> kCountryCodes = {
    "AT", "BE", "BG", "HR", "CY", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IS", "IE", "IT",
    "LV", "LI", "LT", "LU", "MT", "NL", "NO", "PL", "PT", "RO", "SK", "SI", "ES", "SE"};
constexpr std::int64_t kSecondsPerDay = 86'400;
// The comparison includes the limit: 14 days left is already a caution, 15 is not.
constexpr std::int64_t kCautionDays = 14;
const QString kSeparator = QStringLiteral(" \u00B7 ");

// Both string types hold UTF-16 units, so the buffer is copied as it is. The length is passed
// because getBuffer() doesn't promise a terminating zero.
QString utf16(const icu::UnicodeString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Whitespace at either end goes, line breaks stay.
std::string withoutSpaces(std::string_view text) {
  // ICU counts line breaks as white space, so they are taken out one by one; a query of a single
  // line break is therefore not blank.
  auto blank = [](char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c)) && c != U'\n' && c != U'\r' && c != U'\u2028' &&
           c != U'\u2029' && c != U'\u0085' && c != U'\v' && c != U'\f';
  };
  // Trimming works on whole code points, so a multi-byte space such as U+00A0 goes in one piece.
  // If everything is blank, `from` meets `to` and the result is empty.
  const std::u32string all = text::scalars(text);
  std::size_t from = 0;
  std::size_t to = all.size();
  while (from < to && blank(all[from])) ++from;
  while (to > from && blank(all[to - 1])) --to;
  return text::utf8(std::u32string_view(all).substr(from, to - from));
}

// The read of `last` relative to `now`, in its largest whole unit.
QString relativeText(Timestamp last, Timestamp now) {
  UErrorCode status = U_ZERO_ERROR;
  icu::RelativeDateTimeFormatter formatter(interfaceLocale(), nullptr, UDAT_STYLE_LONG,
                                           UDISPCTX_CAPITALIZATION_NONE, status);
  if (U_FAILURE(status)) return {};
  const double seconds =
      std::chrono::duration<double>(last - now).count();  // negative: in the past
  // The size picks the unit and the signed value gives the direction. A read 7,500 seconds ago is
  // under a day, and -7500 / 3600 truncates to -2, "2 hours ago". Truncating also keeps 3,599
  // seconds at 59 minutes. Months count as 30 days and years as 365, so 364 days is 12 months.
  const double span = std::fabs(seconds);
  double offset = 0;
  URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
  if (span < 60) {
    offset = std::trunc(seconds);
  } else if (span < 3'600) {
    offset = std::trunc(seconds / 60);
    unit = UDAT_REL_UNIT_MINUTE;
  } else if (span < kSecondsPerDay) {
    offset = std::trunc(seconds / 3'600);
    unit = UDAT_REL_UNIT_HOUR;
  } else if (span < 7 * kSecondsPerDay) {
    offset = std::trunc(seconds / kSecondsPerDay);
    unit = UDAT_REL_UNIT_DAY;
  } else if (span < 30 * kSecondsPerDay) {
    offset = std::trunc(seconds / (7 * kSecondsPerDay));
    unit = UDAT_REL_UNIT_WEEK;
  } else if (span < 365 * kSecondsPerDay) {
    offset = std::trunc(seconds / (30 * kSecondsPerDay));
    unit = UDAT_REL_UNIT_MONTH;
  } else {
    offset = std::trunc(seconds / (365 * kSecondsPerDay));
    unit = UDAT_REL_UNIT_YEAR;
  }
  icu::UnicodeString text;
  // A read half a second ago truncates to -0.0; passing a plain zero keeps that sign from reaching
  // the formatter.
  formatter.format(offset == 0 ? 0.0 : offset, unit, text, status);
  return U_FAILURE(status) ? QString() : utf16(text);
}

QString fullDate(Timestamp at) {
  const auto format = bestDateFormat("dMMMMy", interfaceLocale());
  if (!format) return {};
  // ICU takes a date as a double counting milliseconds, so anything finer is dropped first.
  const double millis = static_cast<double>(
      std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
  icu::UnicodeString text;
  format->format(millis, text);
  return utf16(text);
}

}  // namespace

QString bankAccountLabel(const BankAccountLink& link) {
  QString label = link.name ? QString::fromStdString(*link.name) : kit::interfaceText("Account");
  if (link.numberEnding)
    label += QStringLiteral(" \u00B7\u00B7") + QString::fromStdString(*link.numberEnding);
  return label + QStringLiteral(" (") + QString::fromStdString(link.currency.code()) +
         QStringLiteral(")");
}

QString bankCountsLine(const BankReader::AccountRead& read, bool hidesAmounts) {
  const ImportPlan& plan = read.bankPlan.plan;
  QStringList parts{kit::interfaceText("New: {count}", {{"count", plan.selectedCount()}})};
  // Leaves out counts of 0. With nothing selected, five already here and no balance, the line is
  // "New: 0 · Already here: 5".
  auto add = [&parts](std::int64_t count, const char* key) {
    if (count > 0) parts << kit::interfaceText(key, {{"count", count}});
  };
  add(read.bankPlan.alreadyIn, "Already here: {count}");
  add(plan.duplicateCount(), "Typed by hand, left out: {count}");
  add(read.bankPlan.pending, "Not booked yet: {count}");
  add(static_cast<std::int64_t>(plan.failures.size()), "Unreadable: {count}");
  // Tests whether the bank gave a balance, not its value, so a balance of zero is still shown.
  if (read.balance) {
    parts << kit::interfaceText("the bank says {amount}",
                                {{"amount", moneyText(*read.balance, hidesAmounts)}});
  }
  return parts.join(kSeparator);
}

QString bankSummarySentence(const BankReader::Summary& summary) {
  if (summary.imported == 0) return kit::interfaceText("Nothing new to add.");
  return kit::interfaceText(
      "Transactions added: {count}. You can undo it from Import while it is the last one.",
      {{"count", summary.imported}});
}

QString bankStateLine(const BankConnection& connection, Timestamp now) {
  // Expiry comes first and replaces the whole line, so an ended authorization shows no last read.
  if (connection.isExpired(now)) return kit::interfaceText("The authorization has ended");
  QString line = kit::interfaceText("Authorized until {date}",
                                    {{"date", fullDate(connection.validUntil).toStdString()}});
  if (connection.lastReadAt) {
    line += kSeparator +
            kit::interfaceText("read {when}",
                               {{"when", relativeText(*connection.lastReadAt, now).toStdString()}});
  }
  return line;
}

bool bankStateCautions(const BankConnection& connection, Timestamp now) {
  return connection.daysLeft(now) <= kCautionDays;
}

const std::vector<std::string>& bankCountries() {
  static std::once_flag once;
  static std::vector<std::string> sorted;
  // Simultaneous first callers wait for one build. Nothing changes the vector afterwards, so the
  // returned reference stays valid.
  std::call_once(once, [] {
    std::vector<std::pair<QString, std::string>> named;
    for (const char* code : kCountryCodes) named.emplace_back(bankCountryName(code), code);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(interfaceLocale(), status));
    // Without a collator the names compare by UTF-16 units, which would put "Österreich" after "Z"
    // instead of near "O".
    if (U_FAILURE(status)) collator.reset();
    std::stable_sort(named.begin(), named.end(), [&](const auto& a, const auto& b) {
      if (!collator) return a.first < b.first;
      UErrorCode compared = U_ZERO_ERROR;
      const auto order = collator->compare(
          icu::UnicodeString(reinterpret_cast<const UChar*>(a.first.utf16()), a.first.size()),
          icu::UnicodeString(reinterpret_cast<const UChar*>(b.first.utf16()), b.first.size()),
          compared);
      return order == UCOL_LESS;
    });
    for (auto& [name, code] : named) sorted.push_back(std::move(code));
  });
  return sorted;
}

QString bankCountryName(const std::string& code) {
  icu::UnicodeString name;
  icu::Locale(nullptr, code.c_str()).getDisplayCountry(interfaceLocale(), name);
  const QString text = utf16(name);
  if (text.isEmpty() || text == QString::fromStdString(code)) return QString::fromStdString(code);
  return text;
}

std::string defaultBankCountry() {
  std::string region = interfaceLocale().getCountry();
  // Only a missing region moves on to the system locale. "en" on a "de_DE" system gives "DE", but
  // "en_US" gives "US", which isn't offered, and so "ES".
  if (region.empty()) region = systemLocale().getCountry();
  const bool offered = std::any_of(kCountryCodes.begin(), kCountryCodes.end(),
                                   [&](const char* code) { return region == code; });
  return offered ? region : "ES";
}

BankSearch::BankSearch(std::vector<BankAPI::Institution> banks) : banks_(std::move(banks)) {
  // folded_[i] must belong to banks_[i], because matching() finds in one and returns from the
  // other.
  folded_.reserve(banks_.size());
  for (const BankAPI::Institution& bank : banks_) folded_.push_back(text::folded(bank.name));
}

std::vector<BankAPI::Institution> BankSearch::matching(std::string_view query) const {
  const std::string kept = withoutSpaces(query);
  if (kept.empty()) return banks_;
  // The query is folded like the names, so a plain byte search is enough; UTF-8 lets no match
  // start inside a character.
  const std::string needle = text::folded(kept);
  std::vector<BankAPI::Institution> found;
  for (std::size_t i = 0; i < banks_.size(); ++i) {
    if (folded_[i].find(needle) != std::string::npos) found.push_back(banks_[i]);
  }
  return found;
}

}  // namespace coffer
