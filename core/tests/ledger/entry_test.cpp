/*
 * Checks the stored forms of Entry and TransactionStatus and the equality of LedgerError. Entries
 * are compared as dumped text, so key names, key order and the leaving out of an absent category
 * are all fixed, and reading is tested to be lenient about extra keys but strict about required
 * ones. Status texts must survive a trip to text and back, and JSON uses the same texts.
 */
#include "core/ledger/entry.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ledger/ledger_error.h"
#include "core/support/json_support.h"

namespace coffer {
namespace entry_test {
namespace {

Uuid uuid(const char* text) { return Uuid::parse(text).value(); }

const Uuid kEntryID = uuid("11111111-1111-4111-8111-111111111111");
const Uuid kAccountID = uuid("22222222-2222-4222-8222-222222222222");
const Uuid kCategoryID = uuid("33333333-3333-4333-8333-333333333333");

TEST(EntryJson, AccountSideLeavesOutTheCategory) {
  Entry entry{kEntryID, kAccountID, std::nullopt, Money(-1250, CurrencyCode::eur())};
  EXPECT_EQ(entry.toJson().dump(), R"({"accountID":"22222222-2222-4222-8222-222222222222",)"
                                   R"("amount":{"currency":{"code":"EUR"},"minorUnits":-1250},)"
                                   R"("id":"11111111-1111-4111-8111-111111111111"})");
}

TEST(EntryJson, CategorySideRoundTrips) {
  Entry entry{kEntryID, kAccountID, kCategoryID, Money(1250, CurrencyCode::eur())};
  EXPECT_EQ(entry.toJson().dump(), R"({"accountID":"22222222-2222-4222-8222-222222222222",)"
                                   R"("amount":{"currency":{"code":"EUR"},"minorUnits":1250},)"
                                   R"("categoryID":"33333333-3333-4333-8333-333333333333",)"
                                   R"("id":"11111111-1111-4111-8111-111111111111"})");
  // Reading back must restore the category and the identifiers as well as the amount.
  EXPECT_EQ(Entry::fromJson(entry.toJson()), entry);
}

TEST(EntryJson, NullCategoryReadsAsAbsentAndOtherKeysAreIgnored) {
  auto entry = Entry::fromJson(json::parse(
      R"({"id":"11111111-1111-4111-8111-111111111111","accountID":"22222222-2222-4222-8222-222222222222",
          "categoryID":null,"amount":{"minorUnits":0,"currency":{"code":"jpy"}},"note":"x"})"));
  // The expected currency also goes through fromStored, so the test does not depend on how that
  // function treats lower case.
  EXPECT_EQ(entry, (Entry{kEntryID, kAccountID, std::nullopt,
                          Money::zero(CurrencyCode::fromStored("jpy"))}));
  // A null that was read is not written back as null; the key disappears.
  EXPECT_FALSE(entry.toJson().contains("categoryID"));
}

TEST(EntryJson, RequiredKeysAreRequired) {
  // The first three texts each lack one required key (id, accountID, amount). The last has them
  // all, but its id does not parse.
  const char* texts[] = {
      R"({"accountID":"22222222-2222-4222-8222-222222222222","amount":{"minorUnits":1,"currency":{"code":"EUR"}}})",
      R"({"id":"11111111-1111-4111-8111-111111111111","amount":{"minorUnits":1,"currency":{"code":"EUR"}}})",
      R"({"id":"11111111-1111-4111-8111-111111111111","accountID":"22222222-2222-4222-8222-222222222222"})",
      R"({"id":"not a uuid","accountID":"22222222-2222-4222-8222-222222222222","amount":{"minorUnits":1,"currency":{"code":"EUR"}}})",
  };
  for (const char* text : texts)
    EXPECT_THROW(Entry::fromJson(json::parse(text)), DecodingError) << text;
}

TEST(TransactionStatusText, TextsAreExact) {
  EXPECT_EQ(transactionStatusAllCases,
            (std::array{TransactionStatus::pending, TransactionStatus::cleared,
                        TransactionStatus::reconciled}));
  // Looping over the full list means a status added there without a matching text fails here.
  for (auto status : transactionStatusAllCases)
    EXPECT_EQ(transactionStatusFromText(toText(status)), status);
  EXPECT_EQ(toText(TransactionStatus::reconciled), "reconciled");
  // Matching is exact: other case, empty text and a trailing space are refused, not repaired.
  EXPECT_EQ(transactionStatusFromText("Reconciled"), std::nullopt);
  EXPECT_EQ(transactionStatusFromText(""), std::nullopt);
  EXPECT_EQ(transactionStatusFromText("cleared "), std::nullopt);
}

TEST(TransactionStatusText, IsCleared) {
  EXPECT_FALSE(isCleared(TransactionStatus::pending));
  EXPECT_TRUE(isCleared(TransactionStatus::cleared));
  // Reconciled counts as cleared too, so testing for equality with cleared is not the same
  // question.
  EXPECT_TRUE(isCleared(TransactionStatus::reconciled));
}

TEST(TransactionStatusText, JsonIsTheText) {
  EXPECT_EQ(nlohmann::json(TransactionStatus::cleared).dump(), R"("cleared")");
  EXPECT_EQ(json::parse(R"("reconciled")").get<TransactionStatus>(), TransactionStatus::reconciled);
  // Unlike transactionStatusFromText, which returns nullopt, the JSON conversion throws, both for
  // an unknown text and for a number.
  EXPECT_THROW(json::parse(R"("Pending")").get<TransactionStatus>(), DecodingError);
  EXPECT_THROW(json::parse("1").get<TransactionStatus>(), DecodingError);
}

TEST(LedgerErrorEquality, ComparesCaseAndPayload) {
  const LedgerError plus = LedgerError::Unbalanced{CurrencyCode::eur(), 5};
  EXPECT_EQ(plus, LedgerError(LedgerError::Unbalanced{CurrencyCode::eur(), 5}));
  // The sign of the residual counts: 5 too much and 5 too little are different errors.
  EXPECT_NE(plus, LedgerError(LedgerError::Unbalanced{CurrencyCode::eur(), -5}));
  EXPECT_NE(plus, LedgerError(LedgerError::Unbalanced{CurrencyCode::usd(), 5}));
  // Both carry the same account identifier, so only the error case can tell them apart.
  EXPECT_NE(LedgerError(LedgerError::TransferToSameAccount{kAccountID}),
            LedgerError(LedgerError::RefundsItself{kAccountID}));
  EXPECT_STREQ(plus.what(), "unbalanced");
  // The assertion must stop the test here, because the next line dereferences what get returns.
  ASSERT_TRUE(plus.is<LedgerError::Unbalanced>());
  EXPECT_EQ(plus.get<LedgerError::Unbalanced>()->residual, 5);
}

}  // namespace
}  // namespace entry_test
}  // namespace coffer
