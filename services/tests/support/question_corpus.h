// Questions as people write them, each with the reading a person asking
// expects, asked of the example ledgers as the program seeds them (English
// and Spanish, today 2026-09-29). The corpus has two parts: the questions
// the reading was mended on, and questions held out from that work, written
// apart and never tuned on. Some questions carry the truth of their answer
// too, worked out from the ledger's rows in SQL.
//
// An expected reading is "function/figure" (a prefix of it), with the first
// and last day of the period when it matters, or "unknown", "ambiguous",
// "notUnderstood", "notAboutLedger"; a plan's subject too when it matters.
//
// The questions of either part still read otherwise when last measured are
// listed apart (readOtherwise): the corpus guard fails on any other question
// read otherwise, or answered with another figure than its truth.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/assistant/assistant_outcome.h"
#include "core/dates/calendar_date.h"
#include "services/assistant/assistant_answer.h"

namespace coffer::question_corpus {

inline constexpr CalendarDate kToday{2026, 9, 29};

// What of the answer the truth's SQL gives, in minor units or a count.
enum class Truth {
  none,
  // The grouped statistics' whole: the total of what the question counts.
  whole,
  // The number of transactions behind the whole (visits, purchases).
  count,
  // The whole of the period compared with.
  previous,
  // The balances' total of the accounts listed.
  balance,
  // What the cards listed owe.
  owed,
  // What is left of the budget's categories listed.
  remaining,
  // How many times the first row (the product bought most) was bought.
  firstRowCount,
};

struct Case {
  bool spanish = false;
  const char* question = "";
  const char* expected = "";
  const char* from = nullptr;
  const char* to = nullptr;
  Truth truth = Truth::none;
  // One integer worked out from the ledger's rows.
  std::string sql;
  // Whose money the plan is about ("spending", "income", "balance"), when
  // it matters.
  const char* subject = nullptr;
};

// The questions the mends were made on.
const std::vector<Case>& tuned();
// Written apart from the mends and never tuned on.
const std::vector<Case>& heldOut();
// The questions of both parts read otherwise when last measured.
const std::set<std::string>& readOtherwise();

// "function/figure from..to subject" of a plan, or the refusal's name.
std::string readingOf(const AssistantOutcome& outcome);
bool readAsExpected(const Case& c, const std::string& reading);

// The part of the answer the case's truth names; none when the answer has
// no such part.
std::optional<std::int64_t> figureOf(const AssistantAnswer& answer, Truth truth);

}  // namespace coffer::question_corpus
