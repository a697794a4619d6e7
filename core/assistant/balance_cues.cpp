/*
 * Turns a question into a figure cue about what accounts hold (readBalances) or about saving
 * (readSavings), by trying tables of Spanish and English phrases in a fixed order and returning at
 * the first match. That order carries meaning: narrow phrases come before broader ones they
 * overlap with, so moving a test can change which figure a question gets. Both readers take the
 * question twice, as running text for phrases and as separate words for word beginnings. They
 * share asksInAndOut, on which readBalances normally steps back and readSavings can answer with
 * the net figure. Nothing is kept between calls, and nullopt means that the reader found no cue of
 * its own.
 */
#include "core/assistant/balance_cues.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/assistant/figure_cues_internal.h"

namespace coffer::AssistantCues {

namespace {

using detail::cue;
using detail::holds;
using detail::startsWith;
using F = AssistantFunction;

// Counts only together with one of kHaveWords, since "en mi cuenta" alone also fits a question
// about money spent from the account.
constexpr std::array<std::string_view, 5> kInTheAccount = {
    "en la cuenta", "en mi cuenta", "in my account", "in the account", "en la cuenta de"};
constexpr std::array<std::string_view, 3> kHaveWords = {"tengo", "hay", "have"};
// Beginnings of words for spending, saving and earning, which ask about a flow and not a holding.
// Saving is listed as "ahorrad" and "ahorre", not as "ahorr", so the noun "ahorro" does not match
// and "cuanto hay en ahorro" still reaches the balance phrases.
constexpr std::array<std::string_view, 8> kFlowPrefixes = {"gast",  "spen",   "ahorrad", "ahorre",
                                                           "saved", "ingres", "cobr",    "earn"};
constexpr std::array<std::string_view, 5> kNetWorth = {
    "patrimonio", "net worth", "networth", "lo que tengo menos lo que debo", "what i own minus"};
// "desde" and "since" count as change even without a verb such as "grown": "net worth since
// January" asks for the difference, not the amount.
constexpr std::array<std::string_view, 12> kChangeWords = {
    "crecido", "subido", "bajado", "cambiado", "grown",    "grew",
    "changed", "desde",  "since",  "compared", "respecto", "que en"};
constexpr std::array<std::string_view, 3> kMinimumPayment = {"pago minimo", "minimum payment",
                                                             "minimo a pagar"};
constexpr std::array<std::string_view, 9> kCardDue = {"cuando pago la tarjeta",
                                                      "cuando tengo que pagar la tarjeta",
                                                      "cuando se paga la tarjeta",
                                                      "fecha de pago",
                                                      "vence la tarjeta",
                                                      "card due",
                                                      "pay my card",
                                                      "pay the card",
                                                      "payment due"};
constexpr std::array<std::string_view, 5> kStatementDate = {
    "cierre de la tarjeta", "corte de la tarjeta", "extracto de la tarjeta", "statement date",
    "fecha de corte"};
constexpr std::array<std::string_view, 10> kCreditLeft = {
    "credito me queda", "credito disponible", "credito tengo",          "credit left",
    "available credit", "credit do i have",   "me queda en la tarjeta", "queda en la tarjeta",
    "left on my card",  "left on the card"};
constexpr std::array<std::string_view, 6> kUtilisation = {
    "uso del limite", "porcentaje del limite", "utilization",
    "utilisation",    "how much of my limit",  "cuanto del limite"};
constexpr std::array<std::string_view, 10> kOwed = {
    "cuanto debo",       "que debo",      "lo que debo", "deuda", "deudas",
    "how much do i owe", "what do i owe", "debt",        "debts", "owe on"};
constexpr std::array<std::string_view, 7> kReconciled = {
    "concilie",  "conciliado",     "conciliacion", "reconciled",
    "reconcile", "reconciliation", "cuadra"};
constexpr std::array<std::string_view, 7> kPending = {"pendiente de confirmar",
                                                      "pendientes de confirmar",
                                                      "sin confirmar",
                                                      "por confirmar",
                                                      "pending",
                                                      "not cleared",
                                                      "uncleared"};
constexpr std::array<std::string_view, 3> kCleared = {"confirmado", "confirmados", "cleared"};
constexpr std::array<std::string_view, 2> kBalancePrefixes = {"saldo", "balance"};
constexpr std::array<std::string_view, 6> kCash = {"dinero liquido",         "liquido tengo",
                                                   "cash on hand",           "spendable money",
                                                   "disponible para gastar", "money i can spend"};
// The broadest table, used as the last gate of readBalances. Several entries are parts of narrower
// phrases, such as "do i have" in "credit do i have", so a new entry here is safe from stealing a
// question only if the narrower table is tried earlier.
constexpr std::array<std::string_view, 32> kBalance = {"dinero tengo",
                                                       "cuanto tengo",
                                                       "cuanto hay",
                                                       "dinero hay",
                                                       "que tengo en",
                                                       "tengo en",
                                                       "hay en la",
                                                       "hay en mi",
                                                       "saldo",
                                                       "saldos",
                                                       "do i have",
                                                       "have i got",
                                                       "money is in",
                                                       "is in my",
                                                       "account balance",
                                                       "my balance",
                                                       "balance of",
                                                       "balances",
                                                       "how much is in",
                                                       "how much money",
                                                       "tenia",
                                                       "had in",
                                                       "was my balance",
                                                       "total balance",
                                                       "saldo total",
                                                       "me queda en la cuenta",
                                                       "left in my account",
                                                       "balance on",
                                                       "balance in",
                                                       "balance for",
                                                       "saldo en",
                                                       "saldo de"};
constexpr std::array<std::string_view, 7> kSpendable = {
    "liquido",  "disponible para gastar", "para gastar", "cash on hand", "spendable", "puedo usar",
    "can i use"};
constexpr std::array<std::string_view, 4> kHad = {"tenia", "had", "was my balance", "habia"};

// Phrases about where money goes. They keep a share of income that is spent on something from
// being read as the share that is saved.
constexpr std::array<std::string_view, 10> kGoesTo = {
    "goes to",  "go to",    "goes on",   "go on",       "spent on",
    "spend on", "se va en", "se van en", "se me va en", "se me van en"};
constexpr std::array<std::string_view, 9> kSavingsRate = {"tasa de ahorro",
                                                          "porcentaje de ahorro",
                                                          "savings rate",
                                                          "que porcentaje ahorro",
                                                          "que porcentaje de lo que gano",
                                                          "cuanto ahorro de lo que gano",
                                                          "what percentage do i save",
                                                          "what share of my income do i save",
                                                          "percentage of my income"};
// "que parte de mis ingresos ahorro": a part of what comes in, saved.
constexpr std::array<std::string_view, 8> kPartOf = {
    "que parte de", "que porcentaje de", "what part of",       "what share of",
    "how much of",  "cuanto de",         "what percentage of", "what percent of"};
constexpr std::array<std::string_view, 8> kIncomeNouns = {
    "ingresos", "lo que gano", "sueldo", "nomina", "income", "what i earn", "salary", "earnings"};
constexpr std::array<std::string_view, 2> kSavePrefixes = {"ahorr", "sav"};
constexpr std::array<std::string_view, 2> kMonths = {"meses", "months"};
constexpr std::array<std::string_view, 7> kDeficit = {"gaste mas de lo que",
                                                      "gaste mas de lo que ingrese",
                                                      "spent more than i earned",
                                                      "en rojo",
                                                      "in the red",
                                                      "numeros rojos",
                                                      "deficit"};
constexpr std::array<std::string_view, 5> kMonthsSaved = {
    "cuantos meses he ahorrado", "meses he ahorrado", "months did i save", "months have i saved",
    "meses con ahorro"};
constexpr std::array<std::string_view, 3> kMonthByMonth = {"mes a mes", "month by month",
                                                           "cada mes"};
constexpr std::array<std::string_view, 6> kIncomeAndSpending = {
    "ingresos y gastos",       "ingresos contra gastos", "income and spending",
    "income against spending", "income vs spending",     "entradas y salidas"};
// Narrower than kSavePrefixes, which has the bare "ahorr": the Spanish noun "ahorro" does not
// match here, and only the set phrases of kNet, such as "cuanto ahorro", let it through.
constexpr std::array<std::string_view, 6> kSavedPrefixes = {"ahorrad",   "ahorre", "ahorramos",
                                                            "ahorrando", "saved",  "saving"};
constexpr std::array<std::string_view, 13> kNet = {
    "save",          "did i save",    "do i save", "he ahorrado", "ahorro este",
    "ahorro al mes", "cuanto ahorro", "me sobra",  "me sobro",    "sobrado",
    "left over",     "neto",          "net"};
constexpr std::array<std::string_view, 8> kOverspentWords = {"me he pasado",
                                                             "me pase",
                                                             "overspent",
                                                             "gaste mas de lo que ingrese",
                                                             "spent more than i earned",
                                                             "numeros rojos",
                                                             "en rojo",
                                                             "in the red"};

// Money in and money out asked together: both figures, not one of them.
constexpr std::array<std::string_view, 12> kInAndOut = {
    "came in and went out", "went out and came in", "in and out",      "money in and out",
    "earned and spent",     "earn and spend",       "entro y salio",   "entro y cuanto salio",
    "entrado y salido",     "entra y sale",         "ingrese y gaste", "gane y gaste"};
// Words of money coming in and of money going out, joined by "y" or "and"
// a few words apart ("que entro y que salio", "what I earned and what I
// spent").
constexpr std::array<std::string_view, 16> kInWords = {
    "entro", "entraron", "entrado", "entra",  "entran", "ingrese", "ingresado", "ingreso",
    "cobre", "cobrado",  "gane",    "ganado", "earned", "earn",    "came",      "received"};
constexpr std::array<std::string_view, 13> kOutWords = {
    "salio", "salieron", "salido", "sale", "salen", "gaste", "gastado",
    "spent", "spend",    "went",   "paid", "pague", "pagado"};
constexpr std::array<std::string_view, 2> kAndWords = {"y", "and"};
// How many words after the first money word the opposite one may still stand, counting the joining
// word.
constexpr std::ptrdiff_t kInAndOutSpan = 5;

// Compares whole words exactly, unlike the prefix tables, so each inflected form needs its own
// entry. The tables are in lower case without accents, and a word has to arrive in that form to
// match.
bool isAmong(std::string_view word, std::span<const std::string_view> table) {
  return std::find(table.begin(), table.end(), word) != table.end();
}

bool asksInAndOut(std::string_view text, std::span<const std::string> words) {
  if (holds(text, kInAndOut)) return true;
  // Signed, so that the window's end can be compared with the count without mixing signedness;
  // with no words the loop does not run and the answer is no.
  const auto n = static_cast<std::ptrdiff_t>(words.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    if (!isAmong(words[i], kInWords) && !isAmong(words[i], kOutWords)) continue;
    // No word is in both tables, so a word that passed the line above and is not "in" must be
    // "out".
    const bool in = isAmong(words[i], kInWords);
    bool joined = false;
    // In "cuanto gane este mes y cuanto gaste", "gane" is word 1, "y" word 4 and "gaste" word 6:
    // the distance is 5, just inside the window, so the answer is yes. One more word between them
    // would make it no. Each money word opens a window of its own and needs its own joining word.
    for (std::ptrdiff_t j = i + 1; j < n && j <= i + kInAndOutSpan; ++j) {
      if (isAmong(words[j], kAndWords))
        joined = true;
      else if (joined && (in ? isAmong(words[j], kOutWords) : isAmong(words[j], kInWords)))
        return true;
    }
  }
  return false;
}
}  // namespace

// Tests run from the particular to the general: net worth, card terms, debts, states of the
// entries, cash, and last the plain balance. A question that matches none of the tables gives
// nullopt.
std::optional<FigureCue> readBalances(std::string_view text, std::span<const std::string> words) {
  // An account named together with a word of having overrides the flow test below. "cuanto tengo
  // en la cuenta de ingresos" contains "ingresos", which begins with "ingres" and would be turned
  // away, but "en la cuenta" and "tengo" keep it, and it ends as "current".
  const bool accountHolding = holds(text, kInTheAccount) && holds(text, kHaveWords);
  if (!accountHolding && (startsWith(words, kFlowPrefixes) || asksInAndOut(text, words)))
    return std::nullopt;
  // Has to precede the debt test: "lo que tengo menos lo que debo" contains "lo que debo", which
  // would otherwise be read as "owed".
  if (holds(text, kNetWorth))
    return cue(F::balances, holds(text, kChangeWords) ? "netWorthChange" : "netWorth");
  // Goes before the due date, because "minimum payment due" also contains "payment due" and asks
  // for the amount.
  if (holds(text, kMinimumPayment)) return cue(F::balances, "minimumPayment");
  if (holds(text, kCardDue)) return cue(F::balances, "dueDate");
  if (holds(text, kStatementDate)) return cue(F::balances, "statementDate");
  // "how much credit do i have" also contains the balance phrase "do i have"; tested after it, the
  // question would get the account balance instead of the credit left.
  if (holds(text, kCreditLeft)) return cue(F::balances, "available");
  if (holds(text, kUtilisation)) return cue(F::balances, "utilization");
  // "cuanto tengo en deudas" matches both "deudas" and the balance phrase "tengo en", and being
  // tried first makes it "owed".
  if (holds(text, kOwed)) return cue(F::balances, "owed");
  if (holds(text, kReconciled)) return cue(F::balances, "lastReconciled");
  // Before the cleared test, since "not cleared" contains "cleared": "balance not cleared" has to
  // give "pending".
  if (holds(text, kPending)) return cue(F::balances, "pending");
  // "confirmado" or "cleared" alone may describe a single payment, so a word beginning with
  // "saldo" or "balance" is required too: "saldo confirmado" passes.
  if (holds(text, kCleared) && startsWith(words, kBalancePrefixes))
    return cue(F::balances, "cleared");
  if (holds(text, kCash)) return cue(F::balances, "cash");
  if (!holds(text, kBalance)) return std::nullopt;
  // These words are too loose to be a cue alone, so they count only once a balance phrase has
  // matched: "how much money can i use" passes by "how much money" and becomes "cash" by "can i
  // use".
  if (holds(text, kSpendable)) return cue(F::balances, "cash");
  // A past form asks for the balance at a date: "cuanto tenia en enero" gives "onDate". Only the
  // figure is chosen here; the date itself is not read.
  return cue(F::balances, holds(text, kHad) ? "onDate" : "current");
}

// Tries the rate first, then the counts of months, the monthly flow, and last the net figure,
// whose tables are the widest and would take many of the earlier questions.
std::optional<FigureCue> readSavings(std::string_view text, std::span<const std::string> words) {
  // The rate needs a set phrase, or a part, an income noun and a word of saving together; without
  // the last, "what part of my salary" would pass. The leading test turns away "what percentage of
  // my income goes to rent", which holds the set phrase "percentage of my income" but asks about a
  // spending share.
  if (!holds(text, kGoesTo) &&
      (holds(text, kSavingsRate) ||
       (holds(text, kPartOf) && holds(text, kIncomeNouns) && startsWith(words, kSavePrefixes))))
    return cue(F::savings, "rate");
  // Without a word for months, "in the red" asks about the result of one period and falls through
  // to "net"; with it, the question is in how many months that happened.
  if (holds(text, kMonths) && holds(text, kDeficit)) return cue(F::savings, "deficitMonths");
  // Must stay above the net test: "meses he ahorrado" contains "he ahorrado", which is enough for
  // "net".
  if (holds(text, kMonthsSaved)) return cue(F::savings, "surplusMonths");
  // "ingresos y gastos mes a mes" gives the monthly flow, while "ingresos y gastos" alone gives
  // "net" on the next test.
  if (holds(text, kMonthByMonth) && holds(text, kIncomeAndSpending))
    return cue(F::savings, "monthlyFlow");
  if (asksInAndOut(text, words) || holds(text, kIncomeAndSpending)) return cue(F::savings, "net");
  // Overspending shares the figure with saving, since the one difference between income and
  // spending answers both.
  if (startsWith(words, kSavedPrefixes) || holds(text, kNet) || holds(text, kOverspentWords))
    return cue(F::savings, "net");
  return std::nullopt;
}

}  // namespace coffer::AssistantCues
