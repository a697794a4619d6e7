// Questions about the pace of spending, in English and Spanish, read and
// answered over a small real ledger: the figure each one is read as, and the
// projected amounts against sums of the entries made here in SQL.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/assistant/balance_facts.h"
#include "core/assistant/ledger_facts.h"
#include "core/assistant/question_resolving.h"
#include "db/repositories/sql_budget_repository.h"
#include "services/assistant/assistant_catalogue_loader.h"
#include "services/tests/assistant/facts_test_support.h"

namespace coffer {
namespace pace_questions_space_test {
namespace {

using Outcome = AssistantOutcome;
using testing::eur;
const CurrencyCode kEUR("EUR");
// The 10th of a 30-day month: the pace multiplies by 3.
constexpr CalendarDate kToday{2026, 4, 10};
const YearMonth kApril{2026, 4};

// April: the supermarket under its envelope so far but over it at this
// pace, the cinema unplanned, the rent paid as planned. March left the
// supermarket overspent.
struct PaceSpace : testing::FactsSpace {
  Account current = account("Current", "EUR", AccountType::checking, 500'000);
  Category super = category("Supermercado");
  Category cinema = category("Cine");
  Category rent = category("Rent");

  PaceSpace() {
    SqlBudgetRepository budgets(space.database);
    budgets.setAssignment(super.id, {2026, 3}, eur(10000));
    budgets.setAssignment(super.id, kApril, eur(30000));
    budgets.setAssignment(rent.id, kApril, eur(80000));
    spend(current, super, 14000, {2026, 3, 12});
    spend(current, super, 6000, {2026, 4, 2});
    spend(current, super, 6500, {2026, 4, 9});
    spend(current, cinema, 1200, {2026, 4, 4});
    spend(current, rent, 80000, {2026, 4, 1});
  }

  // April's spending in the category through today, from the entries (a
  // category's side of an expense is positive).
  std::int64_t spentInSQL(const Category& c) {
    return space.count(
        "SELECT COALESCE(SUM(e.amountMinor), 0) FROM entry e JOIN ledgerTransaction t ON t.id ="
        " e.transactionId WHERE t.deletedAt IS NULL AND t.date BETWEEN '2026-04-01' AND"
        " '2026-04-10' AND e.categoryId = '" +
        c.id.uuidString() + "'");
  }
};

std::string described(const Outcome& outcome) {
  if (const auto* planned = outcome.get<Outcome::Plan>())
    return std::string(toText(planned->plan.function)) + "/" + planned->plan.figure;
  return "case " + std::to_string(outcome.caseIndex());
}

using Names = std::vector<std::string>;

struct Asked {
  const char* question;
  // "budget/pace" or "savings/endOfMonth".
  const char* reading;
  // budget/pace: the rows, by excess at this pace; savings: the request's
  // pace flag.
  Names rows = {};
  bool pace = false;
};

TEST(PaceQuestions, ReadAndAnsweredAgainstTheEntries) {
  PaceSpace s;
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(s.space.database);
  const Names all = {"Rent", "Supermercado", "Cine"};
  const std::vector<Asked> asked = {
      {"how will I end the month at this rate", "budget/pace", all},
      {"at this rate will I go over on Supermercado?", "budget/pace", {"Supermercado"}},
      {"am I going to go over my budget this month", "budget/pace", all},
      {"a este ritmo, ¿cuánto gastaré en Supermercado?", "budget/pace", {"Supermercado"}},
      {"¿Me voy a pasar del presupuesto?", "budget/pace", all},
      {"¿acabaré el mes en números rojos?", "budget/pace", all},
      // The budget's pace phrases come first, also beside a month-end phrase.
      {"how much will I have at the end of the month at this pace", "budget/pace", all},
      {"¿cuánto me quedará a fin de mes si sigo así?", "savings/endOfMonth", {}, true},
      {"if I keep spending like this, what will I have left at the end of the month",
       "savings/endOfMonth",
       {},
       true},
      {"will I make it to the end of the month", "savings/endOfMonth", {}, false},
      {"cuánto me queda a final de mes", "savings/endOfMonth", {}, false},
  };
  const std::int64_t balance = s.space.count(
      "SELECT (SELECT openingBalanceMinor FROM account) - COALESCE(SUM(amountMinor), 0) FROM"
      " entry WHERE categoryId IS NOT NULL");
  const std::int64_t aprilSoFar =
      s.spentInSQL(s.super) + s.spentInSQL(s.cinema) + s.spentInSQL(s.rent);
  for (const Asked& a : asked) {
    SCOPED_TRACE(a.question);
    const Outcome outcome =
        resolveQuestion({}, std::string(a.question), std::nullopt, catalogue, {}, kEUR, kToday);
    ASSERT_EQ(described(outcome), a.reading);
    const AssistantPlan& plan = outcome.get<Outcome::Plan>()->plan;
    const AssistantAnswer answer = s.answerer.answer(plan);
    if (const auto* budget = answer.facts.get<AssistantBudget>()) {
      Names rows;
      for (const AssistantBudgetRow& row : budget->rows) {
        rows.push_back(row.name);
        const Category& c = row.name == "Rent" ? s.rent : row.name == "Cine" ? s.cinema : s.super;
        EXPECT_EQ(row.spent, eur(s.spentInSQL(c))) << row.name;
        // Spent over 10 of 30 days, at that pace through the 30th.
        EXPECT_EQ(row.projected, eur(s.spentInSQL(c) * 3)) << row.name;
      }
      EXPECT_EQ(rows, a.rows);
      if (a.rows == all) {
        EXPECT_EQ(budget->rows[0].planned, eur(80000));
        EXPECT_EQ(budget->rows[1].planned, eur(30000));  // March's overspending not carried
        EXPECT_EQ(budget->rows[2].planned, eur(0));
        EXPECT_EQ(budget->projectedSpent, eur(aprilSoFar * 3));
      }
    } else {
      const auto* request = plan.request.get<AssistantRequest::Projection>();
      ASSERT_NE(request, nullptr);
      EXPECT_EQ(request->pace, a.pace);
      EXPECT_EQ(request->through, (CalendarDate{2026, 4, 30}));
      const auto& projection = testing::factsOf<AssistantProjection>(answer);
      EXPECT_EQ(projection.pace, a.pace);
      EXPECT_EQ(projection.now, eur(balance));
      EXPECT_EQ(projection.projected, eur(balance));  // nothing scheduled
      // April's one-off spending over 10 days, for the 20 left.
      EXPECT_EQ(projection.paceOut, eur(aprilSoFar * 20 / 10));
    }
  }
}

}  // namespace
}  // namespace pace_questions_space_test
}  // namespace coffer
