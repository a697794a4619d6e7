/*
 * Matches a question against tables of Spanish and English phrases to tell which alert, budget or
 * month-end figure it asks for. Each reader runs its tests in a fixed order, returns at the first
 * that succeeds, and returns nothing when none does. The order is therefore part of the rules:
 * specific phrases come before broad ones, and moving a test changes the answer to questions that
 * fit two. The budget and month-end readers share a table, which keeps spending questions that
 * look ahead to the month's end out of the budget.
 */
#include "core/assistant/alert_cues.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/assistant/figure_cues_internal.h"
#include "core/assistant/name_cues.h"

namespace coffer::AssistantCues {

namespace {

using detail::cue;
using detail::hasNumberWord;
using detail::holds;
using detail::startsWith;
using F = AssistantFunction;

constexpr std::array<std::string_view, 17> kDuplicate = {
    "dos veces",        "twice",           "duplicado",   "duplicados",    "duplicada",
    "duplicate",        "duplicated",      "cobro doble", "double charge", "charged double",
    "repetido",         "repetidos",       "repetida",    "repetidas",     "repeated",
    "cargos repetidos", "cobros repetidos"};
constexpr std::array<std::string_view, 10> kIsItNormal = {
    "es normal",   "es mucho",     "es caro",       "is it normal", "is that normal",
    "is it a lot", "a lot for me", "is that a lot", "es habitual",  "is it usual"};
// "is 60 euros normal for ...", "son normales 60 € de luz": a verb of being
// a few words before a word of being usual, an amount between them or
// just after.
constexpr std::array<std::string_view, 6> kBeingWords = {"is", "are", "es", "son", "esta", "seems"};
constexpr std::array<std::string_view, 10> kUsualWords = {
    "normal",  "normales", "usual",  "habitual",   "habituales",
    "typical", "tipico",   "tipica", "reasonable", "razonable"};
// How many words before the usual word are looked at, not counting currency words.
constexpr std::size_t kBeingToUsual = 5;

// Compares whole words, so "normalmente" does not match "normal".
bool among(std::span<const std::string_view> table, std::string_view word) {
  return std::find(table.begin(), table.end(), word) != table.end();
}

// From each usual word it walks back to a word of being, noting amounts on the way. In "is 60
// euros normal" it starts at "normal", passes "euros" without counting it, notes 60, and returns
// true at "is". In "60 is normal" the amount comes before "is", so the result is false.
bool asksIfAmountUsual(std::span<const std::string> words) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (!among(kUsualWords, words[i])) continue;
    // Covers "son normales 60", where no amount stands between. The bounds test comes first
    // because the usual word may be the last one.
    const bool amountAfter = i + 1 < words.size() && integerValue(words[i + 1]);
    // Starts afresh for each usual word, so an amount seen near one does not count for another.
    bool amount = false;
    // The currency word of an amount ("40 €", "40 euros") is no word between.
    for (std::size_t j = i, left = kBeingToUsual; j > 0 && left > 0;) {
      // Lowered before use: the walk starts at the word before the usual one and ends at index 0
      // without wrapping the unsigned index.
      --j;
      if (isAmountCurrencyWord(words[j])) continue;
      --left;
      if (integerValue(words[j])) amount = true;
      if (among(kBeingWords, words[j]) && (amount || amountAfter)) return true;
    }
  }
  return false;
}
constexpr std::array<std::string_view, 13> kOddCharge = {
    "cargo raro",    "cargos raros",     "algo raro",       "algun cargo raro", "cargo extrano",
    "cargo inusual", "cargos inusuales", "unusual charge",  "unusual charges",  "strange charge",
    "anything odd",  "anything strange", "anything unusual"};
// Too broad to count alone; readAlerts also wants a word that begins like one of kChargePrefixes.
constexpr std::array<std::string_view, 11> kOddWords = {
    "raro",       "raros",       "rara",  "raras", "extrano",   "extranos",
    "sospechoso", "sospechosos", "weird", "odd",   "suspicious"};
// Stems, so that "gast" serves for "gasto", "gastos" and "gastado".
constexpr std::array<std::string_view, 8> kChargePrefixes = {
    "gast", "cargo", "cobr", "pago", "charge", "payment", "expense", "spend"};
constexpr std::array<std::string_view, 11> kAlerts = {
    "avisos",          "alertas",          "alerts",
    "deberia revisar", "que reviso",       "que tengo que revisar",
    "should i check",  "should i look at", "worth a look",
    "worth checking",  "que hay que mirar"};

// In Spanish "sobre" is an envelope but also "about" or "over". These phrases mark the second use
// and cancel the envelope reading.
constexpr std::array<std::string_view, 6> kNotAnEnvelope = {
    "sobre el total", "sobre lo que", "sobre mis", "sobre mi", "sobre todo", "sobre el gasto"};
constexpr std::array<std::string_view, 1> kEnvelopePrefix = {"sobre"};
constexpr std::array<std::string_view, 3> kBudgetPrefixes = {"presupuest", "budget", "envelope"};
constexpr std::array<std::string_view, 5> kLimitWords = {"limite", "limites", "limit", "limits",
                                                         "mi plan"};
constexpr std::array<std::string_view, 12> kTargets = {
    "objetivo", "objetivos", "meta",     "metas",   "goal",      "goals",
    "target",   "targets",   "on track", "apartar", "set aside", "voy bien con"};
constexpr std::array<std::string_view, 11> kPace = {
    "a este ritmo",       "al ritmo",      "at this rate",    "at this pace",
    "me voy a pasar",     "voy a pasarme", "will i go over",  "am i going to go over",
    "going to overspend", "acabare",       "terminare el mes"};
constexpr std::array<std::string_view, 11> kToBeBudgeted = {
    "por presupuestar", "sin asignar", "por asignar", "to be budgeted",    "left to budget",
    "left to assign",   "to assign",   "unassigned",  "falta por asignar", "falta por presupuestar",
    "sin repartir"};
constexpr std::array<std::string_view, 6> kUnplanned = {
    "sin plan", "sin limite", "no planeado", "unplanned", "without a limit", "no limit"};
constexpr std::array<std::string_view, 11> kOverspent = {
    "me he pasado", "me pase",        "me he excedido", "overspent",  "gone over", "went over",
    "over budget",  "over my budget", "en rojo",        "in the red", "pasado de"};
// Each of these extends a phrase of kOverspent, and readBudget requires both tables to match. A
// phrase added here without its shorter form there would not give "over".
constexpr std::array<std::string_view, 6> kOverspentOn = {"me he pasado en",   "me pase en",
                                                          "me he excedido en", "overspent on",
                                                          "went over on",      "gone over on"};
constexpr std::array<std::string_view, 9> kWhichCategories = {"en que me he pasado",
                                                              "en que me pase",
                                                              "where did i overspend",
                                                              "what did i overspend on",
                                                              "which categories",
                                                              "categoria",
                                                              "categorias",
                                                              "category",
                                                              "categories"};
// These lead up to what the money is for, so readBudget accepts them without a budget word.
constexpr std::array<std::string_view, 6> kLeftFor = {"me queda para",        "me quedan para",
                                                      "queda para gastar en", "left for",
                                                      "left to spend on",     "left to spend in"};
// What may still be spent: the budget's available.
constexpr std::array<std::string_view, 12> kMaySpend = {
    "may i spend",       "can i spend",       "can i still spend", "left to spend",
    "puedo gastar",      "me puedo gastar",   "podemos gastar",    "queda por gastar",
    "quedan por gastar", "queda para gastar", "can we spend",      "may we spend"};
// Words this common say nothing about budgets by themselves, so they are looked for only once the
// question is known to be about one.
constexpr std::array<std::string_view, 7> kLeft = {"me queda",  "queda",      "quedan",   "left",
                                                   "remaining", "disponible", "available"};
constexpr std::array<std::string_view, 6> kPlanned = {
    "planeado", "planificado", "asignado", "planned", "assigned", "tengo presupuestado"};
constexpr std::array<std::string_view, 3> kSpentPrefixes = {"gast", "spen", "llevo"};

// Used in two ways: readEndOfMonth requires one of these, and readBudget uses them to turn away
// kMaySpend. "cuanto puedo gastar hasta" contains "puedo gastar", and without that check it would
// be answered as what remains of a budget.
constexpr std::array<std::string_view, 23> kMonthEnd = {"fin de mes",
                                                        "final de mes",
                                                        "final del mes",
                                                        "fin del mes",
                                                        "me quedara",
                                                        "me va a quedar",
                                                        "llego a fin",
                                                        "me alcanza",
                                                        "me llega",
                                                        "alcanza para",
                                                        "cuanto puedo gastar hasta",
                                                        "cuanto me puedo gastar hasta",
                                                        "end of the month",
                                                        "end of month",
                                                        "make it to",
                                                        "will i have left",
                                                        "can i afford",
                                                        "left at the end",
                                                        "until payday",
                                                        "hasta que cobre",
                                                        "hasta el dia 30",
                                                        "hasta el 30",
                                                        "hasta final"};
constexpr std::array<std::string_view, 2> kLastMonth = {"el mes pasado", "last month"};
constexpr std::array<std::string_view, 4> kBillPrefixes = {"recibo", "bill", "venc", "factura"};
constexpr std::array<std::string_view, 2> kDue = {"due", "pagos pendientes"};

// Generic phrases are not counted, so a reading that holds only those gives zero, as does one
// without categories.
std::size_t namedCategories(const AssistantReading& reading) {
  std::size_t count = 0;
  if (reading.categories)
    for (const std::string& name : *reading.categories)
      if (!isGenericPhrase(name)) ++count;
  return count;
}

}  // namespace

std::optional<FigureCue> readAlerts(std::string_view text, std::span<const std::string> words) {
  // Comes first, so "is it normal to be charged twice for 20 euros" is about a duplicate, not
  // about whether the amount is usual.
  if (holds(text, kDuplicate)) return cue(F::alerts, "duplicate");
  // Either form needs a number in the question, since there must be an amount to judge. "is it
  // normal" without one goes on to the tests below.
  if ((holds(text, kIsItNormal) || asksIfAmountUsual(words)) && hasNumberWord(words))
    return cue(F::alerts, "isUsual");
  if (holds(text, kOddCharge)) return cue(F::alerts, "unusual");
  if (holds(text, kOddWords) && startsWith(words, kChargePrefixes))
    return cue(F::alerts, "unusual");
  // The general request for alerts comes last, so a question that also mentions an odd charge gets
  // the narrower figure.
  if (holds(text, kAlerts)) return cue(F::alerts, "all");
  return std::nullopt;
}

std::optional<FigureCue> readBudget(std::string_view text, std::span<const std::string> words,
                                    const AssistantReading& reading) {
  // "cuanto queda en el sobre de comida" counts as an envelope, and "queda" then makes it
  // "remaining". "cuanto he gastado sobre el total" does not, and gets no budget cue.
  const bool envelope = startsWith(words, kEnvelopePrefix) && !holds(text, kNotAnEnvelope);
  const bool budgetQuestion =
      envelope || startsWith(words, kBudgetPrefixes) || holds(text, kLimitWords);

  // This test and the next two need no budget word; their phrases are enough.
  if (holds(text, kTargets)) return cue(F::budget, "targets");
  if (holds(text, kPace)) return cue(F::budget, "pace");
  if (holds(text, kToBeBudgeted)) return cue(F::budget, "toBeBudgeted");
  // "sin limite" and "no limit" contain a limit word and so pass the second condition themselves,
  // while "sin plan" and "unplanned" need a budget word elsewhere in the question.
  if (holds(text, kUnplanned) && budgetQuestion) return cue(F::budget, "unplanned");
  const bool overspent = holds(text, kOverspent);
  // With "on" or "en" the question goes on to say where, so nothing more is asked of it. A bare
  // "went over" has other meanings and needs a named category, a budget word or a question about
  // which categories; otherwise the later tests still run.
  if (holds(text, kOverspentOn)) {
    if (overspent) return cue(F::budget, "over");
  } else if (overspent) {
    if (namedCategories(reading) > 0 || budgetQuestion || holds(text, kWhichCategories))
      return cue(F::budget, "over");
  }
  if (holds(text, kLeftFor)) return cue(F::budget, "remaining");
  if (holds(text, kMaySpend) && !holds(text, kMonthEnd)) return cue(F::budget, "remaining");
  // From here on the phrases are too common to decide alone, so a question without a budget word
  // ends here.
  if (!budgetQuestion) return std::nullopt;
  if (holds(text, kLeft)) return cue(F::budget, "remaining");
  if (holds(text, kPlanned)) return cue(F::budget, "planned");
  // A budget question with no clearer sign is taken to ask what remains, unless it has a word of
  // spending: "what is my food budget" gives "remaining".
  return cue(F::budget, startsWith(words, kSpentPrefixes) ? "spent" : "remaining");
}

// One phrase about the month's end is enough, but three vetoes follow: a month already over,
// bills, and payments due. "which bills are due by the end of the month" is thus not taken for a
// question about the money lasting.
std::optional<FigureCue> readEndOfMonth(std::string_view text, std::span<const std::string> words) {
  if (!holds(text, kMonthEnd)) return std::nullopt;
  if (holds(text, kLastMonth)) return std::nullopt;
  if (startsWith(words, kBillPrefixes)) return std::nullopt;
  if (holds(text, kDue)) return std::nullopt;
  return cue(F::savings, "endOfMonth");
}

}  // namespace coffer::AssistantCues
