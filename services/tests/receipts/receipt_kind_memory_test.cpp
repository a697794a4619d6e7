// The line kinds a shop was taught, read from a real encrypted space and
// applied to a proposal read for that shop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/receipts/receipt_recognition.h"
#include "db/repositories/sql_receipt_kind_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace receipt_kind_memory_test {
namespace {

// Only the text and the kind matter to what is remembered here. The ids are random and match no
// stored transaction or category, and the quantity and the amount are the same for each line
// taught.
ReceiptLineItem taught(std::string text, ReceiptLineKind kind) {
  return ReceiptLineItem{.id = Uuid::random(),
                         .transactionID = Uuid::random(),
                         .categoryID = Uuid::random(),
                         .rawText = std::move(text),
                         .quantityMilli = 1000,
                         .lineTotal = Money(10, CurrencyCode::eur()),
                         .kind = kind};
}

TEST(ReceiptKindMemory, KindsTaughtForOneShopApplyToItsReceiptsOnly) {
  testing::TestSpace space;
  const Payee shop{.id = Uuid::random(), .name = "Shop"};
  const Payee market{.id = Uuid::random(), .name = "Market"};
  // Both shops are stored before any kind is remembered, so the second one is a known payee that
  // was taught nothing, not an unknown id.
  space.write([&](Connection& db) {
    testing::seedPayee(db, shop);
    testing::seedPayee(db, market);
  });
  SqlReceiptKindRepository kinds(space.database);
  // The text is taught with spaces around it, while the proposal below shows it without them, so
  // the match must not depend on the outer spaces.
  kinds.rememberKinds(shop.id, {taught(" BAG ", ReceiptLineKind::adjustment),
                                taught("BREAD", ReceiptLineKind::product)});

  ReceiptProposal proposal;
  proposal.lines = {
      ReceiptLineCandidate("BAG", 1000, std::nullopt, Money(10, CurrencyCode::eur()),
                           ReceiptLineKind::product),
      ReceiptLineCandidate("BREAD", 1000, std::nullopt, Money(120, CurrencyCode::eur()),
                           ReceiptLineKind::product),
  };
  const ReceiptProposal atShop = ReceiptKindMemory::apply(kinds.kindAliases(shop.id), proposal);
  EXPECT_EQ(atShop.lines[0].kind, ReceiptLineKind::adjustment);
  // BREAD was taught the kind it already has, so the whole line must come back equal, not just its
  // kind.
  EXPECT_EQ(atShop.lines[1], proposal.lines[1]);
  EXPECT_EQ(ReceiptKindMemory::apply(kinds.kindAliases(market.id), proposal), proposal);
}

}  // namespace
}  // namespace receipt_kind_memory_test
}  // namespace coffer
