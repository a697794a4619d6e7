// Questions asked through the app model of the example ledgers, in English
// and Spanish, and the words their answers are shown in: each figure shown
// checked against the ledger's rows summed in SQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/assistant/assistant_model.h"
#include "app/assistant/assistant_phrasing.h"
#include "app/tests/assistant/phrasing_support.h"
#include "core/receipts/receipt_quantity_text.h"
#include "core/statistics/statistics.h"

namespace coffer {
namespace assistant_answer_words_test {
namespace {

constexpr CalendarDate kToday{2026, 9, 29};

class AnswerWords : public testing::PhrasingTest {
 protected:
  // The example ledger of the language, spoken in it.
  void open(bool spanish) {
    speak(spanish ? AppLanguage::spanish : AppLanguage::english);
    space_ = std::make_unique<testing::StoreSpace>(kToday);
    AppEnvironment::seedExample(space_->space.database, spanish, CurrencyCode::eur(), kToday);
  }

  AssistantAnswer answerOf(const std::string& question) {
    AssistantModel model;
    testing::waitFor(model.send(question, space_->store));
    const auto* answered = std::get_if<AssistantModel::Answered>(&model.exchanges().at(0).state);
    if (!answered) throw std::logic_error("not answered: " + question);
    return answered->answer;
  }

  std::int64_t count(const std::string& sql) { return space_->space.count(sql); }
  std::string firstDay() { return space_->space.text("SELECT MIN(date) FROM ledgerTransaction"); }

  // The expense (or income) entries of the dates, with a condition.
  std::int64_t summed(const std::string& kind, const std::string& from, const std::string& to,
                      const std::string& condition = "1") {
    return count(
        "SELECT COALESCE(SUM(e.amountMinor), 0) FROM entry e JOIN ledgerTransaction t ON t.id ="
        " e.transactionId JOIN category c ON c.id = e.categoryId LEFT JOIN payee p ON p.id ="
        " t.payeeId WHERE c.kind = '" +
        kind + "' AND t.deletedAt IS NULL AND t.date >= '" + from + "' AND t.date <= '" + to +
        "' AND " + condition);
  }

  Money euros(std::int64_t cents) const { return Money(cents, CurrencyCode::eur()); }

  AssistantPhrasing words{kToday, false};
  std::unique_ptr<testing::StoreSpace> space_;
};

// Income is shown as the money that came in, never negative.
TEST_F(AnswerWords, IncomeIsShownPositive) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const char* question =
        spanish ? "¿cuánto cobré el mes pasado?" : "how much did I earn last month";
    const AssistantAnswer answer = answerOf(question);
    const std::int64_t earned = -summed("income", "2026-08-01", "2026-08-31");
    ASSERT_GT(earned, 0) << question;
    EXPECT_EQ(words.figure(answer), words.moneyText(euros(earned))) << question;
  }
}

// Headline counts count every row found, the ones beyond those listed too.
TEST_F(AnswerWords, HeadlinesCountEveryRow) {
  open(true);
  const AssistantAnswer basketAnswer = answerOf("¿es Lidl más barato que Carrefour?");
  const auto basket = words.content(basketAnswer);
  const auto* facts = basketAnswer.facts.get<AssistantBasket>();
  ASSERT_TRUE(basket && facts);
  const std::int64_t both = count(
      "SELECT COUNT(*) FROM (SELECT l.productId FROM receiptLineItem l JOIN ledgerTransaction t ON"
      " t.id = l.transactionId JOIN payee p ON p.id = t.payeeId WHERE t.deletedAt IS NULL AND"
      " l.productId IS NOT NULL AND p.name IN ('Lidl', 'Carrefour') GROUP BY l.productId HAVING"
      " COUNT(DISTINCT p.name) = 2)");
  ASSERT_GT(both, static_cast<std::int64_t>(basket->rows.size()));
  const bool atCarrefour = facts->cheaperAtFirst < facts->cheaperAtSecond;
  const std::int64_t cheaper = atCarrefour ? facts->cheaperAtSecond : facts->cheaperAtFirst;
  EXPECT_EQ(basket->headline, std::to_string(cheaper) + " de " + std::to_string(both) +
                                  " más baratos en " + (atCarrefour ? "Carrefour" : "Lidl"));
  EXPECT_EQ(static_cast<std::int64_t>(basket->rows.size()) + basket->more, both);

  open(false);
  const AssistantAnswer placesAnswer = answerOf("what new places did I try this year");
  const auto places = words.content(placesAnswer);
  ASSERT_TRUE(places);
  const std::int64_t found = count(
      "SELECT COUNT(*) FROM (SELECT t.payeeId FROM ledgerTransaction t JOIN entry e ON"
      " e.transactionId = t.id JOIN category c ON c.id = e.categoryId WHERE t.deletedAt IS NULL"
      " AND t.payeeId IS NOT NULL AND c.kind = 'expense' GROUP BY t.payeeId HAVING MIN(t.date) >="
      " '2026-01-01')");
  ASSERT_GT(found, static_cast<std::int64_t>(places->rows.size()));
  EXPECT_EQ(places->headline, std::to_string(found) + " new places");
  EXPECT_EQ(static_cast<std::int64_t>(places->rows.size()) + places->more, found);
}

// Pieces bought, averaged over months, read as pieces: never kilograms.
TEST_F(AnswerWords, PiecesAMonthStayPieces) {
  open(true);
  const AssistantAnswer answer = answerOf("¿cuántas unidades de huevos compro al mes?");
  const auto card = words.content(answer);
  const auto* facts = answer.facts.get<AssistantQuantities>();
  ASSERT_TRUE(card && facts && facts->months);
  ASSERT_FALSE(facts->rows.empty());
  const AssistantQuantity& eggs = facts->rows.front();
  EXPECT_FALSE(eggs.unit);
  const std::int64_t bought = count(
      "SELECT SUM(l.quantityMilli) FROM receiptLineItem l JOIN ledgerTransaction t ON t.id ="
      " l.transactionId JOIN product p ON p.id = l.productId WHERE p.name = 'Huevos' AND"
      " t.deletedAt IS NULL AND t.date >= '2026-03-01' AND t.date <= '2026-08-31'");
  EXPECT_EQ(eggs.quantityMilli, bought);
  ASSERT_FALSE(card->rows.empty());
  EXPECT_EQ(card->rows.front().value, averagedPiecesText(bought / *facts->months));
  EXPECT_EQ(card->rows.front().value.find("kg"), std::string::npos);
  EXPECT_EQ(card->rows.front().value.front(), 'x');
  EXPECT_EQ(averagedPiecesText(6500, icu::Locale("es_ES")), "x6,5");
  EXPECT_EQ(averagedPiecesText(6250, icu::Locale("en_US")), "x6.2");
  EXPECT_EQ(averagedPiecesText(7000, icu::Locale("en_US")), "x7");
}

// Weekends, an average per visit, a total per year over a shorter history
// and the usual amount of a bills category say what was taken.
TEST_F(AnswerWords, UnderstoodLinesSayWhatWasTaken) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const AssistantAnswer weekends =
        answerOf(spanish ? "cuánto gasto los fines de semana" : "how much do I spend on weekends");
    const std::vector<std::string> parts = words.understoodParts(weekends);
    EXPECT_NE(std::find(parts.begin(), parts.end(), spanish ? "Fines de semana" : "Weekends"),
              parts.end());
    EXPECT_EQ(words.figure(weekends),
              words.moneyText(euros(summed("expense", "2026-09-01", "2026-09-30",
                                           "strftime('%w', t.date) IN ('0', '6')"))));

    const AssistantAnswer visit = answerOf(spanish ? "gasto medio por visita en Mercadona"
                                                   : "average spend per visit at Mercadona");
    const std::string first = firstDay();
    const std::int64_t spent = summed("expense", first, kToday.isoString(), "p.name = 'Mercadona'");
    const std::int64_t visits = count(
        "SELECT COUNT(DISTINCT t.id) FROM ledgerTransaction t JOIN payee p ON p.id = t.payeeId"
        " JOIN entry e ON e.transactionId = t.id JOIN category c ON c.id = e.categoryId WHERE"
        " p.name = 'Mercadona' AND c.kind = 'expense' AND t.deletedAt IS NULL");
    EXPECT_EQ(words.figure(visit), words.moneyText(euros(spent).multiplied(1, visits)));
    const std::vector<std::string> visitParts = words.understoodParts(visit);
    EXPECT_NE(std::find(visitParts.begin(), visitParts.end(),
                        spanish ? "Media por visita" : "Average per visit"),
              visitParts.end());
  }

  open(false);
  const AssistantAnswer yearly = answerOf("what does Netflix cost me per year");
  ASSERT_TRUE(yearly.yearFromMonths);
  const std::int64_t charges = count(
      "SELECT COUNT(*) FROM ledgerTransaction t JOIN payee p ON p.id = t.payeeId WHERE p.name ="
      " 'Netflix' AND t.deletedAt IS NULL");
  EXPECT_EQ(*yearly.yearFromMonths, charges);
  EXPECT_EQ(words.basis(yearly),
            "A year at the pace of the last " + std::to_string(charges) + " months");

  const AssistantAnswer bill = answerOf("is 92 euros normal for my gas bill");
  const auto card = words.content(bill);
  const auto* usual = bill.facts.get<AssistantUsual>();
  ASSERT_TRUE(card && usual && usual->median);
  EXPECT_EQ(card->basis,
            "Typical for Utilities: across " + std::to_string(usual->median->n) + " payments");
  EXPECT_EQ(card->headline, words.moneyText(usual->median->value));
}

// "The last 3 months" and "the last 30 days" are counted back from today,
// and said so.
TEST_F(AnswerWords, RollingPeriodsCountBackFromToday) {
  struct Rolling {
    const char* question;
    const char* from;
    const char* period;
  };
  for (const bool spanish : {false, true}) {
    open(spanish);
    const Rolling asked[] = {
        {spanish ? "cuánto gasté en los últimos 3 meses"
                 : "how much did I spend in the last 3 months",
         "2026-07-01", spanish ? "Últimos 3 meses" : "Last 3 months"},
        {spanish ? "gastos de los últimos 30 días" : "what did I spend in the last 30 days",
         "2026-08-31", spanish ? "Últimos 30 días" : "Last 30 days"},
        {spanish ? "gastos de los últimos 6 meses" : "spending in the past 6 months", "2026-04-01",
         spanish ? "Últimos 6 meses" : "Last 6 months"},
    };
    for (const Rolling& r : asked) {
      const AssistantAnswer answer = answerOf(r.question);
      EXPECT_EQ(words.figure(answer),
                words.moneyText(euros(summed("expense", r.from, kToday.isoString()))))
          << r.question;
      const std::vector<std::string> parts = words.understoodParts(answer);
      EXPECT_NE(std::find(parts.begin(), parts.end(), r.period), parts.end()) << r.question;
    }
  }
}

// An average a month is the whole months' spending over their number; a
// typical amount of several months is the median of all their amounts.
TEST_F(AnswerWords, AverageAMonthIsTheMonthsTotalOverTheirNumber) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    // The six whole months before this one, none before the ledger begins.
    const YearMonth first = std::max(
        YearMonth{2026, 3}, YearMonth::of(*CalendarDate::fromISOString(firstDay().substr(0, 10))));
    const std::int64_t months = YearMonth{2026, 8}.month - first.month + 1;
    const Money spent = euros(summed("expense", first.firstDay().isoString(), "2026-08-31"));
    const std::string each = words.moneyText(spent.multiplied(1, months));
    for (const char* question :
         {spanish ? "cuánto gasto de media al mes" : "what's the average amount I spend per month",
          spanish ? "gasto medio mensual" : "how much do I spend a month on average"}) {
      const auto card = words.content(answerOf(question));
      ASSERT_TRUE(card && card->headline && card->basis) << question;
      EXPECT_EQ(*card->headline, each + (spanish ? " al mes" : " a month")) << question;
      EXPECT_NE(card->basis->find(words.moneyText(spent)), std::string::npos) << question;
    }
    // A typical amount over several months is the median of all their amounts.
    const AssistantAnswer typical = answerOf(spanish ? "cuál es mi gasto típico por mes"
                                                     : "what is my typical spending by month");
    ASSERT_GT(typical.rows.size(), 1u);
    ASSERT_TRUE(typical.plan.interpretation.earliest && typical.plan.interpretation.latest);
    // Each spending's amount in the months asked, from the ledger's rows.
    std::istringstream listed(space_->space.text(
        "SELECT group_concat(s) FROM (SELECT SUM(e.amountMinor) AS s FROM entry e JOIN"
        " ledgerTransaction t ON t.id = e.transactionId JOIN category c ON c.id = e.categoryId"
        " WHERE c.kind = 'expense' AND t.deletedAt IS NULL AND t.date >= '" +
        typical.plan.interpretation.earliest->isoString() + "' AND t.date <= '" +
        typical.plan.interpretation.latest->isoString() + "' GROUP BY t.id)"));
    std::vector<std::int64_t> amounts;
    for (std::string item; std::getline(listed, item, ',');) amounts.push_back(std::stoll(item));
    ASSERT_EQ(static_cast<std::int64_t>(amounts.size()), typical.whole.n);
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(words.figure(typical), words.moneyText(euros(*Statistics::sortedMedian(amounts))));
  }
}

// An average per purchase and an average ticket are the visits' mean, as
// an average per visit is.
TEST_F(AnswerWords, AveragesPerPurchaseAreTheMean) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const std::string first = firstDay();
    const std::int64_t spent = summed("expense", first, kToday.isoString(), "p.name = 'Mercadona'");
    const std::int64_t visits = count(
        "SELECT COUNT(DISTINCT t.id) FROM ledgerTransaction t JOIN payee p ON p.id = t.payeeId"
        " JOIN entry e ON e.transactionId = t.id JOIN category c ON c.id = e.categoryId WHERE"
        " p.name = 'Mercadona' AND c.kind = 'expense' AND t.deletedAt IS NULL");
    ASSERT_GT(visits, 0);
    const char* const asked[] = {
        spanish ? "media por compra en Mercadona" : "average per purchase at Mercadona",
        spanish ? "ticket medio en Mercadona" : "average ticket at Mercadona"};
    for (const char* question : asked)
      EXPECT_EQ(words.figure(answerOf(question)),
                words.moneyText(euros(spent).multiplied(1, visits)))
          << question;
  }
}

// Asked what may still be spent, the answer is what is left of the budget,
// never what was spent (nor May's spending).
TEST_F(AnswerWords, WhatMayBeSpentIsWhatIsLeft) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const auto left = words.content(
        answerOf(spanish ? "cuánto me queda del presupuesto" : "how much is left of my budget"));
    ASSERT_TRUE(left && left->headline);
    const char* const asked[] = {
        spanish ? "cuánto puedo gastar" : "how much may I spend",
        spanish ? "cuánto me queda por gastar" : "how much can I spend this month",
        spanish ? "¿cuánto me puedo gastar?" : "how much is left to spend",
    };
    for (const char* question : asked) {
      const AssistantAnswer answer = answerOf(question);
      EXPECT_EQ(answer.plan.function, AssistantFunction::budget) << question;
      const auto card = words.content(answer);
      ASSERT_TRUE(card) << question;
      EXPECT_EQ(card->headline, left->headline) << question;
    }
  }
}

// A word that names nothing the ledger holds, asked with nothing else, is
// said to name nothing; the question is not answered without it.
TEST_F(AnswerWords, AWordNamingNothingIsRefused) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const char* const asked[] = {spanish ? "cuánto gasté en zapatos este año" : "shoes last month",
                                 spanish ? "zapatos este mes" : "how much did I spend on shoes"};
    for (const char* question : asked) {
      AssistantModel model;
      testing::waitFor(model.send(question, space_->store));
      const auto* declined = std::get_if<AssistantModel::Declined>(&model.exchanges().at(0).state);
      ASSERT_TRUE(declined) << question;
      const std::string word = spanish ? "zapatos" : "shoes";
      EXPECT_EQ(words.decline(declined->outcome),
                spanish ? "No encuentro ninguna categoría llamada “" + word +
                              "”. Revisa cómo está escrita o prueba con otra."
                        : "I cannot find a category called “" + word +
                              "”. Check the spelling or try another.")
          << question;
    }
  }
}

// The accounts of one's own, not the people one shares with; the cheapest
// shop by its products; a rate the ledger lacks shows nothing.
TEST_F(AnswerWords, HoldingsShopsAndRates) {
  open(false);
  const auto accounts = words.content(answerOf("how much money do I have"));
  ASSERT_TRUE(accounts);
  EXPECT_EQ(static_cast<std::int64_t>(accounts->rows.size()),
            count("SELECT COUNT(*) FROM account WHERE deletedAt IS NULL AND isArchived = 0 AND"
                  " type <> 'person'"));
  const auto rate = words.content(answerOf("what exchange rate do I keep for the pound"));
  ASSERT_TRUE(rate);
  EXPECT_FALSE(rate->headline);
  EXPECT_FALSE(rate->basis);

  open(true);
  const AssistantAnswer ranked = answerOf("¿qué tienda es la más barata para mis compras?");
  const auto shops = words.content(ranked);
  const auto* ranking = ranked.facts.get<AssistantShopRanking>();
  ASSERT_TRUE(shops && ranking && !ranking->rows.empty());
  EXPECT_EQ(shops->headline, ranking->rows.front().name);
  EXPECT_EQ(shops->rows.size(), ranking->rows.size());
}

}  // namespace
}  // namespace assistant_answer_words_test
}  // namespace coffer
