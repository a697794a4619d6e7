/*
 * Checks the value rules of the assistant's planning types without opening a ledger: enum text
 * forms, the figures a function accepts, which rows a plan shows, and equality and hashing of
 * records, requests and outcomes. The values are built by hand from two fixed ids and one fixed
 * query, then compared with copies that differ in a single detail. Names are expected to compare
 * by canonical Unicode equivalence, and hashes have to agree with that at each level of nesting
 * tested, from a candidate up to an outcome that holds a plan that holds a request.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "core/assistant/assistant_outcome.h"
#include "core/support/json_support.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace assistant_plan_test {
namespace {

using testing::thrownFailure;
using Request = AssistantRequest;
using Outcome = AssistantOutcome;

// Unwraps the parse result without a check, so it is only for literals known to be well formed.
Uuid id(const char* text) { return Uuid::parse(text).value(); }
const Uuid kP = id("00000000-0000-0000-0000-00000000000A");
const Uuid kQ = id("00000000-0000-0000-0000-00000000000B");

// The reference date and currency are fixed, so two calls with the same dimension give equal
// queries. Tests that compare plans or Share requests rely on this: the one field they change is
// then the only difference.
GroupedQuery query(GroupDimension dimension = GroupDimension::none) {
  return {StatisticsUniverse::movements, TransactionFilter{}, dimension,
          GroupStatistic::total,         CurrencyCode::eur(), CalendarDate{2024, 3, 15}};
}

// Varies only the two settings that the shownRows test exercises. The request keeps its default
// until a test assigns one. The designated initializers must stay in the declaration order of the
// struct's fields.
AssistantPlan plan(std::int64_t top, bool smallestFirst) {
  return {.function = AssistantFunction::total,
          .figure = "total",
          .query = query(),
          .top = top,
          .smallestFirst = smallestFirst};
}

TEST(AssistantFunction, TextFormsAndFigures) {
  // The fixed count makes a newly added function fail here until the number is updated. The loop
  // then requires that function to survive a round trip through its text and to offer at least one
  // figure.
  ASSERT_EQ(assistantFunctionAllCases.size(), 19u);
  for (AssistantFunction f : assistantFunctionAllCases) {
    EXPECT_EQ(assistantFunctionFromText(toText(f)), f);
    EXPECT_FALSE(AssistantFunctions::figures(f).empty());
  }
  EXPECT_EQ(toText(AssistantFunction::largestMovements), "largestMovements");
  EXPECT_EQ(assistantFunctionFromText("total"), AssistantFunction::total);
  // Matching is exact: a different capital or a trailing space gives no value, not the nearest
  // function.
  EXPECT_FALSE(assistantFunctionFromText("Total"));
  EXPECT_FALSE(assistantFunctionFromText("total "));
  EXPECT_EQ(assistantSubjectFromText("income"), AssistantSubject::income);
  EXPECT_FALSE(assistantSubjectFromText("Income"));
  EXPECT_EQ(toText(AssistantNameKind::product), "product");
  EXPECT_EQ(AssistantFunctions::figures(AssistantFunction::balances).size(), 14u);
  // Taking the last element pins the order of the figures as well as their presence.
  EXPECT_EQ(AssistantFunctions::figures(AssistantFunction::ledgerFacts).back(), "exchangeRate");

  // JSON uses the same text forms, but fails differently. Unknown text and a value that is not a
  // string both throw DecodingError, where the plain text lookup returns an empty optional.
  EXPECT_EQ(nlohmann::json(AssistantFunction::shareOf).dump(), R"("shareOf")");
  EXPECT_EQ(nlohmann::json("whenLast").get<AssistantFunction>(), AssistantFunction::whenLast);
  EXPECT_THROW((void)nlohmann::json("WhenLast").get<AssistantFunction>(), DecodingError);
  EXPECT_THROW((void)nlohmann::json(3).get<AssistantFunction>(), DecodingError);
}

TEST(AssistantFunction, ChooseFigureAndStatisticsQuestions) {
  using AssistantFunctions::chooseFigure;
  // An absent figure and an empty one both fall back to the function's own default. A figure the
  // function does not offer gives no value instead of the default, so "median" is refused for
  // price yet kept for breakdown.
  EXPECT_EQ(chooseFigure(std::nullopt, AssistantFunction::findMovements), "latest");
  EXPECT_EQ(chooseFigure(std::string(), AssistantFunction::help), "all");
  EXPECT_EQ(chooseFigure("median", AssistantFunction::price), std::nullopt);
  EXPECT_EQ(chooseFigure("median", AssistantFunction::breakdown), "median");

  using AssistantFunctions::isStatisticsQuestion;
  // The answer depends on the function and figure together: total is a statistics question with
  // "median" but not with "perDay". For compare even "anything" passes, so this check does not
  // validate the figure.
  EXPECT_TRUE(isStatisticsQuestion(AssistantFunction::total, "median"));
  EXPECT_FALSE(isStatisticsQuestion(AssistantFunction::total, "perDay"));
  EXPECT_FALSE(isStatisticsQuestion(AssistantFunction::price, "latest"));
  EXPECT_TRUE(isStatisticsQuestion(AssistantFunction::price, "cheapestShop"));
  EXPECT_TRUE(isStatisticsQuestion(AssistantFunction::compare, "anything"));
  EXPECT_TRUE(isStatisticsQuestion(AssistantFunction::rankProducts, "highestPerUnit"));
  EXPECT_FALSE(isStatisticsQuestion(AssistantFunction::rankProducts, "priceRise"));
  EXPECT_FALSE(isStatisticsQuestion(AssistantFunction::savings, "net"));
}

TEST(AssistantRecords, EqualityIsCanonicalAndOrdered) {
  // The same name spelt with a ready-made accented letter and with "e" plus the combining accent
  // U+0301. They must be equal and hash alike, or a hashed container could hold one candidate
  // twice.
  const AssistantCandidate withParent{kP, "Café", "Ocio"};
  const AssistantCandidate decomposed{kP, "Cafe\u0301", "Ocio"};
  EXPECT_EQ(withParent, decomposed);
  EXPECT_EQ(std::hash<AssistantCandidate>{}(withParent),
            std::hash<AssistantCandidate>{}(decomposed));
  // Canonical equality stops at spelling: a missing parent or a different capital still makes two
  // candidates differ.
  EXPECT_NE(withParent, (AssistantCandidate{kP, "Café", std::nullopt}));
  EXPECT_NE(withParent, (AssistantCandidate{kP, "café", "Ocio"}));

  AssistantInterpretation a;
  a.filters = {{AssistantNameKind::category, {"Caf\u00E9"}, false},
               {AssistantNameKind::payee, {"Shop"}, true}};
  AssistantInterpretation b = a;
  // The order of the filters counts, so swapping two of them gives a different interpretation,
  // while respelling a name inside one does not.
  std::swap(b.filters[0], b.filters[1]);
  EXPECT_NE(a, b);
  AssistantInterpretation c = a;
  c.filters[0].names = {"Cafe\u0301"};
  EXPECT_EQ(a, c);

  const AssistantPin pin{AssistantNameKind::payee, "Cafe\u0301", kP};
  const AssistantPrevious previous{"¿y en marzo?", AssistantReading{}, {pin}};
  AssistantPrevious other = previous;
  // Equality has to reach through the list of pins to the term, and through the reading to a
  // single field such as top.
  other.pins[0].term = "Café";
  EXPECT_EQ(previous, other);
  EXPECT_EQ(std::hash<AssistantPrevious>{}(previous), std::hash<AssistantPrevious>{}(other));
  other.reading.top = 3;
  EXPECT_NE(previous, other);
}

TEST(AssistantPlan, SmallestFirstShowsTheLastRowsReversed) {
  // Rows come in largest first. With top 3 of 5 and smallest first, the last three rows 30, 20, 10
  // are taken and reversed to 10, 20, 30, which leaves 5 - 3 = 2 hidden.
  const auto [shown, hidden] = plan(3, true).shownRows(std::vector<int>{50, 40, 30, 20, 10});
  EXPECT_EQ(shown, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(hidden, 2);
  // A top beyond the number of rows shows them all, and the hidden count stays at zero instead of
  // going negative.
  const auto all = plan(10, false).shownRows(std::vector<int>{3, 2, 1});
  EXPECT_EQ(all.first, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(all.second, 0);
}

TEST(AssistantRequest, EqualityAndHashingByCaseAndPayload) {
  // Each pair differs in one respect: letter case, an optional that is set on one side only, the
  // order of ids or months, or the request case itself. A comparison that skips a payload field or
  // the case would let one of these pairs through.
  const std::vector<std::pair<Request, Request>> different = {
      {Request::Search{"rent"}, Request::Search{"Rent"}},
      {Request::Alerts{std::nullopt, {kP}}, Request::Alerts{AssistantAlertKind::duplicate, {kP}}},
      {Request::Balances{{kP}, CalendarDate{2024, 3, 1}, std::nullopt},
       Request::Balances{{kP}, CalendarDate{2024, 3, 1}, YearMonth{2024, 1}}},
      {Request::Receipts{}, Request::PerDay{}},
      {Request::Basket{kP, kQ}, Request::Basket{kQ, kP}},
      {Request::Flow{{{2024, 1}, {2024, 2}}}, Request::Flow{{{2024, 2}, {2024, 1}}}},
      {Request::Changes{AssistantChangesKind::up, DateWindow::lastMonth(), 6},
       Request::Changes{AssistantChangesKind::up, std::nullopt, 6}},
  };
  for (const auto& [a, b] : different) {
    EXPECT_NE(a, b);
    // Unequal values may in general share a hash, so this holds for these chosen pairs only. It
    // catches a hash that leaves out the field in which they differ.
    EXPECT_NE(std::hash<Request>{}(a), std::hash<Request>{}(b));
  }
  EXPECT_EQ(Request(Request::Help{}), Request(Request::Help{}));
  EXPECT_EQ(Request(Request::Search{"Café"}), Request(Request::Search{"Cafe\u0301"}));
  EXPECT_EQ(std::hash<Request>{}(Request::Search{"Café"}),
            std::hash<Request>{}(Request::Search{"Cafe\u0301"}));
  // Sets compare as sets, whatever order they were filled in.
  EXPECT_EQ(Request(Request::Price{kP, {kP, kQ}}), Request(Request::Price{kP, {kQ, kP}}));

  // The declared order of the cases.
  EXPECT_EQ(Request(Request::Statistics{}).caseIndex(), 0u);
  // Inserting or moving a case shifts the index of those after it and breaks these lines. With 25
  // cases the last index is 24, held by ShopRanking.
  EXPECT_EQ(Request(Request::Search{}).caseIndex(), 7u);
  EXPECT_EQ(Request(Request::Projection{CalendarDate{}, true, std::nullopt}).caseIndex(), 18u);
  EXPECT_EQ(Request(Request::Help{}).caseIndex(), 23u);
  EXPECT_EQ(Request(Request::ShopRanking{}).caseIndex(), 24u);
  EXPECT_EQ(std::variant_size_v<Request::Case>, 25u);

  // Help is listed twice, so three entries collapse to two. That works only if equal requests also
  // hash equally.
  const std::unordered_set<Request> requests = {Request::Help{}, Request::Receipts{},
                                                Request::Help{}};
  EXPECT_EQ(requests.size(), 2u);
}

TEST(AssistantRequest, KindTextForms) {
  EXPECT_EQ(toText(AssistantChangesKind::aboveUsual), "aboveUsual");
  EXPECT_EQ(assistantCommitmentsKindFromText("committedYearly"),
            AssistantCommitmentsKind::committedYearly);
  EXPECT_FALSE(assistantCommitmentsKindFromText("Upcoming"));
  EXPECT_EQ(assistantSubscriptionsKindFromText("priceChange"),
            AssistantSubscriptionsKind::priceChange);
  EXPECT_EQ(toText(AssistantAlertKind::priceRise), "priceRise");
  // "all" is not the text of a kind. Request::Alerts holds its kind as an optional, so a request
  // can go without one.
  EXPECT_FALSE(assistantAlertKindFromText("all"));
}

TEST(AssistantOutcome, RefusalsAndDeclined) {
  const AssistantCandidate first{kP, "Bar", std::nullopt};
  const AssistantCandidate second{kQ, "Bar", "Ocio"};
  const Outcome ab = Outcome::AmbiguousName{AssistantNameKind::payee, "bar", {first, second}};
  const Outcome ba = Outcome::AmbiguousName{AssistantNameKind::payee, "bar", {second, first}};
  // The order of the candidates is part of the outcome, even though both lists hold the same two.
  EXPECT_NE(ab, ba);
  EXPECT_EQ(ab, Outcome(Outcome::AmbiguousName{AssistantNameKind::payee, "bar", {first, second}}));
  EXPECT_NE(Outcome(Outcome::UnknownName{AssistantNameKind::tag, "x"}),
            Outcome(Outcome::UnknownName{AssistantNameKind::payee, "x"}));
  EXPECT_NE(Outcome(Outcome::NotAboutLedger{}), Outcome(Outcome::NotUnderstood{}));
  EXPECT_TRUE(Outcome(Outcome::HowTo{"budget"}).isRefusal());

  AssistantPlan shareOfIncome = plan(5, false);
  // The two plans differ only in the flag inside the Share request, so equality and hashing must
  // descend from the outcome through the plan and its request to see it.
  shareOfIncome.request = Request::Share{query(), true};
  const Outcome planned = Outcome::Plan{shareOfIncome};
  EXPECT_FALSE(planned.isRefusal());
  EXPECT_EQ(planned.caseIndex(), 0u);
  AssistantPlan otherPlan = shareOfIncome;
  otherPlan.request = Request::Share{query(), false};
  EXPECT_NE(planned, Outcome(Outcome::Plan{otherPlan}));
  EXPECT_NE(std::hash<Outcome>{}(planned), std::hash<Outcome>{}(Outcome::Plan{otherPlan}));

  const auto declined = thrownFailure<AssistantResolver::Declined>(
      [] { throw AssistantResolver::Declined(Outcome::Unsupported{}); });
  // The assertion ends the test when nothing was caught, which keeps the dereference below valid.
  ASSERT_TRUE(declined);
  EXPECT_EQ(declined->outcome(), Outcome(Outcome::Unsupported{}));
}

}  // namespace
}  // namespace assistant_plan_test
}  // namespace coffer
