/*
 * Turns a reading into a grouped query and a plan in one pass, where each stage can end the work
 * with a refusal. The question's words first complete a copy of the reading, then its text fields
 * become enums, and its names become one filter that later stages keep narrowing. Dimension,
 * statistic and period are adjusted after the names are known, because several adjustments depend
 * on how many products or payees were found. The filter must have its flows and dates before the
 * pinned dimension is dropped and the query is built. The comparison window and the plan's name
 * are then derived from the finished query, and nothing is kept between calls.
 */
#include "core/assistant/statistics_questions.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "core/assistant/folded_form.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/name_filters.h"
#include "core/assistant/names_written.h"
#include "core/assistant/question_kinds.h"
#include "core/assistant/reading_settling.h"
#include "core/assistant/resolver_context.h"
#include "core/support/unicode_text.h"
#include "core/wording/period_reading.h"
#include "core/wording/period_words.h"

namespace coffer::AssistantResolver {

namespace {

using K = AssistantNameKind;
using D = GroupDimension;
using S = GroupStatistic;

// Taken out of the question before it is searched for a period, so that the "semana" or "week"
// inside them cannot count as one.
constexpr std::array<std::string_view, 5> kWeekdayPhrases = {
    "dias de la semana", "dia de la semana", "entre semana", "days of the week", "day of the week"};
// These ask what a thing costs in general. They lead to a refusal when no name of the question was
// found; with a known product the question goes on as one about the user's own purchases.
constexpr std::array<std::string_view, 13> kPriceOfAThingPhrases = {
    "cuanto cuesta un",   "cuanto cuesta una",  "cuanto vale un",  "cuanto vale una",
    "cuanto cuestan los", "cuanto cuestan las", "how much is a",   "how much is an",
    "how much does a",    "how much does an",   "how much do the", "price of a",
    "price of an"};
// Stems are tested against the beginnings of words, so "compr" covers "compro", "compras" and
// "comprado" without listing each form.
constexpr std::array<std::string_view, 3> kBuyingStems = {"compr", "buy", "bought"};
constexpr std::array<std::string_view, 2> kCheapStems = {"barat", "cheap"};
constexpr std::array<std::string_view, 7> kWherePhrases = {
    "donde", "where", "que tienda", "que comercio", "que super", "which shop", "which store"};
constexpr std::array<std::string_view, 5> kShopStems = {"tiend", "comerci", "shop", "store",
                                                        "super"};
// "average per visit", "gasto medio por visita", "ticket medio": the visits'
// total over their number, not the typical one.
constexpr std::array<std::string_view, 20> kPerVisitPhrases = {
    "per visit",      "each visit",      "a visit",         "per trip",         "each trip",
    "por visita",     "cada visita",     "por cada visita", "cada vez que voy", "per purchase",
    "each purchase",  "por compra",      "cada compra",     "por cada compra",  "ticket medio",
    "average ticket", "average receipt", "each time",       "every time",       "cada vez"};
// "cada vez mas": more and more, not each time.
constexpr std::array<std::string_view, 2> kMoreAndMore = {"cada vez mas", "cada vez menos"};
// A larger top count is refused, not cut down to this.
constexpr std::int64_t kMostStatisticsRows = 20;
constexpr std::int64_t kMonthsForWeekdays = 3;

template <std::size_t N>
bool holdsAny(std::string_view text, const std::array<std::string_view, N>& phrases) {
  return std::any_of(phrases.begin(), phrases.end(), [&](std::string_view phrase) {
    return AssistantCues::containsPhrase(text, phrase);
  });
}

template <std::size_t N>
bool startsAny(const AssistantCues::Words& words, const std::array<std::string_view, N>& stems) {
  return AssistantCues::anyWordStarts(stems, words.words);
}

bool isOneOf(S statistic, std::initializer_list<S> statistics) {
  return std::find(statistics.begin(), statistics.end(), statistic) != statistics.end();
}

AssistantOutcome notUnderstood() { return AssistantOutcome::NotUnderstood{}; }

// Gives the grouping that shows entries of a kind side by side. The final none is reached by a
// value outside the cases above it.
D dimensionOf(K kind) {
  switch (kind) {
    case K::category:
      return D::category;
    case K::payee:
      return D::payee;
    case K::account:
      return D::account;
    case K::tag:
      return D::tag;
    case K::product:
      return D::product;
  }
  return D::none;
}

// The text less every weekday phrase, folded again.
AssistantCues::Words withoutWeekdayPhrases(const AssistantCues::Words& words) {
  std::string text = words.text;
  for (std::string_view phrase : kWeekdayPhrases) {
    // The spaces on both sides keep the match to whole words, and one space is put back so that
    // the neighbouring words stay apart: " gasto entre semana en bares " becomes " gasto en bares
    // ". Each replacement shortens the text, so the search from the start ends, and it also finds
    // a phrase that shared a space with the one just removed.
    const std::string padded = " " + std::string(phrase) + " ";
    for (std::size_t at = text.find(padded); at != std::string::npos; at = text.find(padded))
      text.replace(at, padded.size(), " ");
  }
  // Folding again rebuilds the word list from the shortened text; the caller passes both to the
  // period test, and they have to agree.
  return foldQuestion(text);
}

// Words any sentence of a question holds, in either language.
constexpr std::array<std::string_view, 70> kStatisticsSentenceWords = {
    "what",  "how",    "who",  "where",  "when",      "why",  "which",  "whats", "is",    "are",
    "was",   "were",   "do",   "does",   "did",       "can",  "could",  "will",  "would", "the",
    "a",     "an",     "of",   "in",     "to",        "for",  "and",    "i",     "me",    "my",
    "you",   "your",   "it",   "tell",   "show",      "give", "please", "que",   "como",  "quien",
    "donde", "cuando", "cual", "cuanto", "cuanta",    "es",   "son",    "fue",   "el",    "la",
    "los",   "las",    "un",   "una",    "de",        "en",   "y",      "mi",    "me",    "yo",
    "tu",    "hay",    "dime", "puedes", "muestrame", "por",  "para",   "con",   "lo",    "se"};

// True by either of two routes: a name in the reading, included or excluded, that the question
// itself mentions, or a catalogue concept found in the question's words. A name that appears in
// the reading but not in the question does not count by the first route. Without the question and
// without its words the answer is false.
bool namesSomethingOfTheUser(const AssistantReading& reading,
                             const std::optional<std::string>& question,
                             const std::optional<AssistantCues::Words>& words,
                             const AssistantCatalogue& catalogue,
                             const AssistantCues::QuestionNames* written) {
  if (question) {
    for (const auto* list :
         {&reading.categories, &reading.excludeCategories, &reading.payees, &reading.excludePayees,
          &reading.accounts, &reading.tags, &reading.products}) {
      if (!*list) continue;
      for (const std::string& name : **list)
        if (questionMentions(*question, name)) return true;
    }
  }
  if (!words) return false;
  // Names found earlier by the caller stand in for the catalogue search, even when their list of
  // concepts is empty.
  if (written) return !written->concepts.empty();
  return !AssistantCues::conceptNames(words->words, catalogue).empty();
}

std::optional<DateRange> rangeOf(const std::optional<GroupedQuery>& query,
                                 const CalendarDate& today) {
  if (!query) return std::nullopt;
  return query->filter.dates.range(today);
}

}  // namespace

GroupDimension dropPinnedDimension(GroupDimension dimension, GroupStatistic /*statistic*/,
                                   const TransactionFilter& filter, const CalendarDate& today) {
  // One identifier leaves a single group, so a breakdown would be one row repeating the plain
  // figure. An empty set, or one with two or more identifiers, keeps the dimension.
  const auto one = [](const std::set<Uuid>& ids) { return ids.size() == 1; };
  switch (dimension) {
    case D::category:
      return one(filter.categoryIDs) ? D::none : dimension;
    case D::payee:
      return one(filter.payeeIDs) ? D::none : dimension;
    case D::account:
      return one(filter.accountIDs) ? D::none : dimension;
    case D::tag:
      return one(filter.tagIDs) ? D::none : dimension;
    case D::product:
      return one(filter.productIDs) ? D::none : dimension;
    case D::commitment:
      return one(filter.scheduleIDs) ? D::none : dimension;
    case D::weekday: {
      // Numbers outside 0 to 6 are not counted, so {2, 9} pins one weekday and drops the grouping,
      // while {2, 5} keeps it.
      const auto pinned = std::count_if(filter.weekdays.begin(), filter.weekdays.end(),
                                        [](std::int64_t w) { return w >= 0 && w <= 6; });
      return pinned == 1 ? D::none : dimension;
    }
    case D::month: {
      const DateRange range = filter.dates.range(today);
      // Both ends must be known: 5 to 20 March of one year drops the month grouping, while a range
      // open at either end, or one from 28 March to 3 April, keeps it.
      if (range.first && range.last && YearMonth::of(*range.first) == YearMonth::of(*range.last))
        return D::none;
      return dimension;
    }
    default:
      return dimension;
  }
}

// The tests run from the most specific name to the plainest, and the first that fits wins. Having
// a previous period comes before all else, so a product ranking with a comparison is named as a
// comparison, and the single product's price comes before the general breakdown.
std::pair<AssistantFunction, std::string> statisticsPlanName(const GroupedQuery& query,
                                                             bool hasPrevious,
                                                             const std::set<Uuid>& products) {
  const S statistic = query.statistic;
  if (hasPrevious) {
    if (statistic == S::count) return {AssistantFunction::compare, "count"};
    if (statistic == S::median) return {AssistantFunction::compare, "median"};
    return {AssistantFunction::compare, "total"};
  }
  const bool lines = query.universe == StatisticsUniverse::lines;
  if (lines && query.dimension == D::product) {
    if (statistic == S::count) return {AssistantFunction::rankProducts, "count"};
    // A unit filter changes what the highest price means: with litres or kilograms asked for, the
    // ranking is by price per unit, otherwise by the price paid.
    if (statistic == S::maximum)
      return {AssistantFunction::rankProducts,
              query.filter.quantityUnits.empty() ? "highestPaid" : "highestPerUnit"};
    return {AssistantFunction::rankProducts, "spent"};
  }
  // With one product the figure is a price, even when grouped. A median grouped by payee becomes
  // "cheapestShop", which is the combination resolveStatistics sets up for questions on where
  // something is cheap; the same median without that grouping is "typical".
  if (lines && products.size() == 1 && isOneOf(statistic, {S::maximum, S::minimum, S::median})) {
    if (statistic == S::maximum) return {AssistantFunction::price, "highest"};
    if (statistic == S::minimum) return {AssistantFunction::price, "lowest"};
    return {AssistantFunction::price, query.dimension == D::payee ? "cheapestShop" : "typical"};
  }
  if (query.dimension != D::none) {
    if (isOneOf(statistic, {S::count, S::median, S::share, S::cadence}))
      return {AssistantFunction::breakdown, std::string(toText(statistic))};
    return {AssistantFunction::breakdown, "total"};
  }
  if (isOneOf(statistic, {S::count, S::median}))
    return {AssistantFunction::total, std::string(toText(statistic))};
  return {AssistantFunction::total, "total"};
}

// Tries the sources from the most explicit to the most general and returns the first window found.
// An empty result means there is nothing to compare with, and the caller then builds a plan
// without a previous query.
std::optional<DateWindow> comparisonWindow(const AssistantReading& reading,
                                           const std::optional<AssistantCues::Words>& words,
                                           const PeriodWindows& windows, const GroupedQuery& query,
                                           const CalendarDate& today) {
  if (reading.against == "sameLastYear") {
    const DateRange range = query.filter.dates.range(today);
    // A range open at one end cannot be moved back as a span, so this comparison is given up
    // without trying the later sources. A closed one moves whole: 1 to 31 May 2024 becomes 1 to 31
    // May 2023.
    if (!range.first || !range.last) return std::nullopt;
    return DateWindow::between(range.first->addingMonths(-12), range.last->addingMonths(-12));
  }
  // A second period that yields no windows is not a refusal here; the search goes on to the
  // previous window further down.
  if (reading.against == "period" && reading.againstPeriod)
    if (const auto against = periodWindows(reading.againstPeriod, today)) return against->window;
  if (!reading.against && words) {
    const std::vector<std::int64_t> months = AssistantCues::monthsNamed(words->text);
    if (months.size() == 2) {
      const auto monthOf = [&](std::int64_t month) {
        // A month later in the year than today's is taken from last year, since this year's has
        // not come yet. On a day in March 2024, December means December 2023 and February means
        // February 2024.
        return YearMonth{month > today.month ? today.year - 1 : today.year, month};
      };
      YearMonth a = monthOf(months[0]);
      YearMonth b = monthOf(months[1]);
      if (b.months(a) > 0) std::swap(a, b);  // a is the earlier
      // Months with a gap between them need the earlier one named outright: for December 2023 and
      // February 2024 the comparison is with December, not January. Neighbouring months fall
      // through to the previous window below.
      if (a.next() != b) return DateWindow::month(a);
    }
  }
  if (windows.previous) return windows.previous;
  if (const auto before = query.previousPeriod()) return before->filter.dates;
  return std::nullopt;
}

// The order of the refusals decides which one the user sees, and makeSuggestions offers different
// help for each. Moving a check can therefore change the suggestions as well as the outcome.
AssistantOutcome resolveStatistics(const AssistantReading& input,
                                   const std::optional<std::string>& question,
                                   const std::optional<AssistantCues::Words>& words,
                                   const AssistantCatalogue& catalogue,
                                   std::span<const AssistantPin> pins, const CurrencyCode& currency,
                                   const CalendarDate& today,
                                   const AssistantCues::QuestionNames* written) {
  AssistantReading reading = input;

  // Early refusals and completing the reading.
  if (words) {
    // Settled before the reading is completed, since it replaces the measure. A grouping the
    // reading already has, such as "category", is kept; an absent one or "none" becomes "product".
    if (AssistantCues::asksMostExpensive(words->text)) {
      if (!AssistantCues::aboutProducts(words->words, reading))
        return AssistantOutcome::Unsupported{};
      reading.measure = "maximum";
      if (!reading.groupBy || *reading.groupBy == "none") reading.groupBy = "product";
    }
    if (AssistantCues::asksPriceMoveOrFuture(words->text, words->words))
      return AssistantOutcome::NotAboutLedger{};
    // A name the question writes, known or not, keeps it about the ledger.
    if (question && !AssistantCues::soundsFinancial(words->text, words->words, *question) &&
        (written ? written->written : AssistantCues::namesWritten(words->text, catalogue))
            .empty() &&
        !namesSomethingOfTheUser(reading, question, words, catalogue, written)) {
      // Nothing of a sentence ("qwer zxcv") is not understood rather than
      // off the ledger.
      if (std::none_of(words->words.begin(), words->words.end(), [](const std::string& word) {
            // One word from the list is enough to make it a sentence. A text reaching this point
            // with "what" or "is" in it is treated as a real question on another subject, which
            // gets the refusal below.
            return std::find(kStatisticsSentenceWords.begin(), kStatisticsSentenceWords.end(),
                             word) != kStatisticsSentenceWords.end();
          }))
        return AssistantOutcome::NotUnderstood{};
      return AssistantOutcome::NotAboutLedger{};
    }
    reading = AssistantCues::settleReading(reading, *words, today);
    // Weekday figures need several weeks to mean anything, so without a period of its own the
    // question gets the last three months. The weekday phrases are removed first; "days of the
    // week in March" still has its month afterwards and keeps its period.
    if (reading.groupBy == "weekday") {
      const AssistantCues::Words rest = withoutWeekdayPhrases(*words);
      if (!AssistantCues::mentionsPeriod(rest.text, rest.words)) {
        AssistantReadingPeriod lastMonths{"lastMonths"};
        lastMonths.months = kMonthsForWeekdays;
        reading.period = lastMonths;
      }
    }
  }

  // A reading marked off topic goes on only when it names something of the user's.
  if (reading.offTopic.value_or(false) &&
      !namesSomethingOfTheUser(reading, question, words, catalogue, written))
    return AssistantOutcome::NotAboutLedger{};

  // Reading the fields.
  const auto subject = assistantSubjectFromText(reading.subject.value_or("spending"));
  if (!subject) return notUnderstood();
  // An absent grouping reads as "none" and an absent measure as "total", just as an absent subject
  // reads as "spending". Text that is present but unknown is refused instead of being replaced by
  // the default.
  auto dimension = groupDimensionFromText(reading.groupBy.value_or("none"));
  if (!dimension) return notUnderstood();
  auto statistic = groupStatisticFromText(reading.measure.value_or("total"));
  // These four are valid statistic names, but this road has no plan for them, so they are refused
  // like an unknown measure.
  if (!statistic || isOneOf(*statistic, {S::change, S::firstSeen, S::lastSeen, S::annualized}))
    return notUnderstood();
  bool smallestFirst = false;
  if (reading.order) {
    if (*reading.order == "smallest")
      smallestFirst = true;
    else if (*reading.order != "largest")
      return notUnderstood();
  }
  if (reading.top && (*reading.top < 1 || *reading.top > kMostStatisticsRows))
    return notUnderstood();
  // The refusal has to be looked for before the names are taken out, because std::get throws on
  // the wrong alternative and this function promises not to throw.
  NamesResult resolved = resolveNames(reading, question, words, catalogue, pins, written);
  if (auto* declined = std::get_if<Declined>(&resolved)) return declined->outcome();
  Names names = std::get<Names>(std::move(resolved));
  // A reference into names, not a copy: what is set through it below changes names.filter, and
  // names must live as long as it is used.
  TransactionFilter& filter = names.filter;
  if (reading.unit == "litre") filter.quantityUnits = {PackageUnit::litre};
  if (reading.unit == "kilogram") filter.quantityUnits = {PackageUnit::kilogram};
  // "los domingos", "on Fridays": those days only.
  if (words) filter.weekdays = AssistantCues::weekdaysNamed(words->words);

  // Checking the names against the question.
  bool unsureAboutProducts = false;
  // Notes a product the reading gives but the question does not mention. Folded names under three
  // characters and generic phrases are let through. The mark alone refuses nothing; it counts
  // further down, when no product was found and a typical, lowest or highest price is asked for,
  // which could otherwise be given for the wrong thing.
  if (question && reading.products) {
    for (const std::string& product : *reading.products) {
      const std::string folded = AssistantText::foldedForm(product);
      if (text::characterCount(folded) >= 3 && !questionMentions(*question, product) &&
          !AssistantCues::isGenericPhrase(product)) {
        unsureAboutProducts = true;
        break;
      }
    }
  }
  if (words && question && names.found.empty() &&
      !AssistantCues::soundsFinancial(words->text, words->words, *question))
    return AssistantOutcome::NotAboutLedger{};
  if (words && names.found.empty() && holdsAny(words->text, kPriceOfAThingPhrases))
    return AssistantOutcome::NotAboutLedger{};
  // Two or more included names of one kind in a comparison or a breakdown are to be seen side by
  // side, so their kind becomes the grouping. With the categories "bars" and "fuel", a grouping by
  // month turns into one by category. The first such group wins, and excluded names do not take
  // part.
  if (!names.found.empty() &&
      (*dimension != D::none || (words && AssistantCues::mentionsComparison(*words)))) {
    for (const NameGroup& group : names.found)
      if (!group.excluded && group.names.size() >= 2) {
        dimension = dimensionOf(group.kind);
        break;
      }
  }

  // Adjusting the dimension, the statistic and the period.
  if (*dimension == D::payee && words && filter.payeeIDs.size() == 1 &&
      startsAny(*words, kBuyingStems))
    dimension = D::product;
  // How often something is bought is a matter of the product when no payee is named. If there is
  // exactly one product, dropPinnedDimension later removes this grouping too, leaving a single
  // figure.
  if (*statistic == S::cadence && *dimension == D::payee && !filter.productIDs.empty() &&
      filter.payeeIDs.empty())
    dimension = D::product;
  // Asking where one product is cheapest means comparing its typical price between payees. "Donde
  // es mas barata la leche" has a cheap stem and a where phrase, so a total becomes a median by
  // payee, and statisticsPlanName then calls it "cheapestShop". A cheap stem without a where
  // phrase or a shop stem changes nothing.
  if (words && filter.productIDs.size() == 1 && (*dimension == D::none || *dimension == D::payee) &&
      (*statistic == S::total || *statistic == S::median) && startsAny(*words, kCheapStems) &&
      (holdsAny(words->text, kWherePhrases) || startsAny(*words, kShopStems))) {
    statistic = S::median;
    dimension = D::payee;
  }
  // An average per visit is one figure: the visits' total over their number.
  const bool perVisit = words && isOneOf(*statistic, {S::median, S::total}) &&
                        holdsAny(words->text, kPerVisitPhrases) &&
                        !holdsAny(words->text, kMoreAndMore);
  std::optional<AssistantReadingPeriod> period = reading.period;
  if (words && !AssistantCues::mentionsPeriod(words->text, words->words)) {
    // With no time word in the question, prices, frequencies, averages per visit and questions on
    // a tag look at all time, whatever period the reading carries. A plain total keeps the
    // reading's period.
    const bool perItem =
        perVisit || isOneOf(*statistic, {S::median, S::minimum, S::maximum, S::cadence});
    const bool tagged = std::any_of(names.found.begin(), names.found.end(),
                                    [](const NameGroup& g) { return g.kind == K::tag; });
    if (perItem || tagged) period = AssistantReadingPeriod{"allTime"};
  }
  const std::optional<PeriodWindows> windows = periodWindows(period, today);
  if (!windows) return notUnderstood();
  // The query asks for a plain ungrouped total; the averaging is expressed solely by the figure's
  // name, which is set once the plan has been named.
  if (perVisit) {
    statistic = S::total;
    dimension = D::none;
  }
  const AmountBound minimum = amountBound(reading.minimumAmount, currency);
  const AmountBound maximum = amountBound(reading.maximumAmount, currency);
  if (minimum.unreadable || maximum.unreadable) return notUnderstood();
  // Equal bounds are accepted, so 20 to 20 asks for exactly that amount, while 20 to 10 is
  // refused. Both were read in the same currency, which makes the minor units comparable.
  if (minimum.amount && maximum.amount && maximum.amount->minorUnits < minimum.amount->minorUnits)
    return notUnderstood();
  filter.minimumAmount = minimum.amount;
  filter.maximumAmount = maximum.amount;
  if (unsureAboutProducts && filter.productIDs.empty() &&
      isOneOf(*statistic, {S::median, S::minimum, S::maximum}))
    return notUnderstood();

  // The query.
  const bool lines = !filter.productIDs.empty() || *dimension == D::product ||
                     *statistic == S::minimum || *statistic == S::maximum;
  // Products and the lowest or highest price need the lines universe, which is offered here for
  // spending alone. Income by product ends at this point.
  if (*subject != AssistantSubject::spending && lines) return AssistantOutcome::Unsupported{};
  if (*subject == AssistantSubject::balance && *statistic != S::total && *statistic != S::count)
    return AssistantOutcome::Unsupported{};
  switch (*subject) {
    case AssistantSubject::spending:
      filter.flows = {LedgerFlow::expense, LedgerFlow::refund};
      break;
    case AssistantSubject::income:
      filter.flows = {LedgerFlow::income};
      break;
    case AssistantSubject::balance:
      filter.flows.clear();
      break;
  }
  const bool compares = reading.compareWithPrevious.value_or(false);
  // A comparison takes the comparable window in place of the full one. The dates have to be in the
  // filter before the next step, which reads them to decide whether a grouping by month is pinned.
  filter.dates = compares ? windows->comparable : windows->window;
  dimension = dropPinnedDimension(*dimension, *statistic, filter, today);
  GroupedQuery query{lines ? StatisticsUniverse::lines : StatisticsUniverse::movements,
                     filter,
                     *dimension,
                     *statistic,
                     currency,
                     today};
  if (!query.isValid()) return AssistantOutcome::Unsupported{};
  std::optional<GroupedQuery> previous;
  if (compares)
    if (const auto against = comparisonWindow(reading, words, *windows, query, today)) {
      // The previous query differs from the main one in its dates alone, so both figures count the
      // same things. When no window is found it stays empty, and the plan is named as one without
      // a comparison.
      previous = query;
      previous->filter.dates = *against;
    }
  const DateRange range = query.filter.dates.range(today);
  // A period that starts after today has nothing recorded to report. One that starts today, or has
  // no start, goes on.
  if (range.first && *range.first > today) return AssistantOutcome::NotAboutLedger{};

  auto [function, figure] = statisticsPlanName(query, previous.has_value(), filter.productIDs);
  // The name so far is that of a plain total, since the statistic was replaced above. A comparison
  // keeps the name it was given.
  if (perVisit && function == AssistantFunction::total) figure = "perVisit";
  AssistantInterpretation meaning;
  meaning.subject = *subject;
  meaning.window = query.filter.dates;
  meaning.earliest = range.first;
  meaning.latest = range.last;
  if (const auto before = rangeOf(previous, today)) {
    meaning.previousEarliest = before->first;
    meaning.previousLatest = before->last;
  }
  meaning.dimension = *dimension;
  meaning.statistic = *statistic;
  meaning.filters = names.named;
  meaning.minimumAmount = minimum.amount;
  meaning.maximumAmount = maximum.amount;
  if (filter.quantityUnits.size() == 1) meaning.unit = *filter.quantityUnits.begin();
  meaning.assumed = names.assumed;
  meaning.weekdays = query.filter.weekdays;
  // The query and the figure are moved from here, so the name and the interpretation, which read
  // the query, have to be complete by now. Without a top count, a grouped plan shows 5 rows and an
  // ungrouped one 1.
  AssistantPlan plan{.function = function,
                     .figure = std::move(figure),
                     .request = AssistantRequest::Statistics{},
                     .query = std::move(query),
                     .previous = std::move(previous),
                     .top = reading.top.value_or(*dimension != D::none ? 5 : 1),
                     .smallestFirst = smallestFirst,
                     .interpretation = std::move(meaning)};
  return AssistantOutcome::Plan{std::move(plan)};
}

}  // namespace coffer::AssistantResolver
