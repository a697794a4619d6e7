/*
 * Finds the one figure a question asks for by trying the topic readers in turn and then the
 * average, daily and weekday phrases kept here. The first cue wins, so the order of calls is the
 * order of priority, and moving a reader changes the answer to questions that fit two topics.
 */
#include "core/assistant/figure_cues.h"

#include <array>

#include "core/assistant/alert_cues.h"
#include "core/assistant/balance_cues.h"
#include "core/assistant/change_cues.h"
#include "core/assistant/commitment_cues.h"
#include "core/assistant/figure_cues_internal.h"
#include "core/assistant/ledger_cues.h"
#include "core/assistant/product_cues.h"

namespace coffer::AssistantCues {

namespace {

using detail::holds;

constexpr std::array<std::string_view, 9> kPerDay = {"al dia",  "por dia",     "cada dia",
                                                     "diario",  "diariamente", "a day",
                                                     "per day", "each day",    "daily"};
// Has two uses: it makes asksAverageMonth say no, and it gives the typicalMonth cue itself near
// the end of readFigure.
constexpr std::array<std::string_view, 11> kTypicalMonth = {
    "mes normal",          "mes tipico",
    "un mes normal",       "normalmente al mes",
    "suelo gastar al mes", "de normal al mes",
    "typical month",       "normal month",
    "usually a month",     "usually spend a month",
    "usually per month"};
constexpr std::array<std::string_view, 14> kWeekday = {
    "dia de la semana", "dias de la semana", "que dia gasto", "que dias gasto",
    "que dia de la",    "weekday",           "weekdays",      "day of the week",
    "which day do i",   "what day do i",     "entre semana",  "fin de semana contra",
    "weekend vs",       "weekends vs"};

// Averages, and "usually" and its kin, asked a month ("how much do I
// usually spend per month"): the months' mean.
constexpr std::array<std::string_view, 17> kAverageWords = {
    "average", "on average", "de media", "media",    "promedio",  "medio",
    "mean",    "averages",   "usually",  "normally", "typically", "normalmente",
    "suelo",   "sueles",     "suele",    "solemos",  "suelen"};
constexpr std::array<std::string_view, 10> kAMonth = {
    "a month", "per month", "each month", "monthly",     "al mes",
    "por mes", "cada mes",  "mensual",    "every month", "mensuales"};
// With one of these the average is per purchase or visit, not per month: "average ticket per
// month" is refused.
constexpr std::array<std::string_view, 10> kPerOccasion = {
    "visit", "visita", "trip", "purchase", "compra", "ticket", "receipt", "vez", "time", "pago"};

}  // namespace

// "how much do i usually spend per month" passes with "usually" and "per month". A false result
// doesn't rule out the typicalMonth cue, as the phrases of kTypicalMonth are refused here.
bool asksAverageMonth(std::string_view text) {
  if (!holds(text, kAverageWords) || !holds(text, kAMonth)) return false;
  return !holds(text, kPerOccasion) && !holds(text, kTypicalMonth);
}

std::optional<FigureCue> readFigure(const AssistantReading& reading, std::string_view text,
                                    std::span<const std::string> words) {
  if (holds(text, detail::kHelpRequests)) return FigureCue{AssistantFunction::help, std::nullopt};
  if (auto cue = readLedgerFacts(text)) return cue;
  if (auto cue = readReceipts(text, words)) return cue;
  if (auto cue = readShare(text, words)) return cue;
  if (auto cue = readAlerts(text, words)) return cue;
  if (auto cue = readBudget(text, words, reading)) return cue;
  if (auto cue = readEndOfMonth(text, words)) return cue;
  // Precedes readSubscriptions, so a question with both "upcoming" and "subscriptions" that gets
  // this far is read as upcoming.
  if (auto cue = readUpcoming(text, words)) return cue;
  if (auto cue = readSubscriptions(text, words)) return cue;
  if (auto cue = readBalances(text, words)) return cue;
  if (auto cue = readSavings(text, words)) return cue;
  if (auto cue = readProducts(text, words, reading)) return cue;
  if (auto cue = readChanges(text, words)) return cue;
  if (auto cue = readFind(text, words)) return cue;
  if (auto cue = readWhen(text, words)) return cue;
  if (auto cue = readLargest(text, words, reading)) return cue;
  // Tested before kPerDay, so a question with a monthly average and a word such as "daily" gets
  // the monthly figure.
  if (asksAverageMonth(text)) return detail::cue(AssistantFunction::total, "typicalMonth");
  if (holds(text, kPerDay)) return detail::cue(AssistantFunction::total, "perDay");
  // Picks up the phrases that asksAverageMonth turned down, such as "normal month".
  if (holds(text, kTypicalMonth)) return detail::cue(AssistantFunction::total, "typicalMonth");
  if (holds(text, kWeekday)) return FigureCue{AssistantFunction::breakdown, std::nullopt};
  return std::nullopt;
}

}  // namespace coffer::AssistantCues
