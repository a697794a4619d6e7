#include "app/receipts/receipt_intake_model.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <span>
#include <stdexcept>
#include <vector>

#include "app/support/error_type_name.h"
#include "app/tests/support/store_fixture.h"
#include "core/tests/support/interface_scope.h"
#include "db/access/connection.h"
#include "platform/receipt_text_recognizer.h"

namespace coffer {
namespace receipt_intake_model_test {
namespace {

using Model = ReceiptIntakeModel;
using Observed = ReceiptIntakeModel::Observed;
using Phase = ReceiptIntakeModel::Phase;
using Part = StagedReceiptLine::Part;
using testing::StoreSpace;
using testing::waitFor;

const CurrencyCode eur = CurrencyCode::eur();

Money euros(std::int64_t minor) { return Money(minor, eur); }

Part part(std::string text, std::int64_t minor, std::int64_t quantity = 1000) {
  return Part{.id = Uuid::random(),
              .rawText = std::move(text),
              .quantityMilli = quantity,
              .unitPrice = std::nullopt,
              .lineTotal = euros(minor),
              .quantityUnit = std::nullopt};
}

StagedReceiptLine line(std::string text, std::int64_t minor,
                       std::optional<Uuid> category = std::nullopt,
                       ReceiptLineKind kind = ReceiptLineKind::product) {
  StagedReceiptLine made;
  made.kind = kind;
  made.parts.push_back(part(std::move(text), minor));
  made.categoryID = category;
  return made;
}

StagedPaper paper(std::vector<StagedReceiptLine> lines, std::optional<std::int64_t> stated,
                  std::optional<Uuid> payee = std::nullopt) {
  StagedPaper made;
  made.id = Uuid::random();
  made.payeeID = payee;
  made.lines = std::move(lines);
  if (stated) made.statedTotal = euros(*stated);
  return made;
}

Product product(std::string name) {
  Product made;
  made.id = Uuid::random();
  made.name = std::move(name);
  return made;
}

// Every field named by `changed`, in order.
struct Changes {
  explicit Changes(Model& model) {
    QObject::connect(&model, &Model::changed, [this](Observed field) { seen.push_back(field); });
  }
  std::vector<Observed> seen;
};

std::vector<std::pair<Uuid, std::int64_t>> minor(const std::vector<Model::CategoryAmount>& list) {
  std::vector<std::pair<Uuid, std::int64_t>> found;
  for (const auto& entry : list) found.emplace_back(entry.categoryID, entry.amount.minorUnits);
  return found;
}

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
  model.stage({}, {});
  ASSERT_TRUE(model.pending());
  EXPECT_TRUE(model.pending()->lines.empty());
  EXPECT_FALSE(model.pending()->statedTotal);
  EXPECT_FALSE(model.pending()->printedMerchant);
  EXPECT_FALSE(model.printedMerchant());
  EXPECT_EQ(model.typedMerchant(), "");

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
  EXPECT_EQ(staged.lines[0].total(), euros(240));
  EXPECT_EQ(staged.lines[1].kind, ReceiptLineKind::adjustment);
  EXPECT_FALSE(staged.lines[0].productID);
  EXPECT_FALSE(staged.lines[0].categoryID);
  EXPECT_EQ(model.phase(), Phase::capturing());

  ReceiptProposal clear;
  clear.date = april3;
  model.stage({clear}, {});
  EXPECT_EQ(model.date(), april3);
  EXPECT_TRUE(model.dateAlternatives().empty());
  ReceiptProposal later;
  later.date = march3;
  later.dateAlternatives = {march3};
  model.stage({later}, {});
  EXPECT_EQ(model.date(), april3);
  EXPECT_TRUE(model.dateAlternatives().empty());
}

TEST(ReceiptIntake, ScanAnotherAndKeepWhatWasReadClearTheShopButKeepThePapers) {
  Model model(eur);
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
  model.keepWhatWasRead();
  EXPECT_EQ(model.phase(), Phase::items());
  EXPECT_FALSE(model.pending());
  EXPECT_FALSE(model.printedMerchant());
  EXPECT_FALSE(model.chosenPayeeID());
  EXPECT_EQ(model.typedMerchant(), "");
  EXPECT_EQ(model.dateAlternatives().size(), 1u);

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
  model.setProposals({{first.lines[0].id(), match}, {second.lines[0].id(), match}});

  model.removePaper(Uuid::random());
  EXPECT_EQ(model.papers().size(), 2u);
  model.removePaper(first.id);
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
  model.setTypedMerchant("");
  model.setPhase(Phase::capturing());
  EXPECT_TRUE(changes.seen.empty());
  model.setTypedMerchant("Shop");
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
  s.environment.suggestions->decline(ProductMatcher::receiptLineProduct("MILK", shop.id, milk.id));
  Model model(eur);
  Changes changes(model);
  waitFor(model.loadCatalogue(s.store));
  EXPECT_EQ(model.products().size(), 2u);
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
  s.environment.products->saveProduct(product("Bread"));
  s.space.write([](Connection& db) { db.exec("DROP TABLE productAlias"); });
  testing::LogRecorder log;
  Changes changes(model);
  waitFor(model.loadCatalogue(s.store));
  // The products were read, but nothing of a catalogue half read is kept.
  EXPECT_TRUE(changes.seen.empty());
  EXPECT_EQ(model.products().size(), 1u);
  EXPECT_EQ(model.matcher().match("MILK", std::nullopt)->productID, milk.id);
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

// The totals check and the lines typed or half read.

TEST(ReceiptIntakeTotals, ComparesThePrintedTotalsWithTheLines) {
  struct Case {
    const char* name;
    std::vector<StagedPaper> papers;
    std::optional<std::int64_t> stated;
    std::int64_t items;
    std::optional<std::int64_t> difference;
  };
  const Case cases[] = {
      {"lines short", {paper({line("A", 1000), line("B", 850)}, 2000)}, 2000, 1850, 150},
      {"lines over", {paper({line("A", 2100)}, 2000)}, 2000, 2100, -100},
      {"equal", {paper({line("A", 2000)}, 2000)}, 2000, 2000, std::nullopt},
      {"nothing printed", {paper({line("A", 100)}, std::nullopt)}, std::nullopt, 100, std::nullopt},
      {"one printed of two",
       {paper({line("A", 900)}, 1000), paper({line("B", 400)}, std::nullopt)},
       1400,
       1300,
       100},
      {"no lines", {paper({}, 1000)}, 1000, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model model(eur);
    model.setPapers(c.papers);
    EXPECT_EQ(model.statedTotal(),
              c.stated ? std::optional<Money>(euros(*c.stated)) : std::nullopt);
    EXPECT_EQ(model.itemsTotal(), euros(c.items));
    EXPECT_EQ(model.difference(),
              c.difference ? std::optional<Money>(euros(*c.difference)) : std::nullopt);
    EXPECT_EQ(model.totalsDiffer(), c.difference.has_value());
  }
}

TEST(ReceiptIntakeTotals, TheDifferenceBecomesAnAdjustmentOnTheLastPaper) {
  const Uuid food = Uuid::random();
  Model model(eur);
  model.setChosenCategories({food});
  model.setPapers({paper({line("A", 1850)}, 2000)});
  model.addDifference("Difference");
  const StagedReceiptLine& added = model.papers()[0].lines.back();
  EXPECT_EQ(added.kind, ReceiptLineKind::adjustment);
  EXPECT_EQ(added.categoryID, food);
  ASSERT_EQ(added.parts.size(), 1u);
  EXPECT_EQ(added.parts[0].rawText, "Difference");
  EXPECT_EQ(added.parts[0].quantityMilli, 1000);
  EXPECT_EQ(added.parts[0].lineTotal, euros(150));
  EXPECT_FALSE(model.difference());
  model.addDifference("Difference");
  EXPECT_EQ(model.papers()[0].lines.size(), 2u);

  // Only the first of two papers printed a total: the new line counts in
  // both totals, so the difference stays.
  model.setPapers({paper({line("A", 900)}, 1000), paper({line("B", 400)}, std::nullopt)});
  model.addDifference("Difference");
  EXPECT_EQ(model.papers()[1].lines.back().parts[0].lineTotal, euros(100));
  EXPECT_EQ(model.difference(), euros(100));
}

TEST(ReceiptIntakeTotals, UsingTheItemsTotalSettlesPapersWithLinesOnly) {
  Model model(eur);
  StagedPaper doubtful = paper({line("A", 700), line("B", 50)}, 900);
  doubtful.uncertain = {ReceiptField::total, ReceiptField::date};
  StagedPaper empty = paper({}, 300);
  empty.uncertain = {ReceiptField::total};
  model.setPapers({doubtful, empty});
  model.useItemsTotal();
  EXPECT_EQ(model.papers()[0].statedTotal, euros(750));
  EXPECT_EQ(model.papers()[0].uncertain, std::set<ReceiptField>{ReceiptField::date});
  EXPECT_EQ(model.papers()[1].statedTotal, euros(300));
  EXPECT_EQ(model.papers()[1].uncertain, std::set<ReceiptField>{ReceiptField::total});
  EXPECT_EQ(model.difference(), euros(300));
}

TEST(ReceiptIntakeTotals, TakesAHalfReadRowOnlyWithAnAmount) {
  coffer::testing::InterfaceScope scope("en_US", AppLanguage::english);
  const Uuid food = Uuid::random();
  Model model(eur);
  model.setChosenCategories({food});
  StagedPaper read = paper({line("A", 100)}, std::nullopt);
  read.unread = {UnreadReceiptRow{"  ", euros(235)}, UnreadReceiptRow{"SOAP", std::nullopt}};
  model.setPapers({paper({}, std::nullopt), read});
  ASSERT_EQ(model.unreadRows().size(), 2u);
  EXPECT_EQ(model.unreadRows()[1].paperID, read.id);
  EXPECT_EQ(model.unreadRows()[1].index, 1u);

  model.takeUnreadRow(read.id, 1, std::nullopt);
  model.takeUnreadRow(read.id, 2, euros(5));
  model.takeUnreadRow(read.id, -1, euros(5));
  model.takeUnreadRow(Uuid::random(), 0, euros(5));
  EXPECT_EQ(model.papers()[1].unread.size(), 2u);
  EXPECT_EQ(model.papers()[1].lines.size(), 1u);

  model.takeUnreadRow(read.id, 0, euros(999));
  const StagedPaper& taken = model.papers()[1];
  EXPECT_EQ(taken.unread, (std::vector<UnreadReceiptRow>{{"SOAP", std::nullopt}}));
  ASSERT_EQ(taken.lines.size(), 2u);
  EXPECT_EQ(taken.lines[1].kind, ReceiptLineKind::product);
  EXPECT_EQ(taken.lines[1].categoryID, food);
  EXPECT_EQ(taken.lines[1].parts[0].rawText, "Line not read");
  EXPECT_EQ(taken.lines[1].parts[0].lineTotal, euros(235));
  EXPECT_EQ(taken.lines[1].parts[0].quantityMilli, 1000);
  EXPECT_FALSE(taken.lines[1].parts[0].quantityUnit);

  model.takeUnreadRow(read.id, 0, euros(410));
  EXPECT_EQ(model.papers()[1].lines[2].parts[0].rawText, "SOAP");
  EXPECT_TRUE(model.papers()[1].unread.empty());
}

TEST(ReceiptIntakeTotals, AddsATypedLineToTheLastPaperUngrouped) {
  Model model(eur);
  const ReceiptLineCorrection typed{.text = "A",
                                    .quantityMilli = 628,
                                    .unit = PackageUnit::kilogram,
                                    .unitPrice = euros(399),
                                    .total = euros(251)};
  model.addLine(typed);
  EXPECT_TRUE(model.papers().empty());
  model.setPapers({paper({line("A", 100)}, std::nullopt), paper({}, std::nullopt)});
  model.addLine(typed);
  EXPECT_EQ(model.papers()[0].lines.size(), 1u);
  ASSERT_EQ(model.papers()[1].lines.size(), 1u);
  const StagedReceiptLine& added = model.papers()[1].lines[0];
  EXPECT_FALSE(added.categoryID);
  EXPECT_EQ(added.parts[0].quantityMilli, 628);
  EXPECT_EQ(added.parts[0].quantityUnit, PackageUnit::kilogram);
  EXPECT_EQ(added.parts[0].unitPrice, euros(399));
  EXPECT_EQ(added.parts[0].lineTotal, euros(251));
}

TEST(ReceiptIntakeTotals, NamesTheFirstPrintedCurrencyThatCannotBeTheIntakes) {
  Model model(eur);
  StagedPaper euro = paper({}, std::nullopt);
  euro.printedCurrency = "€";
  StagedPaper dollar = paper({}, std::nullopt);
  dollar.printedCurrency = "$";
  model.setPapers({paper({}, std::nullopt), euro});
  EXPECT_FALSE(model.otherPrintedCurrency());
  model.setPapers({euro, dollar});
  EXPECT_EQ(model.otherPrintedCurrency(), "$");
}

// Product links and proposals.

class IntakeProducts : public ::testing::Test {
 protected:
  void SetUp() override {
    model.setProducts({milk, bread, oatMilk});
    model.setMatcher(ProductMatcher(model.products(), {}, {}));
  }
  const StagedReceiptLine& lineAt(std::size_t paper, std::size_t index) {
    return model.papers()[paper].lines[index];
  }

  Product milk = product("Milk");
  Product bread = product("Whole Bread");
  Product oatMilk = product("Oat milk drink");
  Uuid shop = Uuid::random();
  Model model{eur};
};

TEST_F(IntakeProducts, LinksSureMatchesProposesTheOthersAndLeavesLinkedLinesAlone) {
  StagedReceiptLine linked = line("MILK", 100);
  linked.productID = bread.id;
  const StagedReceiptLine adjustment = line("MILK", 10, std::nullopt, ReceiptLineKind::adjustment);
  const StagedPaper bought =
      paper({line("MILK", 120), line("MILK 1L", 130), linked, adjustment}, std::nullopt, shop);
  model.setPapers({bought});
  model.setProposals({{adjustment.id(), ProductMatch{milk.id, ProductMatchTier::similar}}});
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
  model.proposeProducts(std::nullopt);
  EXPECT_TRUE(model.proposals().empty());
  EXPECT_FALSE(lineAt(0, 1).productID);
  model.declineProposal(lineAt(0, 1));
  EXPECT_EQ(model.declines().size(), 1u);
}

TEST_F(IntakeProducts, NoProductIsDeclinedOnceUnderTheLinesOwnShopAndALinkWithdrawsIt) {
  const Uuid otherShop = Uuid::random();
  model.setLastConfirmedPayeeID(otherShop);
  model.setPapers({paper({line("BAG", 10), line("BAG", 20)}, std::nullopt, shop)});
  model.setProposals({{lineAt(0, 0).id(), ProductMatch{milk.id, ProductMatchTier::similar}}});
  model.setProduct(std::nullopt, lineAt(0, 0));
  // The rows of one unlinked text come together.
  ASSERT_EQ(model.papers()[0].lines.size(), 1u);
  EXPECT_TRUE(model.proposals().empty());
  model.setProduct(std::nullopt, lineAt(0, 0));
  const SuggestionKey none = ProductMatcher::receiptLineDeclined("BAG", shop);
  EXPECT_EQ(model.declines(), std::vector<SuggestionKey>{none});
  model.setProduct(milk.id, lineAt(0, 0));
  EXPECT_EQ(lineAt(0, 0).productID, milk.id);
  EXPECT_TRUE(model.declines().empty());
}

TEST_F(IntakeProducts, CreatingAProductReusesAKnownNameOrInventsOne) {
  model.setPapers({paper({line("WHL BRD", 250), line("PEARS", 300)}, std::nullopt, shop)});
  model.createProduct(" \n ", lineAt(0, 0));
  EXPECT_FALSE(lineAt(0, 0).productID);
  model.createProduct("  whole bread ", lineAt(0, 0));
  EXPECT_EQ(lineAt(0, 0).productID, bread.id);
  EXPECT_TRUE(model.invented().empty());
  model.createProduct("Conference pears", lineAt(0, 1));
  ASSERT_EQ(model.invented().size(), 1u);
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
  model.setProducts({cream});
  model.createProduct("CREME FRAICHE", lineAt(0, 0));
  EXPECT_EQ(lineAt(0, 0).productID, cream.id);
  EXPECT_EQ(model.invented().size(), 1u);
  coffer::testing::InterfaceScope scope("en_US", AppLanguage::english);
  EXPECT_EQ(model.productName(Uuid::random()), "Unknown");
}

TEST_F(IntakeProducts, SuggestsProductsSharingWordsOfThreeLettersOrMore) {
  const Product oatDrink = product("drink of oats milk");
  const Product ab = product("AB Milk");
  const Product milkShake = product("Milk shake drink");
  model.setProducts({bread, oatMilk, milk, product("2L"), oatDrink, ab, milkShake});
  const std::vector<Product> found = model.suggestedProducts(line("MILK 2x 1L", 100), 10);
  std::vector<std::string> names;
  for (const Product& p : found) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"AB Milk", "Milk", "Milk shake drink",
                                             "Oat milk drink", "drink of oats milk"}));
  const std::vector<Product> drinks = model.suggestedProducts(line("OAT MILK DRINK", 1), 2);
  ASSERT_EQ(drinks.size(), 2u);
  EXPECT_EQ(drinks[0].id, oatMilk.id);
  EXPECT_EQ(drinks[1].id, milkShake.id);
  StagedReceiptLine linked = line("OAT MILK DRINK", 1);
  linked.productID = oatMilk.id;
  EXPECT_EQ(model.suggestedProducts(linked, 1)[0].id, milkShake.id);
  EXPECT_TRUE(model.suggestedProducts(line("2X 1L", 1), 3).empty());
}

// Editing staged lines.

TEST(ReceiptIntakeEditing, DeletesLinesByTheirPlaceAmongAllLines) {
  Model model(eur);
  const StagedPaper first = paper({line("A", 1), line("B", 2)}, std::nullopt);
  const StagedPaper second = paper({line("C", 3)}, std::nullopt);
  model.setPapers({first, second});
  model.setProposals({{first.lines[1].id(), ProductMatch{Uuid::random()}}});
  model.deleteLines({0, 1, 3});
  EXPECT_TRUE(model.papers()[0].lines.empty());
  EXPECT_EQ(model.papers().size(), 2u);
  EXPECT_EQ(model.papers()[1].lines.size(), 1u);
  EXPECT_TRUE(model.proposals().empty());
  EXPECT_EQ(model.paperIndex(second.lines[0].id()), 1u);
  EXPECT_FALSE(model.paperIndex(first.lines[0].id()));
}

TEST(ReceiptIntakeEditing, DeletingAPartKeepsTheLineUnlessItWasTheOnlyOne) {
  Model model(eur);
  StagedReceiptLine two = line("A", 100);
  two.parts.push_back(part("A", 150));
  const StagedReceiptLine one = line("B", 5);
  model.setPapers({paper({two, one}, std::nullopt)});
  model.setProposals({{one.id(), ProductMatch{Uuid::random()}}});
  model.deletePart(two.parts[0].id, two);
  ASSERT_EQ(model.papers()[0].lines[0].parts.size(), 1u);
  EXPECT_EQ(model.papers()[0].lines[0].id(), two.parts[1].id);
  model.deletePart(one.parts[0].id, one);
  EXPECT_EQ(model.papers()[0].lines.size(), 1u);
  EXPECT_TRUE(model.proposals().empty());
}

TEST(ReceiptIntakeEditing, SplitsAPartInTwoWithTheOddUnitFirst) {
  struct Case {
    std::int64_t quantity, amount;
    std::vector<std::pair<std::int64_t, std::int64_t>> parts;
  };
  const Case cases[] = {
      {1000, 399, {{500, 200}, {500, 199}}},
      {3, -5, {{2, -3}, {1, -2}}},
      {1, 399, {{1, 399}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    Model model(eur);
    StagedReceiptLine priced = line("A", c.amount);
    priced.parts[0].quantityMilli = c.quantity;
    priced.parts[0].unitPrice = euros(399);
    priced.parts[0].quantityUnit = PackageUnit::kilogram;
    priced.productID = Uuid::random();
    model.setPapers({paper({priced}, std::nullopt)});
    model.splitPart(priced.parts[0].id, priced);
    const StagedReceiptLine& split = model.papers()[0].lines[0];
    ASSERT_EQ(split.parts.size(), c.parts.size());
    EXPECT_EQ(split.productID, priced.productID);
    EXPECT_EQ(split.parts[0].id, priced.parts[0].id);
    for (std::size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(split.parts[i].quantityMilli, c.parts[i].first);
      EXPECT_EQ(split.parts[i].lineTotal, euros(c.parts[i].second));
      EXPECT_EQ(split.parts[i].quantityUnit, PackageUnit::kilogram);
      if (c.parts.size() > 1) {
        EXPECT_FALSE(split.parts[i].unitPrice);
      }
    }
  }
}

TEST_F(IntakeProducts, SwitchingKindClearsTheLinkAndSwitchingBackProposesAgain) {
  StagedReceiptLine linked = line("MILK 1L", 130);
  linked.productID = milk.id;
  linked.categoryID = Uuid::random();
  model.setPapers({paper({linked}, std::nullopt, shop)});
  model.toggleKind(linked);
  EXPECT_EQ(lineAt(0, 0).kind, ReceiptLineKind::adjustment);
  EXPECT_FALSE(lineAt(0, 0).productID);
  EXPECT_FALSE(lineAt(0, 0).categoryID);
  EXPECT_TRUE(model.proposals().empty());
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

// Categories and the split.

TEST(ReceiptIntakeCategories, SettingALineCategoryChoosesItAndTheDefaultFillsTheRest) {
  const Uuid a = Uuid::random(), b = Uuid::random();
  Model model(eur);
  model.applyDefaultCategory();
  model.setCategory(a, Uuid::random());
  model.setCategory(a, Uuid::random());
  EXPECT_EQ(model.chosenCategories(), std::vector<Uuid>{a});
  model.setPapers({paper({line("X", 1), line("Y", 2, b)}, std::nullopt)});
  model.setCategory(b, model.papers()[0].lines[0].id());
  EXPECT_EQ(model.chosenCategories(), (std::vector<Uuid>{a, b}));
  EXPECT_EQ(model.papers()[0].lines[0].categoryID, b);
  model.setPapers({paper({line("X", 1), line("Y", 2, b)}, std::nullopt)});
  model.applyDefaultCategory();
  EXPECT_EQ(model.papers()[0].lines[0].categoryID, a);
  EXPECT_EQ(model.papers()[0].lines[1].categoryID, b);
}

TEST(ReceiptIntakeCategories, TotalsPerChosenCategoryAndTheSplitOfATotal) {
  const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random();
  Model model(eur);
  model.setChosenCategories({a, b});
  EXPECT_EQ(minor(model.categoryTotals()),
            (std::vector<std::pair<Uuid, std::int64_t>>{{a, 0}, {b, 0}}));
  EXPECT_EQ(minor(model.categorySplit(euros(2000))),
            (std::vector<std::pair<Uuid, std::int64_t>>{{a, 2000}}));
  model.setPapers({paper({line("X", 1000), line("Y", 500, b), line("Z", 200, c)}, std::nullopt)});
  EXPECT_EQ(minor(model.categoryTotals()),
            (std::vector<std::pair<Uuid, std::int64_t>>{{a, 1000}, {b, 500}}));
  model.setPapers({paper({line("X", 1000, a), line("Y", 500, b)}, std::nullopt)});
  struct Case {
    std::int64_t total;
    std::vector<std::pair<Uuid, std::int64_t>> split;
  };
  const Case cases[] = {
      {1800, {{a, 1300}, {b, 500}}},
      {500, {{b, 500}}},
      {200, {{a, -300}, {b, 500}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.total);
    EXPECT_EQ(minor(model.categorySplit(euros(k.total))), k.split);
  }
  Model none(eur);
  none.setPapers({paper({line("X", 1000)}, std::nullopt)});
  EXPECT_TRUE(none.categorySplit(euros(1000)).empty());
}

TEST(ReceiptIntakeCategories, ARefundReceiptSplitsItsSignedTotalThenTurnsToIncome) {
  const Uuid food = Uuid::random(), deposit = Uuid::random();
  Model model(eur);
  model.setChosenCategories({food, deposit});
  // Returned goods and a bottle deposit given back: every line below zero.
  model.setPapers({paper({line("RETURN", -1000), line("DEPOSIT", -200, deposit)}, -1200)});
  const Money total = *model.statedTotal();
  EXPECT_EQ(minor(model.transactionSplit(total)),
            (std::vector<std::pair<Uuid, std::int64_t>>{{food, 1000}, {deposit, 200}}));
  // A purchase with a deposit returned keeps the deposit line's sign.
  model.setPapers({paper({line("MILK", 1000), line("DEPOSIT", -200, deposit)}, 800)});
  EXPECT_EQ(minor(model.transactionSplit(*model.statedTotal())),
            (std::vector<std::pair<Uuid, std::int64_t>>{{food, 1000}, {deposit, -200}}));
}

// Choosing the shop over a real encrypted space.

// A stored line of that text remembered as an adjustment.
ReceiptLineItem adjustmentItem(std::string text) {
  return ReceiptLineItem{.id = Uuid::random(),
                         .transactionID = Uuid::random(),
                         .receiptID = std::nullopt,
                         .productID = std::nullopt,
                         .categoryID = Uuid::random(),
                         .rawText = std::move(text),
                         .quantityMilli = 1000,
                         .quantityUnit = std::nullopt,
                         .unitPrice = std::nullopt,
                         .lineTotal = euros(10),
                         .kind = ReceiptLineKind::adjustment};
}

ReceiptProposal printed(std::optional<std::string> merchant) {
  ReceiptProposal proposal;
  proposal.merchant = std::move(merchant);
  return proposal;
}

class IntakeShop : public ::testing::Test {
 protected:
  void SetUp() override { s.environment.payees->save(corner); }
  // The store's loaded payees, aliases and declines, read again.
  void reload() { waitFor(s.store.loadReferenceData(s.environment)); }
  void stagePrinted(std::optional<std::string> merchant, std::vector<std::string> texts = {}) {
    ReceiptProposal proposal;
    proposal.merchant = std::move(merchant);
    for (auto& text : texts)
      proposal.lines.emplace_back(std::move(text), 1000, std::nullopt, euros(100),
                                  ReceiptLineKind::product);
    model.stage({proposal}, {});
  }
  std::vector<PayeeAlias> aliasesOf(const Uuid& payee) {
    std::vector<PayeeAlias> found;
    for (const auto& alias : s.environment.payees->aliases())
      if (alias.payeeID == payee) found.push_back(alias);
    return found;
  }
  std::optional<Uuid> payeeNamed(const std::string& name) {
    for (const auto& payee : s.environment.payees->payees())
      if (payee.name == name) return payee.id;
    return std::nullopt;
  }

  StoreSpace s;
  Payee corner{Uuid::random(), "Corner Market", std::nullopt};
  Model model{eur};
};

TEST_F(IntakeShop, AKnownAliasSettlesThePaperAtOnceWithoutANewAlias) {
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
  EXPECT_EQ(std::count(changes.seen.begin(), changes.seen.end(), Observed::chosenPayeeID), 0);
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
  EXPECT_EQ(model.chosenPayeeID(), model.merchantCandidates().front().payeeID);
  ASSERT_TRUE(model.pending());

  // Nothing printed matches: no candidate, none chosen.
  Model other(eur);
  other.stage({printed("ZQX")}, {});
  waitFor(other.findShop(s.store));
  EXPECT_EQ(other.phase(), Phase::merchant());
  EXPECT_TRUE(other.merchantCandidates().empty());
  EXPECT_FALSE(other.chosenPayeeID());

  other.setTypedMerchant("  Quick Stop \n");
  waitFor(other.confirmShop(std::nullopt, s.store, true));
  const std::optional<Uuid> made = payeeNamed("Quick Stop");
  ASSERT_TRUE(made);
  EXPECT_EQ(other.papers().at(0).payeeID, made);
  EXPECT_EQ(other.phase(), Phase::categories());
  ASSERT_EQ(aliasesOf(*made).size(), 1u);
  EXPECT_EQ(aliasesOf(*made)[0].rawText, "ZQX");
}

TEST_F(IntakeShop, AnEmptyTypedNameFallsBackToThePrintedOneAndWithoutEitherNothingHappens) {
  stagePrinted("BAKERY 7");
  model.setTypedMerchant(" ");
  waitFor(model.confirmShop(std::nullopt, s.store, true));
  EXPECT_EQ(model.papers().at(0).payeeID, payeeNamed("BAKERY 7"));

  Model blank(eur);
  blank.stage({printed(std::nullopt)}, {});
  blank.setPhase(Phase::merchant());
  waitFor(blank.confirmShop(std::nullopt, s.store, true));
  EXPECT_EQ(blank.phase(), Phase::merchant());
  EXPECT_TRUE(blank.pending());
}

TEST_F(IntakeShop, NoPrintedNameSettlesWithoutAShopAndAFurtherPaperGoesToTheItems) {
  const Uuid groceries = Uuid::random();
  model.setLastConfirmedPayeeID(corner.id);
  stagePrinted(std::nullopt, {"MILK"});
  waitFor(model.findShop(s.store));
  EXPECT_EQ(model.phase(), Phase::categories());
  EXPECT_FALSE(model.papers().at(0).payeeID);
  EXPECT_EQ(model.lastConfirmedPayeeID(), corner.id);

  model.setChosenCategories({groceries});
  stagePrinted(std::nullopt, {"BREAD"});
  waitFor(model.findShop(s.store));
  EXPECT_EQ(model.phase(), Phase::items());
  EXPECT_EQ(model.papers().at(1).lines.at(0).categoryID, groceries);
}

TEST_F(IntakeShop, RememberedKindsApplyByTrimmedTextAndLetterCaseCounts) {
  const ReceiptLineItem bag = adjustmentItem("BAG");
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
  model.scanAnother();
  waitFor(pending);
  EXPECT_EQ(model.papers().size(), 1u);
  EXPECT_EQ(model.phase(), Phase::capturing());
}

// Reading pages.

// Reads each page by its first byte: 'F' throws, 'E' reads nothing, any
// other byte the rows of that page.
class PageRecognizer final : public ReceiptTextRecognizer {
 public:
  std::map<std::uint8_t, std::vector<RecognizedTextLine>> pages;
  std::vector<std::uint8_t> read;

  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int quarterTurns,
                                            Alternatives alternatives) override {
    if (quarterTurns != 0) return {};
    std::lock_guard lock(mutex_);
    if (alternatives == Alternatives::none) read.push_back(image.front());
    if (image.front() == 'F') throw std::length_error("page");
    return pages[image.front()];
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>, const std::vector<TextBox>&,
                                         int) override {
    return {};
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t>) override { return {}; }

 private:
  std::mutex mutex_;
};

std::vector<RecognizedTextLine> rows(const std::vector<std::pair<std::string, std::string>>& list) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const auto& [text, price] : list) {
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}));
    if (!price.empty()) lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}));
    top += 40;
  }
  return lines;
}

std::vector<std::uint8_t> bytes(char first) { return {static_cast<std::uint8_t>(first), 0, 1}; }

TEST_F(IntakeShop, ReadsPagesInOrderSkipsAFailedOneAndGoesToTheShop) {
  auto recognizer = std::make_shared<PageRecognizer>();
  recognizer->pages['A'] = rows({{"CORNER MARKET", ""}, {"PAN", "10,00"}});
  recognizer->pages['C'] = rows({{"LECHE", "2,50"}, {"TOTAL", "12,50"}});
  testing::LogRecorder log;
  reload();
  Changes changes(model);
  waitFor(model.read({bytes('A'), bytes('F'), bytes('C')}, recognizer, s.store));
  EXPECT_EQ(recognizer->read, (std::vector<std::uint8_t>{'A', 'F', 'C'}));
  ASSERT_FALSE(changes.seen.empty());
  EXPECT_EQ(changes.seen.front(), Observed::phase);
  EXPECT_EQ(log.messages("receipts"),
            std::vector<std::string>{"recognition failed: " + errorTypeName(std::make_exception_ptr(
                                                                  std::length_error("")))});
  // The name is the payee's own: settled at once, both pages as one paper.
  ASSERT_EQ(model.papers().size(), 1u);
  EXPECT_EQ(model.papers()[0].payeeID, corner.id);
  EXPECT_EQ(model.papers()[0].recognizedPages.size(), 2u);
  std::vector<std::string> texts;
  for (const auto& l : model.papers()[0].lines) texts.push_back(l.parts.at(0).rawText);
  EXPECT_EQ(texts, (std::vector<std::string>{"PAN", "LECHE"}));
  EXPECT_EQ(model.phase(), Phase::categories());
}

TEST_F(IntakeShop, NothingReadEndsInNothingFoundAndAShopNameAloneIsSomething) {
  auto recognizer = std::make_shared<PageRecognizer>();
  for (const auto& pages : {std::vector<std::vector<std::uint8_t>>{bytes('E')},
                            std::vector<std::vector<std::uint8_t>>{bytes('F'), bytes('F')},
                            std::vector<std::vector<std::uint8_t>>{}}) {
    Model fresh(eur);
    waitFor(fresh.read(pages, recognizer, s.store));
    EXPECT_EQ(fresh.phase(), Phase::nothingFound());
    EXPECT_FALSE(fresh.pending());
  }
  recognizer->pages['N'] = rows({{"UNKNOWN PLACE", ""}});
  waitFor(model.read({bytes('N')}, recognizer, s.store));
  EXPECT_EQ(model.printedMerchant(), "UNKNOWN PLACE");
  EXPECT_EQ(model.phase(), Phase::merchant());
  ASSERT_TRUE(model.pending());
  EXPECT_TRUE(model.pending()->lines.empty());
}

// Declining the shop candidates.

TEST_F(IntakeShop, DecliningRecordsEveryCandidateOnceGoesOnPastAFailureAndSettles) {
  const Payee hall{Uuid::random(), "Market Hall", std::nullopt};
  s.environment.payees->save(hall);
  reload();
  stagePrinted("MARKET CORNER HALL");
  waitFor(model.findShop(s.store));
  ASSERT_EQ(model.phase(), Phase::merchant());
  const std::vector<PayeeMatch> candidates = model.merchantCandidates();
  ASSERT_EQ(candidates.size(), 2u);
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
  Model again(eur);
  again.stage({printed("MARKET CORNER HALL")}, {});
  again.setMerchantCandidates(candidates);
  waitFor(again.declineMerchantCandidates(s.store));
  EXPECT_EQ(s.environment.suggestions->declinedSuggestions().size(), before);
}

TEST_F(IntakeShop, AFailedDeclineIsReportedAndTheShopStillSettled) {
  stagePrinted("SOME SHOP");
  model.setMerchantCandidates({PayeeMatch{corner.id, PayeeMatchTier::similar}});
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
  waitFor(model.declineMerchantCandidates(store));
  EXPECT_EQ(model.phase(), Phase::merchant());
  EXPECT_TRUE(model.pending());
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
  const std::vector<StagedPaper> before = model.papers();
  const Model::AutoLinked linked = model.autoLinkedPapers();
  EXPECT_EQ(model.papers(), before);
  ASSERT_EQ(linked.created.size(), 1u);
  EXPECT_EQ(linked.created[0].name, "Crème  Fraîche");
  const auto& first = linked.papers.at(0).lines;
  const auto& second = linked.papers.at(1).lines;
  EXPECT_EQ(first[0].productID, milk.id);
  EXPECT_EQ(first[1].productID, linked.created[0].id);
  EXPECT_EQ(first[2].productID, bread.id);
  EXPECT_EQ(second[0].productID, linked.created[0].id);
  EXPECT_FALSE(second[1].productID) << "a loose match is left to the proposals";
  EXPECT_FALSE(second[2].productID);
  EXPECT_FALSE(second[3].productID);
}

TEST_F(IntakeProducts, TheStagedReceiptKeepsPapersWithLinesAndProductsSomeLineUses) {
  const Product unused = product("Forgotten");
  const Product kept = product("Kept");
  model.setInvented({unused, kept});
  StagedReceiptLine ownLine = line("ODD THING", 50);
  ownLine.productID = kept.id;
  model.setPapers({paper({}, 900), paper({ownLine, line("NEW THING", 70)}, {}, shop)});
  model.setLastConfirmedPayeeID(shop);
  const StagedReceipt receipt = model.stagedReceipt();
  ASSERT_EQ(receipt.papers.size(), 1u);
  EXPECT_EQ(receipt.payeeID, shop);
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
  unreadOnly.unread = {UnreadReceiptRow{"???", euros(5)}};
  model.setPapers({unreadOnly});
  EXPECT_FALSE(model.receiptTotal());
  EXPECT_TRUE(model.stagedReceipt().papers.empty());
  model.setPapers({paper({line("A", 100)}, -1250), paper({line("B", 100), line("C", 200)}, {})});
  EXPECT_EQ(model.receiptTotal(), euros(-950));
}

TEST_F(IntakeShop, TheShopNameAndTheMemoOfSeveralReceipts) {
  const coffer::testing::InterfaceScope english("en_US", AppLanguage::english);
  reload();
  Model none(eur);
  none.setTypedMerchant("  ");
  EXPECT_FALSE(none.merchantName(s.store));
  EXPECT_FALSE(none.receiptsMemo(s.store));
  none.setLastConfirmedPayeeID(corner.id);
  EXPECT_EQ(none.merchantName(s.store), "Corner Market");

  StagedPaper small = paper({line("A", 100)}, {}, corner.id);
  StagedPaper large = paper({line("B", 100)}, -900);
  large.printedMerchant = "BIG STORE";
  model.setPapers({small});
  EXPECT_EQ(model.merchantName(s.store), "Corner Market");
  EXPECT_FALSE(model.receiptsMemo(s.store));
  model.setPapers({small, large});
  EXPECT_EQ(model.merchantName(s.store), "BIG STORE");
  StagedPaper tie = paper({line("C", 100)}, {});
  tie.printedMerchant = "TIE";
  model.setPapers({small, tie});
  EXPECT_EQ(model.merchantName(s.store), "Corner Market");

  model.setPapers({small, large, small});
  EXPECT_EQ(model.receiptsMemo(s.store),
            "Receipts from Corner Market, BIG STORE, and Corner Market");
  const coffer::testing::InterfaceScope spanish("es_ES", AppLanguage::spanish);
  model.setPapers({small, large});
  EXPECT_EQ(model.receiptsMemo(s.store), "Tiques de Corner Market y BIG STORE");
}

}  // namespace
}  // namespace receipt_intake_model_test
}  // namespace coffer
