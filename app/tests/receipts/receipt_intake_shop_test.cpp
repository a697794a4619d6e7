/*
 * Follows a pending paper through the choice of its shop, against a real store. findShop settles
 * the paper at once when the printed name is known or absent, and otherwise leaves candidates for
 * confirmShop or declineMerchantCandidates to answer. Settling moves the pending paper into the
 * papers and picks the next phase. These calls return futures, so the tests wait for them before
 * checking, except where a change during the wait is the point. Several tests drop a table to show
 * that a failed read or write does not keep the paper from being settled.
 */
#include <gtest/gtest.h>

#include "app/receipts/receipt_intake_model.h"
#include "app/tests/receipts/receipt_intake_fixture.h"
#include "core/tests/support/interface_scope.h"
#include "db/access/connection.h"

namespace coffer {
namespace receipt_intake_shop_test {
namespace {

using namespace testing::intake;

// Choosing the shop over a real encrypted space.

TEST_F(IntakeShop, AKnownAliasSettlesThePaperAtOnceWithoutANewAlias) {
  // Saved before the reload, so that the printed name is known by the time the shop is looked for.
  s.environment.payees->saveAlias(PayeeAlias{Uuid::random(), "CRN MKT 12", corner.id});
  reload();
  stagePrinted("CRN MKT 12", {"MILK"});
  Changes changes(model);
  waitFor(model.findShop(s.store));
  EXPECT_EQ(model.phase(), Phase::categories());
  ASSERT_EQ(model.papers().size(), 1u);
  EXPECT_EQ(model.papers()[0].payeeID, corner.id);
  EXPECT_FALSE(model.pending());
  EXPECT_EQ(model.lastConfirmedPayeeID(), corner.id);
  EXPECT_TRUE(model.merchantCandidates().empty());
  // The shop step is skipped altogether, so no choice may flash up for an observer on the way.
  EXPECT_EQ(std::count(changes.seen.begin(), changes.seen.end(), Observed::chosenPayeeID), 0);
  // The printed name is already an alias of this payee, and settling must not store it again.
  EXPECT_EQ(aliasesOf(corner.id).size(), 1u);
}

TEST_F(IntakeShop, CandidatesWaitInTheShopStepAndATypedNameBecomesThePayeeWithTheAlias) {
  s.environment.payees->save(Payee{Uuid::random(), "Market Hall", std::nullopt});
  reload();
  stagePrinted("MARKET HALL NORTH");
  waitFor(model.findShop(s.store));
  EXPECT_EQ(model.phase(), Phase::merchant());
  ASSERT_FALSE(model.merchantCandidates().empty());
  EXPECT_LE(model.merchantCandidates().size(), 4u);
  // The first candidate is chosen in advance, but the paper stays pending until the choice is
  // confirmed.
  EXPECT_EQ(model.chosenPayeeID(), model.merchantCandidates().front().payeeID);
  ASSERT_TRUE(model.pending());

  // Nothing printed matches: no candidate, none chosen.
  Model other(eur);
  other.stage({printed("ZQX")}, {});
  waitFor(other.findShop(s.store));
  EXPECT_EQ(other.phase(), Phase::merchant());
  EXPECT_TRUE(other.merchantCandidates().empty());
  EXPECT_FALSE(other.chosenPayeeID());

  // The white space around the typed name is not part of it: the payee is saved as Quick Stop.
  other.setTypedMerchant("  Quick Stop \n");
  waitFor(other.confirmShop(std::nullopt, s.store, true));
  const std::optional<Uuid> made = payeeNamed("Quick Stop");
  ASSERT_TRUE(made);
  EXPECT_EQ(other.papers().at(0).payeeID, made);
  EXPECT_EQ(other.phase(), Phase::categories());
  ASSERT_EQ(aliasesOf(*made).size(), 1u);
  // The alias holds the printed text and not the typed name, since the printed text is what the
  // next receipt will show.
  EXPECT_EQ(aliasesOf(*made)[0].rawText, "ZQX");
}

TEST_F(IntakeShop, AnEmptyTypedNameFallsBackToThePrintedOneAndWithoutEitherNothingHappens) {
  stagePrinted("BAKERY 7");
  // A name of white space counts as empty, so the printed name makes the payee.
  model.setTypedMerchant(" ");
  waitFor(model.confirmShop(std::nullopt, s.store, true));
  EXPECT_EQ(model.papers().at(0).payeeID, payeeNamed("BAKERY 7"));

  Model blank(eur);
  // With neither a typed nor a printed name there is nothing to call a payee, so the paper keeps
  // waiting in the shop step.
  blank.stage({printed(std::nullopt)}, {});
  blank.setPhase(Phase::merchant());
  waitFor(blank.confirmShop(std::nullopt, s.store, true));
  EXPECT_EQ(blank.phase(), Phase::merchant());
  EXPECT_TRUE(blank.pending());
}

TEST_F(IntakeShop, NoPrintedNameSettlesWithoutAShopAndAFurtherPaperGoesToTheItems) {
  const Uuid groceries = Uuid::random();
  // The shop confirmed earlier is not lent to a paper that names none, and such a paper does not
  // clear it either.
  model.setLastConfirmedPayeeID(corner.id);
  stagePrinted(std::nullopt, {"MILK"});
  waitFor(model.findShop(s.store));
  EXPECT_EQ(model.phase(), Phase::categories());
  EXPECT_FALSE(model.papers().at(0).payeeID);
  EXPECT_EQ(model.lastConfirmedPayeeID(), corner.id);

  // Categories were already chosen for this receipt, so a further paper skips that step and its
  // line takes the one chosen category.
  model.setChosenCategories({groceries});
  stagePrinted(std::nullopt, {"BREAD"});
  waitFor(model.findShop(s.store));
  EXPECT_EQ(model.phase(), Phase::items());
  EXPECT_EQ(model.papers().at(1).lines.at(0).categoryID, groceries);
}

TEST_F(IntakeShop, RememberedKindsApplyByTrimmedTextAndLetterCaseCounts) {
  const ReceiptLineItem bag = adjustmentItem("BAG");
  // BAG is remembered as an adjustment of this shop. The padded text matches it once trimmed and
  // keeps its spaces, while Bag differs in case and stays a product.
  s.environment.receiptKinds->rememberKinds(corner.id, {bag});
  stagePrinted("Corner", {" BAG ", "MILK"});
  waitFor(model.confirmShop(corner.id, s.store, false));
  Model other(eur);
  other.stage({printed("Corner")}, {});
  StagedPaper cased = *other.pending();
  cased.lines = {line("Bag", 10)};
  other.setPending(cased);
  waitFor(other.confirmShop(corner.id, s.store, false));
  std::vector<std::pair<std::string, ReceiptLineKind>> kinds;
  for (const auto* paper : {&model.papers().at(0), &other.papers().at(0)})
    for (const auto& l : paper->lines) kinds.emplace_back(l.parts.at(0).rawText, l.kind);
  EXPECT_EQ(kinds, (std::vector<std::pair<std::string, ReceiptLineKind>>{
                       {" BAG ", ReceiptLineKind::adjustment},
                       {"MILK", ReceiptLineKind::product},
                       {"Bag", ReceiptLineKind::product}}));
}

TEST_F(IntakeShop, AFailedKindsReadIsLoggedAndThePaperSettledAsRead) {
  // With the table gone the remembered kinds cannot be read; the line keeps the kind it was read
  // with.
  s.space.write([](Connection& db) { db.exec("DROP TABLE receiptKindAlias"); });
  testing::LogRecorder log;
  stagePrinted("Corner", {"BAG"});
  waitFor(model.confirmShop(corner.id, s.store, false));
  ASSERT_EQ(model.papers().size(), 1u);
  EXPECT_EQ(model.papers()[0].lines.at(0).kind, ReceiptLineKind::product);
  EXPECT_EQ(log.messages("receipts"),
            std::vector<std::string>{"receipt kinds not read: CofferDBError"});
}

TEST_F(IntakeShop, APaperChangedDuringTheAwaitIsNotSettledTwice) {
  const ReceiptLineItem milk = adjustmentItem("MILK");
  s.environment.receiptKinds->rememberKinds(corner.id, {milk});
  stagePrinted("Corner", {"MILK"});
  // Two continues before the first answer: the paper joins once.
  QFuture<void> first = model.confirmShop(corner.id, s.store, true);
  QFuture<void> second = model.confirmShop(corner.id, s.store, true);
  waitFor(first);
  waitFor(second);
  EXPECT_EQ(model.papers().size(), 1u);

  // Scanning another while the shop is looked up leaves the capture alone.
  stagePrinted("Corner", {"BREAD"});
  model.setTypedMerchant("Fresh Place");
  QFuture<void> pending = model.confirmShop(std::nullopt, s.store, true);
  // The new scan gives up the paper whose shop is still being looked up. The late answer must
  // neither add that paper nor move the phase away from capturing.
  model.scanAnother();
  waitFor(pending);
  EXPECT_EQ(model.papers().size(), 1u);
  EXPECT_EQ(model.phase(), Phase::capturing());
}

// Declining the shop candidates.

TEST_F(IntakeShop, DecliningRecordsEveryCandidateOnceGoesOnPastAFailureAndSettles) {
  // The printed name below shares words with this payee and with the corner one, which gives the
  // two candidates.
  const Payee hall{Uuid::random(), "Market Hall", std::nullopt};
  s.environment.payees->save(hall);
  reload();
  stagePrinted("MARKET CORNER HALL");
  waitFor(model.findShop(s.store));
  ASSERT_EQ(model.phase(), Phase::merchant());
  const std::vector<PayeeMatch> candidates = model.merchantCandidates();
  ASSERT_EQ(candidates.size(), 2u);
  // This name belongs to neither candidate, so declining them ends in a new payee.
  model.setTypedMerchant("Hall Corner Shop");
  waitFor(model.declineMerchantCandidates(s.store));
  const auto declined = s.environment.suggestions->declinedSuggestions();
  for (const auto& candidate : candidates)
    EXPECT_TRUE(
        declined.count(SuggestionKey::printedNamePayee("MARKET CORNER HALL", candidate.payeeID)));
  const std::optional<Uuid> made = payeeNamed("Hall Corner Shop");
  ASSERT_TRUE(made);
  EXPECT_EQ(model.papers().at(0).payeeID, made);
  EXPECT_EQ(model.phase(), Phase::categories());

  // A second receipt with the same name and candidates records nothing new.
  const std::size_t before = declined.size();
  // A fresh model does not know what the first one declined. The candidates are set by hand, and
  // the number of stored declines shows that repeated keys add nothing.
  Model again(eur);
  again.stage({printed("MARKET CORNER HALL")}, {});
  again.setMerchantCandidates(candidates);
  waitFor(again.declineMerchantCandidates(s.store));
  EXPECT_EQ(s.environment.suggestions->declinedSuggestions().size(), before);
}

TEST_F(IntakeShop, AFailedDeclineIsReportedAndTheShopStillSettled) {
  stagePrinted("SOME SHOP");
  model.setMerchantCandidates({PayeeMatch{corner.id, PayeeMatchTier::similar}});
  // Every decline now fails to be written. The store reports the failure, and the shop is still
  // made from the printed name.
  s.space.write([](Connection& db) { db.exec("DROP TABLE declinedSuggestion"); });
  waitFor(model.declineMerchantCandidates(s.store));
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_EQ(model.papers().at(0).payeeID, payeeNamed("SOME SHOP"));
}

TEST(ReceiptIntakeShop, DecliningWithoutAPrintedNameOrASpace) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  Model model(eur);
  model.stage({printed(std::nullopt)}, {});
  model.setPhase(Phase::merchant());
  // There is no printed name to record a decline under and no name to settle with, so the paper
  // stays where it was.
  waitFor(model.declineMerchantCandidates(store));
  EXPECT_EQ(model.phase(), Phase::merchant());
  EXPECT_TRUE(model.pending());
}

TEST_F(IntakeShop, TheShopNameAndTheMemoOfSeveralReceipts) {
  // The memo is worded in the interface language, so the language is fixed for the English texts
  // below.
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  reload();
  Model none(eur);
  none.setTypedMerchant("  ");
  EXPECT_FALSE(none.merchantName(s.store));
  EXPECT_FALSE(none.receiptsMemo(s.store));
  // With no paper and no usable typed name, the last confirmed shop gives the name.
  none.setLastConfirmedPayeeID(corner.id);
  EXPECT_EQ(none.merchantName(s.store), "Corner Market");

  StagedPaper small = paper({line("A", 100)}, {}, corner.id);
  // The size of a total decides whose name is used, not its sign: 900 outweighs 100 although it is
  // negative here. A plain comparison would pick the small paper.
  StagedPaper large = paper({line("B", 100)}, -900);
  large.printedMerchant = "BIG STORE";
  model.setPapers({small});
  EXPECT_EQ(model.merchantName(s.store), "Corner Market");
  // One paper needs no memo; it takes at least two.
  EXPECT_FALSE(model.receiptsMemo(s.store));
  model.setPapers({small, large});
  EXPECT_EQ(model.merchantName(s.store), "BIG STORE");
  // Both papers come to 100, and the earlier one gives the name.
  StagedPaper tie = paper({line("C", 100)}, {});
  tie.printedMerchant = "TIE";
  model.setPapers({small, tie});
  EXPECT_EQ(model.merchantName(s.store), "Corner Market");

  // The memo names the shop of each paper in order, so a shop with two papers appears twice.
  model.setPapers({small, large, small});
  EXPECT_EQ(model.receiptsMemo(s.store),
            "Receipts from Corner Market, BIG STORE, and Corner Market");
  // Nested inside the English scope and destroyed before it, as locals are destroyed in reverse
  // order.
  const coffer::testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  model.setPapers({small, large});
  EXPECT_EQ(model.receiptsMemo(s.store), "Tiques de Corner Market y BIG STORE");
}

}  // namespace
}  // namespace receipt_intake_shop_test
}  // namespace coffer
