/*
 * Carries a transaction filter to and from a storable form made of plain texts and integers, and
 * checks whether a saved view can be answered. Saving goes through StoredFilter::fromFilter and
 * then toJson; loading goes through fromJson and then transactionFilter. Tables of member pointers
 * drive the conversions, the JSON and the hash, so a field has to be listed in each table that
 * applies to it. The two loading steps differ in strictness: a list of the wrong JSON shape is an
 * error in fromJson, while a text that names nothing known is dropped later, in transactionFilter.
 */
#include "core/reports/saved_view.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

using Texts = std::optional<std::vector<std::string>>;
using Integer = std::optional<std::int64_t>;

// Pairs the stored list with the set it stands for, so that one loop serves each direction.
struct IdentifierField {
  Texts StoredFilter::*stored;
  std::set<Uuid> TransactionFilter::*filter;
};

// A field missing from this table would be lost in both directions without any error. It also
// needs its key in kTextsKeys to reach the JSON and the hash.
const IdentifierField kIdentifierFields[] = {
    {&StoredFilter::accountIDs, &TransactionFilter::accountIDs},
    {&StoredFilter::excludedAccountIDs, &TransactionFilter::excludedAccountIDs},
    {&StoredFilter::categoryIDs, &TransactionFilter::categoryIDs},
    {&StoredFilter::excludedCategoryIDs, &TransactionFilter::excludedCategoryIDs},
    {&StoredFilter::payeeIDs, &TransactionFilter::payeeIDs},
    {&StoredFilter::excludedPayeeIDs, &TransactionFilter::excludedPayeeIDs},
    {&StoredFilter::tagIDs, &TransactionFilter::tagIDs},
    {&StoredFilter::excludedTagIDs, &TransactionFilter::excludedTagIDs},
    {&StoredFilter::productIDs, &TransactionFilter::productIDs},
    {&StoredFilter::excludedProductIDs, &TransactionFilter::excludedProductIDs},
    {&StoredFilter::scheduleIDs, &TransactionFilter::scheduleIDs},
};

// An amount is stored as two separate fields, minor units and currency code, because either can be
// absent in stored data; transactionFilter decides what each combination means.
struct MoneyField {
  Integer StoredFilter::*stored;
  std::optional<std::string> StoredFilter::*currency;
  std::optional<Money> TransactionFilter::*filter;
};

const MoneyField kMoneyFields[] = {
    {&StoredFilter::minimumAmount, &StoredFilter::minimumAmountCurrency,
     &TransactionFilter::minimumAmount},
    {&StoredFilter::maximumAmount, &StoredFilter::maximumAmountCurrency,
     &TransactionFilter::maximumAmount},
    {&StoredFilter::minimumUnitPrice, &StoredFilter::minimumUnitPriceCurrency,
     &TransactionFilter::minimumUnitPrice},
    {&StoredFilter::maximumUnitPrice, &StoredFilter::maximumUnitPriceCurrency,
     &TransactionFilter::maximumUnitPrice},
};

// The JSON keys, by the kind of value they hold.
struct TextsKey {
  const char* key;
  Texts StoredFilter::*field;
};

// The keys are part of the stored format: after a rename, data written earlier would read as if
// the field were absent. Besides the identifier lists, this table holds the enumerator lists,
// which fromFilter and transactionFilter convert one by one.
const TextsKey kTextsKeys[] = {
    {"accountIDs", &StoredFilter::accountIDs},
    {"excludedAccountIDs", &StoredFilter::excludedAccountIDs},
    {"categoryIDs", &StoredFilter::categoryIDs},
    {"excludedCategoryIDs", &StoredFilter::excludedCategoryIDs},
    {"payeeIDs", &StoredFilter::payeeIDs},
    {"excludedPayeeIDs", &StoredFilter::excludedPayeeIDs},
    {"tagIDs", &StoredFilter::tagIDs},
    {"excludedTagIDs", &StoredFilter::excludedTagIDs},
    {"statuses", &StoredFilter::statuses},
    {"flows", &StoredFilter::flows},
    {"productIDs", &StoredFilter::productIDs},
    {"excludedProductIDs", &StoredFilter::excludedProductIDs},
    {"scheduleIDs", &StoredFilter::scheduleIDs},
    {"quantityUnits", &StoredFilter::quantityUnits},
    {"missing", &StoredFilter::missing},
};

struct IntegerKey {
  const char* key;
  Integer StoredFilter::*field;
};

struct TextKey {
  const char* key;
  std::optional<std::string> StoredFilter::*field;
};

// The currency codes are listed here and their amounts in kIntegerKeys, so the JSON keeps each
// pair under two independent keys.
const TextKey kTextKeys[] = {
    {"lineCoverage", &StoredFilter::lineCoverage},
    {"maximumAmountCurrency", &StoredFilter::maximumAmountCurrency},
    {"maximumUnitPriceCurrency", &StoredFilter::maximumUnitPriceCurrency},
    {"minimumAmountCurrency", &StoredFilter::minimumAmountCurrency},
    {"minimumUnitPriceCurrency", &StoredFilter::minimumUnitPriceCurrency},
    {"recurrence", &StoredFilter::recurrence},
};

const IntegerKey kIntegerKeys[] = {
    {"minimumAmount", &StoredFilter::minimumAmount},
    {"maximumAmount", &StoredFilter::maximumAmount},
    {"minimumQuantityMilli", &StoredFilter::minimumQuantityMilli},
    {"maximumQuantityMilli", &StoredFilter::maximumQuantityMilli},
    {"minimumUnitPrice", &StoredFilter::minimumUnitPrice},
    {"maximumUnitPrice", &StoredFilter::maximumUnitPrice},
};

// The array under `key`, each element read by `element`; nothing when the
// key is missing or null.
template <class T, class Read>
std::optional<std::vector<T>> optionalArray(const nlohmann::json& j, const char* key,
                                            Read element) {
  auto it = j.find(key);
  // Null and missing both mean that there is no list. An empty array is different and comes back
  // as an empty list.
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_array()) throw DecodingError("key \"" + std::string(key) + "\": expected an array");
  std::vector<T> values;
  values.reserve(it->size());
  for (const auto& item : *it) {
    // The element's error does not know where it was found, so the key is put in front before it
    // goes on.
    try {
      values.push_back(element(item));
    } catch (const DecodingError& e) {
      throw e.under("key \"" + std::string(key) + "\": ");
    }
  }
  return values;
}

// An empty set becomes no list at all. The texts are sorted because the set orders by Uuid, which
// need not agree with the order of the texts; equal sets therefore give equal lists.
Texts identifierTexts(const std::set<Uuid>& ids) {
  if (ids.empty()) return std::nullopt;
  std::vector<std::string> texts;
  for (const Uuid& id : ids) texts.push_back(id.uuidString());
  std::sort(texts.begin(), texts.end());
  return texts;
}

// A text that is not an identifier is passed over, and repeated ones collapse in the set. An
// absent list and one with no readable identifier both give an empty set.
std::set<Uuid> identifiers(const Texts& texts) {
  std::set<Uuid> ids;
  if (!texts) return ids;
  for (const auto& text : *texts)
    if (auto id = Uuid::parse(text)) ids.insert(*id);
  return ids;
}

// Sorting by text makes the stored order independent of the order in which the enumerators are
// declared.
template <class Case>
Texts caseTexts(const std::set<Case>& cases) {
  if (cases.empty()) return std::nullopt;
  std::vector<std::string> texts;
  for (Case c : cases) texts.emplace_back(toText(c));
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Taking the reader as a function pointer lets Case be deduced from it, so callers name only the
// function. Texts it does not recognise are left out.
template <class Case>
std::set<Case> cases(const Texts& texts, std::optional<Case> (*fromText)(std::string_view)) {
  std::set<Case> result;
  if (!texts) return result;
  for (const auto& text : *texts)
    if (auto c = fromText(text)) result.insert(*c);
  return result;
}

template <class Case>
std::optional<std::string> caseText(const std::optional<Case>& value) {
  if (!value) return std::nullopt;
  return std::string(toText(*value));
}

}  // namespace

std::optional<SavedViewError> SavedView::validationError() const {
  // The name is looked at first, so a view with both flaws reports EmptyName. A name made only of
  // white space counts as empty.
  if (text::trimmed(name).empty()) return SavedViewError(SavedViewError::EmptyName{});
  // The three choices are judged together, since a statistic may be offered for one dimension and
  // not for another.
  if (!GroupingCatalogue::offers(universe, dimension, statistic))
    return SavedViewError(SavedViewError::Unanswerable{});
  return std::nullopt;
}

// The throwing form of validationError, for callers that cannot go on with a flawed view.
void SavedView::validate() const {
  if (auto error = validationError()) throw *error;
}

std::optional<StoredFilter::Window> StoredFilter::Window::fromWindow(const DateWindow& window) {
  // All time is stored as the absence of a window, which is also why dateWindow falls back to it.
  if (std::holds_alternative<DateWindow::AllTime>(window.value)) return std::nullopt;
  Window stored;
  if (const auto* w = std::get_if<DateWindow::Between>(&window.value)) {
    stored.kind = "between";
    // An open end stays absent, so a range without a latest day stores only its earliest one.
    if (w->earliest) stored.earliest = w->earliest->isoString();
    if (w->latest) stored.latest = w->latest->isoString();
  } else if (const auto* w = std::get_if<DateWindow::LastDays>(&window.value)) {
    stored.kind = "lastDays";
    stored.days = w->count;
  } else if (const auto* w = std::get_if<DateWindow::Month>(&window.value)) {
    stored.kind = "month";
    stored.month = w->month.isoString();
  } else if (const auto* w = std::get_if<DateWindow::LastMonths>(&window.value)) {
    stored.kind = "lastMonths";
    stored.months = w->count;
  } else if (std::holds_alternative<DateWindow::ThisMonth>(window.value)) {
    stored.kind = "thisMonth";
  } else if (std::holds_alternative<DateWindow::LastMonth>(window.value)) {
    stored.kind = "lastMonth";
  } else {
    // Whatever the tests above did not match is stored as year to date. A new kind of window
    // therefore needs its own branch before this one, and a matching one in dateWindow.
    stored.kind = "yearToDate";
  }
  return stored;
}

// Never fails: each flaw has a fallback. An end of a range that cannot be read becomes open, so
// "between" with neither end readable has no limit on either side.
DateWindow StoredFilter::Window::dateWindow() const {
  auto date = [](const std::optional<std::string>& text) -> std::optional<CalendarDate> {
    return text ? CalendarDate::fromISOString(*text) : std::nullopt;
  };
  if (kind == "between") return DateWindow::between(date(earliest), date(latest));
  // The count may be absent because fromJson insists on "kind" alone; 30 days here and 12 months
  // below stand in for it.
  if (kind == "lastDays") return DateWindow::lastDays(days.value_or(30));
  if (kind == "month") {
    auto m = month ? YearMonth::fromISOString(*month) : std::nullopt;
    // There is no sensible month to assume, so a missing or unreadable one widens the window to
    // all time.
    return m ? DateWindow::month(*m) : DateWindow::allTime();
  }
  if (kind == "lastMonths") return DateWindow::lastMonths(months.value_or(12));
  if (kind == "thisMonth") return DateWindow::thisMonth();
  if (kind == "lastMonth") return DateWindow::lastMonth();
  if (kind == "yearToDate") return DateWindow::yearToDate();
  // Covers a kind this code does not know, such as one misspelt in the stored text.
  return DateWindow::allTime();
}

nlohmann::json StoredFilter::Window::toJson() const {
  nlohmann::json j = nlohmann::json::object();
  j["kind"] = kind;
  json::putOptional(j, "earliest", earliest);
  json::putOptional(j, "latest", latest);
  json::putOptional(j, "days", days);
  json::putOptional(j, "months", months);
  json::putOptional(j, "month", month);
  return j;
}

// Only "kind" is required. Fields that do not belong to the kind are still read and kept;
// dateWindow ignores them.
StoredFilter::Window StoredFilter::Window::fromJson(const nlohmann::json& j) {
  Window stored;
  stored.kind = json::required<std::string>(j, "kind");
  stored.earliest = json::optional<std::string>(j, "earliest");
  stored.latest = json::optional<std::string>(j, "latest");
  stored.days = json::optional<std::int64_t>(j, "days");
  stored.months = json::optional<std::int64_t>(j, "months");
  stored.month = json::optional<std::string>(j, "month");
  return stored;
}

StoredFilter StoredFilter::fromFilter(const TransactionFilter& filter) {
  StoredFilter stored;
  stored.dates = Window::fromWindow(filter.dates);
  for (const auto& field : kIdentifierFields)
    stored.*field.stored = identifierTexts(filter.*field.filter);
  stored.statuses = caseTexts(filter.statuses);
  stored.flows = caseTexts(filter.flows);
  stored.quantityUnits = caseTexts(filter.quantityUnits);
  stored.missing = caseTexts(filter.missing);
  if (!filter.weekdays.empty())  // a std::set is already ascending
    stored.weekdays = std::vector<std::int64_t>(filter.weekdays.begin(), filter.weekdays.end());
  // The currency is saved with each bound, so the bound keeps its meaning if the view is later
  // opened under another default currency.
  for (const auto& field : kMoneyFields) {
    if (const auto& bound = filter.*field.filter) {
      stored.*field.stored = bound->minorUnits;
      stored.*field.currency = bound->currency.code();
    }
  }
  stored.minimumQuantityMilli = filter.minimumQuantityMilli;
  stored.maximumQuantityMilli = filter.maximumQuantityMilli;
  stored.lineCoverage = caseText(filter.lineCoverage);
  stored.recurrence = caseText(filter.recurrence);
  return stored;
}

// `currency` serves only the bounds stored without a code of their own; the others keep theirs.
TransactionFilter StoredFilter::transactionFilter(const CurrencyCode& currency) const {
  TransactionFilter filter;
  if (dates) filter.dates = dates->dateWindow();
  for (const auto& field : kIdentifierFields)
    filter.*field.filter = identifiers(this->*field.stored);
  filter.statuses = cases(statuses, &transactionStatusFromText);
  filter.flows = cases(flows, &ledgerFlowFromText);
  filter.quantityUnits = cases(quantityUnits, &packageUnitFromText);
  filter.missing = cases(missing, &missingDimensionFromText);
  // Days outside 0 to 6 are dropped and repeats merge: 6, 9, 0, 6 gives 0 and 6.
  if (weekdays)
    for (std::int64_t day : *weekdays)
      if (day >= 0 && day <= 6) filter.weekdays.insert(day);
  for (const auto& field : kMoneyFields) {
    const auto& minorUnits = this->*field.stored;
    if (!minorUnits) continue;
    // An absent code and a blank one are treated differently. A minimum of 1250 without a code
    // becomes 1250 minor units in `currency`; with a code of spaces only, the bound is left out.
    // Trimming comes before CurrencyCode is built, so stray spaces do not end up in the code.
    if (const auto& code = this->*field.currency) {
      const std::string_view trimmedCode = text::trimmed(*code);
      if (!trimmedCode.empty())
        filter.*field.filter = Money(*minorUnits, CurrencyCode(trimmedCode));
    } else {
      filter.*field.filter = Money(*minorUnits, currency);
    }
  }
  filter.minimumQuantityMilli = minimumQuantityMilli;
  filter.maximumQuantityMilli = maximumQuantityMilli;
  if (lineCoverage) filter.lineCoverage = lineCoverageFromText(*lineCoverage);
  if (recurrence) filter.recurrence = recurrenceKindFromText(*recurrence);
  return filter;
}

// The JSON object sorts its keys itself, so the order of the tables has no effect on the stored
// text.
nlohmann::json StoredFilter::toJson() const {
  nlohmann::json j = nlohmann::json::object();
  if (dates) j["dates"] = dates->toJson();
  for (const auto& [key, field] : kTextsKeys) json::putOptional(j, key, this->*field);
  for (const auto& [key, field] : kIntegerKeys) json::putOptional(j, key, this->*field);
  for (const auto& [key, field] : kTextKeys) json::putOptional(j, key, this->*field);
  json::putOptional(j, "weekdays", weekdays);
  return j;
}

// Checks shape, not meaning. An unknown status or a weekday of 9 is kept as it stands and toJson
// writes it out again; it disappears only on the way through a TransactionFilter.
StoredFilter StoredFilter::fromJson(const nlohmann::json& j) {
  json::requireObject(j);
  StoredFilter stored;
  stored.dates = json::optional<Window>(j, "dates");
  for (const auto& [key, field] : kTextsKeys)
    stored.*field = optionalArray<std::string>(j, key, json::decodeString);
  for (const auto& [key, field] : kIntegerKeys)
    stored.*field = json::optional<std::int64_t>(j, key);
  for (const auto& [key, field] : kTextKeys) stored.*field = json::optional<std::string>(j, key);
  stored.weekdays = optionalArray<std::int64_t>(j, "weekdays", json::decodeInt64);
  return stored;
}

}  // namespace coffer

std::size_t std::hash<coffer::StoredFilter>::operator()(
    const coffer::StoredFilter& f) const noexcept {
  using namespace coffer::hashing;
  // Adding 1 keeps a list whose own hash is 0 from looking like an absent list, which mixes in 0.
  // Equality tells an empty list from an absent one, so the hash should spread them too.
  auto ofTexts = [](const coffer::Texts& texts) { return texts ? ofRange(*texts) + 1 : 0; };
  std::size_t h = of(f.dates);
  // Goes through the same key tables as the JSON, so a field added there is hashed without a
  // change here. Dates and weekdays are in no table and are mixed in by hand.
  for (const auto& [key, field] : coffer::kTextsKeys) mix(h, ofTexts(f.*field));
  for (const auto& [key, field] : coffer::kIntegerKeys) mix(h, of(f.*field));
  for (const auto& [key, field] : coffer::kTextKeys) mix(h, of(f.*field));
  mix(h, f.weekdays ? ofRange(*f.weekdays) + 1 : 0);
  return h;
}
