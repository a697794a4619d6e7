/*
 * Checks how receipt lines get their products, from the first proposal to the finished receipt.
 * Proposing links a sure match at once and keeps a weaker one as a proposal under the line's id,
 * while declines are remembered by text and shop so that later rounds respect them. Handing over
 * runs the same matching on a copy of the papers and invents products for texts that match
 * nothing. Lines are fetched anew by position after most calls, because a call may regroup or
 * replace them.
 */
#include <gtest/gtest.h>

#include "app/receipts/receipt_intake_model.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace receipt_intake_products_test {
namespace {

using namespace testing::intake;

// Product links and proposals.

TEST_F(IntakeProducts, LinksSureMatchesProposesTheOthersAndLeavesLinkedLinesAlone) {
  // The text alone would match milk, so the bread link shows that proposing does not overwrite a
  // choice already made.
  StagedReceiptLine linked = line("MILK", 100);
  linked.productID = bread.id;
  const StagedReceiptLine adjustment = line("MILK", 10, std::nullopt, ReceiptLineKind::adjustment);
  const StagedPaper bought =
      paper({line("MILK", 120), line("MILK 1L", 130), linked, adjustment}, std::nullopt, shop);
  model.setPapers({bought});
  // This proposal sits on an adjustment line, which can have no product; the next call has to
  // clear it away.
  model.setProposals({{adjustment.id(), ProductMatch{milk.id, ProductMatchTier::similar}}});
  // MILK matches surely and is linked without a proposal. MILK 1L matches only once normalized, so
  // it stays unlinked and waits as a proposal.
  model.proposeProducts(bought.id);
  EXPECT_EQ(lineAt(0, 0).productID, milk.id);
  EXPECT_FALSE(model.proposals().count(lineAt(0, 0).id()));
  EXPECT_FALSE(lineAt(0, 1).productID);
  EXPECT_EQ(model.proposals().at(lineAt(0, 1).id()),
            (ProductMatch{milk.id, ProductMatchTier::normalized}));
  EXPECT_EQ(lineAt(0, 2).productID, bread.id);
  EXPECT_FALSE(model.proposals().count(adjustment.id()));
  EXPECT_EQ(model.proposals().size(), 1u);

  // Declined, the same product is not proposed again for that text and shop.
  model.declineProposal(lineAt(0, 1));
  EXPECT_TRUE(model.proposals().empty());
  EXPECT_EQ(
      model.declines(),
      (std::vector<SuggestionKey>{ProductMatcher::receiptLineProduct("MILK 1L", shop, milk.id)}));
  // Asking again, with no paper named, does not bring the proposal back, since the recorded
  // decline outlives it.
  model.proposeProducts(std::nullopt);
  EXPECT_TRUE(model.proposals().empty());
  EXPECT_FALSE(lineAt(0, 1).productID);
  // The line has no proposal any more, so there is no product to decline and no second key is
  // added.
  model.declineProposal(lineAt(0, 1));
  EXPECT_EQ(model.declines().size(), 1u);
}

TEST_F(IntakeProducts, NoProductIsDeclinedOnceUnderTheLinesOwnShopAndALinkWithdrawsIt) {
  const Uuid otherShop = Uuid::random();
  // The last confirmed shop differs from the paper's on purpose: the decline below has to carry
  // the paper's own shop.
  model.setLastConfirmedPayeeID(otherShop);
  model.setPapers({paper({line("BAG", 10), line("BAG", 20)}, std::nullopt, shop)});
  model.setProposals({{lineAt(0, 0).id(), ProductMatch{milk.id, ProductMatchTier::similar}}});
  // Setting no product is an answer of its own: it removes the proposal and records that this text
  // has no product at this shop.
  model.setProduct(std::nullopt, lineAt(0, 0));
  // The rows of one unlinked text come together.
  ASSERT_EQ(model.papers()[0].lines.size(), 1u);
  EXPECT_TRUE(model.proposals().empty());
  // The same answer again must not add a second key.
  model.setProduct(std::nullopt, lineAt(0, 0));
  const SuggestionKey none = ProductMatcher::receiptLineDeclined("BAG", shop);
  EXPECT_EQ(model.declines(), std::vector<SuggestionKey>{none});
  // A link contradicts the recorded answer, so the key is taken back; otherwise the text would
  // count as having no product despite its link.
  model.setProduct(milk.id, lineAt(0, 0));
  EXPECT_EQ(lineAt(0, 0).productID, milk.id);
  EXPECT_TRUE(model.declines().empty());
}

TEST_F(IntakeProducts, CreatingAProductReusesAKnownNameOrInventsOne) {
  model.setPapers({paper({line("WHL BRD", 250), line("PEARS", 300)}, std::nullopt, shop)});
  // Only white space is left of this name, so no product is made and the line stays unlinked.
  model.createProduct(" \n ", lineAt(0, 0));
  EXPECT_FALSE(lineAt(0, 0).productID);
  // The name is compared trimmed and without regard to case, so it finds the known bread and
  // nothing is invented.
  model.createProduct("  whole bread ", lineAt(0, 0));
  EXPECT_EQ(lineAt(0, 0).productID, bread.id);
  EXPECT_TRUE(model.invented().empty());
  model.createProduct("Conference pears", lineAt(0, 1));
  ASSERT_EQ(model.invented().size(), 1u);
  // This refers into the model's own list, so it holds only while nothing is added there. The
  // later calls find known names and leave the list as it is.
  const Product& pears = model.invented()[0];
  EXPECT_EQ(pears.name, "Conference pears");
  EXPECT_FALSE(pears.defaultCategoryID);
  EXPECT_FALSE(pears.packageSizeMilli);
  EXPECT_EQ(lineAt(0, 1).productID, pears.id);
  EXPECT_EQ(model.productName(pears.id), "Conference pears");
  // An invented name is known too.
  model.setPapers({paper({line("PEAR", 1)}, std::nullopt)});
  model.createProduct("CONFERENCE PEARS", lineAt(0, 0));
  EXPECT_EQ(model.invented().size(), 1u);
  EXPECT_EQ(lineAt(0, 0).productID, pears.id);
  // Names are the same ignoring diacritics too.
  const Product cream = product("Crème fraîche");
  // This replaces the whole catalogue, while the invented products are kept apart from it and
  // stay.
  model.setProducts({cream});
  model.createProduct("CREME FRAICHE", lineAt(0, 0));
  EXPECT_EQ(lineAt(0, 0).productID, cream.id);
  EXPECT_EQ(model.invented().size(), 1u);
  // The word for a product that is not known depends on the interface language, so the language is
  // fixed first.
  coffer::testing::InterfaceScope scope("en_US", AppLanguage::english);
  EXPECT_EQ(model.productName(Uuid::random()), "Unknown");
}

TEST_F(IntakeProducts, SuggestsProductsSharingWordsOfThreeLettersOrMore) {
  const Product oatDrink = product("drink of oats milk");
  const Product ab = product("AB Milk");
  const Product milkShake = product("Milk shake drink");
  // Of MILK 2x 1L only MILK is long enough to count, so bread and 2L share nothing with it. The
  // other five share one word each and are ordered by name, with capitals before small letters,
  // which puts the drink of oats last.
  model.setProducts({bread, oatMilk, milk, product("2L"), oatDrink, ab, milkShake});
  const std::vector<Product> found = model.suggestedProducts(line("MILK 2x 1L", 100), 10);
  std::vector<std::string> names;
  for (const Product& p : found) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"AB Milk", "Milk", "Milk shake drink",
                                             "Oat milk drink", "drink of oats milk"}));
  // Oat milk drink shares three words and comes first. Milk shake drink and drink of oats milk
  // share two each, as oats is not oat, and the name decides between them before the limit of two
  // cuts the list.
  const std::vector<Product> drinks = model.suggestedProducts(line("OAT MILK DRINK", 1), 2);
  ASSERT_EQ(drinks.size(), 2u);
  EXPECT_EQ(drinks[0].id, oatMilk.id);
  EXPECT_EQ(drinks[1].id, milkShake.id);
  StagedReceiptLine linked = line("OAT MILK DRINK", 1);
  linked.productID = oatMilk.id;
  // The product already linked is left out, so the runner-up moves up to first place.
  EXPECT_EQ(model.suggestedProducts(linked, 1)[0].id, milkShake.id);
  // Neither word has three letters, so there is nothing to search by, even though a product named
  // 2L exists.
  EXPECT_TRUE(model.suggestedProducts(line("2X 1L", 1), 3).empty());
}

TEST_F(IntakeProducts, SwitchingKindClearsTheLinkAndSwitchingBackProposesAgain) {
  StagedReceiptLine linked = line("MILK 1L", 130);
  linked.productID = milk.id;
  linked.categoryID = Uuid::random();
  model.setPapers({paper({linked}, std::nullopt, shop)});
  // An adjustment has neither product nor category, so both go with the switch and do not come
  // back with the next one.
  model.toggleKind(linked);
  EXPECT_EQ(lineAt(0, 0).kind, ReceiptLineKind::adjustment);
  EXPECT_FALSE(lineAt(0, 0).productID);
  EXPECT_FALSE(lineAt(0, 0).categoryID);
  EXPECT_TRUE(model.proposals().empty());
  // The old link is gone, so the text is matched afresh; MILK 1L is a weaker match and returns as
  // a proposal, not as a link.
  model.toggleKind(lineAt(0, 0));
  EXPECT_EQ(lineAt(0, 0).kind, ReceiptLineKind::product);
  EXPECT_EQ(model.proposals().at(lineAt(0, 0).id()).productID, milk.id);

  // A corrected text keeps the proposal and the link.
  model.applyCorrection({.text = "SKIMMED MILK",
                         .quantityMilli = 2000,
                         .unit = PackageUnit::unit,
                         .unitPrice = euros(65),
                         .total = euros(130)},
                        lineAt(0, 0).parts[0].id, lineAt(0, 0));
  EXPECT_EQ(lineAt(0, 0).parts[0].rawText, "SKIMMED MILK");
  EXPECT_EQ(lineAt(0, 0).parts[0].quantityMilli, 2000);
  EXPECT_EQ(lineAt(0, 0).parts[0].quantityUnit, PackageUnit::unit);
  EXPECT_EQ(model.proposals().size(), 1u);
}

// The hand-over.

TEST_F(IntakeProducts, HandingOverLinksSureLinesAndInventsOneProductPerUnmatchedText) {
  const Uuid otherShop = Uuid::random();
  StagedReceiptLine byHand = line("MILK", 100);
  byHand.productID = bread.id;
  StagedReceiptLine removed = line("SOAP BAR", 300);
  model.setPapers({paper({line("Milk", 120), line("Crème  Fraîche", 200), byHand}, {}, shop),
                   paper({line("creme fraiche", 210), line("OAT MILK", 90), removed,
                          line("DEPOSIT", -25, std::nullopt, ReceiptLineKind::adjustment)},
                         {}, otherShop)});
  // The product was removed under the second paper's own shop.
  model.setDeclines({ProductMatcher::receiptLineDeclined("SOAP BAR", otherShop)});
  // Kept for comparison: the links are made on copies, and the model's own papers must stay equal
  // to these.
  const std::vector<StagedPaper> before = model.papers();
  const Model::AutoLinked linked = model.autoLinkedPapers();
  EXPECT_EQ(model.papers(), before);
  // The two spellings differ in case, accents and spacing but count as one text, even across
  // papers of different shops. One product is made, named as the first line printed it.
  ASSERT_EQ(linked.created.size(), 1u);
  EXPECT_EQ(linked.created[0].name, "Crème  Fraîche");
  const auto& first = linked.papers.at(0).lines;
  const auto& second = linked.papers.at(1).lines;
  EXPECT_EQ(first[0].productID, milk.id);
  EXPECT_EQ(first[1].productID, linked.created[0].id);
  EXPECT_EQ(first[2].productID, bread.id);
  EXPECT_EQ(second[0].productID, linked.created[0].id);
  EXPECT_FALSE(second[1].productID) << "a loose match is left to the proposals";
  // This text matches nothing and would get an invented product, had it not been declined for this
  // shop.
  EXPECT_FALSE(second[2].productID);
  // Adjustments get no product, whether matched or invented.
  EXPECT_FALSE(second[3].productID);
}

TEST_F(IntakeProducts, TheStagedReceiptKeepsPapersWithLinesAndProductsSomeLineUses) {
  const Product unused = product("Forgotten");
  const Product kept = product("Kept");
  model.setInvented({unused, kept});
  StagedReceiptLine ownLine = line("ODD THING", 50);
  ownLine.productID = kept.id;
  // The first paper has a printed total but no lines; it is left out of the staged papers and
  // still counts in the total below.
  model.setPapers({paper({}, 900), paper({ownLine, line("NEW THING", 70)}, {}, shop)});
  model.setLastConfirmedPayeeID(shop);
  const StagedReceipt receipt = model.stagedReceipt();
  ASSERT_EQ(receipt.papers.size(), 1u);
  EXPECT_EQ(receipt.payeeID, shop);
  // The invented product that a line uses comes first, followed by the one made during the
  // hand-over; the unused one is dropped.
  ASSERT_EQ(receipt.newProducts.size(), 2u);
  EXPECT_EQ(receipt.newProducts[0].id, kept.id);
  EXPECT_EQ(receipt.newProducts[1].name, "NEW THING");
  EXPECT_EQ(receipt.papers[0].lines[1].productID, receipt.newProducts[1].id);
  // The paper without lines still counts its printed total.
  EXPECT_EQ(model.receiptTotal(), euros(1020));
}

TEST(ReceiptIntakeHandOver, TheTotalKeepsSignsAndIsNoneWithoutAmounts) {
  Model model(eur);
  EXPECT_FALSE(model.receiptTotal());
  StagedPaper unreadOnly = paper({}, {});
  // The amount of an unread row does not count, so this paper has no total, and without lines it
  // is not handed over.
  unreadOnly.unread = {UnreadReceiptRow{"???", euros(5)}};
  model.setPapers({unreadOnly});
  EXPECT_FALSE(model.receiptTotal());
  EXPECT_TRUE(model.stagedReceipt().papers.empty());
  // A printed total takes the place of the sum of the lines: the first paper counts as -1250 and
  // not 100. The second has none printed, so its lines give 300, and together that is -950.
  model.setPapers({paper({line("A", 100)}, -1250), paper({line("B", 100), line("C", 200)}, {})});
  EXPECT_EQ(model.receiptTotal(), euros(-950));
}

}  // namespace
}  // namespace receipt_intake_products_test
}  // namespace coffer
