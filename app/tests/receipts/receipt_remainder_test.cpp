/*
 * Checks how the remainder line words a negative and a zero amount, and what hiding amounts does
 * to its text and accessible name.
 */
#include "app/receipts/receipt_remainder.h"

#include <gtest/gtest.h>

#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace receipt_remainder_test {
namespace {

TEST(ReceiptRemainderLine, ShowsShortOrOverAndHidesTheAmountWhenAsked) {
  coffer::testing::InterfaceScope scope("en_US", AppLanguage::english);
  ReceiptRemainder line(Money(-320, CurrencyCode::eur()));
  EXPECT_EQ(line.step(), kit::TypeRamp::Step::amountSmall);
  EXPECT_EQ(line.token(), kit::ColorToken::caution);
  EXPECT_EQ(line.textFormat(), Qt::PlainText);
  // The amount is in cents: -320 loses its sign and becomes €3.20 with the word "over".
  EXPECT_EQ(line.text(), "€3.20 over");
  EXPECT_EQ(line.accessibleName(), "€3.20 over");

  line.setHidesAmounts(true);
  EXPECT_EQ(line.text(), "€•••• over");
  EXPECT_EQ(line.accessibleName(), "Hidden");

  line.setRemainder(Money(0, CurrencyCode::eur()));
  line.setHidesAmounts(false);
  // Zero is not below zero, so it reads as short.
  EXPECT_EQ(line.text(), "€0.00 short");
}

}  // namespace
}  // namespace receipt_remainder_test
}  // namespace coffer
