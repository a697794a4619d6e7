/*
 * Turns a question and its reading into a plan, a refusal or a request to choose between names.
 * resolveQuestion joins a follow-up to the question before it, turns away what the ledger cannot
 * answer and hands the rest to resolveOnce. There a chain of rules corrects the function and
 * figure, each returning its input when it does not apply, and a statistics resolver or plan
 * builder makes the plan. accountedFor then checks that the names written were read, and may start
 * resolveOnce a second time with more names. That second run cannot start another, so the
 * recursion ends there.
 */
#include "core/assistant/question_resolving.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "core/assistant/figure_cues.h"
#include "core/assistant/figure_cues_internal.h"
#include "core/assistant/folded_form.h"
#include "core/assistant/follow_ups.h"
#include "core/assistant/how_to.h"
#include "core/assistant/name_filters.h"
#include "core/assistant/names_written.h"
#include "core/assistant/plan_builders.h"
#include "core/assistant/plan_steps.h"
#include "core/assistant/product_cues.h"
#include "core/assistant/question_kinds.h"
#include "core/assistant/resolver_context.h"
#include "core/assistant/statistics_questions.h"
#include "core/assistant/unfound_names.h"
#include "core/assistant/word_families.h"
#include "core/assistant/word_record.h"
#include "core/wording/period_reading.h"
#include "core/wording/period_words.h"

namespace coffer {

namespace {

using AssistantCues::detail::holds;

using AssistantCues::containsPhrase;
using AssistantCues::Words;
using Outcome = AssistantOutcome;

// One table serves both asksTimeOfDay and the early refusal in resolveQuestion, so the two always
// agree on what is a question about hours.
constexpr std::array<std::string_view, 11> kTimeOfDayPhrases = {
    "a que hora",        "que hora",
    "a que horas",       "horas del dia",
    "hora del dia",      "what time",
    "which hour",        "what hour",
    "time of day",       "por la manana o por la tarde",
    "morning or evening"};

// A long weekend ("el puente de diciembre"): a period with no fixed days.
constexpr std::array<std::string_view, 2> kLongWeekendWords = {"puente", "puentes"};

// Whether the question speaks of a long weekend and no name of the ledger
// holds the word.
bool asksLongWeekend(const Words& words, const AssistantCatalogue& catalogue) {
  // The first of the two words found decides, and the other is then not looked at. A hit among the
  // names of any kind gives false, without which a question about a payee called "Puente" would be
  // refused as a long weekend.
  for (std::string_view word : kLongWeekendWords) {
    if (!containsPhrase(words.text, word)) continue;
    return std::none_of(
        assistantNameKindAllCases.begin(), assistantNameKindAllCases.end(),
        [&](AssistantNameKind kind) { return !catalogue.lookUp(word, kind).empty(); });
  }
  return false;
}

// Several entries end in an article, such as "cuanto gana un", so that they speak of an unnamed
// person. A question that puts a name in that place does not match them.
constexpr std::array<std::string_view, 41> kOutsidePhrases = {"la media de la gente",
                                                              "la gente normal",
                                                              "otras personas",
                                                              "los demas",
                                                              "media nacional",
                                                              "media espanola",
                                                              "gente como yo",
                                                              "other people",
                                                              "average person",
                                                              "people like me",
                                                              "national average",
                                                              "everyone else",
                                                              "cuanto gana un",
                                                              "cuanto gana una",
                                                              "cuanto cobra un",
                                                              "cuanto cobra una",
                                                              "cuanto gasta un",
                                                              "cuanto gasta una",
                                                              "how much do doctors",
                                                              "how much does a doctor",
                                                              "salario medio",
                                                              "average salary",
                                                              "que es paypal",
                                                              "que es este cargo",
                                                              "what is this charge",
                                                              "que significa este cargo",
                                                              "mi vecino",
                                                              "mis vecinos",
                                                              "mi vecina",
                                                              "mi amigo",
                                                              "mis amigos",
                                                              "mi hermano",
                                                              "mi hermana",
                                                              "my neighbour",
                                                              "my neighbor",
                                                              "my neighbours",
                                                              "my neighbors",
                                                              "my friend",
                                                              "my friends",
                                                              "my brother",
                                                              "my sister"};

constexpr std::array<std::string_view, 32> kSmallTalkPhrases = {"que tiempo hace",
                                                                "que tiempo va a hacer",
                                                                "el tiempo manana",
                                                                "clima",
                                                                "temperatura",
                                                                "llover",
                                                                "llueve",
                                                                "weather",
                                                                "forecast",
                                                                "temperature",
                                                                "rain",
                                                                "chiste",
                                                                "joke",
                                                                "quien eres",
                                                                "who are you",
                                                                "como estas",
                                                                "how are you",
                                                                "cuentame algo",
                                                                "tell me something",
                                                                "que hora es",
                                                                "what time is it",
                                                                "poema",
                                                                "poem",
                                                                "cancion",
                                                                "song",
                                                                "partido",
                                                                "futbol",
                                                                "quien gano",
                                                                "quien va ganando",
                                                                "match",
                                                                "football",
                                                                "who won"};

// Used twice: yearlyCostOr looks for these phrases to choose a yearly figure, and perYearPeriod
// cuts them out of the text to see whether another period remains. An entry added here changes
// both.
constexpr std::array<std::string_view, 7> kPerYearPhrases = {
    "al ano", "cada ano", "anual", "a year", "per year", "yearly", "each year"};
constexpr std::array<std::string_view, 2> kSubscriptionWords = {"suscrip", "subscri"};

// What a subscription or a commitment the question names costs a year is
// its yearly cost, not a total of this year's spending.
AssistantResolver::FunctionAndFigure yearlyCostOr(AssistantResolver::FunctionAndFigure ff,
                                                  const std::optional<Words>& words,
                                                  const AssistantCatalogue& catalogue) {
  // Without words, or without a phrase such as "al ano", the function and figure go back
  // untouched. The other rules below begin with the same kind of early return, which is what lets
  // them be chained.
  if (!words || !holds(words->text, kPerYearPhrases)) return ff;
  // A list of subscriptions asked per year becomes their yearly cost. The result is settled, so
  // later rules that test that flag leave it alone and resolveOnce does not fall back to a plain
  // total.
  if (ff.function == AssistantFunction::subscriptions && ff.figure == "list")
    return {AssistantFunction::subscriptions, "yearly", true, true};
  if (ff.function != AssistantFunction::total) return ff;
  // Subscriptions are tested before commitments, so a question that has both a subscription word
  // and the name of a commitment is answered with the subscriptions.
  if (AssistantCues::detail::startsWith(words->words, kSubscriptionWords))
    return {AssistantFunction::subscriptions, "yearly", true, true};
  if (!AssistantCues::commitmentsNamed(words->text, {}, catalogue.commitments).empty())
    return {AssistantFunction::upcoming, "committedYearly", true, true};
  return ff;
}

// "Cuanto pago al gimnasio": a total the question asks of a commitment it
// names, where no other name of the ledger is written in its words, is what
// that commitment takes.
AssistantResolver::FunctionAndFigure commitmentOr(AssistantResolver::FunctionAndFigure ff,
                                                  const std::optional<Words>& words,
                                                  const AssistantCues::QuestionNames* names,
                                                  const AssistantCatalogue& catalogue,
                                                  const AssistantReading& reading) {
  // The figure must be the plain total as well: a median or another figure of spending is not what
  // a commitment takes, and stays as it was.
  if (!words || !names || ff.settled || ff.function != AssistantFunction::total ||
      ff.figure != "total")
    return ff;
  const std::vector<AssistantCatalogue::Entry> commitments =
      AssistantCues::commitmentsNamed(words->text, {}, catalogue.commitments);
  if (commitments.empty()) return ff;
  // A word of a commitment's longer name ("coche" in "seguro del coche")
  // names that commitment, not a thing of its own.
  const auto withinACommitment = [&](const std::string& text) {
    // Compares folded forms and asks for a strictly longer name. With the commitment "seguro del
    // coche", the term "coche" gives true and "seguro del coche" itself gives false. The spaces
    // put around the name give its first and last words the same borders as the middle ones.
    const std::string term = AssistantText::foldedForm(text);
    return std::any_of(commitments.begin(), commitments.end(), [&](const auto& commitment) {
      const std::string name = AssistantText::foldedForm(commitment.name);
      return term != name && AssistantCues::containsPhrase(" " + name + " ", term);
    });
  };
  // A name beside it that the ledger may lack is looked up first.
  for (const auto* list :
       {&reading.categories, &reading.payees, &reading.accounts, &reading.tags, &reading.products})
    if (*list && !std::all_of((*list)->begin(), (*list)->end(), withinACommitment)) return ff;
  // Names found in the question are compared with each commitment. One lying strictly inside a
  // commitment's name is passed over, but one equal to it or containing it keeps the total. With
  // the commitment "gimnasio" and the payee "gimnasio centro" both found, the payee's spending is
  // what gets answered. A name sharing no words with the commitment does not stop the rule.
  for (const AssistantCatalogue::Entry& commitment : commitments) {
    const std::string name = AssistantText::foldedForm(commitment.name);
    for (const auto* list : {&names->written, &names->concepts})
      for (const AssistantCues::FoundName& found : *list) {
        if (withinACommitment(found.text)) continue;
        const std::string other = AssistantText::foldedForm(found.text);
        if (AssistantCues::containsPhrase(" " + other + " ", name) ||
            AssistantCues::containsPhrase(" " + name + " ", other))
          return ff;
      }
  }
  return {AssistantFunction::upcoming, "committed", true, true};
}

constexpr std::array<std::string_view, 10> kOwingPhrases = {
    "owe", "owes", "owed", "debo", "debe", "deben", "debemos", "debes", "balance", "saldo"};

// "How much does Lirae owe me": what a person of the ledger owes or is owed
// is the balance of their account.
AssistantResolver::FunctionAndFigure personOr(AssistantResolver::FunctionAndFigure ff,
                                              const std::optional<std::string>& question,
                                              const std::optional<Words>& words,
                                              const AssistantCatalogue& catalogue,
                                              AssistantReading& reading) {
  // The typed question is needed besides its words, because personsOwed reads that form.
  if (!question || !words || !holds(words->text, kOwingPhrases)) return ff;
  // The settled flag is not tested here, so a total or balance that is already settled can still
  // be redirected. A commitment chosen by the rule before is neither, and passes through.
  if (ff.function != AssistantFunction::total && ff.function != AssistantFunction::balances)
    return ff;
  // Collects the terms as found in the question, not the names of the ledger entries, because the
  // lists of the reading are edited by those terms below. One account of the person type is enough
  // to keep a term, and the break stops it from being added once per matching account.
  std::vector<std::string> persons;
  for (const AssistantCues::FoundName& owed : AssistantCues::personsOwed(*question))
    for (const AssistantCatalogue::Entry& entry :
         catalogue.lookUp(owed.text, AssistantNameKind::account))
      if (entry.accountType == BuiltInAccountType::person) {
        persons.push_back(owed.text);
        break;
      }
  if (persons.empty()) return ff;
  // Named as accounts only, whichever kind their words were read as.
  for (const std::string& person : persons)
    for (auto* list : {&reading.payees, &reading.categories, &reading.products, &reading.tags})
      *list = AssistantResolver::withoutTerm(*list, person);
  // The reading belongs to the caller and is changed in place, so the plan is later built with the
  // person as an account. An unset list has to be created before it is searched, and the search
  // keeps a person already listed from being added twice.
  if (!reading.accounts) reading.accounts.emplace();
  for (const std::string& person : persons)
    if (std::find(reading.accounts->begin(), reading.accounts->end(), person) ==
        reading.accounts->end())
      reading.accounts->push_back(person);
  return {AssistantFunction::balances, "current", true, true};
}

constexpr std::array<std::string_view, 6> kCheaperStems = {"barat", "cheap", "expens",
                                                           "caro",  "cara",  "dearer"};
// Connecting words, one of which must accompany a cheaper or dearer stem before two shops are
// taken as set against each other.
constexpr std::array<std::string_view, 6> kAgainstWords = {"que", "than", "o",
                                                           "or",  "vs",   "versus"};

// "Is Lidl cheaper than Mercadona": a total of two shops the question names,
// asked cheaper or dearer, is the comparison of their baskets; with one
// product named, that product's prices at each.
AssistantResolver::FunctionAndFigure basketOr(AssistantResolver::FunctionAndFigure ff,
                                              const std::optional<Words>& words,
                                              const AssistantCues::QuestionNames* names) {
  if (!words || !names || ff.settled || ff.function != AssistantFunction::total) return ff;
  // Both signs are required. "Cheap" with no connecting word, or "or" with no price stem, leaves
  // the total in place.
  if (!AssistantCues::detail::startsWith(words->words, kCheaperStems) ||
      !holds(words->text, kAgainstWords))
    return ff;
  const auto payees = std::count_if(
      names->written.begin(), names->written.end(),
      [](const AssistantCues::FoundName& n) { return n.kind == AssistantNameKind::payee; });
  const auto products = std::count_if(
      names->written.begin(), names->written.end(),
      [](const AssistantCues::FoundName& n) { return n.kind == AssistantNameKind::product; });
  // Exactly two shops are compared. Two shops and no product give "basket", two shops and one
  // product give "cheapestShop", and three shops or two products leave the function as it was.
  if (payees != 2 || products > 1) return ff;
  return {AssistantFunction::price, products == 1 ? "cheapestShop" : "basket", true, true};
}

// Holds stems for cheapness only. Unlike the table for two shops it has none for dearer, so a
// question about the dearest shop is not ranked here.
constexpr std::array<std::string_view, 3> kRankedCheapStems = {"barat", "cheap", "econom"};
constexpr std::array<std::string_view, 14> kWhichShopPhrases = {"donde",
                                                                "where",
                                                                "que tienda",
                                                                "que tiendas",
                                                                "que comercio",
                                                                "que super",
                                                                "que supermercado",
                                                                "which shop",
                                                                "which store",
                                                                "what shop",
                                                                "what store",
                                                                "which supermarket",
                                                                "what supermarket",
                                                                "en que tienda"};
constexpr std::array<std::string_view, 5> kRankedShopStems = {"tiend", "comerci", "shop", "store",
                                                              "supermar"};

// "Which shop is cheapest for my groceries": no product and at most one
// shop named, asked which shop is cheaper, is the shops ranked by their
// prices of the products bought at more than one of them.
AssistantResolver::FunctionAndFigure shopRankingOr(AssistantResolver::FunctionAndFigure ff,
                                                   const std::optional<Words>& words,
                                                   const AssistantCues::QuestionNames* names) {
  if (!words || !names || ff.settled) return ff;
  if (ff.function != AssistantFunction::total && ff.function != AssistantFunction::breakdown)
    return ff;
  if (!AssistantCues::detail::startsWith(words->words, kRankedCheapStems)) return ff;
  // Either sign will do: a phrase that asks which shop, or any word that begins like "shop" or
  // "tienda".
  if (!holds(words->text, kWhichShopPhrases) &&
      !AssistantCues::detail::startsWith(words->words, kRankedShopStems))
    return ff;
  // Both lists of names are searched, the concepts as well as the names written whole. A single
  // product ends the rule at once, because the question is then about that product and not about
  // shops in general.
  std::ptrdiff_t payees = 0;
  for (const auto* list : {&names->written, &names->concepts})
    for (const AssistantCues::FoundName& n : *list) {
      if (n.kind == AssistantNameKind::product) return ff;
      if (n.kind == AssistantNameKind::payee) ++payees;
    }
  // The second test covers products spoken of in common words that no ledger name matched. One
  // shop is still allowed, so a question that mentions the usual shop and asks for a cheaper one
  // is ranked.
  if (payees > 1 || mentionsCommonProduct(words->words)) return ff;
  return {AssistantFunction::price, "cheapestShops", true, true};
}

// Whether an amount is usual is answered for one payee, or for the
// categories named with no payee ("is 85 normal for the gas bill"); asked of
// nothing named, it is the usual amount of the question.
AssistantResolver::FunctionAndFigure usualOr(AssistantResolver::FunctionAndFigure ff,
                                             const AssistantCues::QuestionNames* names) {
  if (!names || ff.function != AssistantFunction::alerts || ff.figure != "isUsual") return ff;
  // Counts the names of one kind over both lists, so a category found as a concept weighs as much
  // as one written whole.
  const auto ofKind = [&](AssistantNameKind kind) {
    std::ptrdiff_t n = 0;
    for (const auto* list : {&names->written, &names->concepts})
      n += std::count_if(list->begin(), list->end(),
                         [&](const AssistantCues::FoundName& f) { return f.kind == kind; });
    return n;
  };
  const auto payees = ofKind(AssistantNameKind::payee);
  // One payee keeps the question as it is, and so do no payees with one or more categories. Two
  // payees, or no payee and no category, go on to the median, since there is no single thing whose
  // usual amount could be checked.
  if (payees == 1 || (payees == 0 && ofKind(AssistantNameKind::category) > 0)) return ff;
  return {AssistantFunction::total, "median", false, true};
}

// "Cuánto cuesta el café": a price asked of a word that begins a product's
// name, though no product is written whole, is that product's price.
AssistantResolver::FunctionAndFigure priceOr(AssistantResolver::FunctionAndFigure ff,
                                             const std::optional<Words>& words,
                                             const AssistantCues::QuestionNames* names,
                                             const AssistantCatalogue& catalogue) {
  if (!words || !names || ff.settled || ff.function != AssistantFunction::total) return ff;
  if (!AssistantCues::asksPriceNow(words->text, words->words)) return ff;
  // A product written whole is already among the names, and this rule is only for those recognised
  // by their first word. Such a question keeps the function it came with.
  if (std::any_of(
          names->written.begin(), names->written.end(),
          [](const AssistantCues::FoundName& n) { return n.kind == AssistantNameKind::product; }))
    return ff;
  // With no product that begins with a word of the question there is no price to show, so the
  // total is kept.
  if (AssistantCues::productsByFirstWord(words->words, catalogue).empty()) return ff;
  return {AssistantFunction::price, "latest", true, true};
}

// A total or a saving asked per year with no other period ("what does
// Netflix cost me a year", "que porcentaje ahorro al ano"): the last 365
// days, which the answerer scales to a year where the history is shorter.
// True when read so.
bool perYearPeriod(AssistantReading& reading, const AssistantResolver::FunctionAndFigure& ff,
                   const std::optional<Words>& words) {
  // A period already in the reading is more definite than a per-year phrase and is never replaced.
  if (!words || reading.period) return false;
  if (ff.function != AssistantFunction::total && ff.function != AssistantFunction::savings)
    return false;
  // "a year ago" contains the phrase "a year" but points to a moment in the past, so it has to be
  // ruled out before the phrases are removed.
  if (containsPhrase(words->text, "a year ago")) return false;
  // Works on a copy, because the words are still needed whole by the steps that follow.
  std::string rest = words->text;
  bool perYear = false;
  for (std::string_view phrase : kPerYearPhrases) {
    const std::string padded = " " + std::string(phrase) + " ";
    // Each phrase is cut with its surrounding spaces and one space is put back, so the
    // neighbouring words stay apart: " cuesta al ano en casa " becomes " cuesta en casa ". Every
    // cut shortens the text, so the search from the start comes to an end.
    for (std::size_t at = rest.find(padded); at != std::string::npos; at = rest.find(padded)) {
      rest.replace(at, padded.size(), " ");
      perYear = true;
    }
  }
  if (!perYear) return false;
  // The remainder is folded again so that the text and the word list agree. If a month or other
  // period is still there, as in "al ano en marzo", that one is left to be read and the 365 days
  // are not set.
  const Words others = foldQuestion(rest);
  if (AssistantCues::mentionsPeriod(others.text, others.words)) return false;
  reading.period = AssistantReadingPeriod{.kind = "lastDays", .days = 365};
  return true;
}

// The given pins, then the previous ones whose kind and term differ from
// every given pin's.
std::vector<AssistantPin> mergedPins(std::span<const AssistantPin> pins,
                                     const std::vector<AssistantPin>& previous) {
  // The given pins are put first. A previous pin with the same term but another kind is kept
  // behind them, and since pinnedKind in accountedFor stops at the first pin for a term, the newer
  // choice wins there.
  std::vector<AssistantPin> merged(pins.begin(), pins.end());
  for (const AssistantPin& p : previous) {
    bool shadowed = false;
    for (const AssistantPin& given : pins)
      if (given.kind == p.kind && given.term == p.term) {
        shadowed = true;
        break;
      }
    if (!shadowed) merged.push_back(p);
  }
  return merged;
}

// The functions whose figure is taken over the names a question writes.
bool holdsNamedFigure(AssistantFunction function) {
  // The default makes the check for unread names opt-in: a function added to the enumeration is
  // answered without it until it is listed here.
  switch (function) {
    case AssistantFunction::total:
    case AssistantFunction::breakdown:
    case AssistantFunction::shareOf:
    case AssistantFunction::compare:
    case AssistantFunction::largestMovements:
    case AssistantFunction::findMovements:
    case AssistantFunction::whenLast:
      return true;
    default:
      return false;
  }
}

// The reading with the term among the names of the kind it keeps.
AssistantReading withName(AssistantReading reading, AssistantNameKind kind, std::string term) {
  // The switch picks the list and the code after it dereferences the pointer, so every kind of
  // name needs a case of its own here.
  std::optional<std::vector<std::string>>* list = nullptr;
  switch (kind) {
    case AssistantNameKind::category:
      list = &reading.categories;
      break;
    case AssistantNameKind::payee:
      list = &reading.payees;
      break;
    case AssistantNameKind::account:
      list = &reading.accounts;
      break;
    case AssistantNameKind::tag:
      list = &reading.tags;
      break;
    case AssistantNameKind::product:
      list = &reading.products;
      break;
  }
  // A list the reading left unset is created before the term is added. The reading was taken by
  // value, so the caller's own stays as it was.
  if (!*list) list->emplace();
  (*list)->push_back(std::move(term));
  return reading;
}

// The question asked again with more of its names read; only the first
// asking reads again.
struct Rereading {
  // The reading is held by reference and the pins as a view, so this object must not outlive the
  // call that made it. An empty `again` means that the second asking is already running.
  const AssistantReading& given;
  std::span<const AssistantPin> pins;
  std::function<Outcome(const AssistantReading&)> again;
};

// A figure answered over a question that leaves a word untaken that could
// name something is refused by that word: no name is read as nothing. A
// word the catalogue knows that no filter of the plan reads is asked again
// as a name of the one kind the catalogue knows it by (or of the kind the
// user chose for it); of several kinds, the user is asked which one; known
// only within a commitment's longer name, it is refused. A name read as one
// kind that is the whole name of another is asked about too. Asked again
// and still unread, the question is one the kind has no answer to.
Outcome accountedFor(Outcome outcome, const std::optional<std::string>& question,
                     const std::optional<Words>& words, const AssistantCues::QuestionNames* names,
                     const AssistantReading& reading, const AssistantCatalogue& catalogue,
                     const Rereading& rereading) {
  if (!question || !words || !names) return outcome;
  // Refusals and requests to choose pass through unchanged, as do plans whose figure is not taken
  // over names. The pointer looks into `outcome`, so the outcome must not be replaced while it is
  // in use.
  const auto* planned = outcome.get<Outcome::Plan>();
  if (!planned || !holdsNamedFigure(planned->plan.function)) return outcome;
  const std::vector<AssistantCues::WordUse> record =
      AssistantCues::wordRecord(*words, *names, reading, catalogue);
  // Words that the record leaves over come before unread names. The first is reported as unknown
  // and no second run is tried, because reading more catalogue names would not explain that word.
  std::vector<AssistantCues::FoundName> terms = AssistantCues::leftoverTerms(record, *question);
  if (!terms.empty())
    return Outcome::UnknownName{.kind = terms.front().kind, .term = std::move(terms.front().text)};
  // Compares the names in the record with the filters the plan really has, which catches a name
  // that was recognised but had no effect on the figure.
  std::vector<AssistantCues::UnreadName> unread = AssistantCues::unreadNames(
      record, *question, planned->plan.interpretation.filters, reading, catalogue);
  // A name of two kinds is asked about, unless the user chose one.
  const auto pinnedKind = [&](const std::string& term) -> std::optional<AssistantNameKind> {
    // Both sides are folded, so a pin still applies when the user writes the name with other
    // capitals or accents.
    for (const AssistantPin& pin : rereading.pins)
      if (AssistantText::foldedForm(pin.term) == AssistantText::foldedForm(term)) return pin.kind;
    return std::nullopt;
  };
  // A name read as the kind the user chose needs no more questions. `readAs` is tested first
  // because two empty optionals compare equal, and a name with neither a reading nor a pin would
  // otherwise be dropped.
  std::erase_if(unread, [&](const AssistantCues::UnreadName& name) {
    return name.readAs && pinnedKind(name.term) == name.readAs;
  });
  if (unread.empty()) return outcome;
  // Only the first name is settled or asked about in this pass. This is a reference into the
  // vector, which must therefore stay unchanged from here on.
  AssistantCues::UnreadName& first = unread.front();
  // The name was read as one kind and is also the whole name of another. If the user chose that
  // other kind the term is moved to it, and without such a choice the user is asked.
  if (first.readAs) {
    if (pinnedKind(first.term) == first.kinds.front()) {
      if (!rereading.again) return Outcome::Unsupported{};
      AssistantReading moved = reading;
      // The term is taken out of every list before it goes into the chosen one. Left in its old
      // list, it would still be read as the old kind as well and narrow the figure twice.
      for (auto* list :
           {&moved.categories, &moved.payees, &moved.accounts, &moved.tags, &moved.products})
        *list = AssistantResolver::withoutTerm(*list, first.term);
      return rereading.again(withName(std::move(moved), first.kinds.front(), first.term));
    }
    // The candidates are the entries of the other kind that carry this name. They are collected
    // before the term is moved into the outcome, because the search still needs it.
    const AssistantNameKind asked = first.kinds.front();
    std::vector<AssistantCandidate> candidates;
    for (const AssistantCatalogue::Entry& entry : catalogue.entriesNamed(first.term, asked))
      candidates.push_back(catalogue.candidate(entry, asked));
    return Outcome::AmbiguousName{asked, std::move(first.term), std::move(candidates)};
  }
  // With no kind of its own the term cannot be looked up again, so it is refused. The outcome has
  // to carry some kind, and payee is the one given.
  if (first.kinds.empty())
    return Outcome::UnknownName{.kind = AssistantNameKind::payee, .term = std::move(first.term)};
  std::optional<AssistantNameKind> kind;
  // One kind needs no choice. With several, `kind` stays empty unless a pin below fills it, and a
  // pin counts only when its kind is among those the catalogue has for the term.
  if (first.kinds.size() == 1) kind = first.kinds.front();
  for (const AssistantPin& pin : rereading.pins)
    if (AssistantText::foldedForm(pin.term) == AssistantText::foldedForm(first.term) &&
        std::find(first.kinds.begin(), first.kinds.end(), pin.kind) != first.kinds.end())
      kind = pin.kind;
  // Read as its kind and still unread: a question this kind has no answer to.
  if (kind && !rereading.again) return Outcome::Unsupported{};
  if (kind) {
    // Starts from the reading as it was given, so the second run applies the whole chain of rules
    // afresh. There is only one such run, so the other unread names of a single kind are added
    // along with the first. With A a payee, B a payee or an account and C a tag, A and C are
    // added; if B is still unread in the second run, the user is asked about it.
    AssistantReading named = rereading.given;
    for (const AssistantCues::UnreadName& name : unread)
      if (name.kinds.size() == 1 || &name == &first)
        named = withName(std::move(named), &name == &first ? *kind : name.kinds.front(), name.term);
    return rereading.again(named);
  }
  // `kind` is empty at this point, so the first kind of the name is the one asked about, and the
  // candidates are the entries found under that kind.
  const AssistantNameKind asked = kind.value_or(first.kinds.front());
  std::vector<AssistantCandidate> candidates;
  for (const AssistantCatalogue::Entry& entry : catalogue.lookUp(first.term, asked))
    candidates.push_back(catalogue.candidate(entry, asked));
  return Outcome::AmbiguousName{asked, std::move(first.term), std::move(candidates)};
}

// A function without a builder gives NotUnderstood rather than an error, which lets resolveOnce
// try a total in its place.
Outcome runBuilder(const AssistantResolver::Context& context) {
  const AssistantResolver::PlanBuilder builder =
      AssistantResolver::planBuilderFor(context.function);
  if (!builder) return Outcome::NotUnderstood{};
  // A builder gives up by throwing Declined, which carries the outcome to return. Handlers are
  // tried in order, so this one stays ahead of the general one. Any other standard exception
  // becomes NotUnderstood, and a builder that fails on an odd reading does not end the whole
  // request.
  try {
    return builder(context);
  } catch (const AssistantResolver::Declined& declined) {
    return declined.outcome();
  } catch (const std::exception&) {
    return Outcome::NotUnderstood{};
  }
}

}  // namespace

namespace AssistantCues {

bool asksTimeOfDay(std::string_view text) { return holds(text, kTimeOfDayPhrases); }

}  // namespace AssistantCues

namespace {

// With `rereads`, a question whose plan leaves a name of the catalogue
// unread is asked again once with that name read.
AssistantOutcome resolveOnce(const AssistantReading& given,
                             const std::optional<std::string>& question,
                             const std::optional<Words>& words, const AssistantCatalogue& catalogue,
                             std::span<const AssistantPin> pins, const CurrencyCode& currency,
                             const CalendarDate& today, bool rereads) {
  using namespace AssistantResolver;
  // The lambda captures the arguments by reference, which holds because it is called only while
  // this call is still running. It passes false for `rereads`, so the inner call gets an empty
  // function and cannot ask again.
  const Rereading rereading{.given = given,
                            .pins = pins,
                            .again = rereads ? std::function<Outcome(const AssistantReading&)>(
                                                   [&](const AssistantReading& named) {
                                                     return resolveOnce(named, question, words,
                                                                        catalogue, pins, currency,
                                                                        today, false);
                                                   })
                                             : nullptr};
  // This rule comes first because it needs the words and the commitments but not the names, which
  // have not been searched for yet.
  FunctionAndFigure ff = yearlyCostOr(functionAndFigure(given, words), words, catalogue);
  // The catalogue is scanned for the names the question writes once.
  std::optional<AssistantCues::QuestionNames> written;
  // Without words there are no names either. The pointer below is then null, and the rules that
  // need names return their input.
  if (words) written = AssistantCues::questionNames(words->text, words->words, catalogue);
  const AssistantCues::QuestionNames* names = written ? &*written : nullptr;
  // The inner call runs first, so two shops set against each other are settled before the ranking
  // of all shops and the price of one product are considered. Those later rules skip a settled
  // result, which makes the order of these lines a priority.
  ff = usualOr(basketOr(std::move(ff), words, names), names);
  ff = shopRankingOr(std::move(ff), words, names);
  ff = priceOr(std::move(ff), words, names, catalogue);
  // A name the question writes that nothing else accounts for is looked up
  // like the reading's own, so that one the catalogue lacks is refused
  // rather than dropped from the question.
  AssistantReading reading =
      question && words ? AssistantCues::withUnlistedName(given, *question, *written, &catalogue)
                        : given;
  // Has to follow withUnlistedName, because it checks the lists of the reading for names that may
  // not belong to the commitment, and the unlisted name is among them only now.
  ff = commitmentOr(std::move(ff), words, names, catalogue, reading);
  ff = personOr(std::move(ff), question, words, catalogue, reading);
  // The corrected function and figure are written back only after the last rule has run, so the
  // reading passed on agrees with `ff`. The per-year test follows because it depends on the final
  // function.
  reading.function = std::string(toText(ff.function));
  reading.figure = ff.figure;
  const bool perYear = perYearPeriod(reading, ff, words);

  if (AssistantFunctions::isStatisticsQuestion(ff.function, ff.figure)) {
    const AssistantReading statistics =
        statisticsReading(reading, ff.function, ff.figure, ff.figureGiven, words);
    Outcome outcome =
        resolveStatistics(statistics, question, words, catalogue, pins, currency, today, names);
    const auto* planned = outcome.get<Outcome::Plan>();
    // Only a plain total without groups is turned into a yearly amount. A median asked per year
    // keeps its own figure over the same 365 days, and a grouped total keeps its groups.
    if (perYear && planned && planned->plan.function == AssistantFunction::total &&
        planned->plan.figure == "total" && planned->plan.query.dimension == GroupDimension::none) {
      // The plan is copied before `outcome` is assigned, since `planned` points into the outcome
      // being replaced.
      AssistantPlan plan = planned->plan;
      plan.figure = "perYear";
      outcome = Outcome::Plan{std::move(plan)};
    }
    // The check gets the reading that the plan was built from, not the one before
    // statisticsReading, so that names and filters are compared on equal terms.
    return accountedFor(std::move(outcome), question, words, names, statistics, catalogue,
                        rereading);
  }

  const Context context{.function = ff.function,
                        .figure = ff.figure,
                        .reading = builderReading(reading, words, today),
                        .question = question,
                        .words = words,
                        .catalogue = &catalogue,
                        .pins = {pins.begin(), pins.end()},
                        .currency = currency,
                        .today = today,
                        .written = written};
  Outcome outcome = runBuilder(context);
  // The builder serves a typical month and an average month with the same plan, and only the name
  // of the figure differs. It is changed when the words ask for an average.
  if (const auto* planned = outcome.get<Outcome::Plan>();
      planned && ff.figure == "typicalMonth" && words &&
      AssistantCues::asksAverageMonth(words->text)) {
    AssistantPlan plan = planned->plan;
    plan.figure = "monthlyAverage";
    return accountedFor(Outcome::Plan{std::move(plan)}, question, words, names, reading, catalogue,
                        rereading);
  }

  // A settled function keeps even its refusal, because the words asked for that function clearly.
  // For the rest, a plan, an unknown name or an ambiguous one stands, and only NotUnderstood and
  // Unsupported go on to the total.
  if (ff.settled || !(outcome.is<Outcome::NotUnderstood>() || outcome.is<Outcome::Unsupported>()))
    return accountedFor(std::move(outcome), question, words, names, reading, catalogue, rereading);

  // The last resort is a plain total over the same names and period. The reading is moved from
  // here and must not be used after this line.
  AssistantReading total = std::move(reading);
  total.function = "total";
  total.figure = "total";
  // Without words there is nothing to confirm a grouping, so it is dropped. With words, a
  // comparison with the same time last year is added only when the reading has no comparison of
  // its own.
  if (!words) {
    total.groupBy = std::nullopt;
  } else if (!total.against && asksSameTimeLastYear(words->text)) {
    total.against = "sameLastYear";
  }
  // The replacement plan goes through the same check, so falling back cannot hide a name that was
  // not read.
  return accountedFor(
      resolveStatistics(total, question, words, catalogue, pins, currency, today, names), question,
      words, names, total, catalogue, rereading);
}

}  // namespace

namespace AssistantResolver {

// Enters the resolving with one rereading allowed. The tests for how-to, action and small talk
// questions are made in resolveQuestion, so a direct caller of this function goes without them.
AssistantOutcome resolveReading(const AssistantReading& given,
                                const std::optional<std::string>& question,
                                const std::optional<Words>& words,
                                const AssistantCatalogue& catalogue,
                                std::span<const AssistantPin> pins, const CurrencyCode& currency,
                                const CalendarDate& today) {
  return resolveOnce(given, question, words, catalogue, pins, currency, today, true);
}

}  // namespace AssistantResolver

AssistantOutcome resolveQuestion(const AssistantReading& given,
                                 const std::optional<std::string>& question,
                                 const std::optional<AssistantPrevious>& previous,
                                 const AssistantCatalogue& catalogue,
                                 std::span<const AssistantPin> pins, const CurrencyCode& currency,
                                 const CalendarDate& today) {
  // The words of the new question are kept apart from the working words, because a follow-up is
  // joined to older text and the refusals below must judge only what was typed now.
  std::optional<Words> own;
  if (question) own = foldQuestion(*question);

  AssistantReading reading = given;
  std::optional<std::string> workingQuestion = question;
  std::optional<Words> workingWords = own;
  std::vector<AssistantPin> workingPins(pins.begin(), pins.end());

  if (previous && own && isFollowUp(*own, given)) {
    reading = followUpReading(given, previous->reading, *own);
    // The earlier question is put in front so that its names are found again: "cuanto gaste en
    // ocio" followed by "y en marzo" is worked on as "cuanto gaste en ocio . y en marzo".
    workingQuestion = previous->question + " . " + *question;
    workingPins = mergedPins(pins, previous->pins);
    // A period in the follow-up is read from its own words alone. Read from the joined text, the
    // period of the earlier question could be taken in its place.
    if (AssistantCues::mentionsPeriod(own->text, own->words))
      reading.period = readPeriodWords(reading.period, reading.compareWithPrevious, reading.groupBy,
                                       *own, today);
    // The joined question is folded again so that the working words and the working question
    // describe the same text.
    workingWords = foldQuestion(*workingQuestion);
  }

  // Comes before the action test, whose table holds "como puedo" and "how can i". In the other
  // order, a how-to question with those words would be turned away as not about the ledger.
  if (question)
    if (std::optional<std::string> topic = AssistantHowTo::topic(*question))
      return Outcome::HowTo{std::move(*topic)};

  if (own) {
    // The order decides which refusal is given. Hours and long weekends come first and are
    // Unsupported, while the tests after them answer NotAboutLedger, so a question that matches
    // both kinds gets the former.
    if (holds(own->text, kTimeOfDayPhrases)) return Outcome::Unsupported{};
    if (asksLongWeekend(*own, catalogue)) return Outcome::Unsupported{};
    if (AssistantCues::asksForAction(own->text)) return Outcome::NotAboutLedger{};
    if (holds(own->text, kOutsidePhrases)) return Outcome::NotAboutLedger{};
    if (holds(own->text, kSmallTalkPhrases)) return Outcome::NotAboutLedger{};
  }

  // The new question passed the tests, and from here the joined question, words and pins are used.
  // For a question that is no follow-up they are the ones given.
  return AssistantResolver::resolveReading(reading, workingQuestion, workingWords, catalogue,
                                           workingPins, currency, today);
}

}  // namespace coffer
