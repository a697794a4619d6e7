// Questions as people write them, asked of the example ledgers in a real
// encrypted space: each plan's dates are checked, and each answer against a
// sum of the ledger's entries made here in SQL.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/assistant/commitment_facts.h"
#include "core/assistant/ledger_facts.h"
#include "core/assistant/question_resolving.h"
#include "core/assistant/suggestions.h"
#include "db/tests/support/test_space.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/assistant_catalogue_loader.h"
#include "services/demo/demo_data.h"
#include "services/demo/spanish_demo_data.h"

namespace coffer {
namespace question_reading_space_test {
namespace {

using Outcome = AssistantOutcome;
// The one currency used to fill the ledgers, to resolve the questions and so to read the amounts
// typed in them, which keeps the SQL sums and the answers in the same minor units.
const CurrencyCode kEUR("EUR");
// Every relative period below is worked out from this fixed Tuesday: "last month" is August 2026,
// the latest Christmas is that of 2025, and the latest Easter is that of 2026. Changing it means
// recalculating the expected dates throughout.
constexpr CalendarDate kToday{2026, 9, 29};

// One question with what it should resolve to. Rows are written positionally, so the order of the
// fields matters, and a row that stops after the dates has no payee and no weekday limit.
struct Asked {
  const char* question;
  // The dates the plan covers; none: the whole ledger.
  std::optional<CalendarDate> from;
  // Both dates are inclusive. An empty one is itself expected of the plan; expectAnswers fills in
  // a real date only for its SQL sum.
  std::optional<CalendarDate> to;
  // The payee the sum is limited to.
  const char* payee = nullptr;
  // The day of the week it is limited to, 0 = Sunday.
  int weekday = -1;
};

// The outcome's case and its term, to read in a failure.
std::string described(const Outcome& outcome) {
  // The text is compared as well as printed: tests hold two outcomes equal when these strings
  // match, so an unknown name counts by its term, as in "unknown bar manolo".
  if (const auto* unknown = outcome.get<Outcome::UnknownName>()) return "unknown " + unknown->term;
  if (const auto* ambiguous = outcome.get<Outcome::AmbiguousName>())
    return "ambiguous " + ambiguous->term;
  // A plan lists each assumption as "[term as name]", so a failure shows which name a word was
  // taken for.
  if (const auto* planned = outcome.get<Outcome::Plan>()) {
    std::string text = "plan";
    for (const AssistantAssumption& a : planned->plan.interpretation.assumed)
      text += " [" + a.term + " as " + a.name + "]";
    return text;
  }
  // The remaining cases carry no term here and are told apart by their index alone, which is
  // enough to compare an outcome with NotUnderstood.
  return "case " + std::to_string(outcome.caseIndex());
}

class QuestionReading : public ::testing::Test {
 protected:
  // Must run before the catalogue is loaded, since the names a question can match come from the
  // filled ledger. Fifteen months counted back from September 2026 reach July 2025, so periods
  // such as November 2025 to January 2026 fall inside the data.
  static void fill(testing::TestSpace& space, bool spanish) {
    if (spanish)
      SpanishDemoData{.currency = kEUR, .today = kToday, .monthCount = 15}.populate(space.database,
                                                                                    20260929);
    else
      DemoData{
          .currency = kEUR, .endMonth = YearMonth::of(kToday), .monthCount = 15, .today = kToday}
          .populate(space.database, 20260929);
  }

  // What was spent in the dates: the expense categories' entries, refunds
  // taken off.
  static std::int64_t spentInSQL(testing::TestSpace& space, const std::string& from,
                                 const std::string& to, const char* payee, int weekday = -1) {
    // The inner join to category leaves out entries that have none, while the left join to payee
    // keeps transactions without a payee. COALESCE turns a period with no entries into 0 instead
    // of null. Dates are ISO text, so comparing them as strings follows the calendar, with both
    // ends included.
    std::string sql =
        "SELECT COALESCE(SUM(e.amountMinor), 0) FROM entry e JOIN ledgerTransaction t ON t.id ="
        " e.transactionId JOIN category c ON c.id = e.categoryId LEFT JOIN payee p ON p.id ="
        " t.payeeId WHERE c.kind = 'expense' AND t.deletedAt IS NULL AND t.date >= '" +
        from + "' AND t.date <= '" + to + "'";
    // Once this condition is added, transactions without a payee drop out, because a null name
    // equals nothing.
    if (payee) sql += " AND p.name = '" + std::string(payee) + "'";
    // Sunday is 0, so the test has to be for a value of zero or more; a plain truth test would
    // ignore Sundays. strftime gives the day as text, hence the quotes around the number.
    if (weekday >= 0) sql += " AND strftime('%w', t.date) = '" + std::to_string(weekday) + "'";
    return space.count(sql);
  }

  // What came in over the dates, as a positive amount.
  static std::int64_t earnedInSQL(testing::TestSpace& space, const std::string& from,
                                  const std::string& to) {
    // Income entries are stored as negative amounts, so the sum is negated: entries adding up to
    // -250000 come back as 250000. Callers comparing it with a figure signed as the ledger is must
    // negate that figure first.
    return -space.count(
        "SELECT COALESCE(SUM(e.amountMinor), 0) FROM entry e JOIN ledgerTransaction t ON t.id ="
        " e.transactionId JOIN category c ON c.id = e.categoryId WHERE c.kind = 'income' AND"
        " t.deletedAt IS NULL AND t.date >= '" +
        from + "' AND t.date <= '" + to + "'");
  }

  // Checks each question twice: the dates of its plan, then the total the answerer gives for that
  // plan. A right total over wrong dates therefore still fails, as does a right plan that is
  // summed wrongly. The function returns void because ASSERT_NE needs it to; a failed assertion
  // leaves the remaining questions of the list unasked.
  static void expectAnswers(testing::TestSpace& space, const std::vector<Asked>& asked) {
    // Loaded once and used for the whole list, so the ledger must not change between questions.
    const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
    const AssistantAnswerer answerer(space.database);
    // Stands in for the start of the period when a question covers the whole ledger, since the SQL
    // helper needs a date at both ends.
    const std::string first = space.text("SELECT MIN(date) FROM ledgerTransaction");
    for (const Asked& a : asked) {
      const Outcome outcome =
          resolveQuestion({}, std::string(a.question), std::nullopt, catalogue, {}, kEUR, kToday);
      const auto* planned = outcome.get<Outcome::Plan>();
      ASSERT_NE(planned, nullptr) << a.question;
      const AssistantInterpretation& meaning = planned->plan.interpretation;
      // These compare optionals, so for a whole-ledger question the plan must leave its dates
      // empty; a plan that spelled out the first and last day would fail.
      EXPECT_EQ(meaning.earliest, a.from) << a.question;
      EXPECT_EQ(meaning.latest, a.to) << a.question;
      const AssistantAnswer answer = answerer.answer(planned->plan);
      const std::string from = a.from ? a.from->isoString() : first;
      // An open end is summed up to kToday. Where a row gives an end after today, such as 30
      // September for the third quarter, that later date is used as it stands.
      const std::string to = a.to ? a.to->isoString() : kToday.isoString();
      // The figure checked is the answer's overall total, in minor units, against a sum that does
      // not go through the answerer.
      EXPECT_EQ(answer.whole.value.minorUnits, spentInSQL(space, from, to, a.payee, a.weekday))
          << a.question;
    }
  }

  // For questions where only the reading matters: neither dates nor sums are checked. The first
  // expectation makes the failure plain when a word was mistaken for a name; the second also rules
  // out every other case that is not a plan.
  static void expectNoUnknownName(testing::TestSpace& space, const std::vector<const char*>& qs) {
    const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
    for (const char* q : qs) {
      const Outcome outcome =
          resolveQuestion({}, std::string(q), std::nullopt, catalogue, {}, kEUR, kToday);
      EXPECT_FALSE(outcome.is<Outcome::UnknownName>()) << q;
      EXPECT_TRUE(outcome.is<Outcome::Plan>()) << q;
    }
  }
};

TEST_F(QuestionReading, CapitalisedQuartersDaysAndShopNamesInSpanish) {
  testing::TestSpace space{71};
  fill(space, true);
  // The second quarter, "T2" or "Q2", is April to June. With no period given, "los domingos"
  // covers the current month to its last day, here the Sundays 6, 13, 20 and 27 September. Weekday
  // 5 is Friday: 7, 14, 21 and 28 August.
  expectAnswers(
      space, {
                 {"¿Cuánto gasté en el T2?", CalendarDate{2026, 4, 1}, CalendarDate{2026, 6, 30}},
                 {"gastos del Q1 2026", CalendarDate{2026, 1, 1}, CalendarDate{2026, 3, 31}},
                 {"cuánto gasté en Mercadona en el T3", CalendarDate{2026, 7, 1},
                  CalendarDate{2026, 9, 30}, "Mercadona"},
                 // A day of the week named is those days only.
                 {"cuánto gasto los domingos", CalendarDate{2026, 9, 1}, CalendarDate{2026, 9, 30},
                  nullptr, 0},
                 {"gastos de los Viernes de agosto en Mercadona", CalendarDate{2026, 8, 1},
                  CalendarDate{2026, 8, 31}, "Mercadona", 5},
             });
  // Capital letters could make these words look like a shop's name; a weekday, a feast or a
  // birthday must not be refused as one.
  expectNoUnknownName(space, {"cuánto gasto los Sábados", "cuánto gasté en Semana Santa",
                              "gastos para mi Cumpleaños"});
  // A shop's name the ledger lacks is refused, though it holds the name of a
  // product or a category.
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
  // The third question names one shop the ledger has and one it lacks. The whole question must be
  // refused, since a total for Mercadona alone would pass for an answer to both.
  for (const char* q : {"¿cuánto gasté en Quesos Qwxyz?", "cuánto gasté en Panadería Qwxyz",
                        "gastos en Mercadona y en Casa Qwxyz"}) {
    const Outcome outcome =
        resolveQuestion({}, std::string(q), std::nullopt, catalogue, {}, kEUR, kToday);
    const auto* unknown = outcome.get<Outcome::UnknownName>();
    ASSERT_NE(unknown, nullptr) << q << ": " << described(outcome);
    // Only the end of the term is compared, so it may or may not carry the word before it, as in
    // "Casa Qwxyz".
    EXPECT_EQ(unknown->term.substr(unknown->term.size() - 5), "Qwxyz") << q;
  }
}

TEST_F(QuestionReading, PeriodsPeopleWriteInSpanish) {
  testing::TestSpace space{72};
  fill(space, true);
  // A range whose first month comes later in the year than its last crosses New Year: November to
  // January is 1 November 2025 to 31 January 2026. The second week of a month is its days 8 to 14,
  // whatever weekday they start on. Seasons are whole months, so last winter runs from 1 December
  // to 28 February. Easter Sunday 2026 is 5 April, and the period goes from Palm Sunday, 29 March,
  // to Easter Monday, 6 April.
  expectAnswers(
      space,
      {
          {"¿cuánto he gastado desde siempre?", std::nullopt, std::nullopt},
          {"gastos en total en Mercadona", std::nullopt, std::nullopt, "Mercadona"},
          {"cuánto gasté desde 2026", CalendarDate{2026, 1, 1}, kToday},
          {"cuánto gasté de febrero a abril", CalendarDate{2026, 2, 1}, CalendarDate{2026, 4, 30}},
          {"gastos entre noviembre y enero en Lidl", CalendarDate{2025, 11, 1},
           CalendarDate{2026, 1, 31}, "Lidl"},
          {"gastos de la segunda semana de julio", CalendarDate{2026, 7, 8},
           CalendarDate{2026, 7, 14}},
          {"cuánto gasté este verano", CalendarDate{2026, 6, 1}, CalendarDate{2026, 8, 31}},
          {"gastos del invierno pasado", CalendarDate{2025, 12, 1}, CalendarDate{2026, 2, 28}},
          {"¿cuánto me cuesta Netflix al año?", CalendarDate{2025, 9, 30}, kToday, "Netflix"},
          // Feasts: the latest begun, never past today.
          {"gastos de las Navidades", CalendarDate{2025, 12, 20}, CalendarDate{2026, 1, 6}},
          {"cuánto gasté en Mercadona en Semana Santa", CalendarDate{2026, 3, 29},
           CalendarDate{2026, 4, 6}, "Mercadona"},
      });
}

TEST_F(QuestionReading, PeriodsPeopleWriteInEnglish) {
  testing::TestSpace space{73};
  fill(space, false);
  // The last week of a month is its final seven days, 25 to 31 August, and not a week from Monday
  // to Sunday. The 365 days of "per year" count today, which is why they start on 30 September
  // 2025. Weekday 6 is Saturday. A Christmas named by its year takes the year it begins in, so
  // that of 2025 ends in January 2026.
  expectAnswers(
      space,
      {
          {"how much have I spent overall", std::nullopt, std::nullopt},
          {"what did I spend since 2026", CalendarDate{2026, 1, 1}, kToday},
          {"spending from December to February", CalendarDate{2025, 12, 1},
           CalendarDate{2026, 2, 28}},
          {"what did I spend the last week of August", CalendarDate{2026, 8, 25},
           CalendarDate{2026, 8, 31}},
          {"spending this spring", CalendarDate{2026, 3, 1}, CalendarDate{2026, 5, 31}},
          {"how much did I spend in Q2", CalendarDate{2026, 4, 1}, CalendarDate{2026, 6, 30}},
          {"spending on Saturdays last month", CalendarDate{2026, 8, 1}, CalendarDate{2026, 8, 31},
           nullptr, 6},
          // Per year, with no other period: the last 365 days.
          {"what does Netflix cost me per year", CalendarDate{2025, 9, 30}, kToday, "Netflix"},
          {"how much do I spend a year", CalendarDate{2025, 9, 30}, kToday},
          {"what did I spend over Easter", CalendarDate{2026, 3, 29}, CalendarDate{2026, 4, 6}},
          {"spending at Christmas 2025", CalendarDate{2025, 12, 20}, CalendarDate{2026, 1, 6}},
      });
  expectNoUnknownName(space, {"what do I spend on Fridays", "how much did I spend at Christmas"});

  // Against a month named: this month's figure beside that month's.
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
  // The question names one month only, and it must become the period compared against; the current
  // month has to be supplied by the reading.
  const Outcome outcome = resolveQuestion({}, std::string("spending compared with March"),
                                          std::nullopt, catalogue, {}, kEUR, kToday);
  const auto* planned = outcome.get<Outcome::Plan>();
  ASSERT_NE(planned, nullptr);
  EXPECT_EQ(planned->plan.interpretation.earliest, (CalendarDate{2026, 9, 1}));
  EXPECT_EQ(planned->plan.interpretation.previousEarliest, (CalendarDate{2026, 3, 1}));
  EXPECT_EQ(planned->plan.interpretation.previousLatest, (CalendarDate{2026, 3, 31}));
  const AssistantAnswer answer = AssistantAnswerer(space.database).answer(planned->plan);
  // The earlier figure is optional, so its presence is asserted before it is read.
  ASSERT_TRUE(answer.previousWhole);
  // March's figure is the one summed in SQL: a plan with the right earlier dates could still be
  // answered from the wrong month.
  EXPECT_EQ(answer.previousWhole->value.minorUnits,
            spentInSQL(space, "2026-03-01", "2026-03-31", nullptr));
}

// Names the ledger lacks are refused, not dropped; near and partial names
// are offered or shown as assumed, never taken silently.
TEST_F(QuestionReading, NamesTheLedgerLacksOrNearlyHas) {
  testing::TestSpace space{74};
  fill(space, true);
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
  // Holds the catalogue by reference, so it is for use within this test only.
  const auto ask = [&](const char* q) {
    return resolveQuestion({}, std::string(q), std::nullopt, catalogue, {}, kEUR, kToday);
  };
  using K = AssistantNameKind;
  // The expected outcome is built in full, then compared through described, which also makes the
  // message of a failed check readable.
  struct Refused {
    const char* question;
    Outcome outcome;
  };
  // The expected terms show where a name is cut. A leading article goes ("the quiet lounge" gives
  // "quiet lounge") and so does a period ("last month"), while a "de" inside the name and the
  // letter case as typed stay. Words like "bar" or "pizza" must not be taken alone as a category
  // or a product.
  const Refused refused[] = {
      {"cuanto gaste en el bar manolo", Outcome::UnknownName{K::payee, "bar manolo"}},
      {"how much did I spend at tony's pizza last month",
       Outcome::UnknownName{K::payee, "tony's pizza"}},
      {"cuánto gasté en Mercadona y en Ultramarinos Pepe",
       Outcome::UnknownName{K::payee, "Ultramarinos Pepe"}},
      {"how often did I go to Bodega Ruiz", Outcome::UnknownName{K::payee, "Bodega Ruiz"}},
      {"how often did I go to the quiet lounge", Outcome::UnknownName{K::payee, "quiet lounge"}},
      {"cuánto gasté en la tasca de pepe", Outcome::UnknownName{K::payee, "tasca de pepe"}},
  };
  for (const Refused& r : refused)
    EXPECT_EQ(described(ask(r.question)), described(r.outcome)) << r.question;

  // A name a letter off is refused as unknown with the near name offered.
  struct Near {
    // The misspelt question, and below it the ledger's own spelling that must be among the
    // suggestions.
    const char* question;
    const char* offered;
  };
  // Each name lacks a single letter, the "o" of Mercadona and of Carrefour. The near name may be
  // offered but not used, so the outcome stays UnknownName.
  for (const Near& n : {Near{"cuánto gasté en Mercadna", "Mercadona"},
                        Near{"how much did I spend at Carrefur last month", "Carrefour"}}) {
    const Outcome outcome = ask(n.question);
    ASSERT_TRUE(outcome.is<Outcome::UnknownName>()) << n.question << ": " << described(outcome);
    // Suggestions are made from the refused outcome together with the question and the same
    // catalogue, which is where the near name can be found.
    const std::vector<AssistantSuggestion> offered =
        makeSuggestions(outcome, AssistantReading{}, std::string(n.question), std::nullopt,
                        catalogue, {}, kEUR, kToday);
    // A suggestion can be of several kinds, and only those that carry a name are looked at. Others
    // may stand beside it, and the order is left free.
    const bool offersName =
        std::any_of(offered.begin(), offered.end(), [&](const AssistantSuggestion& s) {
          const auto* name = std::get_if<AssistantSuggestion::Name>(&s.kind);
          return name && name->candidate.name == n.offered;
        });
    EXPECT_TRUE(offersName) << n.question;
  }

  // A part of a name is taken with the assumption shown.
  const Outcome part = ask("cuánto gasté en Mercad el mes pasado");
  const auto* planned = part.get<Outcome::Plan>();
  ASSERT_NE(planned, nullptr);
  // Asserted rather than expected, because the next line reads the first element.
  ASSERT_EQ(planned->plan.interpretation.assumed.size(), 1u);
  EXPECT_EQ(planned->plan.interpretation.assumed[0].name, "Mercadona");
  const AssistantAnswer answer = AssistantAnswerer(space.database).answer(planned->plan);
  // Shows that the assumed name really limits the sum to Mercadona in August and is more than a
  // note on the card.
  EXPECT_EQ(answer.whole.value.minorUnits,
            spentInSQL(space, "2026-08-01", "2026-08-31", "Mercadona"));
}

// Figures by month in both languages; words of no sentence are not understood.
TEST_F(QuestionReading, MonthByMonthAndNonsense) {
  testing::TestSpace space{75};
  fill(space, true);
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
  const AssistantAnswerer answerer(space.database);
  // The second question is English asked of the Spanish ledger: the language of the question need
  // not be that of the data.
  for (const char* question : {"gastos por meses en Mercadona", "Mercadona every month"}) {
    const Outcome outcome =
        resolveQuestion({}, std::string(question), std::nullopt, catalogue, {}, kEUR, kToday);
    const auto* planned = outcome.get<Outcome::Plan>();
    ASSERT_NE(planned, nullptr) << question;
    EXPECT_EQ(planned->plan.query.dimension, GroupDimension::month) << question;
    const AssistantAnswer answer = answerer.answer(planned->plan);
    // With no period given, figures by month start on 1 April: six months, from April to
    // September, with the current one counted.
    EXPECT_EQ(planned->plan.interpretation.earliest, (CalendarDate{2026, 4, 1})) << question;
    // Without this an answer with no rows would pass, since the loop below would check nothing.
    ASSERT_FALSE(answer.rows.empty()) << question;
    for (const GroupedRow& row : answer.rows) {
      // A month's key is its year and month, such as "2026-04". Adding "-01" gives a full date to
      // parse, from which the month's last day follows: 2026-04-01 to 2026-04-30.
      const std::string first = row.key.id + "-01";
      const auto month = CalendarDate::fromISOString(first);
      ASSERT_TRUE(month) << row.key.id;
      EXPECT_EQ(row.total.value.minorUnits,
                spentInSQL(space, first, YearMonth::of(*month).lastDay().isoString(), "Mercadona"))
          << question << " " << row.key.id;
    }
  }
  // Neither word resembles a sentence or a name, so the outcome must be NotUnderstood and not
  // UnknownName. Both sides read as "case" and an index, so equal text means the same case.
  for (const char* question : {"qwer zxcv", "zzkq plof"})
    EXPECT_EQ(described(resolveQuestion({}, std::string(question), std::nullopt, catalogue, {},
                                        kEUR, kToday)),
              described(Outcome::NotUnderstood{}))
        << question;
}

// Money in and out asked together answers both; income alone is signed from
// the category's side, as grouped answers are, and the phrasing turns it.
TEST_F(QuestionReading, MoneyInAndOutInBothLanguages) {
  // The dates are not optional here: each question names its period, and the SQL sums use the
  // dates directly.
  struct Flowed {
    bool spanish;
    const char* question;
    CalendarDate from;
    CalendarDate to;
  };
  // The joint and the separate phrasings must both lead to one plan that carries income and
  // spending; a reading that stopped at the first verb would give only one of them.
  const Flowed flowed[] = {
      {false, "how much money came in and went out in March", {2026, 3, 1}, {2026, 3, 31}},
      {false, "income and spending last month", {2026, 8, 1}, {2026, 8, 31}},
      {true, "cuánto entró y salió en mayo", {2026, 5, 1}, {2026, 5, 31}},
      {true, "ingresos y gastos de julio", {2026, 7, 1}, {2026, 7, 31}},
      // The two asked apart, each with its own verb.
      {false, "what I earned and what I spent in April", {2026, 4, 1}, {2026, 4, 30}},
      {false, "how much came in and how much went out in May", {2026, 5, 1}, {2026, 5, 31}},
      {true, "qué entró y qué salió en junio", {2026, 6, 1}, {2026, 6, 30}},
      {true, "lo que cobré y lo que gasté en marzo", {2026, 3, 1}, {2026, 3, 31}},
  };
  // Each language is asked of its own ledger, filled afresh, and the questions of the other
  // language are passed over.
  for (const bool spanish : {false, true}) {
    // The cast is needed because the conditional is an int known only at run time, which braces do
    // not narrow to a smaller type.
    testing::TestSpace space{static_cast<std::uint8_t>(spanish ? 77 : 76)};
    fill(space, spanish);
    const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
    const AssistantAnswerer answerer(space.database);
    for (const Flowed& f : flowed) {
      if (f.spanish != spanish) continue;
      const Outcome outcome =
          resolveQuestion({}, std::string(f.question), std::nullopt, catalogue, {}, kEUR, kToday);
      const auto* planned = outcome.get<Outcome::Plan>();
      ASSERT_NE(planned, nullptr) << f.question << " " << described(outcome);
      const AssistantAnswer answer = answerer.answer(planned->plan);
      // The type of the facts shows which kind of answer was given. A plain spending total carries
      // no AssistantFlow and stops the test here, with the plan's function in the message.
      const auto* flow = answer.facts.get<AssistantFlow>();
      ASSERT_NE(flow, nullptr) << f.question << " " << toText(planned->plan.function);
      const std::string from = f.from.isoString();
      const std::string to = f.to.isoString();
      // Guards against an empty pass: with no income in the month, the comparison below would hold
      // as 0 against 0.
      EXPECT_GT(flow->income.minorUnits, 0) << f.question;
      // Both amounts of a flow are positive, so income is compared without a change of sign,
      // unlike the total for income alone further down.
      EXPECT_EQ(flow->income.minorUnits, earnedInSQL(space, from, to)) << f.question;
      EXPECT_EQ(flow->expense.minorUnits, spentInSQL(space, from, to, nullptr)) << f.question;
    }
    const char* earned = spanish ? "cuánto cobré en junio" : "how much did I earn in June";
    const Outcome outcome =
        resolveQuestion({}, std::string(earned), std::nullopt, catalogue, {}, kEUR, kToday);
    const auto* planned = outcome.get<Outcome::Plan>();
    ASSERT_NE(planned, nullptr) << earned;
    const AssistantAnswer answer = answerer.answer(planned->plan);
    EXPECT_EQ(planned->plan.interpretation.subject, AssistantSubject::income) << earned;
    // Asked alone, income keeps the ledger's negative sign: a total of -250000 matches 250000 from
    // earnedInSQL. Dropping the minus here would make the check fail for any month with income.
    EXPECT_EQ(-answer.whole.value.minorUnits, earnedInSQL(space, "2026-06-01", "2026-06-30"))
        << earned;
  }
}

// Whether an amount is usual is answered from the one payee named: the
// median of its own payments; of a category, that category's median.
TEST_F(QuestionReading, UsualAmountOfAPayeeOrACategory) {
  // The payee questions of both languages are asked of both ledgers, so Endesa, Netflix and
  // Mercadona have to exist in each set of example data.
  for (const bool spanish : {false, true}) {
    testing::TestSpace space{static_cast<std::uint8_t>(spanish ? 83 : 82)};
    fill(space, spanish);
    const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
    const AssistantAnswerer answerer(space.database);
    struct Usual {
      const char* question;
      const char* payee;
      std::int64_t amount;
    };
    // The amounts are in cents: 60 € is 6000. The euro sign and the word "euros" must be read
    // alike, and the number must not be taken for part of a name.
    const Usual usual[] = {
        {"is 60 € normal for Endesa", "Endesa", 6000},
        {"are 20 euros usual for Netflix", "Netflix", 2000},
        {"son normales 70 € en Endesa", "Endesa", 7000},
        {"es razonable 30 euros en Mercadona", "Mercadona", 3000},
    };
    for (const Usual& u : usual) {
      const Outcome outcome =
          resolveQuestion({}, std::string(u.question), std::nullopt, catalogue, {}, kEUR, kToday);
      const auto* planned = outcome.get<Outcome::Plan>();
      ASSERT_NE(planned, nullptr) << u.question << ": " << described(outcome);
      const auto* request = planned->plan.request.get<AssistantRequest::Usual>();
      ASSERT_NE(request, nullptr) << u.question;
      // Both ids go through the canonical text form, so the comparison does not depend on how the
      // database writes them.
      EXPECT_EQ(request->payee.uuidString(),
                canonicalUuidText(
                    space.text("SELECT id FROM payee WHERE name = '" + std::string(u.payee) + "'")))
          << u.question;
      EXPECT_EQ(request->amount.minorUnits, u.amount) << u.question;
      const AssistantAnswer answer = answerer.answer(planned->plan);
      const auto* facts = answer.facts.get<AssistantUsual>();
      ASSERT_NE(facts, nullptr) << u.question;
      // Checks that there were payments to judge by. The verdict and the median themselves are not
      // compared, so changes to the example amounts do not break this test.
      EXPECT_GT(facts->n, 0) << u.question;
    }
    // Of a category: the verdict over that category's payments.
    const char* category =
        spanish ? "son normales 60 € de luz" : "is 80 euros a normal utilities bill";
    const Outcome outcome =
        resolveQuestion({}, std::string(category), std::nullopt, catalogue, {}, kEUR, kToday);
    const auto* planned = outcome.get<Outcome::Plan>();
    ASSERT_NE(planned, nullptr) << category << ": " << described(outcome);
    const auto* request = planned->plan.request.get<AssistantRequest::Usual>();
    ASSERT_NE(request, nullptr) << category;
    // The word for the category must end up as a limit of the request; otherwise the amount would
    // be judged against payments of every sort.
    EXPECT_FALSE(request->categories.empty()) << category;
    const AssistantAnswer answered = answerer.answer(planned->plan);
    const auto* facts = answered.facts.get<AssistantUsual>();
    ASSERT_NE(facts, nullptr) << category;
    EXPECT_GT(facts->n, 0) << category;
    // Words of being usual with no amount stay what they were.
    const Outcome month = resolveQuestion({}, std::string("what is a normal month"), std::nullopt,
                                          catalogue, {}, kEUR, kToday);
    // "Normal" alone must not trigger the check of an amount: with no sum of money in the
    // question, it stays the typical month's figure.
    ASSERT_TRUE(month.is<Outcome::Plan>());
    EXPECT_EQ(month.get<Outcome::Plan>()->plan.figure, "typicalMonth");
  }
}

// A commitment asked about per year: its yearly cost, twelve of the monthly
// payment the ledger records.
TEST_F(QuestionReading, YearlyCostOfACommitment) {
  testing::TestSpace space{80};
  fill(space, true);
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
  const AssistantAnswerer answerer(space.database);
  // The payee is not in the question. It is whom the rent is paid to, and it serves only to find
  // the payment in SQL.
  struct Yearly {
    const char* question;
    const char* payee;
  };
  // "Alquiler" is asked about in both languages and must lead to the same commitment, even inside
  // an English sentence.
  for (const Yearly& y : {Yearly{"¿cuánto pago de alquiler cada año?", "Inmobiliaria Sol"},
                          Yearly{"what does the alquiler cost me per year", "Inmobiliaria Sol"}}) {
    const Outcome outcome =
        resolveQuestion({}, std::string(y.question), std::nullopt, catalogue, {}, kEUR, kToday);
    const auto* planned = outcome.get<Outcome::Plan>();
    ASSERT_NE(planned, nullptr) << y.question;
    const AssistantAnswer answer = answerer.answer(planned->plan);
    const auto* facts = answer.facts.get<AssistantCommitments>();
    ASSERT_NE(facts, nullptr) << y.question;
    EXPECT_EQ(facts->kind, AssistantCommitmentsKind::committedYearly) << y.question;
    // August is used because it is a complete month. The check relies on it holding exactly one
    // rent payment, of the amount the commitment is reckoned at: a payment of 90000 would make
    // 1080000 a year.
    EXPECT_EQ(facts->totalOut.minorUnits,
              12 * spentInSQL(space, "2026-08-01", "2026-08-31", y.payee))
        << y.question;
  }
}

// What a product costs is its latest price; two shops asked cheaper or
// dearer set their baskets side by side.
TEST_F(QuestionReading, PricesAndBasketsAsked) {
  testing::TestSpace space{81};
  fill(space, true);
  const AssistantCatalogue catalogue = AssistantCatalogueLoader::load(space.database);
  const AssistantAnswerer answerer(space.database);
  const auto ask = [&](const char* q) {
    return resolveQuestion({}, std::string(q), std::nullopt, catalogue, {}, kEUR, kToday);
  };
  // Gives the part of a query from FROM onwards, with a leading space, so that callers put their
  // own SELECT before it and can add more conditions after it. In it, p is the product and s the
  // shop; the left join keeps lines whose transaction has no payee.
  const auto linesOf = [](const std::string& product) {
    return " FROM receiptLineItem l JOIN ledgerTransaction t ON t.id = l.transactionId JOIN"
           " product p ON p.id = l.productId LEFT JOIN payee s ON s.id = t.payeeId WHERE p.name = "
           "'" +
           product + "' AND t.deletedAt IS NULL";
  };
  const std::string lines = linesOf("Pan");
  struct Priced {
    const char* question;
    const char* product;
    const char* shop;
    // The word taken for the start of a product's name.
    bool assumed;
  };
  // "Pan" is a product's whole name and needs no assumption. "Café" only begins "Café molido", so
  // exactly one assumption must be shown.
  const Priced priced[] = {
      {"¿cuánto cuesta el pan?", "Pan", nullptr, false},
      {"a cuánto está el pan", "Pan", nullptr, false},
      {"precio del pan", "Pan", nullptr, false},
      // "café" is also a category's name ("Cafés"); asked its price, it is
      // the product it begins.
      {"¿cuánto cuesta el café en Mercadona?", "Café molido", "Mercadona", true},
      {"precio del café", "Café molido", nullptr, true},
  };
  for (const Priced& p : priced) {
    const Outcome outcome = ask(p.question);
    const auto* planned = outcome.get<Outcome::Plan>();
    ASSERT_NE(planned, nullptr) << p.question << ": " << described(outcome);
    ASSERT_TRUE(planned->plan.request.is<AssistantRequest::Price>()) << p.question;
    // Checked in both directions: an exact name must not be reported as assumed, and a partial one
    // must be.
    EXPECT_EQ(planned->plan.interpretation.assumed.size(), p.assumed ? 1u : 0u) << p.question;
    const AssistantAnswer answer = answerer.answer(planned->plan);
    const auto* price = answer.facts.get<AssistantPrice>();
    ASSERT_NE(price, nullptr) << p.question;
    ASSERT_TRUE(price->latest) << p.question;
    // The latest purchase is found by its date, which as ISO text sorts in calendar order. It is
    // that date which is compared, not the price.
    std::string sql = "SELECT MAX(t.date)" + linesOf(p.product);
    // With a shop in the question, a later purchase of the same product elsewhere must not be the
    // one shown.
    if (p.shop) sql += " AND s.name = '" + std::string(p.shop) + "'";
    EXPECT_EQ(price->latest->date.isoString(), space.text(sql)) << p.question;
  }
  // What something costs that no product's name begins stays a spending
  // question.
  const Outcome rent = ask("¿cuánto me cuesta el alquiler?");
  // The same verb asks for a price or for spending, depending on whether a product's name fits;
  // "alquiler" begins none.
  ASSERT_TRUE(rent.is<Outcome::Plan>()) << described(rent);
  EXPECT_FALSE(rent.get<Outcome::Plan>()->plan.request.is<AssistantRequest::Price>());

  for (const char* q :
       {"¿es más barato Lidl que Mercadona?", "Lidl or Mercadona, which is cheaper"}) {
    const Outcome outcome = ask(q);
    const auto* planned = outcome.get<Outcome::Plan>();
    ASSERT_NE(planned, nullptr) << q << ": " << described(outcome);
    ASSERT_TRUE(planned->plan.request.is<AssistantRequest::Basket>()) << q;
    const AssistantAnswer answer = answerer.answer(planned->plan);
    const auto* basket = answer.facts.get<AssistantBasket>();
    ASSERT_NE(basket, nullptr) << q;
    // A set is used because either shop may come first in the answer. A missing name becomes an
    // empty string and fails the comparison.
    const std::set<std::string> shops = {basket->first.name.value_or(""),
                                         basket->second.name.value_or("")};
    EXPECT_EQ(shops, (std::set<std::string>{"Lidl", "Mercadona"})) << q;
    // The products bought at both shops.
    const auto both = space.count(
        "SELECT COUNT(*) FROM (SELECT l.productId FROM receiptLineItem l JOIN ledgerTransaction t"
        " ON t.id = l.transactionId JOIN payee p ON p.id = t.payeeId WHERE t.deletedAt IS NULL"
        " AND l.productId IS NOT NULL AND p.name IN ('Lidl', 'Mercadona') GROUP BY l.productId"
        " HAVING COUNT(DISTINCT p.name) = 2)");
    // At least ten products are shown, or more if the plan asks for more. With a top of 5 and 14
    // shared products there are ten rows; with 7 shared products there are seven.
    const std::int64_t shown = std::max<std::int64_t>(10, planned->plan.top);
    EXPECT_EQ(static_cast<std::int64_t>(basket->rows.size()), std::min(both, shown)) << q;
    // An upper bound and not an equality: the two counts together may not exceed the shared
    // products, but they need not add up to all of them.
    EXPECT_LE(basket->cheaperAtFirst + basket->cheaperAtSecond, both) << q;
  }

  // One product at two shops: its prices at each, as many as bought there.
  const Outcome outcome = ask("¿el pan es más barato en Lidl o en Mercadona?");
  const auto* planned = outcome.get<Outcome::Plan>();
  ASSERT_NE(planned, nullptr) << described(outcome);
  EXPECT_EQ(planned->plan.query.dimension, GroupDimension::payee);
  EXPECT_EQ(planned->plan.query.statistic, GroupStatistic::median);
  const AssistantAnswer answer = answerer.answer(planned->plan);
  // Counts how many of the two shops have sold the product, so the test does not assume that the
  // example data has it at both.
  const std::int64_t shops =
      space.count("SELECT COUNT(DISTINCT t.payeeId)" + lines +
                  " AND t.payeeId IN (SELECT id FROM payee WHERE name IN ('Lidl', 'Mercadona'))");
  ASSERT_EQ(static_cast<std::int64_t>(answer.rows.size()), shops);
  // A row's key is the payee's id, so each row's number of observations can be matched with the
  // receipt lines of that shop.
  for (const GroupedRow& row : answer.rows)
    EXPECT_EQ(row.total.n,
              space.count("SELECT COUNT(*)" + lines + " AND t.payeeId = '" + row.key.id + "'"))
        << row.key.id;
}

// A word fitting a category and a shop is the category, and the card says
// so; a word only beginning a longer name is no candidate beside a name that
// holds it whole; a long weekend, which has no fixed days, is no name.
TEST_F(QuestionReading, WordsThatFitMoreThanOneNameOrNone) {
  testing::TestSpace spanish{84};
  fill(spanish, true);
  const AssistantCatalogue spanishNames = AssistantCatalogueLoader::load(spanish.database);
  // The word fits more than one kind of name, so the choice must be recorded as an assumption; the
  // kind is checked too, because a shop could bear the same name.
  const Outcome pharmacy = resolveQuestion({}, std::string("cuánto gasté en la farmacia"),
                                           std::nullopt, spanishNames, {}, kEUR, kToday);
  const auto* planned = pharmacy.get<Outcome::Plan>();
  ASSERT_NE(planned, nullptr) << described(pharmacy);
  ASSERT_EQ(planned->plan.interpretation.assumed.size(), 1u) << described(pharmacy);
  EXPECT_EQ(planned->plan.interpretation.assumed[0].name, "Farmacia");
  EXPECT_EQ(planned->plan.interpretation.assumed[0].kind, AssistantNameKind::category);
  // Unsupported says that the words were understood but have no dates to give. Reading "puente" as
  // an unknown shop would be misleading, and with "de diciembre" the month alone must not be
  // answered instead.
  for (const char* q : {"cuánto gasté en el puente", "gastos del puente de diciembre"})
    EXPECT_TRUE(resolveQuestion({}, std::string(q), std::nullopt, spanishNames, {}, kEUR, kToday)
                    .is<Outcome::Unsupported>())
        << q;

  testing::TestSpace english{85};
  fill(english, false);
  const AssistantCatalogue englishNames = AssistantCatalogueLoader::load(english.database);
  // "Bar" is a whole word of "Bar Nou", so that shop is taken without asking which name was meant.
  const Outcome bar = resolveQuestion({}, std::string("how much did I spend at the bar last month"),
                                      std::nullopt, englishNames, {}, kEUR, kToday);
  const auto* atBar = bar.get<Outcome::Plan>();
  ASSERT_NE(atBar, nullptr) << described(bar);
  const AssistantAnswer answer = AssistantAnswerer(english.database).answer(atBar->plan);
  // The total must be that of this one payee; a sum that also took in other names beginning with
  // the same letters would differ.
  EXPECT_EQ(answer.whole.value.minorUnits,
            spentInSQL(english, "2026-08-01", "2026-08-31", "Bar Nou"));
}

}  // namespace
}  // namespace question_reading_space_test
}  // namespace coffer
