// Questions of many kinds asked of the example ledgers as the program seeds
// them (English and Spanish, in a real encrypted space): each plan's reading
// and each figure of its answer checked against the ledger's own rows, summed
// here in SQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/assistant/question_resolving.h"
#include "core/assistant/suggestions.h"
#include "db/tests/support/test_space.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/assistant_catalogue_loader.h"
#include "services/demo/example_ledger.h"

namespace coffer {
namespace question_figures_space_test {
namespace {

using Outcome = AssistantOutcome;
const CurrencyCode kEUR("EUR");
constexpr CalendarDate kToday{2026, 9, 29};

// The example ledger of one language with its names, and the SQL of its rows.
class ExampleSpace {
 public:
  explicit ExampleSpace(bool spanish) : space_(spanish ? 91 : 90) {
    ExampleLedger::seed(space_.database, spanish, kEUR, kToday);
    catalogue_ = AssistantCatalogueLoader::load(space_.database);
  }

  Outcome ask(const std::string& question,
              const std::optional<AssistantPrevious>& previous = std::nullopt) const {
    return resolveQuestion({}, question, previous, catalogue_, {}, kEUR, kToday);
  }

  // The plan of a question that must have one, and its answer.
  std::pair<AssistantPlan, AssistantAnswer> answered(
      const std::string& question,
      const std::optional<AssistantPrevious>& previous = std::nullopt) const {
    const Outcome outcome = ask(question, previous);
    const auto* planned = outcome.get<Outcome::Plan>();
    if (!planned)
      throw std::logic_error(question + ": no plan, outcome " +
                             std::to_string(outcome.caseIndex()));
    return {planned->plan, answerer_.answer(planned->plan)};
  }

  const AssistantCatalogue& catalogue() const { return catalogue_; }
  std::int64_t count(const std::string& sql) { return space_.count(sql); }
  std::string text(const std::string& sql) { return space_.text(sql); }

  // The category-side entries of live transactions of one kind in the dates,
  // with the SQL condition given ("p.name = 'Lidl'", "c.name = 'Utilities'",
  // "strftime('%w', t.date) IN ('0', '6')").
  std::int64_t summed(const std::string& kind, const std::string& from, const std::string& to,
                      const std::string& condition = "1") {
    return count(
        "SELECT COALESCE(SUM(e.amountMinor), 0) FROM entry e JOIN ledgerTransaction t ON t.id ="
        " e.transactionId JOIN category c ON c.id = e.categoryId LEFT JOIN payee p ON p.id ="
        " t.payeeId WHERE c.kind = '" +
        kind + "' AND t.deletedAt IS NULL AND t.date >= '" + from + "' AND t.date <= '" + to +
        "' AND " + condition);
  }
  std::int64_t spent(const std::string& from, const std::string& to,
                     const std::string& condition = "1") {
    return summed("expense", from, to, condition);
  }
  // As a positive amount.
  std::int64_t earned(const std::string& from, const std::string& to) {
    return -summed("income", from, to);
  }
  // The transactions with an expense entry in the dates.
  std::int64_t spendings(const std::string& from, const std::string& to,
                         const std::string& condition) {
    return count(
        "SELECT COUNT(DISTINCT t.id) FROM entry e JOIN ledgerTransaction t ON t.id ="
        " e.transactionId JOIN category c ON c.id = e.categoryId LEFT JOIN payee p ON p.id ="
        " t.payeeId WHERE c.kind = 'expense' AND t.deletedAt IS NULL AND t.date >= '" +
        from + "' AND t.date <= '" + to + "' AND " + condition);
  }
  std::string firstDay() { return text("SELECT MIN(date) FROM ledgerTransaction"); }

 private:
  testing::TestSpace space_;
  AssistantCatalogue catalogue_;
  AssistantAnswerer answerer_{space_.database};
};

std::string iso(const std::optional<CalendarDate>& date) { return date ? date->isoString() : ""; }

// Income reads as income: the answer is signed from the category's side (the
// phrasing turns it), never twice.
TEST(QuestionFigures, MoneyEarnedIsTheIncomeOfThePeriod) {
  struct Earned {
    bool spanish;
    const char* question;
    const char* from;
    const char* to;
  };
  const Earned asked[] = {
      {false, "how much did I earn in August", "2026-08-01", "2026-08-31"},
      {false, "what were my earnings so far this year", "2026-01-01", "2026-09-29"},
      {true, "cuánto he cobrado en julio", "2026-07-01", "2026-07-31"},
      {true, "cuánto gané en noviembre", "2025-11-01", "2025-11-30"},
  };
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    for (const Earned& e : asked) {
      if (e.spanish != spanish) continue;
      const auto [plan, answer] = ledger.answered(e.question);
      EXPECT_EQ(plan.interpretation.subject, AssistantSubject::income) << e.question;
      EXPECT_EQ(iso(plan.interpretation.earliest), e.from) << e.question;
      EXPECT_EQ(iso(plan.interpretation.latest), e.to) << e.question;
      EXPECT_GT(ledger.earned(e.from, e.to), 0) << e.question;
      EXPECT_EQ(-answer.whole.value.minorUnits, ledger.earned(e.from, e.to)) << e.question;
    }
  }
}

// Counts of kept rows count every row found: the basket's cheaper counts and
// rows with the hidden ones are its products bought at both shops, the new
// places with the hidden ones every payee first met in the period.
TEST(QuestionFigures, HeadlineCountsCountEveryRowFound) {
  ExampleSpace ledger(true);
  const char* lines =
      " FROM receiptLineItem l JOIN ledgerTransaction t ON t.id = l.transactionId JOIN payee p ON"
      " p.id = t.payeeId WHERE t.deletedAt IS NULL AND l.productId IS NOT NULL";
  for (const char* question : {"¿es Aldi más barato que Mercadona?",
                               "¿sale más barato Lidl que Carrefour para la compra?"}) {
    const auto [plan, answer] = ledger.answered(question);
    const auto* basket = answer.facts.get<AssistantBasket>();
    ASSERT_NE(basket, nullptr) << question;
    const std::string first = basket->first.name.value_or("");
    const std::string second = basket->second.name.value_or("");
    const std::int64_t both = ledger.count(
        std::string("SELECT COUNT(*) FROM (SELECT l.productId") + lines + " AND p.name IN ('" +
        first + "', '" + second + "') GROUP BY l.productId HAVING COUNT(DISTINCT p.name) = 2)");
    EXPECT_GT(both, 10) << question;
    EXPECT_EQ(static_cast<std::int64_t>(basket->rows.size()) + answer.hiddenRows, both) << question;
    EXPECT_LE(basket->cheaperAtFirst + basket->cheaperAtSecond, both) << question;
  }

  // New places: the payees whose first transaction ever falls in the year.
  ExampleSpace english(false);
  const auto [plan, answer] = english.answered("which new places did I go to this year");
  const auto* places = answer.facts.get<AssistantPlaces>();
  ASSERT_NE(places, nullptr);
  const std::int64_t found = english.count(
      "SELECT COUNT(*) FROM (SELECT t.payeeId FROM ledgerTransaction t JOIN entry e ON"
      " e.transactionId = t.id JOIN category c ON c.id = e.categoryId WHERE t.deletedAt IS NULL"
      " AND t.payeeId IS NOT NULL AND c.kind IN ('expense') GROUP BY t.payeeId HAVING MIN(t.date)"
      " >= '2026-01-01')");
  EXPECT_GT(found, static_cast<std::int64_t>(places->rows.size()));
  EXPECT_EQ(static_cast<std::int64_t>(places->rows.size()) + answer.hiddenRows, found);
}

// Months before the ledger began are left out of a typical month; the median
// is that of the months the ledger has.
TEST(QuestionFigures, TypicalMonthCountsOnlyTheLedgersMonths) {
  ExampleSpace ledger(false);
  const auto [plan, answer] = ledger.answered("what does a normal month of spending look like");
  const auto* typical = answer.facts.get<AssistantTypicalMonth>();
  ASSERT_NE(typical, nullptr);
  const YearMonth first = YearMonth::of(*CalendarDate::fromISOString(ledger.firstDay()));
  ASSERT_FALSE(typical->months.empty());
  EXPECT_EQ(typical->months.front().month, first);
  std::vector<std::int64_t> sums;
  for (const AssistantMonthAmount& month : typical->months) {
    const std::int64_t sum =
        ledger.spent(month.month.firstDay().isoString(), month.month.lastDay().isoString());
    EXPECT_GT(sum, 0) << month.month.isoString();
    EXPECT_EQ(month.amount.minorUnits, sum) << month.month.isoString();
    sums.push_back(sum);
  }
  std::sort(sums.begin(), sums.end());
  ASSERT_TRUE(typical->median);
  const std::size_t middle = sums.size() / 2;
  const std::int64_t median =
      sums.size() % 2 == 1 ? sums[middle] : (sums[middle - 1] + sums[middle]) / 2;
  EXPECT_NEAR(static_cast<double>(typical->median->value.minorUnits), static_cast<double>(median),
              1.0);
}

// "Since ever" by month is every month of the ledger, in both languages.
TEST(QuestionFigures, ByMonthSinceEverIsEveryMonth) {
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    const char* question =
        spanish ? "gastos por meses desde siempre" : "spending by month since the beginning";
    const auto [plan, answer] = ledger.answered(question);
    EXPECT_EQ(plan.query.dimension, GroupDimension::month) << question;
    EXPECT_FALSE(plan.interpretation.earliest) << question;
    const std::int64_t months = ledger.count(
        "SELECT COUNT(DISTINCT substr(t.date, 1, 7)) FROM ledgerTransaction t JOIN entry e ON"
        " e.transactionId = t.id JOIN category c ON c.id = e.categoryId WHERE c.kind = 'expense'"
        " AND t.deletedAt IS NULL");
    EXPECT_EQ(static_cast<std::int64_t>(answer.rows.size()) + answer.hiddenRows, months)
        << question;
    EXPECT_EQ(answer.whole.value.minorUnits, ledger.spent(ledger.firstDay(), iso(kToday)))
        << question;
  }
}

// A short question that asks a figure of its own, or money in or out of its
// own, is no follow-up of the one before; people shared with are no accounts
// of one's own; an account named by its kind is the accounts of that kind.
TEST(QuestionFigures, HoldingsAskedAfterAnotherQuestion) {
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    const AssistantPrevious before{
        spanish ? "cuánto gasté el mes pasado" : "how much did I spend last month", {}, {}};
    const char* worth = spanish ? "cuál es mi patrimonio" : "what is my net worth now";
    const auto [plan, answer] = ledger.answered(worth, before);
    EXPECT_EQ(plan.function, AssistantFunction::balances) << worth;
    EXPECT_EQ(plan.figure, "netWorth") << worth;
    const auto* balances = answer.facts.get<AssistantBalances>();
    ASSERT_NE(balances, nullptr) << worth;
    const std::int64_t owned = ledger.count(
        "SELECT (SELECT COALESCE(SUM(openingBalanceMinor), 0) FROM account WHERE deletedAt IS NULL"
        " AND isArchived = 0) + (SELECT COALESCE(SUM(e.amountMinor), 0) FROM entry e JOIN"
        " ledgerTransaction t ON t.id = e.transactionId JOIN account a ON a.id = e.accountId WHERE"
        " e.categoryId IS NULL AND t.deletedAt IS NULL AND a.deletedAt IS NULL AND a.isArchived ="
        " 0)");
    ASSERT_TRUE(balances->netWorth) << worth;
    EXPECT_EQ(balances->netWorth->minorUnits, owned) << worth;
    // The accounts listed are those the accounts page lists: no person.
    EXPECT_EQ(static_cast<std::int64_t>(balances->accounts.size()),
              ledger.count("SELECT COUNT(*) FROM account WHERE deletedAt IS NULL AND isArchived ="
                           " 0 AND type <> 'person'"))
        << worth;

    const char* earned = spanish ? "cuánto gané en mayo" : "what did I earn in May";
    const auto [earnedPlan, earnedAnswer] = ledger.answered(earned, before);
    EXPECT_EQ(earnedPlan.interpretation.subject, AssistantSubject::income) << earned;
    EXPECT_EQ(-earnedAnswer.whole.value.minorUnits, ledger.earned("2026-05-01", "2026-05-31"))
        << earned;

    const char* checking =
        spanish ? "cuánto dinero hay en la cuenta corriente" : "how much is in my checking account";
    const auto [kindPlan, kindAnswer] = ledger.answered(checking, before);
    const auto* held = kindAnswer.facts.get<AssistantBalances>();
    ASSERT_NE(held, nullptr) << checking;
    ASSERT_EQ(held->accounts.size(), 1u) << checking;
    const std::string id =
        ledger.text("SELECT id FROM account WHERE type = 'checking' AND deletedAt IS NULL");
    EXPECT_EQ(held->accounts.front().id.uuidString(), canonicalUuidText(id)) << checking;
    EXPECT_EQ(held->accounts.front().current.minorUnits,
              ledger.count("SELECT openingBalanceMinor + (SELECT COALESCE(SUM(e.amountMinor), 0)"
                           " FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId"
                           " WHERE e.accountId = account.id AND e.categoryId IS NULL AND"
                           " t.deletedAt IS NULL) FROM account WHERE id = '" +
                           id + "'"))
        << checking;
    if (spanish) {
      EXPECT_EQ(kindPlan.interpretation.assumed.size(), 1u) << checking;
    }
  }
}

// A name a slip of the keys off is refused with the near name offered, in
// both languages, after "en", "on" and "at" alike; spelt right it is answered.
TEST(QuestionFigures, MistypedNamesAreOfferedNeverDropped) {
  struct Slip {
    bool spanish;
    const char* question;
    const char* offered;
    const char* right;
  };
  const Slip slips[] = {
      {true, "cuánto gasté en mercadoa este mes", "Mercadona",
       "cuánto gasté en Mercadona este mes"},
      {true, "gastos en restaurantse", "Restaurantes", "gastos en restaurantes"},
      {true, "cuánto gasté en farmcia ulbera", "Farmacia Ulbera", nullptr},
      {false, "how much did I spend on grocries", "Groceries", "how much did I spend on groceries"},
      {false, "what did I spend at mercadonna", "Mercadona", nullptr},
      {false, "how much went to netflx", "Netflix", nullptr},
  };
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    for (const Slip& s : slips) {
      if (s.spanish != spanish) continue;
      const Outcome outcome = ledger.ask(s.question);
      ASSERT_TRUE(outcome.is<Outcome::UnknownName>()) << s.question << ": " << outcome.caseIndex();
      const std::vector<AssistantSuggestion> offered =
          makeSuggestions(outcome, AssistantReading{}, std::string(s.question), std::nullopt,
                          ledger.catalogue(), {}, kEUR, kToday);
      EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [&](const AssistantSuggestion& o) {
        const auto* name = std::get_if<AssistantSuggestion::Name>(&o.kind);
        return name && name->candidate.name == s.offered;
      })) << s.question;
      if (!s.right) continue;
      const auto [plan, answer] = ledger.answered(s.right);
      ASSERT_FALSE(plan.interpretation.filters.empty()) << s.right;
      const std::string column =
          plan.interpretation.filters.front().kind == AssistantNameKind::payee ? "p.name"
                                                                               : "c.name";
      EXPECT_EQ(
          answer.whole.value.minorUnits,
          ledger.spent("2026-09-01", "2026-09-30", column + " = '" + std::string(s.offered) + "'"))
          << s.right;
    }
  }
  // Words that are no slip of a name stay what they were.
  ExampleSpace ledger(true);
  for (const char* question : {"cuánto gasté en lo que va de año", "cuánto gasté en total",
                               "cuánto gasto en comida al mes"})
    EXPECT_TRUE(ledger.ask(question).is<Outcome::Plan>()) << question;
}

// Weekends are Saturdays and Sundays, shown in the understood line; one
// weekend of a month by its ordinal is those two days.
TEST(QuestionFigures, WeekendsAreTheirDays) {
  struct Weekend {
    bool spanish;
    const char* question;
    const char* from;
    const char* to;
    bool everyWeekend;
    const char* payee;
  };
  const Weekend asked[] = {
      {false, "how much do I spend on weekends", "2026-09-01", "2026-09-30", true, nullptr},
      {false, "spending at Mercadona on weekends in August", "2026-08-01", "2026-08-31", true,
       "Mercadona"},
      {false, "what did I spend the second weekend of July", "2026-07-11", "2026-07-12", false,
       nullptr},
      {true, "cuánto gasto los fines de semana", "2026-09-01", "2026-09-30", true, nullptr},
      {true, "gastos del primer fin de semana de agosto", "2026-08-01", "2026-08-02", false,
       nullptr},
      {true, "cuánto gasté el último fin de semana de junio", "2026-06-27", "2026-06-28", false,
       nullptr},
  };
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    for (const Weekend& w : asked) {
      if (w.spanish != spanish) continue;
      const auto [plan, answer] = ledger.answered(w.question);
      EXPECT_EQ(iso(plan.interpretation.earliest), w.from) << w.question;
      EXPECT_EQ(iso(plan.interpretation.latest), w.to) << w.question;
      const std::set<std::int64_t> days =
          w.everyWeekend ? std::set<std::int64_t>{0, 6} : std::set<std::int64_t>{};
      EXPECT_EQ(plan.interpretation.weekdays, days) << w.question;
      std::string condition =
          w.everyWeekend ? "strftime('%w', t.date) IN ('0', '6')" : std::string("1");
      if (w.payee) condition += " AND p.name = '" + std::string(w.payee) + "'";
      EXPECT_EQ(answer.whole.value.minorUnits, ledger.spent(w.from, w.to, condition)) << w.question;
    }
  }
}

// Eating out is the restaurants category, as a total and as a budget.
TEST(QuestionFigures, EatingOutIsRestaurants) {
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    const char* category = spanish ? "Restaurantes" : "Restaurants";
    const char* total = spanish ? "cuánto gastamos en comer fuera el mes pasado"
                                : "how much did we spend on dining out last month";
    const auto [plan, answer] = ledger.answered(total);
    ASSERT_EQ(plan.interpretation.filters.size(), 1u) << total;
    EXPECT_EQ(plan.interpretation.filters.front().names, std::vector<std::string>{category});
    EXPECT_EQ(answer.whole.value.minorUnits,
              ledger.spent("2026-08-01", "2026-08-31", "c.name = '" + std::string(category) + "'"))
        << total;
    const char* budget = spanish ? "cuánto me queda del presupuesto para comer fuera"
                                 : "what is left of my eating out budget";
    const auto [budgetPlan, budgetAnswer] = ledger.answered(budget);
    const auto* facts = budgetAnswer.facts.get<AssistantBudget>();
    ASSERT_NE(facts, nullptr) << budget;
    ASSERT_EQ(budgetPlan.interpretation.filters.size(), 1u) << budget;
    EXPECT_EQ(budgetPlan.interpretation.filters.front().names, std::vector<std::string>{category});
    for (const AssistantBudgetRow& row : facts->rows) EXPECT_EQ(row.name, category) << budget;
  }
}

// "More than in January" compares with January.
TEST(QuestionFigures, MoreThanInAMonthComparesWithThatMonth) {
  struct Compared {
    bool spanish;
    const char* question;
    const char* from;
    const char* to;
  };
  const Compared asked[] = {
      {false, "have I spent less than in June", "2026-06-01", "2026-06-30"},
      {false, "did we spend more this month than May", "2026-05-01", "2026-05-31"},
      {true, "he gastado más que en febrero", "2026-02-01", "2026-02-28"},
      {true, "gasto menos este mes que en enero", "2026-01-01", "2026-01-31"},
  };
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    for (const Compared& c : asked) {
      if (c.spanish != spanish) continue;
      const auto [plan, answer] = ledger.answered(c.question);
      EXPECT_EQ(plan.function, AssistantFunction::compare) << c.question;
      EXPECT_EQ(iso(plan.interpretation.earliest), "2026-09-01") << c.question;
      EXPECT_EQ(iso(plan.interpretation.previousEarliest), c.from) << c.question;
      EXPECT_EQ(iso(plan.interpretation.previousLatest), c.to) << c.question;
      ASSERT_TRUE(answer.previousWhole) << c.question;
      EXPECT_EQ(answer.previousWhole->value.minorUnits, ledger.spent(c.from, c.to)) << c.question;
    }
  }
}

// An average per visit is the visits' total over their number.
TEST(QuestionFigures, AveragePerVisitIsTheVisitsTotalOverTheirNumber) {
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    const char* question = spanish ? "cuánto gasto de media por visita en Lidl"
                                   : "what do I spend on average per visit at Lidl";
    const auto [plan, answer] = ledger.answered(question);
    EXPECT_EQ(plan.figure, "perVisit") << question;
    EXPECT_EQ(plan.query.statistic, GroupStatistic::total) << question;
    EXPECT_EQ(answer.whole.value.minorUnits,
              ledger.spent(ledger.firstDay(), iso(kToday), "p.name = 'Lidl'"))
        << question;
    EXPECT_EQ(answer.whole.n, ledger.spendings(ledger.firstDay(), iso(kToday), "p.name = 'Lidl'"))
        << question;
  }
}

// The modal "may" asks what is left, never May's spending; the month
// after "in" is May.
TEST(QuestionFigures, MayAsAVerbIsNoMonth) {
  ExampleSpace ledger(false);
  const auto [left, leftAnswer] = ledger.answered("how much may I spend");
  EXPECT_EQ(left.function, AssistantFunction::budget);
  EXPECT_EQ(left.figure, "remaining");
  const auto [plan, answer] = ledger.answered("what did I spend in may at Lidl");
  EXPECT_EQ(iso(plan.interpretation.earliest), "2026-05-01");
  EXPECT_EQ(iso(plan.interpretation.latest), "2026-05-31");
  EXPECT_EQ(answer.whole.value.minorUnits,
            ledger.spent("2026-05-01", "2026-05-31", "p.name = 'Lidl'"));
}

// A total asked per year is the last 365 days, scaled to twelve months where
// the payments began later: a monthly charge reads as twelve charges.
TEST(QuestionFigures, PerYearOverAShorterHistoryIsScaledToAYear) {
  struct Yearly {
    bool spanish;
    const char* question;
    const char* payee;
    bool scaled;
  };
  const Yearly asked[] = {
      {false, "how much does Spotify cost me a year", "Spotify", true},
      {false, "Netflix per year", "Netflix", true},
      {true, "cuánto pago de Netflix al año", "Netflix", false},
  };
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    for (const Yearly& y : asked) {
      if (y.spanish != spanish) continue;
      const auto [plan, answer] = ledger.answered(y.question);
      EXPECT_EQ(plan.figure, "perYear") << y.question;
      const std::string condition = "p.name = '" + std::string(y.payee) + "'";
      const std::int64_t charges = ledger.spendings("2025-09-30", iso(kToday), condition);
      EXPECT_EQ(answer.yearFromMonths.has_value(), y.scaled) << y.question;
      if (y.scaled) {
        EXPECT_EQ(answer.yearFromMonths, charges) << y.question;
        // Twelve months at the pace of those charged, half to even.
        const std::int64_t total = ledger.spent("2025-09-30", iso(kToday), condition);
        EXPECT_NEAR(static_cast<double>(answer.whole.value.minorUnits),
                    static_cast<double>(total) * 12.0 / static_cast<double>(charges), 0.5)
            << y.question;
      } else {
        EXPECT_EQ(answer.whole.value.minorUnits, ledger.spent("2025-09-30", iso(kToday), condition))
            << y.question;
      }
    }
  }
}

// Which shop is cheapest ranks the shops of the products asked about; two
// shops for one's usual shopping are their baskets whatever category the
// word "shopping" names.
TEST(QuestionFigures, CheapestShopForWhatOneBuys) {
  ExampleSpace ledger(true);
  const auto [plan, answer] = ledger.answered("¿qué supermercado me sale más barato?");
  const auto* ranking = answer.facts.get<AssistantShopRanking>();
  ASSERT_NE(ranking, nullptr);
  ASSERT_GE(ranking->rows.size(), 2u);
  // Every shop ranked sells products; the products compared are those
  // bought at two or more of them.
  std::string names;
  for (const AssistantShopRank& shop : ranking->rows)
    names += std::string(names.empty() ? "'" : ", '") + shop.name.value_or("") + "'";
  const std::int64_t compared = ledger.count(
      "SELECT COUNT(*) FROM (SELECT l.productId FROM receiptLineItem l JOIN ledgerTransaction t ON"
      " t.id = l.transactionId JOIN payee p ON p.id = t.payeeId WHERE t.deletedAt IS NULL AND"
      " l.productId IS NOT NULL AND p.name IN (" +
      names + ") GROUP BY l.productId HAVING COUNT(DISTINCT p.name) >= 2)");
  EXPECT_GE(compared, ranking->products);
  EXPECT_GT(ranking->products, 0);
  std::int64_t cheapest = 0;
  for (std::size_t i = 0; i < ranking->rows.size(); ++i) {
    cheapest += ranking->rows[i].cheapest;
    EXPECT_LE(ranking->rows[i].cheapest, ranking->rows[i].compared);
    if (i > 0) {
      EXPECT_GE(ranking->rows[i - 1].cheapest, ranking->rows[i].cheapest);
    }
  }
  EXPECT_LE(cheapest, ranking->products);
  EXPECT_GT(cheapest, 0);

  ExampleSpace english(false);
  const auto [usualPlan, usualAnswer] =
      english.answered("is Lidl cheaper than Mercadona for my usual shopping");
  EXPECT_TRUE(usualAnswer.facts.is<AssistantBasket>());
  EXPECT_TRUE(usualPlan.query.filter.categoryIDs.empty());
}

// An exchange rate asked of a currency the ledger holds is the rate stored;
// without one the card has nothing, as the ledger card is worded.
TEST(QuestionFigures, StoredExchangeRate) {
  ExampleSpace spanish(true);
  const auto [plan, answer] = spanish.answered("¿qué cambio tengo guardado para el dólar?");
  const auto* facts = answer.facts.get<AssistantLedgerFacts>();
  ASSERT_NE(facts, nullptr);
  ASSERT_TRUE(facts->rate);
  EXPECT_EQ(facts->rate->rateMinor,
            spanish.count("SELECT rateMinor FROM exchangeRate WHERE base = 'USD'"));
  ExampleSpace english(false);
  const auto [none, noAnswer] = english.answered("which exchange rate is stored for pounds");
  const auto* noRate = noAnswer.facts.get<AssistantLedgerFacts>();
  ASSERT_NE(noRate, nullptr);
  EXPECT_FALSE(noRate->rate);
  EXPECT_EQ(english.count("SELECT COUNT(*) FROM exchangeRate"), 0);
}

// An amount asked usual of the gas bill is judged against the home's bills
// (not fuel), with a verdict.
TEST(QuestionFigures, UsualAmountOfABillsCategory) {
  struct Bill {
    bool spanish;
    const char* question;
    const char* category;
    std::int64_t amount;
  };
  const Bill asked[] = {
      {false, "is 92 euros normal for my gas bill", "Utilities", 9200},
      {false, "is a 40 € electricity bill usual", "Utilities", 4000},
      {true, "es normal un recibo del gas de 70 euros", "Luz y agua", 7000},
      {true, "son normales 60 € de luz", "Luz y agua", 6000},
  };
  for (const bool spanish : {false, true}) {
    ExampleSpace ledger(spanish);
    for (const Bill& b : asked) {
      if (b.spanish != spanish) continue;
      const auto [plan, answer] = ledger.answered(b.question);
      const auto* usual = answer.facts.get<AssistantUsual>();
      ASSERT_NE(usual, nullptr) << b.question;
      EXPECT_EQ(usual->name, b.category) << b.question;
      EXPECT_EQ(usual->amount.minorUnits, b.amount) << b.question;
      EXPECT_NE(usual->verdict, UsualVerdict::notEnough) << b.question;
      EXPECT_EQ(usual->n, ledger.spendings(kToday.addingDays(-730).isoString(), iso(kToday),
                                           "c.name = '" + std::string(b.category) + "'"))
          << b.question;
    }
  }
}

}  // namespace
}  // namespace question_figures_space_test
}  // namespace coffer
