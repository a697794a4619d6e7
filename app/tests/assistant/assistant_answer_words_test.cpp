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

// Stands in for the current day in the seed, the store and the phrasing, so the literal dates in
// the tests follow from it. "This month" starts on 2026-09-01, "last month" is August, and the six
// whole months before it run from March to August. Moving this date means working out those
// literals again.
constexpr CalendarDate kToday{2026, 9, 29};

// A test calls open first, since the other helpers read through space_. It then asks through
// answerOf, works out the expected figure from the rows with count or summed, and compares both as
// text made by words, so that formatting and rounding are the same on each side.
class AnswerWords : public testing::PhrasingTest {
 protected:
  // The example ledger of the language, spoken in it.
  void open(bool spanish) {
    // The flag picks the spoken language and the seeded ledger together, because names differ
    // between the two: the card is "Tarjeta Visa" in one and "Visa Credit" in the other. SQL that
    // names a category or an account has to switch with it.
    speak(spanish ? AppLanguage::spanish : AppLanguage::english);
    // Replaces the space of an earlier open, so a test that loops over both languages starts each
    // pass on a newly seeded ledger. Pointers into the old space must not be kept across the call.
    space_ = std::make_unique<testing::StoreSpace>(kToday);
    AppEnvironment::seedExample(space_->space.database, spanish, CurrencyCode::eur(), kToday);
  }

  // Asks in a model of its own, so the question is the first exchange and nothing asked before it
  // can colour the answer. The answer is returned by value because the model ends with the call.
  AssistantAnswer answerOf(const std::string& question) {
    AssistantModel model;
    testing::waitFor(model.send(question, space_->store));
    const auto* answered = std::get_if<AssistantModel::Answered>(&model.exchanges().at(0).state);
    // A gtest ASSERT can be used only in a function returning void, so a question that was
    // declined is reported by throwing, with its text in the message. Tests that expect a refusal
    // read the exchange themselves instead.
    if (!answered) throw std::logic_error("not answered: " + question);
    return answered->answer;
  }

  // Runs a query that gives one whole number. Besides counts of rows it also brings back sums,
  // minimums and balances in cents.
  std::int64_t count(const std::string& sql) { return space_->space.count(sql); }
  // The start of the ledger, used as the lower bound when a question covers the whole history.
  // Callers that need a calendar date parse just the first ten characters of this text.
  std::string firstDay() { return space_->space.text("SELECT MIN(date) FROM ledgerTransaction"); }

  // The expense (or income) entries of the dates, with a condition.
  std::int64_t summed(const std::string& kind, const std::string& from, const std::string& to,
                      const std::string& condition = "1") {
    // The inner join to category drops entries that have none, which are the accounts' own sides.
    // The left join keeps spending without a payee. Both dates are inclusive and compared as text,
    // COALESCE turns an empty period into 0, and the condition may use the aliases e, t, c and p.
    // Expenses sum positive and income negative, so callers negate income.
    return count(
        "SELECT COALESCE(SUM(e.amountMinor), 0) FROM entry e JOIN ledgerTransaction t ON t.id ="
        " e.transactionId JOIN category c ON c.id = e.categoryId LEFT JOIN payee p ON p.id ="
        " t.payeeId WHERE c.kind = '" +
        kind + "' AND t.deletedAt IS NULL AND t.date >= '" + from + "' AND t.date <= '" + to +
        "' AND " + condition);
  }

  // The amounts in the rows are in cents of the currency the ledger was seeded with, so this must
  // name the same currency as open does.
  Money euros(std::int64_t cents) const { return Money(cents, CurrencyCode::eur()); }

  // What the account holds: its opening balance and its own side of each
  // transaction.
  std::int64_t balanceOf(const std::string& account) {
    // Entries with a category are the other side of a transaction and would distort the balance,
    // hence the IS NULL. An opening balance of 100000 with own entries of -4000 and 2500 gives
    // 98500. An account without entries keeps its opening balance through COALESCE.
    return count(
        "SELECT a.openingBalanceMinor + COALESCE((SELECT SUM(e.amountMinor) FROM entry e JOIN"
        " ledgerTransaction t ON t.id = e.transactionId WHERE e.accountId = a.id AND e.categoryId"
        " IS NULL AND t.deletedAt IS NULL), 0) FROM account a WHERE a.deletedAt IS NULL AND"
        " a.name = '" +
        account + "'");
  }

  // Built once per test, before open has set a language, yet used for both languages in the loops.
  // The expectations therefore rest on its texts following the language in force when they are
  // asked for.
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
    // Income is stored negative, so the sum is turned round: rows adding up to -250000 give
    // 250000, shown as 2,500 euros.
    const std::int64_t earned = -summed("income", "2026-08-01", "2026-08-31");
    // With no income in August both signs would read the same and the comparison would prove
    // nothing.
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
  // Products with a line at each of the two shops. COUNT(DISTINCT p.name) = 2 leaves out a product
  // bought many times at one of them alone.
  const std::int64_t both = count(
      "SELECT COUNT(*) FROM (SELECT l.productId FROM receiptLineItem l JOIN ledgerTransaction t ON"
      " t.id = l.transactionId JOIN payee p ON p.id = t.payeeId WHERE t.deletedAt IS NULL AND"
      " l.productId IS NOT NULL AND p.name IN ('Lidl', 'Carrefour') GROUP BY l.productId HAVING"
      " COUNT(DISTINCT p.name) = 2)");
  // The card must list fewer rows than there are, or a headline that merely counted the listed
  // rows would pass as well.
  ASSERT_GT(both, static_cast<std::int64_t>(basket->rows.size()));
  // The question names Lidl first, so "first" is Lidl and "second" is Carrefour. With 4 products
  // cheaper at Lidl and 7 at Carrefour out of 12 shared, the headline reads "7 de 12 más baratos
  // en Carrefour". On a tie the expectation names Lidl.
  const bool atCarrefour = facts->cheaperAtFirst < facts->cheaperAtSecond;
  const std::int64_t cheaper = atCarrefour ? facts->cheaperAtSecond : facts->cheaperAtFirst;
  EXPECT_EQ(basket->headline, std::to_string(cheaper) + " de " + std::to_string(both) +
                                  " más baratos en " + (atCarrefour ? "Carrefour" : "Lidl"));
  // The listed rows and the number said to be left over make up the whole, so no product is lost
  // between them.
  EXPECT_EQ(static_cast<std::int64_t>(basket->rows.size()) + basket->more, both);

  open(false);
  const AssistantAnswer placesAnswer = answerOf("what new places did I try this year");
  const auto places = words.content(placesAnswer);
  ASSERT_TRUE(places);
  // A place is new when its first expense falls in 2026. Taking MIN(t.date) per payee over the
  // whole ledger excludes a shop visited this year that already had spending in 2025.
  const std::int64_t found = count(
      "SELECT COUNT(*) FROM (SELECT t.payeeId FROM ledgerTransaction t JOIN entry e ON"
      " e.transactionId = t.id JOIN category c ON c.id = e.categoryId WHERE t.deletedAt IS NULL"
      " AND t.payeeId IS NOT NULL AND c.kind = 'expense' GROUP BY t.payeeId HAVING MIN(t.date) >="
      " '2026-01-01')");
  // As with the basket, the list has to be cut short for the headline to show that it counts
  // beyond it.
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
  // The period's number of months is dereferenced further down, so it must be present here.
  ASSERT_TRUE(card && facts && facts->months);
  ASSERT_FALSE(facts->rows.empty());
  const AssistantQuantity& eggs = facts->rows.front();
  // No unit is what marks the quantity as pieces; a weight in its place would lead to the kilogram
  // text ruled out below.
  EXPECT_FALSE(eggs.unit);
  // Quantities are kept in thousandths, so 12 eggs are 12000. The dates are the six whole months
  // before September, and the month under way is left out so that it does not pull the average
  // down.
  const std::int64_t bought = count(
      "SELECT SUM(l.quantityMilli) FROM receiptLineItem l JOIN ledgerTransaction t ON t.id ="
      " l.transactionId JOIN product p ON p.id = l.productId WHERE p.name = 'Huevos' AND"
      " t.deletedAt IS NULL AND t.date >= '2026-03-01' AND t.date <= '2026-08-31'");
  EXPECT_EQ(eggs.quantityMilli, bought);
  ASSERT_FALSE(card->rows.empty());
  // The total is divided before it is put into words: 39000 thousandths over 6 months is 6500,
  // which reads as six and a half pieces.
  EXPECT_EQ(card->rows.front().value, averagedPiecesText(bought / *facts->months));
  EXPECT_EQ(card->rows.front().value.find("kg"), std::string::npos);
  EXPECT_EQ(card->rows.front().value.front(), 'x');
  // The helper is also called with fixed locales, apart from the ledger: the decimal mark follows
  // the locale, one decimal is kept, and a whole number shows none. 6250 is the tie case, where
  // 6.25 becomes 6.2 as rounding half to even gives.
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
    // Looks for the part anywhere in the list, so other parts, such as the period, may stand
    // beside it in any order.
    EXPECT_NE(std::find(parts.begin(), parts.end(), spanish ? "Fines de semana" : "Weekends"),
              parts.end());
    // In SQLite '%w' gives 0 for Sunday and 6 for Saturday. The question names no period, and the
    // sum expected for it is that of the current month up to its last day.
    EXPECT_EQ(words.figure(weekends),
              words.moneyText(euros(summed("expense", "2026-09-01", "2026-09-30",
                                           "strftime('%w', t.date) IN ('0', '6')"))));

    const AssistantAnswer visit = answerOf(spanish ? "gasto medio por visita en Mercadona"
                                                   : "average spend per visit at Mercadona");
    // Unlike the weekend question, an average per visit with no period is checked over the whole
    // history, from the first day of the ledger to today.
    const std::string first = firstDay();
    const std::int64_t spent = summed("expense", first, kToday.isoString(), "p.name = 'Mercadona'");
    // A purchase split over several categories has several entries and appears several times in
    // the join. DISTINCT counts it as one visit; without it the average would come out too low.
    const std::int64_t visits = count(
        "SELECT COUNT(DISTINCT t.id) FROM ledgerTransaction t JOIN payee p ON p.id = t.payeeId"
        " JOIN entry e ON e.transactionId = t.id JOIN category c ON c.id = e.categoryId WHERE"
        " p.name = 'Mercadona' AND c.kind = 'expense' AND t.deletedAt IS NULL");
    // Dividing through Money's own multiplied, as 1 over the visits, leaves the rounding to that
    // class: 10000 cents over 3 visits is a third of 100 euros.
    EXPECT_EQ(words.figure(visit), words.moneyText(euros(spent).multiplied(1, visits)));
    const std::vector<std::string> visitParts = words.understoodParts(visit);
    EXPECT_NE(std::find(visitParts.begin(), visitParts.end(),
                        spanish ? "Media por visita" : "Average per visit"),
              visitParts.end());
  }

  open(false);
  const AssistantAnswer yearly = answerOf("what does Netflix cost me per year");
  // Set when the yearly figure was scaled up from a shorter history; it holds the number of months
  // used.
  ASSERT_TRUE(yearly.yearFromMonths);
  // The number of charges can stand for the number of months because the payee is charged once a
  // month in the seeded ledger. A second charge within a month would break that equality.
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
  // The gas bill is answered through the Utilities category, and the basis names that category,
  // not the words of the question. The count and the median here come from the answer's facts;
  // PaymentsOfOneAmountAreNotUnderIt compares this question with the rows.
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
    // "Last 3 months" takes in the month under way: July, August and September up to today, hence
    // 1 July. Six months reach back to 1 April in the same way. Thirty days include today: 31
    // August plus the 29 days of September.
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
      // The end is today and not the end of the month, as the period is counted back from the
      // current day.
      EXPECT_EQ(words.figure(answer),
                words.moneyText(euros(summed("expense", r.from, kToday.isoString()))))
          << r.question;
      const std::vector<std::string> parts = words.understoodParts(answer);
      // The period must be worded as a rolling one, even though its start can coincide with the
      // first of a month.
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
    // Subtracting month numbers works because both ends lie in 2026, which the std::max above
    // ensures for the start. From March it gives 8 - 3 + 1 = 6; for a ledger beginning in May it
    // gives 4.
    const std::int64_t months = YearMonth{2026, 8}.month - first.month + 1;
    // September is excluded on both sides of the division: its spending is not in the sum and it
    // is not among the months counted.
    const Money spent = euros(summed("expense", first.firstDay().isoString(), "2026-08-31"));
    const std::string each = words.moneyText(spent.multiplied(1, months));
    for (const char* question :
         {spanish ? "cuánto gasto de media al mes" : "what's the average amount I spend per month",
          spanish ? "gasto medio mensual" : "how much do I spend a month on average"}) {
      // Each wording asks for the same mean, so both are held to one headline.
      const auto card = words.content(answerOf(question));
      ASSERT_TRUE(card && card->headline && card->basis) << question;
      EXPECT_EQ(*card->headline, each + (spanish ? " al mes" : " a month")) << question;
      // The basis must also name the total that was divided, so the reader can follow the average
      // back to it.
      EXPECT_NE(card->basis->find(words.moneyText(spent)), std::string::npos) << question;
    }
    // A typical amount over several months is the median of all their amounts.
    const AssistantAnswer typical = answerOf(spanish ? "cuál es mi gasto típico por mes"
                                                     : "what is my typical spending by month");
    // With one month alone, the median of the months and the median of all the amounts could not
    // be told apart.
    ASSERT_GT(typical.rows.size(), 1u);
    // The bounds of the check are taken from the answer's own reading of the question, so they
    // must both be there before they are dereferenced in the query.
    ASSERT_TRUE(typical.plan.interpretation.earliest && typical.plan.interpretation.latest);
    // Each spending's amount in the months asked, from the ledger's rows.
    std::istringstream listed(space_->space.text(
        "SELECT group_concat(s) FROM (SELECT SUM(e.amountMinor) AS s FROM entry e JOIN"
        " ledgerTransaction t ON t.id = e.transactionId JOIN category c ON c.id = e.categoryId"
        " WHERE c.kind = 'expense' AND t.deletedAt IS NULL AND t.date >= '" +
        typical.plan.interpretation.earliest->isoString() + "' AND t.date <= '" +
        typical.plan.interpretation.latest->isoString() + "' GROUP BY t.id)"));
    std::vector<std::int64_t> amounts;
    // group_concat joins the sums with commas and promises no order, so the text is split here and
    // sorted afterwards. Grouping by transaction has already merged a split purchase into one
    // amount.
    for (std::string item; std::getline(listed, item, ',');) amounts.push_back(std::stoll(item));
    // The answer must rest on as many amounts as the ledger holds for those dates; a differing
    // number would make the medians incomparable.
    ASSERT_EQ(static_cast<std::int64_t>(amounts.size()), typical.whole.n);
    // The median is read from the middle of the list, so the amounts have to be in order first.
    // For 500, 1200 and 9000 it is 1200, while their mean would be 3566.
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
    // Counts transactions and not entries, so that a receipt split by category remains one
    // purchase.
    const std::int64_t visits = count(
        "SELECT COUNT(DISTINCT t.id) FROM ledgerTransaction t JOIN payee p ON p.id = t.payeeId"
        " JOIN entry e ON e.transactionId = t.id JOIN category c ON c.id = e.categoryId WHERE"
        " p.name = 'Mercadona' AND c.kind = 'expense' AND t.deletedAt IS NULL");
    // The number of visits is the divisor below, so zero has to stop the test here.
    ASSERT_GT(visits, 0);
    // A "ticket" is the total of one purchase, and both wordings name no period, so the whole
    // history at the shop is averaged.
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
    // The plain question about the budget sets the reference; the other wordings are compared with
    // its headline and not with a figure from SQL.
    const auto left = words.content(
        answerOf(spanish ? "cuánto me queda del presupuesto" : "how much is left of my budget"));
    // A missing headline would equal another missing headline, so the reference must have one
    // before it is compared with.
    ASSERT_TRUE(left && left->headline);
    const char* const asked[] = {
        spanish ? "cuánto puedo gastar" : "how much may I spend",
        spanish ? "cuánto me queda por gastar" : "how much can I spend this month",
        spanish ? "¿cuánto me puedo gastar?" : "how much is left to spend",
    };
    for (const char* question : asked) {
      const AssistantAnswer answer = answerOf(question);
      // Checking the chosen function as well rules out a spending answer whose amount happens to
      // match what is left.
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
    // Some of these carry a period and some do not. A period by itself is not enough to answer on:
    // dropping the unknown word would show all spending of those dates as if it were for shoes.
    const char* const asked[] = {spanish ? "cuánto gasté en zapatos este año" : "shoes last month",
                                 spanish ? "zapatos este mes" : "how much did I spend on shoes"};
    for (const char* question : asked) {
      // answerOf throws when the question was not answered, so the model is driven here directly
      // to reach its declined state.
      AssistantModel model;
      testing::waitFor(model.send(question, space_->store));
      const auto* declined = std::get_if<AssistantModel::Declined>(&model.exchanges().at(0).state);
      ASSERT_TRUE(declined) << question;
      const std::string word = spanish ? "zapatos" : "shoes";
      // The whole sentence is compared, including the curly quotes around the word as it was
      // asked.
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
// shop by its products.
TEST_F(AnswerWords, HoldingsShopsAndRates) {
  open(false);
  const auto accounts = words.content(answerOf("how much money do I have"));
  ASSERT_TRUE(accounts);
  // The rows must match the open accounts of one's own: deleted and archived ones are out, and so
  // are those of type 'person', which stand for the people expenses are shared with.
  EXPECT_EQ(static_cast<std::int64_t>(accounts->rows.size()),
            count("SELECT COUNT(*) FROM account WHERE deletedAt IS NULL AND isArchived = 0 AND"
                  " type <> 'person'"));

  // Changes to the Spanish ledger; from here on the queries and answers no longer see the English
  // one.
  open(true);
  const AssistantAnswer ranked = answerOf("¿qué tienda es la más barata para mis compras?");
  const auto shops = words.content(ranked);
  const auto* ranking = ranked.facts.get<AssistantShopRanking>();
  ASSERT_TRUE(shops && ranking && !ranking->rows.empty());
  // The ranking has the cheapest shop first, so its front row is the headline, and every ranked
  // shop is listed.
  EXPECT_EQ(shops->headline, ranking->rows.front().name);
  EXPECT_EQ(shops->rows.size(), ranking->rows.size());
}

// A stored rate asked of a currency with none says there is none.
TEST_F(AnswerWords, ARateNotStoredIsSaidToBeMissing) {
  // Each case carries its language, since the sentence expected and the ledger opened both depend
  // on it.
  struct Asked {
    bool spanish;
    const char* question;
    const char* code;
    const char* said;
  };
  const Asked asked[] = {
      {false, "what exchange rate do I have stored for dollars", "USD",
       "No exchange rate is stored for USD"},
      {false, "what exchange rate do I keep for the pound", "GBP",
       "No exchange rate is stored for GBP"},
      {true, "qué tipo de cambio tengo guardado para la libra", "GBP",
       "No hay ningún tipo de cambio guardado para GBP"},
  };
  for (const Asked& a : asked) {
    open(a.spanish);
    // The currency may be on either side of a stored pair, so both columns are searched. If the
    // example ledger gained such a rate, the test would stop at this precondition and not at the
    // wording.
    ASSERT_EQ(count("SELECT COUNT(*) FROM exchangeRate WHERE base = '" + std::string(a.code) +
                    "' OR quote = '" + a.code + "'"),
              0)
        << a.question;
    const auto card = words.content(answerOf(a.question));
    ASSERT_TRUE(card) << a.question;
    EXPECT_EQ(card->headline, a.said) << a.question;
  }
}

// Six payments of one amount are said to be that amount, never "under" it.
TEST_F(AnswerWords, PaymentsOfOneAmountAreNotUnderIt) {
  open(false);
  const AssistantAnswer answer = answerOf("is 92 euros normal for my gas bill");
  const auto card = words.content(answer);
  ASSERT_TRUE(card);
  // The shared tail of three queries, so the count, the lowest and the highest amount are taken
  // over exactly the same rows. 730 days back from 2026-09-29 is 2024-09-29, a window of two
  // years.
  const std::string utilities =
      " FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id JOIN category c ON c.id ="
      " e.categoryId WHERE c.name = 'Utilities' AND t.deletedAt IS NULL AND t.date >= '" +
      kToday.addingDays(-730).isoString() + "'";
  const std::int64_t payments = count("SELECT COUNT(*)" + utilities);
  const std::int64_t lowest = count("SELECT MIN(e.amountMinor)" + utilities);
  // More than one payment is needed for a sentence that begins with "All" and speaks of payments.
  ASSERT_GT(payments, 1);
  // The lowest equals the highest exactly when all the amounts are the same, which is the case
  // this test is about.
  ASSERT_EQ(lowest, count("SELECT MAX(e.amountMinor)" + utilities));
  // Comparing the full list fixes the order of the two notes and excludes a third one, such as a
  // share of payments lying under the amount.
  EXPECT_EQ(card->notes,
            (std::vector<std::string>{"€92.00 is above what is usual there.",
                                      "All " + std::to_string(payments) + " payments there were " +
                                          words.moneyText(euros(lowest)) + "."}));
}

// A savings rate names what was saved of what came in.
TEST_F(AnswerWords, SavingsRateNamesWhatWasSaved) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const char* question =
        spanish ? "cuál es mi tasa de ahorro este año" : "what is my savings rate this year";
    const auto card = words.content(answerOf(question));
    ASSERT_TRUE(card && card->basis) << question;
    const std::string today = kToday.isoString();
    // Negated because income rows are negative; without it the subtraction below would add
    // spending to a negative income.
    const std::int64_t earned = -summed("income", "2026-01-01", today);
    // With 90000 cents earned and 60000 spent, 30000 were saved, and the basis reads "Saved
    // €300.00 of €900.00 that came in".
    const std::int64_t saved = earned - summed("expense", "2026-01-01", today);
    // The sentence speaks of money saved, which needs more to have come in than went out.
    ASSERT_GT(saved, 0) << question;
    const std::string kept = words.moneyText(euros(saved));
    const std::string in = words.moneyText(euros(earned));
    EXPECT_EQ(*card->basis, spanish ? "Ahorrado " + kept + " de " + in + " que entraron"
                                    : "Saved " + kept + " of " + in + " that came in")
        << question;
  }
}

// The yearly cost of the subscriptions is twelve of each monthly charge
// still made, over the subscriptions charged.
TEST_F(AnswerWords, SubscriptionsAYearAreTheirMonthlyChargesTimesTwelve) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const char* question = spanish ? "cuánto me cuestan las suscripciones al año"
                                   : "how much do my subscriptions cost per year";
    const auto card = words.content(answerOf(question));
    ASSERT_TRUE(card && card->headline) << question;
    // The last charge of each payee of the category charged in the last two
    // months, each charged monthly.
    const std::string charged =
        " FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId JOIN category c ON c.id"
        " = e.categoryId WHERE c.name = '" +
        std::string(spanish ? "Suscripciones" : "Subscriptions") +
        "' AND t.deletedAt IS NULL AND t.date = (SELECT MAX(t2.date) FROM ledgerTransaction t2"
        " WHERE t2.payeeId = t.payeeId AND t2.deletedAt IS NULL) AND t.date >= '" +
        kToday.addingDays(-62).isoString() + "'";
    // The window of 62 days reaches back to 29 July, the length of two long months. A subscription
    // whose last charge is older counts as stopped and falls out of both the count and the sum.
    const std::int64_t found = count("SELECT COUNT(DISTINCT t.payeeId)" + charged);
    // At least two are needed for the plural wording, and to show that the charges of different
    // payees are added up.
    ASSERT_GE(found, 2) << question;
    // Each payee adds its latest charge alone, so an older price has no effect. Charges of 1299
    // and 999 cents make 2298 a month and 27576 a year.
    EXPECT_EQ(*card->headline,
              words.moneyText(euros(12 * count("SELECT SUM(e.amountMinor)" + charged))))
        << question;
    EXPECT_EQ(card->basis, spanish ? "Al año, en " + std::to_string(found) +
                                         " suscripciones encontradas en tu historial"
                                   : "A year, over " + std::to_string(found) +
                                         " subscriptions found in your history")
        << question;
    // One row for each subscription, however many times it was charged in the window.
    EXPECT_EQ(static_cast<std::int64_t>(card->rows.size()), found) << question;
  }
}

// The net worth's rows and what it says of the people shared with, who
// are not listed, add up to it.
TEST_F(AnswerWords, NetWorthSaysWhatItLeavesOffTheList) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const char* question = spanish ? "cuál es mi patrimonio neto" : "what is my net worth";
    const AssistantAnswer answer = answerOf(question);
    const auto card = words.content(answer);
    const auto* facts = answer.facts.get<AssistantBalances>();
    // The net worth is optional in the facts and is dereferenced below, so its presence is part of
    // the condition.
    ASSERT_TRUE(card && facts && facts->netWorth) << question;
    EXPECT_EQ(card->headline, words.moneyText(*facts->netWorth)) << question;
    EXPECT_EQ(static_cast<std::int64_t>(card->rows.size()),
              count("SELECT COUNT(*) FROM account WHERE deletedAt IS NULL AND isArchived = 0 AND"
                    " type <> 'person'"))
        << question;
    // The same reckoning as balanceOf, opening balance plus the account's own entries, but summed
    // over all open accounts of type 'person' at once.
    const std::int64_t withPeople = count(
        "SELECT (SELECT COALESCE(SUM(openingBalanceMinor), 0) FROM account WHERE deletedAt IS"
        " NULL AND isArchived = 0 AND type = 'person') + (SELECT COALESCE(SUM(e.amountMinor), 0)"
        " FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId JOIN account a ON a.id"
        " = e.accountId WHERE e.categoryId IS NULL AND t.deletedAt IS NULL AND a.deletedAt IS NULL"
        " AND a.isArchived = 0 AND a.type = 'person')");
    // At zero the listed accounts would add up to the net worth by themselves, and the note about
    // people would have nothing to explain.
    ASSERT_NE(withPeople, 0) << question;
    // Starts from what is held with people and adds each listed account: -3000 with people, 150000
    // and 50000 in accounts make 197000.
    std::vector<Money> listed{euros(withPeople)};
    for (const AssistantAccountFact& account : facts->accounts) listed.push_back(account.current);
    // The extra element is the amount with people. The equality shows that the facts hold as many
    // accounts as the card shows rows.
    ASSERT_EQ(listed.size(), card->rows.size() + 1) << question;
    EXPECT_EQ(Money::sum(listed, CurrencyCode::eur()), *facts->netWorth) << question;
    const std::string amount = words.moneyText(euros(withPeople));
    EXPECT_EQ(
        card->notes,
        std::vector<std::string>{
            spanish ? "Incluye " + amount +
                          " con las personas con las que compartes gastos, que no salen aquí."
                    : "It counts " + amount + " with the people you share with, not listed here."})
        << question;
  }
}

// "What did I spend more on than in January" lists the categories spent on
// more this month than in January, each against January.
TEST_F(AnswerWords, MoreOnThanInAMonthListsTheCategoriesAboveIt) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const char* question =
        spanish ? "en qué he gastado más que en enero" : "what did I spend more on than in January";
    const AssistantAnswer answer = answerOf(question);
    const auto card = words.content(answer);
    ASSERT_TRUE(card) << question;
    EXPECT_EQ(answer.plan.function, AssistantFunction::whatChanged) << question;
    // January without a year is taken as the one just past, January 2026.
    EXPECT_EQ(card->basis, std::string(spanish ? "Frente a " : "Against ") +
                               words.rangeText(CalendarDate{2026, 1, 1}, CalendarDate{2026, 1, 31}))
        << question;
    // Each expense category's spending this month and in January.
    const std::string perCategory =
        "SELECT c.name, SUM(CASE WHEN t.date >= '2026-09-01' THEN e.amountMinor ELSE 0 END) AS"
        " now, SUM(CASE WHEN t.date <= '2026-01-31' THEN e.amountMinor ELSE 0 END) AS before"
        " FROM entry e JOIN ledgerTransaction t ON t.id = e.transactionId JOIN category c ON"
        " c.id = e.categoryId WHERE c.kind = 'expense' AND t.deletedAt IS NULL AND ((t.date >="
        " '2026-09-01' AND t.date <= '" +
        kToday.isoString() +
        "') OR (t.date >= '2026-01-01' AND t.date <= '2026-01-31')) GROUP BY c.id";
    // The query keeps just the two windows, so one date bound in each CASE is enough to tell them
    // apart. A category with no spending in January has 0 there and counts as above as soon as it
    // has any this month.
    const std::int64_t above =
        count("SELECT COUNT(*) FROM (" + perCategory + ") WHERE now > before");
    ASSERT_GT(above, 1) << question;
    // The list may be cut short, so the rows left out are added back before comparing with the
    // ledger.
    EXPECT_EQ(static_cast<std::int64_t>(card->rows.size()) + card->more, above) << question;
    for (const AssistantCardContent::Row& row : card->rows) {
      // The label is the category's name as stored, so it can be put in quotes and used to find
      // that category's two sums again.
      const std::string name = "'" + row.label + "'";
      const std::int64_t now = count("SELECT now FROM (" + perCategory + ") WHERE name = " + name);
      const std::int64_t before =
          count("SELECT before FROM (" + perCategory + ") WHERE name = " + name);
      // A category that was merely different, or lower than in January, must not be listed.
      EXPECT_GT(now, before) << row.label;
      // This month comes first and January second: 12000 and 8000 cents read "€120.00 against
      // €80.00".
      EXPECT_EQ(row.detail, words.moneyText(euros(now)) + (spanish ? " frente a " : " against ") +
                                words.moneyText(euros(before)))
          << row.label;
    }
  }
}

// A name the ledger lacks is refused in every form of question, and the
// one of two not found is the one named; a slip of the keys is still
// offered its near name, and a name that is no slip of anything is offered
// none.
TEST_F(AnswerWords, NamesTheLedgerLacksAreRefusedInEveryForm) {
  // The term is the name expected to be refused, spelled as in the question. A null offered name
  // means that no near name may be suggested.
  struct Asked {
    bool spanish;
    const char* question;
    const char* term;
    const char* offered = nullptr;
  };
  // Where two shops are named, the known one is passed over and the missing one is the term. The
  // term keeps the letter case typed, "Aldi" or "aldi", and may run over several words, as in
  // "corte de pelo".
  const Asked asked[] = {
      {false, "how much do I spend on average per trip to aldi", "aldi"},
      {false, "how much did I spend at lidl and aldi this year", "aldi"},
      {false, "is 30 euros normal for a haircut", "haircut"},
      {false, "how much have I spent at aldi since I started", "aldi"},
      {false, "compare lidl and aldi", "aldi"},
      {false, "is Aldi cheaper than Lidl", "Aldi"},
      {false, "what's the typical amount at aldi", "aldi"},
      {true, "ticket medio en alcampo", "alcampo"},
      {true, "cuánto gasto de media en alcampo", "alcampo"},
      {true, "media por compra en bar nou", "bar nou"},
      {true, "es normal pagar 20 € por un corte de pelo", "corte de pelo"},
      {true, "cuánto gasté en lidl y alcampo este año", "alcampo"},
      {true, "gastos en lild", "lild", "Lidl"},
      {true, "cuánto gasté en mercadna", "mercadna", "Mercadona"},
      {true, "cuánto gasté en zapatos", "zapatos"},
      {true, "cuánto gasté en el dentista", "dentista"},
      {true, "gastos en Cafe Cometa", "Cafe Cometa"},
  };
  for (const bool spanish : {false, true}) {
    open(spanish);
    for (const Asked& a : asked) {
      // The outer loop goes by language so that each ledger is seeded once, not again for every
      // case; cases of the other language are passed over here.
      if (a.spanish != spanish) continue;
      AssistantModel model;
      testing::waitFor(model.send(a.question, space_->store));
      // This reference points into the model, which lives until the end of the loop body, so it
      // holds for all the checks below.
      const AssistantModel::Exchange& exchange = model.exchanges().at(0);
      const auto* declined = std::get_if<AssistantModel::Declined>(&exchange.state);
      ASSERT_TRUE(declined) << a.question;
      // Being declined is not enough: the outcome must be the one for an unknown name, as that is
      // what carries the term.
      const auto* unknown = declined->outcome.get<AssistantOutcome::UnknownName>();
      ASSERT_TRUE(unknown) << a.question;
      EXPECT_EQ(unknown->term, a.term) << a.question;
      // The term must also reach the reader, in its curly quotes, not just be present in the
      // outcome.
      EXPECT_NE(words.decline(declined->outcome).find(std::string("“") + a.term + "”"),
                std::string::npos)
          << a.question;
      // Gathers the suggestions that offer a name and passes over other kinds, which may be there
      // without failing the test.
      std::vector<std::string> offered;
      for (const AssistantSuggestion& suggestion : exchange.suggestions)
        if (const auto* name = std::get_if<AssistantSuggestion::Name>(&suggestion.kind))
          offered.push_back(name->candidate.name);
      // The whole list is compared, so a slip such as "lild" must bring exactly Lidl, and a word
      // like "zapatos" must bring no name at all.
      EXPECT_EQ(offered,
                a.offered ? std::vector<std::string>{a.offered} : std::vector<std::string>{})
          << a.question;
    }
  }
}

// The balance of an account the question calls by a word of its name, or
// by its kind, is that account's balance.
TEST_F(AnswerWords, ABalanceOnAnAccountIsItsBalance) {
  struct Asked {
    bool spanish;
    const char* question;
    const char* account;
  };
  // The account is called by part of its name ("visa"), by its kind ("credit card") or by its full
  // name ("checking"), and each must lead to a single account.
  const Asked asked[] = {
      {false, "what's the balance on my visa", "Visa Credit"},
      {false, "balance on my credit card", "Visa Credit"},
      {false, "what's the balance on my checking", "Checking"},
      {true, "cuál es el saldo de mi visa", "Tarjeta Visa"},
  };
  for (const bool spanish : {false, true}) {
    open(spanish);
    for (const Asked& a : asked) {
      if (a.spanish != spanish) continue;
      const AssistantAnswer answer = answerOf(a.question);
      const auto card = words.content(answer);
      ASSERT_TRUE(card) << a.question;
      EXPECT_EQ(answer.plan.figure, "current") << a.question;
      // One row shows that the question was narrowed to that account and not answered with the
      // list of all of them.
      ASSERT_EQ(card->rows.size(), 1u) << a.question;
      EXPECT_EQ(card->rows.front().label, a.account) << a.question;
      // The balance keeps its sign here, so a card that owes is shown negative; questions about
      // debt turn the sign round, as CardDebtIsWhatTheCardsOwe does.
      EXPECT_EQ(card->headline, words.moneyText(euros(balanceOf(a.account)))) << a.question;
    }
  }
}

// Card debt is what the cards owe, terms or none; what loans owe beside
// them is said apart.
TEST_F(AnswerWords, CardDebtIsWhatTheCardsOwe) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const std::string card = spanish ? "Tarjeta Visa" : "Visa Credit";
    const std::string loan = spanish ? "Préstamo del coche" : "Car loan";
    // What is owed is a negative balance. Both have to be below zero, or there would be no card
    // debt to show and no loan to mention apart.
    ASSERT_LT(balanceOf(card), 0);
    ASSERT_LT(balanceOf(loan), 0);
    // Debt is worded as a positive amount, so a balance of -45000 cents is shown as 450 euros
    // owed.
    const std::string owed = words.moneyText(euros(-balanceOf(card)));
    const std::string onLoans = words.moneyText(euros(-balanceOf(loan)));
    const auto total =
        words.content(answerOf(spanish ? "cuánto debo en total" : "what do I owe in total"));
    ASSERT_TRUE(total);
    // Even when asked "in total", the headline holds the card alone. The loan is not added to it
    // but named in the note below.
    EXPECT_EQ(total->headline, owed);
    EXPECT_EQ(
        total->notes,
        std::vector<std::string>{
            spanish ? "Además de tus tarjetas, debes " + onLoans + " en préstamos y otras deudas."
                    : "Besides your cards, you owe " + onLoans + " on loans and other debts."});
    // Asked of one card by name, the answer gives the same amount, now with that card as its
    // single row.
    const auto one = words.content(
        answerOf(spanish ? "cuánto debo en mi tarjeta visa" : "how much do I owe on my visa card"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->headline, owed);
    ASSERT_EQ(one->rows.size(), 1u);
    EXPECT_EQ(one->rows.front().label, card);
    EXPECT_EQ(one->rows.front().value, owed);
  }
}

// This summer against last summer sets the same months a year apart.
TEST_F(AnswerWords, ASeasonIsSetAgainstTheOneAYearBefore) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const char* question = spanish ? "este verano comparado con el verano pasado"
                                   : "this summer compared with last summer";
    const AssistantAnswer answer = answerOf(question);
    const AssistantInterpretation& meaning = answer.plan.interpretation;
    // Summer is read as the three whole months from June to August. It has ended by 29 September,
    // so its latest day is the end of August and not today.
    EXPECT_EQ(meaning.earliest, (CalendarDate{2026, 6, 1})) << question;
    EXPECT_EQ(meaning.latest, (CalendarDate{2026, 8, 31})) << question;
    EXPECT_EQ(meaning.previousEarliest, (CalendarDate{2025, 6, 1})) << question;
    EXPECT_EQ(meaning.previousLatest, (CalendarDate{2025, 8, 31})) << question;
    EXPECT_EQ(words.figure(answer),
              words.moneyText(euros(summed("expense", "2026-06-01", "2026-08-31"))))
        << question;
    // The sum of the earlier period is optional and is read through a pointer-like access below,
    // so its absence must stop the test first.
    ASSERT_TRUE(answer.previousWhole) << question;
    // The figure shown covers this summer, while last summer's sum is checked on the answer itself
    // as an amount of money.
    EXPECT_EQ(answer.previousWhole->value, euros(summed("expense", "2025-06-01", "2025-08-31")))
        << question;
  }
}

// Usually a month is the months' mean; each time at a shop is its visits'
// mean; the part of income saved is the savings rate; what is bought most
// often is counted.
TEST_F(AnswerWords, UsualMonthsEachTimeThePartSavedAndMostOften) {
  for (const bool spanish : {false, true}) {
    open(spanish);
    const YearMonth first = std::max(
        YearMonth{2026, 3}, YearMonth::of(*CalendarDate::fromISOString(firstDay().substr(0, 10))));
    // Counts the months from the start to August, both included, the divisor for the mean below.
    const std::int64_t months = YearMonth{2026, 8}.month - first.month + 1;
    const std::string groceries = spanish ? "Supermercado" : "Groceries";
    // The start is the first of a month even when the ledger begins later in it, which adds no
    // rows but keeps the months whole.
    const Money spent = euros(summed("expense", first.firstDay().isoString(), "2026-08-31",
                                     "c.name = '" + groceries + "'"));
    const char* usual = spanish ? "cuánto suelo gastar en supermercado al mes"
                                : "how much do I usually spend on groceries per month";
    const auto monthly = words.content(answerOf(usual));
    ASSERT_TRUE(monthly && monthly->headline) << usual;
    EXPECT_EQ(*monthly->headline,
              words.moneyText(spent.multiplied(1, months)) + (spanish ? " al mes" : " a month"))
        << usual;

    const char* each = spanish ? "cuánto gasto de media cada vez en Mercadona"
                               : "how much do I spend on average each time at Mercadona";
    // "Each time" asks for a mean per visit, so the sum runs over the whole history and not the
    // six months used above.
    const std::int64_t atMercadona =
        summed("expense", firstDay(), kToday.isoString(), "p.name = 'Mercadona'");
    const std::int64_t visits = count(
        "SELECT COUNT(DISTINCT t.id) FROM ledgerTransaction t JOIN payee p ON p.id = t.payeeId"
        " JOIN entry e ON e.transactionId = t.id JOIN category c ON c.id = e.categoryId WHERE"
        " p.name = 'Mercadona' AND c.kind = 'expense' AND t.deletedAt IS NULL");
    EXPECT_EQ(words.figure(answerOf(each)),
              words.moneyText(euros(atMercadona).multiplied(1, visits)))
        << each;

    const char* part =
        spanish ? "qué parte de mis ingresos ahorro" : "what part of my income do I save";
    const AssistantAnswer rate = answerOf(part);
    EXPECT_EQ(rate.plan.function, AssistantFunction::savings) << part;
    // Saving a part of income is a share, so the figure must be the rate and not the amount saved.
    EXPECT_EQ(rate.plan.figure, "rate") << part;
    const auto rateCard = words.content(rate);
    // With no period named, the income expected in the basis is that of the current month up to
    // today.
    const std::int64_t earned = -summed("income", "2026-09-01", kToday.isoString());
    ASSERT_TRUE(rateCard && rateCard->basis && earned > 0) << part;
    EXPECT_NE(rateCard->basis->find(words.moneyText(euros(earned))), std::string::npos) << part;
  }

  open(true);
  const AssistantAnswer often = answerOf("qué producto compro con más frecuencia");
  EXPECT_EQ(often.plan.figure, "count");
  ASSERT_FALSE(often.rows.empty());
  // Compares how often the top product was bought and not which it is, so two products tied for
  // first place cannot make the test waver. Lines without a product are left out.
  EXPECT_EQ(often.rows.front().count(),
            count("SELECT COUNT(*) FROM receiptLineItem l JOIN ledgerTransaction t ON t.id ="
                  " l.transactionId WHERE t.deletedAt IS NULL AND t.date >= '2026-09-01' AND"
                  " l.productId IS NOT NULL GROUP BY l.productId ORDER BY COUNT(*) DESC LIMIT 1"));
}

// The Spanish example budgets every month, so that no category carries an
// overspending it was never given a budget for; what may still be spent on
// a category is what is left of it.
TEST_F(AnswerWords, TheSpanishBudgetIsLeftAsPlanned) {
  open(true);
  const auto left = words.content(answerOf("cuánto me queda por gastar"));
  ASSERT_TRUE(left && left->basis);
  // Searches for the typographic minus sign, not the hyphen of the keyboard; a negative amount in
  // the basis would contain it.
  EXPECT_EQ(left->basis->find("−"), std::string::npos) << *left->basis;
  // A detail with "de −" would say that something is left of a negative budget, the mark of an
  // overspending carried over. Rows without a detail are read as empty text and pass.
  for (const AssistantCardContent::Row& row : left->rows)
    EXPECT_EQ(row.detail.value_or("").find("de −"), std::string::npos) << row.label;
  // What each month gave the cafés, less what every month spent there.
  const std::int64_t given = count(
      "SELECT SUM(b.assignedMinor) FROM budgetAssignment b JOIN category c ON c.id = b.categoryId"
      " WHERE c.name = 'Cafés' AND b.month <= '2026-09'");
  // Spending since the first day is set against assignments of all months up to September, because
  // what is not spent in one month carries over to the next.
  const std::int64_t spent = summed("expense", firstDay(), kToday.isoString(), "c.name = 'Cafés'");
  const auto cafes = words.content(answerOf("puedo gastar 50 € más en cafés"));
  ASSERT_TRUE(cafes);
  // The 50 euros in the question do not change the headline. With 36000 cents given and 33500
  // spent over all the months, 2500 are left, and that is the amount shown.
  EXPECT_EQ(cafes->headline, words.moneyText(euros(given - spent)));
}

// The change of the net worth lists the accounts as they stand; with what
// it counts of the people shared with, they add up to the net worth now.
TEST_F(AnswerWords, NetWorthChangeSaysWhatItLeavesOffTheList) {
  open(false);
  const AssistantAnswer answer = answerOf("how much has my net worth changed this year");
  const auto card = words.content(answer);
  const auto* facts = answer.facts.get<AssistantBalances>();
  ASSERT_TRUE(card && facts && facts->netWorth && facts->withPeople);
  // Here the amount with people is taken from the answer's facts, while
  // NetWorthSaysWhatItLeavesOffTheList works it out from the rows.
  std::vector<Money> listed{*facts->withPeople};
  for (const AssistantAccountFact& account : facts->accounts) listed.push_back(account.current);
  EXPECT_EQ(Money::sum(listed, CurrencyCode::eur()), *facts->netWorth);
  // The question is about the change over a year, but the note speaks of the amount with people as
  // it counts in the net worth now.
  EXPECT_EQ(card->notes,
            std::vector<std::string>{"It counts " + words.moneyText(*facts->withPeople) +
                                     " with the people you share with, not listed here."});
}

}  // namespace
}  // namespace assistant_answer_words_test
}  // namespace coffer
