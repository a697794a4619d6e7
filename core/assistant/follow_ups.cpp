/*
 * Decides whether a question leans on the one before it and merges the two readings when it does.
 * isFollowUp looks first for open signs (the reading's flag, an opening connective, a set phrase,
 * a correction) and then falls back on brevity and on the lack of a figure, subject or money verb.
 * followUpReading starts from a copy of the previous reading and replaces it field by field, in
 * several cases only when the question's own words back the new value.
 */
#include "core/assistant/follow_ups.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/figure_cues.h"
#include "core/assistant/figure_cues_internal.h"
#include "core/assistant/name_cues.h"
#include "core/assistant/reading_settling.h"
#include "core/wording/period_words.h"

namespace coffer {

namespace {

using AssistantCues::detail::holds;

using AssistantCues::containsPhrase;

// Compared with the first word only, so an "and" later in the question is no sign of a follow-up.
constexpr std::array<std::string_view, 12> kConnectiveWords = {
    "y", "e", "and", "pero", "but", "solo", "only", "just", "ahora", "now", "tambien", "also"};

constexpr std::array<std::string_view, 9> kFollowUpPhrases = {
    "what about", "how about", "y si",     "lo mismo", "the same",
    "solo uno",   "solo una",  "only one", "just one"};

constexpr std::array<std::string_view, 18> kCorrectionPhrases = {
    "no pregunte",   "no te pregunte", "no preguntaba", "no te preguntaba", "no me refiero",
    "me refiero",    "quiero decir",   "queria decir",  "no era eso",       "eso no",
    "no eso",        "not that",       "i mean",        "i meant",          "i didnt ask",
    "i did not ask", "i wasnt asking", "thats not what"};

constexpr std::array<std::string_view, 9> kMoneyVerbStems = {
    "gast", "cobr", "ingres", "ahorr", "spen", "earn", "sav", "pag", "pay"};

constexpr std::array<std::string_view, 11> kOnlyOnePhrases = {
    "solo un",    "solo uno", "solo una", "uno solo",  "una sola",   "el primero",
    "la primera", "only one", "just one", "the first", "the top one"};

constexpr std::array<std::string_view, 5> kRankingWords = {"primeros", "primeras", "first",
                                                           "mejores", "top"};

constexpr std::array<std::string_view, 4> kGroupingWords = {"por", "by", "cada", "each"};

constexpr std::array<std::string_view, 8> kGroupingStems = {
    "categor", "comerci", "tiend", "product", "cuent", "shop", "store", "account"};

constexpr std::array<std::string_view, 9> kSubjectStems = {
    "cobr", "gan", "ingres", "earn", "income", "ahorr", "sav", "gast", "spen"};

using NameList = std::optional<std::vector<std::string>>;

// One name that is not a generic phrase is enough, in whichever list it stands; absent lists are
// skipped.
bool namesSomethingSpecific(const AssistantReading& r) {
  for (const NameList* list : {&r.categories, &r.payees, &r.products, &r.accounts, &r.tags})
    if (*list)
      for (const std::string& name : **list)
        if (!AssistantCues::isGenericPhrase(name)) return true;
  return false;
}

// The user says the previous reading was wrong.
bool holdsCorrection(std::string_view text) { return holds(text, kCorrectionPhrases); }

}  // namespace

bool isFollowUp(const AssistantCues::Words& question, const AssistantReading& reading) {
  if (reading.continues == true) return true;
  const std::string_view first =
      question.words.empty() ? std::string_view{} : std::string_view{question.words.front()};
  for (std::string_view w : kConnectiveWords)
    if (first == w) return true;
  if (holds(question.text, kFollowUpPhrases)) return true;
  if (holdsCorrection(question.text)) return true;
  // Five words is the most a question may have to continue on brevity alone; the signs tested
  // above work at any length.
  if (question.words.size() > 5) return false;
  // A question that asks a figure of its own ("what is my net worth",
  // "cuanto tengo en Ahorro") or money in or out of its own ("cuanto gane
  // en diciembre") stands alone, however short.
  if (AssistantCues::readFigure(reading, question.text, question.words)) return false;
  if (AssistantCues::settleSubject(std::nullopt, question.text, question.words)) return false;
  // A word such as "gastado" or "spend" makes even a short question stand alone.
  return !AssistantCues::anyWordStarts(kMoneyVerbStems, question.words);
}

AssistantReading followUpReading(const AssistantReading& current, const AssistantReading& previous,
                                 const AssistantCues::Words& question) {
  const std::string_view text = question.text;
  AssistantReading r = previous;

  // The figure goes with the function: a corrected function that comes without a figure clears the
  // old figure, while a figure that comes alone replaces just the figure.
  if (holdsCorrection(text)) {
    if (current.function) r.function = current.function;
    if (current.function || current.figure) r.figure = current.figure;
  }

  if (current.period && AssistantCues::mentionsPeriod(text, question.words))
    r.period = current.period;

  if (current.top && AssistantCues::mentionsNumber(*current.top, question.words))
    r.top = current.top;
  // A phrase for a single item sets 1 and skips the ranking count. Both are assigned after the
  // reading's own number, so they override it.
  if (holds(text, kOnlyOnePhrases)) {
    r.top = 1;
  } else if (const auto count = AssistantCues::countBeforeUnit(kRankingWords, question.words)) {
    r.top = count;
  }

  // The five lists move together, so an old payee does not linger beside a new category: previous
  // payees {A} and current categories {B} give {B} and whatever payees the current reading has,
  // even none.
  if (namesSomethingSpecific(current)) {
    r.categories = current.categories;
    r.payees = current.payees;
    r.products = current.products;
    r.accounts = current.accounts;
    r.tags = current.tags;
  }

  // Exclusions move as a pair, and an empty list counts as absent, so it cannot clear those
  // carried over.
  const auto nonEmpty = [](const NameList& list) { return list && !list->empty(); };
  if (nonEmpty(current.excludeCategories) || nonEmpty(current.excludePayees)) {
    r.excludeCategories = current.excludeCategories;
    r.excludePayees = current.excludePayees;
  }

  // The limits are replaced separately; a new minimum keeps the old maximum.
  if (current.minimumAmount) r.minimumAmount = current.minimumAmount;
  if (current.maximumAmount) r.maximumAmount = current.maximumAmount;

  // A current "none" cannot undo a grouping carried over.
  if (current.groupBy && *current.groupBy != "none" &&
      (holds(text, kGroupingWords) || AssistantCues::anyWordStarts(kGroupingStems, question.words)))
    r.groupBy = current.groupBy;

  if (current.subject && AssistantCues::anyWordStarts(kSubjectStems, question.words))
    r.subject = current.subject;

  // "total" counts as no choice, so an earlier measure survives it.
  if (current.measure && *current.measure != "total") r.measure = current.measure;

  // Comparison can be switched on here but not off.
  if (current.compareWithPrevious == true) r.compareWithPrevious = true;

  // Cleared because the copy of the previous reading may still hold it.
  r.continues = std::nullopt;
  return r;
}

}  // namespace coffer
