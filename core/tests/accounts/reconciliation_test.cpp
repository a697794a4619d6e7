/*
 * Checks that a reconciliation survives the trip to JSON and back, with and without its
 * adjustment, and that errors compare by case and payload.
 */
#include "core/accounts/reconciliation.h"

#include <gtest/gtest.h>

#include "core/support/json_support.h"

namespace coffer {
namespace reconciliation_test {
namespace {

TEST(Reconciliation, JsonFormLeavesOutAnAbsentAdjustment) {
  Reconciliation r{*Uuid::parse("00000000-0000-4000-8000-000000000001"),
                   *Uuid::parse("00000000-0000-4000-8000-000000000002"),
                   {2025, 3, 31},
                   Money(-12345, CurrencyCode::eur()),
                   std::nullopt};
  auto expected = json::parse(R"({"id":"00000000-0000-4000-8000-000000000001",
      "accountID":"00000000-0000-4000-8000-000000000002",
      "statementDate":{"year":2025,"month":3,"day":31},
      "statementBalance":{"minorUnits":-12345,"currency":{"code":"EUR"}}})");
  EXPECT_EQ(r.toJson(), expected);
  EXPECT_EQ(Reconciliation::fromJson(expected), r);

  // Reading takes an explicit null as absent, although writing leaves the key out.
  expected["adjustmentID"] = nullptr;
  EXPECT_EQ(Reconciliation::fromJson(expected), r);
  // parse gives an optional, which goes straight into the optional field. A malformed literal
  // would leave the field empty, and the next check would catch it.
  r.adjustmentID = Uuid::parse("00000000-0000-4000-8000-000000000003");
  EXPECT_EQ(r.toJson()["adjustmentID"], "00000000-0000-4000-8000-000000000003");
  EXPECT_EQ(Reconciliation::fromJson(r.toJson()), r);

  // adjustmentID is still null here, which was just shown to be readable, so the error comes from
  // the missing balance alone.
  expected.erase("statementBalance");
  EXPECT_THROW((void)Reconciliation::fromJson(expected), DecodingError);
}

TEST(Reconciliation, UndoErrorsCompareByPayload) {
  Uuid a = Uuid::random(), b = Uuid::random();
  EXPECT_EQ(ReconciliationError(ReconciliationError::UnknownReconciliation{a}),
            ReconciliationError(ReconciliationError::UnknownReconciliation{a}));
  // The same case with another ID must be unequal; the last pair differs by case alone.
  EXPECT_FALSE(ReconciliationError(ReconciliationError::UnknownReconciliation{a}) ==
               ReconciliationError(ReconciliationError::UnknownReconciliation{b}));
  EXPECT_FALSE(ReconciliationError(ReconciliationError::NotLatest{}) ==
               ReconciliationError(ReconciliationError::NotRecorded{}));
}

}  // namespace
}  // namespace reconciliation_test
}  // namespace coffer
