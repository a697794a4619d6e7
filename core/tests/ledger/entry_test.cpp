#include "core/ledger/entry.h"

#include <gtest/gtest.h>

#include <string>

#include "core/receipts/attachment.h"
#include "core/investments/investment.h"
#include "core/support/json_support.h"
#include "core/ledger/ledger_error.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/sharing/sharing.h"
#include "core/taxes/tax.h"

namespace coffer {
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
  EXPECT_EQ(Entry::fromJson(entry.toJson()), entry);
}

TEST(EntryJson, NullCategoryReadsAsAbsentAndOtherKeysAreIgnored) {
  auto entry = Entry::fromJson(json::parse(
      R"({"id":"11111111-1111-4111-8111-111111111111","accountID":"22222222-2222-4222-8222-222222222222",
          "categoryID":null,"amount":{"minorUnits":0,"currency":{"code":"jpy"}},"note":"x"})"));
  EXPECT_EQ(entry, (Entry{kEntryID, kAccountID, std::nullopt,
                          Money::zero(CurrencyCode::fromStored("jpy"))}));
  EXPECT_FALSE(entry.toJson().contains("categoryID"));
}

TEST(EntryJson, RequiredKeysAreRequired) {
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
  for (auto status : transactionStatusAllCases)
    EXPECT_EQ(transactionStatusFromText(toText(status)), status);
  EXPECT_EQ(toText(TransactionStatus::reconciled), "reconciled");
  EXPECT_EQ(transactionStatusFromText("Reconciled"), std::nullopt);
  EXPECT_EQ(transactionStatusFromText(""), std::nullopt);
  EXPECT_EQ(transactionStatusFromText("cleared "), std::nullopt);
}

TEST(TransactionStatusText, IsCleared) {
  EXPECT_FALSE(isCleared(TransactionStatus::pending));
  EXPECT_TRUE(isCleared(TransactionStatus::cleared));
  EXPECT_TRUE(isCleared(TransactionStatus::reconciled));
}

TEST(TransactionStatusText, JsonIsTheText) {
  EXPECT_EQ(nlohmann::json(TransactionStatus::cleared).dump(), R"("cleared")");
  EXPECT_EQ(json::parse(R"("reconciled")").get<TransactionStatus>(), TransactionStatus::reconciled);
  EXPECT_THROW(json::parse(R"("Pending")").get<TransactionStatus>(), DecodingError);
  EXPECT_THROW(json::parse("1").get<TransactionStatus>(), DecodingError);
}

TEST(LedgerErrorEquality, ComparesCaseAndPayload) {
  const LedgerError plus = LedgerError::Unbalanced{CurrencyCode::eur(), 5};
  EXPECT_EQ(plus, LedgerError(LedgerError::Unbalanced{CurrencyCode::eur(), 5}));
  EXPECT_NE(plus, LedgerError(LedgerError::Unbalanced{CurrencyCode::eur(), -5}));
  EXPECT_NE(plus, LedgerError(LedgerError::Unbalanced{CurrencyCode::usd(), 5}));
  EXPECT_NE(LedgerError(LedgerError::TransferToSameAccount{kAccountID}),
            LedgerError(LedgerError::RefundsItself{kAccountID}));
  EXPECT_STREQ(plus.what(), "unbalanced");
  ASSERT_TRUE(plus.is<LedgerError::Unbalanced>());
  EXPECT_EQ(plus.get<LedgerError::Unbalanced>()->residual, 5);
}

TEST(NeighbourErrors, CompareCaseAndPayload) {
  EXPECT_EQ(TaxError(TaxError::NotAnEverydayCategory{kCategoryID}),
            TaxError(TaxError::NotAnEverydayCategory{kCategoryID}));
  EXPECT_NE(TaxError(TaxError::NotAnEverydayCategory{kCategoryID}),
            TaxError(TaxError::NotAnEverydayCategory{kAccountID}));
  EXPECT_NE(TaxError(TaxError::RateOutOfRange{}), TaxError(TaxError::PercentOutOfRange{}));

  const SharingError short99 = SharingError::SharesDoNotAddUp{Money(10000, CurrencyCode::eur()),
                                                              Money(9999, CurrencyCode::eur())};
  EXPECT_EQ(short99, SharingError(SharingError::SharesDoNotAddUp{
                         Money(10000, CurrencyCode::eur()), Money(9999, CurrencyCode::eur())}));
  EXPECT_NE(short99, SharingError(SharingError::SharesDoNotAddUp{Money(10000, CurrencyCode::eur()),
                                                                 Money(0, CurrencyCode::eur())}));
  EXPECT_NE(SharingError(SharingError::PersonTypeFixed{}), SharingError(SharingError::NameTaken{}));

  EXPECT_NE(ProductError(ProductError::InvalidPackageSize{0}),
            ProductError(ProductError::InvalidPackageSize{-250}));
  EXPECT_NE(ProductError(ProductError::InvalidPackageSize{0}),
            ProductError(ProductError::EmptyName{}));

  EXPECT_STREQ(InvestmentError(InvestmentError::OwnedByInvestments{}).what(),
               "owned by investments");
}

// The texts of the small closed sets that neighbouring records use.
TEST(ClosedSetTexts, ReadExactlyTheirOwnTexts) {
  EXPECT_EQ(packageUnitAllCases,
            (std::array{PackageUnit::litre, PackageUnit::kilogram, PackageUnit::unit}));
  EXPECT_EQ(toText(PackageUnit::litre), "litre");
  EXPECT_EQ(toText(PackageUnit::kilogram), "kilogram");
  EXPECT_EQ(toText(PackageUnit::unit), "unit");
  for (auto unit : packageUnitAllCases) EXPECT_EQ(packageUnitFromText(toText(unit)), unit);
  EXPECT_EQ(packageUnitFromText("Litre"), std::nullopt);
  EXPECT_EQ(packageUnitFromText("liter"), std::nullopt);

  EXPECT_EQ(receiptLineKindFromText("product"), ReceiptLineKind::product);
  EXPECT_EQ(receiptLineKindFromText("adjustment"), ReceiptLineKind::adjustment);
  EXPECT_EQ(receiptLineKindFromText("Product"), std::nullopt);

  EXPECT_EQ(attachmentKindFromText("receipt"), AttachmentKind::receipt);
  EXPECT_EQ(attachmentKindFromText("document"), AttachmentKind::document);
  EXPECT_EQ(attachmentKindFromText(""), std::nullopt);

  for (auto kind : documentKindAllCases) EXPECT_EQ(documentKindFromText(toText(kind)), kind);
  EXPECT_EQ(toText(DocumentKind::warranty), "warranty");
  EXPECT_EQ(documentKindFromText("Invoice"), std::nullopt);
}

}  // namespace
}  // namespace coffer
