/*
 * Checks the rules of a category target and its JSON form. Validation reports one error, the first
 * rule broken, while decoding lets a target through that breaks a rule, so whoever reads one must
 * still ask isValid.
 */
#include "core/budget/category_target.h"

#include <gtest/gtest.h>

#include "core/support/json_support.h"

namespace coffer {
namespace category_target_test {
namespace {

using Kind = CategoryTargetKind;

// The amount is in minor units, so 100 is one euro.
CategoryTarget target(Kind kind, std::int64_t minor, std::optional<YearMonth> month) {
  return {Uuid::random(), Uuid::random(), kind, Money(minor, CurrencyCode::eur()), month};
}

TEST(CategoryTarget, ValidationReportsTheFirstBrokenRule) {
  struct Row {
    CategoryTarget target;
    std::optional<CategoryTargetError> error;
  };
  const YearMonth past{2020, 1};
  // The first row breaks two rules, a zero amount and a missing month, and only the amount is
  // reported. The row with -5 shows the same order for an unwanted month. A month long past is
  // accepted for byDate.
  Row rows[] = {
      {target(Kind::byDate, 0, std::nullopt),
       CategoryTargetError(CategoryTargetError::AmountNotPositive{})},
      {target(Kind::byDate, 100, std::nullopt),
       CategoryTargetError(CategoryTargetError::ByDateNeedsATargetMonth{})},
      {target(Kind::byDate, 100, past), std::nullopt},
      {target(Kind::spendingCap, 100, past),
       CategoryTargetError(CategoryTargetError::TargetMonthNotApplicable{Kind::spendingCap})},
      {target(Kind::spendingCap, 100, std::nullopt), std::nullopt},
      {target(Kind::monthlyContribution, -5, past),
       CategoryTargetError(CategoryTargetError::AmountNotPositive{})},
      {target(Kind::monthlyContribution, 1, past),
       CategoryTargetError(
           CategoryTargetError::TargetMonthNotApplicable{Kind::monthlyContribution})},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.target.validationError(), row.error) << toText(row.target.kind);
    EXPECT_EQ(row.target.isValid(), !row.error);
  }
}

TEST(CategoryTarget, JsonFormReadsWithoutValidating) {
  // The keys stand in alphabetical order without spaces, so the dump can be compared as plain
  // text.
  auto text = R"({"amount":{"currency":{"code":"EUR"},"minorUnits":5000},)"
              R"("categoryID":"00000000-0000-4000-8000-000000000002",)"
              R"("id":"00000000-0000-4000-8000-000000000001","kind":"monthlyContribution",)"
              R"("targetMonth":{"month":3,"year":2026}})";
  CategoryTarget t = json::parse(text).get<CategoryTarget>();
  EXPECT_EQ(t.toJson().dump(), text);
  // A monthly contribution may not have a target month, yet it was decoded without an error.
  EXPECT_FALSE(t.isValid());

  // A missing month leaves the key out altogether, and reading that form back gives an equal
  // target.
  t.targetMonth.reset();
  EXPECT_FALSE(t.toJson().contains("targetMonth"));
  EXPECT_EQ(CategoryTarget::fromJson(t.toJson()), t);

  auto bad = t.toJson();
  // Kind names are matched with their case, so "ByDate" is not byDate.
  bad["kind"] = "ByDate";
  EXPECT_THROW((void)CategoryTarget::fromJson(bad), DecodingError);
  EXPECT_EQ(categoryTargetKindAllCases[0], Kind::byDate);
}

}  // namespace
}  // namespace category_target_test
}  // namespace coffer
