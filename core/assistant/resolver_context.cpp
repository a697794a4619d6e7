/*
 * Decides what a question about money asks for, by weighing a structured reading against the
 * question's own words where those are present. A function and figure are chosen first; their
 * results are what statisticsReading takes to fill in measure, grouping, subject and unit, while
 * builderReading instead drops or re-reads fields the words do not bear out. Context turns the
 * reading's period and amounts into date windows and filter bounds, and throws Declined when they
 * cannot be used. Absent words mean there is nothing to check against, so the reading is then
 * mostly taken at its word.
 */
#include "core/assistant/resolver_context.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/assistant/assistant_outcome.h"
#include "core/assistant/figure_cues.h"
#include "core/assistant/figure_cues_internal.h"
#include "core/assistant/folded_form.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/question_kinds.h"
#include "core/assistant/reading_settling.h"
#include "core/money/amount_text.h"
#include "core/support/unicode_text.h"
#include "core/wording/period_reading.h"
#include "core/wording/period_words.h"

namespace coffer::AssistantResolver {

namespace {

using AssistantCues::detail::holds;

// Phrases are spelled without accents, so they match only text folded the same way.
constexpr std::array<std::string_view, 21> kBreakdownPhrases = {
    "donde",         "where",          "en que",           "which",
    "que categoria", "que categorias", "que comercio",     "que comercios",
    "que tienda",    "que tiendas",    "que supermercado", "que super",
    "por categoria", "por comercio",   "por tienda",       "top",
    "ranking",       "desglose",       "reparto",          "breakdown",
    "split"};
// Consulted only once a breakdown is known to be asked for and no single dimension is named.
constexpr std::array<std::string_view, 8> kPlacePhrases = {"donde",        "where",
                                                           "que super",    "que supermercado",
                                                           "en que super", "en que supermercado",
                                                           "which shop",   "which store"};
constexpr std::array<std::string_view, 11> kLitrePhrases = {
    "por litro", "el litro", "al litro", "litro", "litros", "per litre",
    "per liter", "a litre",  "a liter",  "litre", "liter"};
// Period kinds that builderReading keeps as given instead of reading the period again from the
// words.
constexpr std::array<std::string_view, 2> kForwardKinds = {"nextDays", "restOfMonth"};

// The first figure listed for a function is its default, so each function passed here needs a
// non-empty list, and reordering a list changes answers.
std::string defaultFigure(AssistantFunction function) {
  return std::string(AssistantFunctions::figures(function).front());
}

bool isFigureOf(std::string_view figure, AssistantFunction function) {
  const auto list = AssistantFunctions::figures(function);
  return std::find(list.begin(), list.end(), figure) != list.end();
}

// The third value says the choice rests on the question's words, or that there were no words to
// check; the fourth says the figure was named and not just defaulted.
FunctionAndFigure fromWords(const AssistantCues::FigureCue& cue) {
  if (cue.figure) return {cue.function, *cue.figure, true, true};
  return {cue.function, defaultFigure(cue.function), true, false};
}

// The literal "none" counts the same as no grouping at all.
bool isNoneOrAbsent(const std::optional<std::string>& groupBy) {
  return !groupBy || *groupBy == "none";
}

constexpr std::array<std::string_view, 9> kSameTimeLastYearPhrases = {
    "por estas fechas",        "mismo mes del ano pasado",
    "mismo mes el ano pasado", "mismo periodo del ano pasado",
    "el mismo mes de",         "same month last year",
    "same time last year",     "same period last year",
    "this time last year"};

}  // namespace

// The order is the priority: a comparison beats a grouping, which beats a measure. A reading with
// both a comparison and groupBy "category" therefore gives compare with "total".
FunctionAndFigure defaultFunctionAndFigure(const AssistantReading& reading) {
  if (reading.compareWithPrevious.value_or(false))
    return {AssistantFunction::compare, "total", false, false};
  if (!isNoneOrAbsent(reading.groupBy))
    return {AssistantFunction::breakdown, reading.measure.value_or("total"), false, false};
  if (reading.measure == "count" || reading.measure == "median")
    return {AssistantFunction::total, *reading.measure, false, false};
  if (reading.measure == "share") return {AssistantFunction::shareOf, "ofSpending", false, false};
  return {AssistantFunction::total, "total", false, false};
}

FunctionAndFigure functionAndFigure(const AssistantReading& reading,
                                    const std::optional<AssistantCues::Words>& words) {
  // Stays false both when the reading has no function and when its name matches none; the two
  // cases part ways below.
  bool known = false;
  AssistantFunction e = AssistantFunction::total;
  if (reading.function)
    for (AssistantFunction f : assistantFunctionAllCases)
      if (toText(f) == *reading.function) {
        e = f;
        known = true;
        break;
      }
  std::optional<AssistantCues::FigureCue> cue;
  if (words) cue = AssistantCues::readFigure(reading, words->text, words->words);

  if (!reading.function) return cue ? fromWords(*cue) : defaultFunctionAndFigure(reading);
  if (cue) {
    // On disagreement the cue wins outright, and the reading's figure is dropped with its
    // function.
    if (!known || e != cue->function) return fromWords(*cue);
    if (cue->figure) return {e, *cue->figure, true, true};
    // The functions agree but the cue has no figure, so the reading's figure is used if it belongs
    // to this function; otherwise the default applies.
    if (reading.figure && isFigureOf(*reading.figure, e)) return {e, *reading.figure, true, true};
    return {e, defaultFigure(e), true, false};
  }
  if (!known) return defaultFunctionAndFigure(reading);
  // Even without a cue the words can veto the reading's function.
  if (words && !AssistantCues::fitsFunction(e, words->text, words->words))
    return defaultFunctionAndFigure(reading);
  std::optional<std::string> figure = AssistantFunctions::chooseFigure(reading.figure, e);
  if (!figure) return defaultFunctionAndFigure(reading);
  // A ranking by quantity needs the words to mention quantity; otherwise it becomes a ranking by
  // count. Without words, "quantity" stands.
  if (e == AssistantFunction::rankProducts && *figure == "quantity" && words &&
      !AssistantCues::mentionsQuantity(words->text, words->words))
    figure = "count";
  return {e, std::move(*figure), !words.has_value(), reading.figure.has_value()};
}

// Gives a key only when exactly one dimension occurs. None and two or more both give nothing, so
// callers cannot tell those apart.
std::optional<std::string> groupingNamed(std::string_view text) {
  std::optional<std::string> named;
  for (const AssistantCues::DimensionWords& dimension : AssistantCues::dimensionWords()) {
    const bool occurs = std::any_of(
        dimension.phrases.begin(), dimension.phrases.end(),
        [&](std::string_view phrase) { return AssistantCues::containsPhrase(text, phrase); });
    if (!occurs) continue;
    if (named) return std::nullopt;
    named = std::string(dimension.key);
  }
  return named;
}

// A question naming two dimensions gets nothing from groupingNamed and counts as a breakdown only
// through the phrase list.
bool asksBreakdown(std::string_view text) {
  return groupingNamed(text).has_value() || holds(text, kBreakdownPhrases);
}

AssistantReading statisticsReading(const AssistantReading& reading, AssistantFunction function,
                                   std::string_view figure, bool figureGiven,
                                   const std::optional<AssistantCues::Words>& words) {
  AssistantReading r = reading;
  // Fills a missing or "total" measure but never replaces a more specific one: figure "median"
  // leaves an existing "count" alone.
  const auto measureRule = [&] {
    if (figureGiven && figure != "total" && (!r.measure || *r.measure == "total"))
      r.measure = std::string(figure);
  };
  switch (function) {
    case AssistantFunction::total:
      measureRule();
      if (r.groupBy && !words) r.groupBy.reset();
      break;
    case AssistantFunction::breakdown:
      measureRule();
      if (words) {
        const std::optional<std::string> named = groupingNamed(words->text);
        // Weekday replaces whatever grouping the reading had; the other dimensions only fill an
        // empty one.
        if (named == "weekday") r.groupBy = "weekday";
        if (isNoneOrAbsent(r.groupBy) && asksBreakdown(words->text)) {
          if (named) {
            r.groupBy = *named;
          } else if (holds(words->text, kPlacePhrases)) {
            r.groupBy = "payee";
          } else {
            // When the question already names one of the reading's categories, the split goes by
            // payee, since grouping by that same category would say little. Generic category words
            // do not count as naming one.
            bool categoryMentioned = false;
            for (const std::string& category : r.categories.value_or(std::vector<std::string>{}))
              if (!AssistantCues::isGenericPhrase(category) &&
                  questionMentions(words->text, category))
                categoryMentioned = true;
            r.groupBy = categoryMentioned ? "payee" : "category";
          }
        }
      }
      break;
    case AssistantFunction::compare:
      r.compareWithPrevious = true;
      measureRule();
      break;
    case AssistantFunction::price:
      r.subject = "spending";
      if (figureGiven) {
        // The lowest and highest figures overwrite the measure, while the last branch only fills
        // one that is missing or "total".
        if (figure == "lowest") {
          r.measure = "minimum";
        } else if (figure == "highest") {
          r.measure = "maximum";
        } else if (figure == "cheapestShop") {
          r.groupBy = "payee";
          r.measure = "median";
        } else if (!r.measure || *r.measure == "total") {
          r.measure = "median";
        }
      }
      break;
    case AssistantFunction::rankProducts:
      r.subject = "spending";
      r.groupBy = "product";
      if (figure == "count") {
        r.measure = "count";
      } else if (figure == "highestPaid") {
        r.measure = "maximum";
      } else if (figure == "highestPerUnit") {
        r.measure = "maximum";
        // A unit already in the reading is kept. Kilogram is the fallback, also when there are no
        // words to search for a litre phrase.
        if (!r.unit) r.unit = words && holds(words->text, kLitrePhrases) ? "litre" : "kilogram";
      } else if (r.measure == "count") {
        r.measure = "count";
      } else {
        r.measure.reset();
      }
      break;
    default:
      break;
  }
  // Applies after every function, but never replaces a comparison base the reading already has.
  if (words && !r.against && asksSameTimeLastYear(words->text)) r.against = "sameLastYear";
  return r;
}

AssistantReading builderReading(const AssistantReading& reading,
                                const std::optional<AssistantCues::Words>& words,
                                const CalendarDate& today) {
  if (!words) return reading;
  AssistantReading r = reading;
  r.subject = AssistantCues::settleSubject(r.subject, words->text, words->words);
  // Amounts not written in the question must go before the bounds are read, because
  // readAmountBounds looks for written ones only when the reading has none. With a minimum of 30
  // and the words "mas de 50", the 30 is dropped first so that 50 can be read.
  r.minimumAmount = AssistantCues::confirmedAmount(r.minimumAmount, words->words);
  r.maximumAmount = AssistantCues::confirmedAmount(r.maximumAmount, words->words);
  AssistantCues::readAmountBounds(r, words->text, words->words);
  if (r.top && !AssistantCues::mentionsNumber(*r.top, words->words)) r.top.reset();
  const bool forward = r.period && std::find(kForwardKinds.begin(), kForwardKinds.end(),
                                             r.period->kind) != kForwardKinds.end();
  if (!forward)
    r.period = readPeriodWords(r.period, r.compareWithPrevious, r.groupBy, *words, today);
  return r;
}

// Three outcomes: absent or blank text gives no bound, a readable amount of zero or more gives a
// bound, and a negative or unparsable one is flagged unreadable so that the caller can decline
// instead of ignoring it.
AmountBound amountBound(const std::optional<std::string>& text, const CurrencyCode& currency) {
  if (!text) return {};
  const std::string_view trimmed = text::trimmed(*text);
  if (trimmed.empty()) return {};
  try {
    Money amount = parsingMoney(trimmed, currency, '.', false);
    if (amount.minorUnits < 0) return {std::nullopt, true};
    return {std::move(amount), false};
  } catch (const MoneyError&) {
    return {std::nullopt, true};
  }
}

// Matches by substring, not by whole word, so a form "pan" is also found inside "empanada".
bool questionMentions(std::string_view question, std::string_view term) {
  const std::string foldedTerm = AssistantText::foldedForm(term);
  // An empty string is found in every text, so without this check, and the one on each form below,
  // a blank term would match any question.
  if (foldedTerm.empty()) return false;
  const std::string foldedQuestion = AssistantText::foldedForm(question);
  for (const std::string& form : AssistantCues::wordForms(foldedTerm))
    if (!form.empty() && foldedQuestion.find(form) != std::string::npos) return true;
  return false;
}

bool Context::mentionsPeriod() const {
  if (words) return AssistantCues::mentionsPeriod(words->text, words->words);
  return reading.period.has_value();
}

// Asks whether a period is still mentioned once the given words are taken out. Entries are
// compared exactly with one folded word at a time, and the rest is folded again so that text and
// word list agree.
bool Context::mentionsPeriodBesides(std::span<const std::string_view> leftOut) const {
  if (!words) return reading.period.has_value();
  std::string kept;
  for (const std::string& word : words->words) {
    if (std::find(leftOut.begin(), leftOut.end(), word) != leftOut.end()) continue;
    if (!kept.empty()) kept.push_back(' ');
    kept += word;
  }
  const AssistantCues::Words refolded = foldQuestion(kept);
  return AssistantCues::mentionsPeriod(refolded.text, refolded.words);
}

PeriodWindows Context::windows(const std::optional<AssistantReadingPeriod>& fallback,
                               std::span<const std::string_view> leftOut) const {
  const bool mentioned = leftOut.empty() ? mentionsPeriod() : mentionsPeriodBesides(leftOut);
  // The fallback serves only when the question mentions no period. A mentioned one keeps the
  // reading's period even if that is empty, and periodWindows then decides whether it can be used.
  const std::optional<AssistantReadingPeriod>& period =
      mentioned || !fallback ? reading.period : fallback;
  std::optional<PeriodWindows> result = periodWindows(period, today);
  if (!result) throw Declined(AssistantOutcome::NotUnderstood{});
  return std::move(*result);
}

// All checks come before the filter is touched, so a throw leaves it unchanged. Equal bounds pass,
// a minimum of 50 with a maximum of 20 is declined, and an absent bound clears the one in the
// filter.
void Context::applyAmountBounds(TransactionFilter& filter) const {
  AmountBound minimum = amountBound(reading.minimumAmount, currency);
  AmountBound maximum = amountBound(reading.maximumAmount, currency);
  if (minimum.unreadable || maximum.unreadable) throw Declined(AssistantOutcome::NotUnderstood{});
  if (minimum.amount && maximum.amount && maximum.amount->minorUnits < minimum.amount->minorUnits)
    throw Declined(AssistantOutcome::NotUnderstood{});
  filter.minimumAmount = std::move(minimum.amount);
  filter.maximumAmount = std::move(maximum.amount);
}

// Excluded groups are skipped, not subtracted: an id that is also in an included group of this
// kind stays in the result.
std::set<Uuid> Names::includedIDs(AssistantNameKind kind) const {
  std::set<Uuid> ids;
  for (const NameGroup& group : found)
    if (group.kind == kind && !group.excluded) ids.insert(group.ids.begin(), group.ids.end());
  return ids;
}

bool asksSameTimeLastYear(std::string_view text) { return holds(text, kSameTimeLastYearPhrases); }

}  // namespace coffer::AssistantResolver
