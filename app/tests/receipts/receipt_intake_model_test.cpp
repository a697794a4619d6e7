/*
 * Drives the intake model directly through staging, clearing, removal and catalogue loading, and
 * checks what is left after each step. Recognised proposals go into one pending paper while
 * merchant, date and date alternatives sit beside it on the model, so the tests check which of
 * these survive the next staging or scan. A Changes object collects the fields the model reports,
 * in order, which makes an absent or repeated report visible. The catalogue tests save to a real
 * store first and then wait for loadCatalogue, because the model sees stored products, aliases and
 * declines only through that load.
 */
#include "app/receipts/receipt_intake_model.h"

#include <gtest/gtest.h>

#include "app/tests/receipts/receipt_intake_fixture.h"
#include "db/access/connection.h"

namespace coffer {
namespace receipt_intake_model_test {
namespace {

using namespace testing::intake;

// Whole papers.

TEST(ReceiptIntake, StartsCapturingWithNothingAndAMatcherThatMatchesNothing) {
  Model model(eur);
  EXPECT_EQ(model.phase(), Phase::capturing());
  EXPECT_TRUE(model.papers().empty());
  EXPECT_FALSE(model.pending());
  EXPECT_EQ(model.typedMerchant(), "");
  EXPECT_FALSE(model.date());
  EXPECT_FALSE(model.matcher().match("MILK", std::nullopt));
  EXPECT_NE(Phase::blocked("a"), Phase::blocked("b"));
  EXPECT_EQ(Phase::blocked("a"), Phase::blocked("a"));
}

TEST(ReceiptIntake, StagingMakesThePendingPaperAndTheFirstClearDateStays) {
  Model model(eur);
  // Staging no proposals still makes a pending paper, so pending() being set says nothing about
  // whether a line was read.
  model.stage({}, {});
  ASSERT_TRUE(model.pending());
  EXPECT_TRUE(model.pending()->lines.empty());
  EXPECT_FALSE(model.pending()->statedTotal);
  EXPECT_FALSE(model.pending()->printedMerchant);
  EXPECT_FALSE(model.printedMerchant());
  EXPECT_EQ(model.typedMerchant(), "");

  // Both days can be printed with the same digits: 04/03/2026 is 4 March when the day comes first
  // and 3 April when the month does.
  const CalendarDate march3{2026, 3, 4}, april3{2026, 4, 3};
  ReceiptProposal ambiguous;
  ambiguous.merchant = "CORNER SHOP";
  ambiguous.total = euros(500);
  ambiguous.dateAlternatives = {march3, april3};
  ambiguous.lines.emplace_back("MILK", 1000, std::nullopt, euros(120), ReceiptLineKind::product);
  ambiguous.lines.emplace_back("MILK", 1000, std::nullopt, euros(120), ReceiptLineKind::product);
  ambiguous.lines.emplace_back("BAG", 1000, std::nullopt, euros(10), ReceiptLineKind::adjustment);
  ambiguous.unread = {UnreadReceiptRow{"???", euros(5)}};
  ambiguous.printedCurrency = "€";
  const ReceiptRecognition::Pages pages = {{}};
  // No today is given here, so both readings stay open and date() is empty.
  model.stage({ambiguous}, pages);
  EXPECT_FALSE(model.date());
  EXPECT_EQ(model.dateAlternatives(), (std::vector<CalendarDate>{march3, april3}));
  EXPECT_EQ(model.printedMerchant(), "CORNER SHOP");
  EXPECT_EQ(model.typedMerchant(), "CORNER SHOP");
  const StagedPaper& staged = *model.pending();
  EXPECT_EQ(staged.statedTotal, euros(500));
  EXPECT_EQ(staged.printedCurrency, "€");
  EXPECT_EQ(staged.unread, ambiguous.unread);
  EXPECT_EQ(staged.recognizedPages, pages);
  // The two milk rows at one price are one line of one part.
  ASSERT_EQ(staged.lines.size(), 2u);
  EXPECT_EQ(staged.lines[0].parts.size(), 1u);
  // Two rows of 120 add up to 240 in the one part; the row count is not lost in the total.
  EXPECT_EQ(staged.lines[0].total(), euros(240));
  EXPECT_EQ(staged.lines[1].kind, ReceiptLineKind::adjustment);
  EXPECT_FALSE(staged.lines[0].productID);
  EXPECT_FALSE(staged.lines[0].categoryID);
  EXPECT_EQ(model.phase(), Phase::capturing());

  ReceiptProposal clear;
  clear.date = april3;
  // A proposal with a clear date answers the open question, so the alternatives go as well.
  model.stage({clear}, {});
  EXPECT_EQ(model.date(), april3);
  EXPECT_TRUE(model.dateAlternatives().empty());
  ReceiptProposal later;
  later.date = march3;
  later.dateAlternatives = {march3};
  // The date is already settled as 3 April, so neither the different date nor the new alternative
  // of this proposal gets in.
  model.stage({later}, {});
  EXPECT_EQ(model.date(), april3);
  EXPECT_TRUE(model.dateAlternatives().empty());

  // A day after today is no reading of the receipt's date: with one day
  // left it is the date; with none left the question stays as read.
  struct Case {
    CalendarDate today;
    std::optional<CalendarDate> date;
    std::vector<CalendarDate> alternatives;
  };
  // On 10 April both days are past, and on 3 April the later one is today, which still counts, so
  // both cases stay open. On 20 March only 4 March remains and becomes the date. On 1 March both
  // lie ahead, and the two readings are kept rather than dropped.
  const Case cases[] = {{{2026, 4, 10}, std::nullopt, {march3, april3}},
                        {{2026, 4, 3}, std::nullopt, {march3, april3}},
                        {{2026, 3, 20}, march3, {}},
                        {{2026, 3, 1}, std::nullopt, {march3, april3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today.isoString());
    // Each case needs its own model, since a date settled in one case would stay for the next.
    Model fresh(eur);
    fresh.stage({ambiguous}, {}, c.today);
    EXPECT_EQ(fresh.date(), c.date);
    EXPECT_EQ(fresh.dateAlternatives(), c.alternatives);
  }
}

TEST(ReceiptIntake, ScanAnotherAndKeepWhatWasReadClearTheShopButKeepThePapers) {
  Model model(eur);
  // With no paper to keep there is nothing to go on to, so the phase does not move.
  model.keepWhatWasRead();
  EXPECT_EQ(model.phase(), Phase::capturing());

  model.setPhase(Phase::merchant());
  model.setPapers({paper({line("A", 100)}, std::nullopt)});
  model.setDate(CalendarDate{2026, 1, 2});
  model.setDateAlternatives({CalendarDate{2026, 2, 1}});
  model.stage({}, {});
  model.setPrintedMerchant("SHOP");
  model.setTypedMerchant("Shop");
  model.setChosenPayeeID(Uuid::random());
  // This drops the pending paper and all that was entered for its shop, but leaves the date
  // question open, because that belongs to the whole receipt and not to the paper given up.
  model.keepWhatWasRead();
  EXPECT_EQ(model.phase(), Phase::items());
  EXPECT_FALSE(model.pending());
  EXPECT_FALSE(model.printedMerchant());
  EXPECT_FALSE(model.chosenPayeeID());
  EXPECT_EQ(model.typedMerchant(), "");
  EXPECT_EQ(model.dateAlternatives().size(), 1u);

  // A settled date outlives the next scan, while unanswered alternatives do not.
  model.scanAnother();
  EXPECT_EQ(model.phase(), Phase::capturing());
  EXPECT_EQ(model.papers().size(), 1u);
  EXPECT_EQ(model.date(), (CalendarDate{2026, 1, 2}));
  EXPECT_TRUE(model.dateAlternatives().empty());
}

TEST(ReceiptIntake, RemovingTheLastPaperFindsNothingAndDropsItsProposals) {
  Model model(eur);
  const StagedPaper first = paper({line("A", 100), line("B", 200)}, std::nullopt);
  const StagedPaper second = paper({line("C", 300)}, std::nullopt);
  model.setPapers({first, second});
  model.setPhase(Phase::items());
  const ProductMatch match{Uuid::random(), ProductMatchTier::similar};
  // Proposals are keyed by line id, which is how removing a paper can find those of its lines.
  model.setProposals({{first.lines[0].id(), match}, {second.lines[0].id(), match}});

  // An id that no paper has removes nothing.
  model.removePaper(Uuid::random());
  EXPECT_EQ(model.papers().size(), 2u);
  model.removePaper(first.id);
  // One paper is left, so the items step still has something to show; only the last removal moves
  // the phase to nothingFound.
  EXPECT_EQ(model.phase(), Phase::items());
  EXPECT_EQ(model.proposals().size(), 1u);
  model.removePaper(second.id);
  EXPECT_TRUE(model.papers().empty());
  EXPECT_TRUE(model.proposals().empty());
  EXPECT_EQ(model.phase(), Phase::nothingFound());
}

TEST(ReceiptIntake, AnEqualWriteTellsNobodyButPapersTellAtEveryWrite) {
  Model model(eur);
  Changes changes(model);
  // The empty name and the capturing phase are what a new model already holds, so these two writes
  // change nothing.
  model.setTypedMerchant("");
  model.setPhase(Phase::capturing());
  EXPECT_TRUE(changes.seen.empty());
  model.setTypedMerchant("Shop");
  // The papers are empty before and after both writes, yet each write is reported; an observer
  // must not take a papers report as proof of a difference.
  model.setPapers({});
  model.setPapers({});
  EXPECT_EQ(changes.seen,
            (std::vector<Observed>{Observed::typedMerchant, Observed::papers, Observed::papers}));
}

// The catalogue over a real encrypted space.

class IntakeCatalogue : public ::testing::Test {
 protected:
  StoreSpace s;
};

TEST_F(IntakeCatalogue, LoadsProductsNamesAndDeclinesIntoTheMatcher) {
  const Product milk = product("Milk");
  const Product bread = product("Bread");
  const Payee shop{Uuid::random(), "Corner shop", std::nullopt};
  s.environment.payees->save(shop);
  s.environment.products->saveProduct(milk);
  s.environment.products->saveProduct(bread);
  s.environment.products->saveAlias(ProductAlias{Uuid::random(), shop.id, "WHL BRD", bread.id});
  // The decline is keyed by text, shop and product together, so it holds for this shop and leaves
  // the same text without a shop free to match.
  s.environment.suggestions->decline(ProductMatcher::receiptLineProduct("MILK", shop.id, milk.id));
  Model model(eur);
  Changes changes(model);
  waitFor(model.loadCatalogue(s.store));
  EXPECT_EQ(model.products().size(), 2u);
  // The products are reported before the matcher and each just once, so an observer of the matcher
  // can already read the new products.
  EXPECT_EQ(changes.seen, (std::vector<Observed>{Observed::products, Observed::matcher}));
  EXPECT_EQ(model.matcher().match("MILK", std::nullopt)->productID, milk.id);
  EXPECT_EQ(model.matcher().match("WHL BRD", shop.id)->tier, ProductMatchTier::alias);
  // Milk was declined for the shop's lines of that text.
  const std::optional<ProductMatch> atShop = model.matcher().match("MILK", shop.id);
  EXPECT_TRUE(!atShop || atShop->productID != milk.id);
}

TEST_F(IntakeCatalogue, AFailedReadChangesNothingAndIsLoggedByItsType) {
  const Product milk = product("Milk");
  s.environment.products->saveProduct(milk);
  Model model(eur);
  waitFor(model.loadCatalogue(s.store));
  ASSERT_EQ(model.products().size(), 1u);
  // The second product tells the two outcomes apart: a load that kept its products early would
  // show two instead of one.
  s.environment.products->saveProduct(product("Bread"));
  // Without this table the alias read fails, which makes the load as a whole fail.
  s.space.write([](Connection& db) { db.exec("DROP TABLE productAlias"); });
  testing::LogRecorder log;
  // Made after the first load, so that the reports of that load are not counted.
  Changes changes(model);
  waitFor(model.loadCatalogue(s.store));
  // The products were read, but nothing of a catalogue half read is kept.
  EXPECT_TRUE(changes.seen.empty());
  EXPECT_EQ(model.products().size(), 1u);
  EXPECT_EQ(model.matcher().match("MILK", std::nullopt)->productID, milk.id);
  // The log line names the type of the error only; its message is not written.
  EXPECT_EQ(log.messages("receipts"),
            std::vector<std::string>{"catalogue load failed: CofferDBError"});
}

TEST(ReceiptIntakeCatalogue, WithoutAnOpenSpaceNothingChanges) {
  CofferStore store(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr);
  Model model(eur);
  Changes changes(model);
  waitFor(model.loadCatalogue(store));
  EXPECT_TRUE(changes.seen.empty());
}

}  // namespace
}  // namespace receipt_intake_model_test
}  // namespace coffer
