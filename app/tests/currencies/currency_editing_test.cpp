/*
 * Calls the editor's text and error rules directly, without a sheet, a store or an event loop. A
 * proposal becomes a usable code or an empty string, typed fields become a currency value without
 * being judged, an error is matched to the field it is shown under, and usage counts are reduced
 * to one in-use answer.
 */
#include "app/currencies/currency_editing.h"

#include <gtest/gtest.h>

namespace coffer {
namespace currency_editing_test {
namespace {

// Length is counted in characters after trimming: "éçà" is six bytes in UTF-8 yet passes as three.
// Upper-casing can lengthen the result, as "ßab" gives the four characters of "SSAB".
TEST(CurrencyEditing, AProposalIsKeptOnlyAsAThreeToFiveCharacterCode) {
  struct Case {
    const char* proposal;
    const char* code;
  };
  for (const Case& c : {Case{"mlc", "MLC"}, Case{"\t usdt  ", "USDT"}, Case{"abcde", "ABCDE"},
                        Case{"ml", ""}, Case{"abcdef", ""}, Case{"   ", ""}, Case{"", ""},
                        Case{"ßab", "SSAB"}, Case{"éçà", "ÉÇÀ"}}) {
    EXPECT_EQ(CurrencyEditing::proposedCode(c.proposal), c.code) << c.proposal;
  }
}

TEST(CurrencyEditing, TheTypedCurrencyTrimsBothFieldsTheirOwnWayAndValidatesNothing) {
  const Uuid id = Uuid::random();
  // The name loses its line break along with spaces and tabs, while the code is also upper-cased.
  const CustomCurrency typed = CurrencyEditing::typedCurrency(id, " \tusdt ", "\n Tether \t", 8);
  EXPECT_EQ(typed, (CustomCurrency{id, CurrencyCode("USDT"), "Tether", 8}));
  // The code keeps its line break (the app model refuses it); bad values pass.
  EXPECT_EQ(CurrencyEditing::typedCurrency(id, "ab\n", "", 12).code.code(), "AB\n");
  EXPECT_EQ(CurrencyEditing::typedCurrency(id, "ab\n", "", 12).minorUnitScale, 12);
}

TEST(CurrencyEditing, OnlyAnEmptyNameIsShownUnderTheName) {
  using F = CurrencyEditing::Field;
  EXPECT_EQ(CurrencyEditing::fieldOf(CurrencyError(CurrencyError::EmptyName{})), F::name);
  for (const CurrencyError& error : {CurrencyError(CurrencyError::MalformedCode{"AB"}),
                                     CurrencyError(CurrencyError::IsoCode{"EUR"}),
                                     CurrencyError(CurrencyError::CodeTaken{"MLC"}),
                                     CurrencyError(CurrencyError::ScaleOutOfRange{9}),
                                     CurrencyError(CurrencyError::InUse{"MLC"})}) {
    EXPECT_EQ(CurrencyEditing::fieldOf(error), F::code) << error.what();
  }
}

// A missing usage read counts as not in use, so a failed read locks nothing.
TEST(CurrencyEditing, RatesAloneDoNotPutACurrencyInUse) {
  EXPECT_FALSE(CurrencyEditing::isInUse(std::nullopt));
  EXPECT_FALSE(CurrencyEditing::isInUse(CurrencyUsage{.rates = 4}));
  EXPECT_TRUE(CurrencyEditing::isInUse(CurrencyUsage{.accounts = 1}));
  EXPECT_TRUE(CurrencyEditing::isInUse(CurrencyUsage{.transactions = 1}));
  EXPECT_TRUE(CurrencyEditing::isInUse(CurrencyUsage{.planned = 1}));
}

}  // namespace
}  // namespace currency_editing_test
}  // namespace coffer
