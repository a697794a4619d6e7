/*
 * Matches a question against phrase tables and returns a cue for recurring payments or for
 * subscriptions, or nothing. Both readers are chains of tests in which the first match returns, so
 * the order of the lines decides a question that fits several tables. Some tables count only
 * together with another, and some only block a match. The tables mix Spanish and English, in lower
 * case and without accents ("ano", "proximo"), and a new phrase has to follow that form. No state
 * is kept between calls.
 */
#include "core/assistant/commitment_cues.h"

#include <array>

#include "core/assistant/figure_cues_internal.h"

namespace coffer::AssistantCues {

namespace {

using detail::cue;
using detail::firstWordIs;
using detail::holds;
using detail::startsWith;
using F = AssistantFunction;

// Outranks the other tables of readUpcoming. Wording close to these can still mean something else:
// "pendientes de pago" is overdue, while "recibos pendientes" stands in kComingUp and gives
// upcoming.
constexpr std::array<std::string_view, 18> kOverdue = {"atrasado",
                                                       "atrasados",
                                                       "atrasada",
                                                       "atrasadas",
                                                       "overdue",
                                                       "late",
                                                       "sin pagar",
                                                       "sin apuntar",
                                                       "me falta por apuntar",
                                                       "falta por pagar",
                                                       "missed",
                                                       "pendiente de pago",
                                                       "pendientes de pago",
                                                       "pendiente de pagar",
                                                       "pendientes de pagar",
                                                       "por pagar",
                                                       "left to pay",
                                                       "still to pay"};
// Not enough alone: readUpcoming also wants a phrase of kPerPeriod and none of kVersus.
constexpr std::array<std::string_view, 9> kCommitted = {
    "fijos",     "gastos fijos", "compromisos", "comprometido", "commitments",
    "committed", "fixed costs",  "fixed bills", "recibos fijos"};
// Marks a comparison of fixed costs with other spending. "gastos fijos contra variables al mes"
// has a committed phrase and a period, but "contra" keeps it from becoming a committed cue.
constexpr std::array<std::string_view, 7> kVersus = {"contra", "variables", "vs",     "versus",
                                                     "frente", "puntuales", "one off"};
// Has to contain each phrase of kPerYear as well, because the yearly figure is chosen only after
// this table has matched. The entries that name no period, such as "how much", lead to the monthly
// figure.
constexpr std::array<std::string_view, 15> kPerPeriod = {
    "al mes",      "cada mes",          "mensual", "per month", "a month",  "monthly",
    "al ano",      "cada ano",          "anual",   "a year",    "per year", "yearly",
    "cuanto pago", "cuanto me cuestan", "how much"};
constexpr std::array<std::string_view, 6> kPerYear = {"al ano", "cada ano", "anual",
                                                      "a year", "per year", "yearly"};
// Card questions can still be overdue or committed, but go no further in readUpcoming.
constexpr std::array<std::string_view, 2> kCardPrefixes = {"tarjet", "card"};
// These ask about the past, yet may share words with kComingUp: "cuando pago" together with
// "ultima vez" must not be read as a payment to come.
constexpr std::array<std::string_view, 6> kSinceWhen = {
    "desde cuando", "since when", "ultima vez", "last time", "primera vez", "first time"};
constexpr std::array<std::string_view, 34> kComingUp = {"me viene",
                                                        "me vienen",
                                                        "me toca pagar",
                                                        "tengo que pagar",
                                                        "toca pagar",
                                                        "cuando toca",
                                                        "cuando pago",
                                                        "cuando cobro",
                                                        "cuando me pagan",
                                                        "cuando me ingresan",
                                                        "cuando vence",
                                                        "vencen",
                                                        "vence",
                                                        "proximos recibos",
                                                        "proximo recibo",
                                                        "proximos pagos",
                                                        "proximo pago",
                                                        "proximos cobros",
                                                        "proximo cobro",
                                                        "que recibos",
                                                        "que pagos tengo",
                                                        "recibos pendientes",
                                                        "bills due",
                                                        "bills are due",
                                                        "due before",
                                                        "due this",
                                                        "upcoming",
                                                        "coming up",
                                                        "next bill",
                                                        "next payment",
                                                        "when is the rent",
                                                        "when do i get paid",
                                                        "when is payday",
                                                        "payday"};
// Blocks kComingUp, so that a phrase such as "tengo que pagar" along with "next month" gives no
// upcoming cue by itself.
constexpr std::array<std::string_view, 4> kNextMonth = {"el mes que viene", "mes que viene",
                                                        "next month", "el ano que viene"};
// The exceptions to kNextMonth. Each entry contains one of its phrases, so the kComingUp test
// can't accept them and they need a test of their own.
constexpr std::array<std::string_view, 4> kNextMonthsBills = {
    "que me viene el mes que viene", "bills next month", "recibos del mes que viene",
    "pagos del mes que viene"};

// Tested without asking for a subscription word, so "ya no pago" is enough.
constexpr std::array<std::string_view, 10> kStopped = {
    "dejado de pagar", "deje de pagar", "dejaron de llegar", "dejo de cobrarme", "ya no pago",
    "stopped paying",  "no longer pay", "stopped charging",  "cancelled",        "cancele"};
constexpr std::array<std::string_view, 2> kSubscriptionPrefixes = {"suscrip", "subscri"};
// Counts only beside a subscription word; other questions about rising prices are left to the
// readers that follow.
constexpr std::array<std::string_view, 10> kWentUp = {
    "subido",  "subio", "suben", "encarecido",     "went up",
    "gone up", "risen", "rose",  "more expensive", "increased"};
// Too general alone, so it needs a word from kCommitmentChargePrefixes: "when will they charge me
// again" has both "again" and "charg".
constexpr std::array<std::string_view, 5> kAgain = {"otra vez", "de nuevo", "again",
                                                    "la proxima vez", "next time"};
constexpr std::array<std::string_view, 3> kCommitmentChargePrefixes = {"cobr", "charg", "bill"};
// Charges made to the user, in contrast to "cuando cobro" in kComingUp, which asks about money
// coming in.
constexpr std::array<std::string_view, 7> kNextCharge = {"next charge",
                                                         "proximo cargo",
                                                         "cuando me cobra",
                                                         "cuando me cobran",
                                                         "cuando me vuelve a cobrar",
                                                         "when does it charge",
                                                         "when will it charge"};
// Used only with kPerYear. "how much do i pay for subscriptions a year" gives the yearly figure;
// without "a year" it gives no cue, as "how" is no list opener either.
constexpr std::array<std::string_view, 9> kCost = {
    "me cuestan", "cost me", "cuanto pago", "how much do i pay", "how much do i spend",
    "do i pay",   "pay for", "spend on",    "cuanto gasto"};
constexpr std::array<std::string_view, 6> kListOpeners = {"que",   "cuales", "what",
                                                          "which", "list",   "lista"};
constexpr std::array<std::string_view, 9> kListWords = {"tengo",         "detectadas", "detected",
                                                        "do i have",     "activas",    "active",
                                                        "pago cada mes", "listado",    "lista de"};

}  // namespace

// Runs from the most specific wording to the loosest. Nothing returned means that the next reader
// gets the question.
std::optional<FigureCue> readUpcoming(std::string_view text, std::span<const std::string> words) {
  if (holds(text, kOverdue)) return cue(F::upcoming, "overdue");
  // Comes before the card test, so fixed costs that mention a card are still answered as
  // committed.
  if (holds(text, kCommitted) && !holds(text, kVersus) && holds(text, kPerPeriod))
    return cue(F::upcoming, holds(text, kPerYear) ? "committedYearly" : "committed");
  if (startsWith(words, kCardPrefixes)) return std::nullopt;
  if (holds(text, kSinceWhen)) return std::nullopt;
  // "que me viene el mes que viene" holds "me viene" but also "mes que viene", so it fails here
  // and is caught by the next test.
  if (holds(text, kComingUp) && !holds(text, kNextMonth)) return cue(F::upcoming, "upcoming");
  if (holds(text, kNextMonthsBills)) return cue(F::upcoming, "upcoming");
  return std::nullopt;
}

// The stopped and next figures can be reached without the word subscription; price change, yearly
// and list can't.
std::optional<FigureCue> readSubscriptions(std::string_view text,
                                           std::span<const std::string> words) {
  if (holds(text, kStopped)) return cue(F::subscriptions, "stopped");
  const bool subscription = startsWith(words, kSubscriptionPrefixes);
  if (subscription && holds(text, kWentUp)) return cue(F::subscriptions, "priceChange");
  // Stands ahead of the exit for questions without a subscription word, since people ask about the
  // next charge by naming only the payee.
  if (holds(text, kAgain) && startsWith(words, kCommitmentChargePrefixes))
    return cue(F::subscriptions, "next");
  if (holds(text, kNextCharge)) return cue(F::subscriptions, "next");
  if (!subscription) return std::nullopt;
  // Must precede the list test: "what do i pay for subscriptions a year" opens with "what" and
  // would otherwise become a list.
  if (holds(text, kPerYear) && holds(text, kCost)) return cue(F::subscriptions, "yearly");
  if (firstWordIs(words, kListOpeners) || holds(text, kListWords))
    return cue(F::subscriptions, "list");
  return std::nullopt;
}

}  // namespace coffer::AssistantCues
