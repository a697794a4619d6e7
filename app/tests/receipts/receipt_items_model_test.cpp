/*
 * Runs ReceiptItemsModel against a real test store and a recognizer whose answers each test sets
 * by hand. The fixture saves accounts, categories and a payee first; a test then fills the model
 * from a saved transaction, from an unsaved movement or straight through its setters, edits the
 * lines and compares amounts, products, proposals and declines. Loads and saves run to their end
 * inside waitFor, so results are read only after it returns. Failures are followed on two paths:
 * the sentence in failure() and the message logged under kLogCategory.
 */
#include "app/receipts/receipt_items_model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <stdexcept>

#include "app/tests/support/store_fixture.h"
#include "core/dates/timestamp.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/receipt_text_recognizer.h"

namespace coffer {
namespace receipt_items_model_test {
namespace {

using testing::LogRecorder;
using testing::StoreSpace;
using testing::waitFor;
using Line = ReceiptItemsModel::Line;

const CurrencyCode eur = CurrencyCode::eur();
// Takes minor units: euros(1000) is 10.00 and euros(-50) is -0.50.
Money euros(std::int64_t minor) { return Money(minor, eur); }

// Reads the rows set for a picture's first byte; 'F' fails.
class PhotoRecognizer final : public ReceiptTextRecognizer {
 public:
  // Read without the lock, so a test fills it before it starts a load. A first byte with no entry
  // gives a picture without text, not an error.
  std::map<std::uint8_t, std::vector<RecognizedTextLine>> pages;
  // The first bytes of the pictures read.
  std::set<std::uint8_t> seen;

  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int quarterTurns,
                                            Alternatives) override {
    // Leaves before front() is called, which an empty span does not allow. A turned picture also
    // answers nothing and is not noted in seen.
    if (quarterTurns != 0 || image.empty()) return {};
    {
      // The lock covers only the note in seen and is released before the throw or the lookup
      // below.
      std::lock_guard lock(mutex_);
      seen.insert(image.front());
    }
    // Thrown after the byte is noted, so a test can tell a picture that was tried and failed from
    // one that was never tried. The type matters too: its name ends up in the expected log
    // message.
    if (image.front() == 'F') throw std::logic_error("no text");
    const auto found = pages.find(image.front());
    return found == pages.end() ? std::vector<RecognizedTextLine>{} : found->second;
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>, const std::vector<TextBox>&,
                                         int) override {
    // Nothing more is found on a second look, so the lines a test sees come from recognize alone.
    return {};
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t>) override { return {}; }

 private:
  std::mutex mutex_;
};

// Every call draws a new id, so a line built here is unknown to the model until setLines takes it.
// The amount is text as a user would type it, which lets a test pass one that does not read, such
// as "x" or "".
Line itemLine(std::string text, std::string amount, Uuid category,
              ReceiptLineKind kind = ReceiptLineKind::product) {
  return Line{.id = Uuid::random(),
              .rawText = std::move(text),
              .amountText = std::move(amount),
              .categoryID = category,
              .kind = kind};
}

// Holds one store and one model per test. A model loads its items a single time, so a test that
// needs a second load builds another ReceiptItemsModel beside this one.
class ItemsModel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare English wording such as "Difference" and "Unknown", so the language is set
    // before the model produces any text.
    publishLanguage(AppLanguage::english);
    // Saved ahead of the test body because saveSplit books on these accounts and categories and
    // may name the payee.
    s.environment.accounts->save(account);
    s.environment.accounts->save(savings);
    for (const Category& c : {food, home}) s.environment.categories->save(c);
    s.environment.payees->save(shop);
  }
  // The published language is not tied to the fixture and would stay English for whatever runs
  // next in the process.
  void TearDown() override { publishLanguage(AppLanguage::system); }

  static Category category(std::string name) {
    return Category{.id = Uuid::random(),
                    .name = std::move(name),
                    .kind = CategoryKind::expense,
                    .symbolName = "cart"};
  }
  // An expense of 10.00: 7.00 food and 3.00 home, on one account.
  LedgerTransaction saveSplit(std::optional<Uuid> payee) {
    LedgerTransaction t =
        LedgerTransaction::splitExpense(Uuid::random(), {2026, 3, 1}, account.id, euros(1000),
                                        {{food.id, euros(700)}, {home.id, euros(300)}}, payee,
                                        std::nullopt, TransactionStatus::cleared);
    // Stored at once, so a caller that changes the returned copy has to save it again before
    // loading it.
    s.environment.transactions->save(t);
    return t;
  }
  ReceiptLineItem item(const LedgerTransaction& t, std::string text, std::int64_t minor,
                       Uuid category, std::optional<Uuid> product = std::nullopt) {
    // A quantity of 1000 stands for one whole piece, counted in thousandths.
    return ReceiptLineItem{.id = Uuid::random(),
                           .transactionID = t.id,
                           .productID = product,
                           .categoryID = category,
                           .rawText = std::move(text),
                           .quantityMilli = 1000,
                           .lineTotal = euros(minor)};
  }
  // Adds an attachment to the transaction. With empty bytes the record is stored but no file is
  // written, which is how a test gets a picture that is missing on disk.
  void attach(const LedgerTransaction& t, const std::string& extension, const std::string& bytes) {
    TransactionAttachment attachment{.id = Uuid::random(),
                                     .transactionID = t.id,
                                     .fileName = Uuid::random().uuidString() + "." + extension};
    // Changed in place before the name is used for either the file or the record, so both carry
    // the same spelling even where file names are case sensitive.
    for (char& c : attachment.fileName) c = static_cast<char>(std::tolower(c));
    std::filesystem::create_directories(s.environment.receipts->folder());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the attachment is added to the store.
    if (!bytes.empty())
      std::ofstream(s.environment.receipts->folder() / attachment.fileName, std::ios::binary)
          << bytes;
    // Attachments are read oldest first, to the millisecond: let the clock
    // move on so the next one is later.
    s.environment.attachments->add(attachment);
    // Taken after the add, so it is no earlier than the time of the stored record. If it floors to
    // millisecond 5, the loop spins until the clock floors to 6, and the next attachment cannot
    // share a millisecond with this one.
    const auto added = std::chrono::floor<std::chrono::milliseconds>(timestampNow());
    while (std::chrono::floor<std::chrono::milliseconds>(timestampNow()) <= added) {
    }
  }
  // Keeps the order of the model's lines, so comparing the result checks the order as well as the
  // wording.
  std::vector<std::string> texts() const {
    std::vector<std::string> found;
    for (const Line& l : model.lines()) found.push_back(l.rawText);
    return found;
  }
  // Returns the text of each amount rather than a parsed value, so "7.00" and "7" would differ.
  std::vector<std::string> amounts() const {
    std::vector<std::string> found;
    for (const Line& l : model.lines()) found.push_back(l.amountText);
    return found;
  }

  // Members are destroyed in reverse order, so the store, declared first, outlives the model that
  // loads from it.
  StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Account savings = testing::makeAccount("Savings");
  Category food = category("Food");
  Category home = category("Home");
  Payee shop{Uuid::random(), "Corner Market", std::nullopt};
  // Shared with the model and with any further model a test builds, so seen gathers the pictures
  // of all of them until it is cleared.
  std::shared_ptr<PhotoRecognizer> recognizer = std::make_shared<PhotoRecognizer>();
  // Built from recognizer, so it has to stay declared below it.
  ReceiptItemsModel model{eur, recognizer};
};

TEST_F(ItemsModel, ASavedTransactionLoadsItsItemsOnceAndItsAmountsFollowTheLines) {
  const LedgerTransaction t = saveSplit(shop.id);
  s.environment.receiptLines->saveLines(
      {item(t, "BREAD", 700, food.id), item(t, "SOAP", 300, home.id)}, t.id);
  // True before any load has been asked for: a new model counts as loading until its first load
  // ends.
  EXPECT_TRUE(model.isLoading());
  waitFor(model.load(s.store, t.id));
  EXPECT_FALSE(model.isLoading());
  EXPECT_TRUE(model.hasLoaded());
  EXPECT_FALSE(model.failure());
  EXPECT_EQ(texts(), (std::vector<std::string>{"BREAD", "SOAP"}));
  EXPECT_EQ(amounts(), (std::vector<std::string>{"7.00", "3.00"}));
  EXPECT_EQ(model.payeeID(), shop.id);
  EXPECT_TRUE(model.followsLines());
  // 7.00 and 3.00 make the 10.00 of the transaction, which stays the total to be split whatever
  // the lines say later.
  EXPECT_EQ(model.categoryTotal(), euros(1000));
  EXPECT_EQ(model.firstCategory(), food.id);
  EXPECT_TRUE(model.canSave());

  // The split follows the lines: the remainder stays with the main category,
  // and an amount that does not read adds nothing.
  Line bread = model.lines()[0];
  // lines() is copied from, changed and handed back through update, which finds the line to
  // replace by its id.
  bread.amountText = "3.00";
  model.update(bread);
  Line soap = model.lines()[1];
  soap.amountText = "2.00";
  model.update(soap);
  model.update(itemLine("ghost", "x", home.id));  // no such line: nothing
  // Soap puts 2.00 on home. Food, the main category, gets what is left of 10.00, which is 8.00 and
  // not the 3.00 its own line shows.
  EXPECT_EQ(model.categoryAmounts(),
            (ReceiptItemsModel::Amounts{{food.id, euros(800)}, {home.id, euros(200)}}));
  soap.amountText = "two";
  model.update(soap);
  // With "two" unreadable, home has no amount and drops out of the split, and the whole 10.00
  // falls to food.
  EXPECT_EQ(model.categoryAmounts(), (ReceiptItemsModel::Amounts{{food.id, euros(1000)}}));
  EXPECT_EQ(model.categories(), std::vector<Uuid>{food.id});
  // Adding by hand lists a category that has no amount yet. The second call finds it there and
  // does not list it twice.
  model.addCategory(home.id);
  model.addCategory(home.id);
  EXPECT_EQ(model.categories(), (std::vector<Uuid>{food.id, home.id}));
  EXPECT_EQ(model.mainCategory(), food.id);

  // A second load changes nothing.
  const auto before = model.lines();
  // This id belongs to no transaction, so a real load would set a failure and drop the lines.
  // Neither happens, which shows that the second call is passed over.
  waitFor(model.load(s.store, Uuid::random()));
  EXPECT_EQ(model.lines(), before);
  EXPECT_FALSE(model.failure());
}

TEST_F(ItemsModel, AGoneTransactionAndAFailedReadEndTheLoadWithTheirSentences) {
  const LedgerTransaction trashed = saveSplit(std::nullopt);
  // The row was saved and then trashed, so the load does reach the store but treats the
  // transaction as gone.
  s.environment.transactions->trashTransaction(trashed.id);
  waitFor(model.load(s.store, trashed.id));
  EXPECT_EQ(model.failure(), "This transaction no longer exists.");
  EXPECT_FALSE(model.isLoading());
  EXPECT_TRUE(model.lines().empty());

  LogRecorder log;
  // A fresh model is needed here, as the fixture's has already had its one load.
  ReceiptItemsModel closed(eur, recognizer);
  // Takes the open space away from the store, so the read itself fails. This gives another
  // sentence than a missing transaction does, and a log message ending in the name of the error's
  // type.
  s.store.setEnvironment(std::nullopt);
  waitFor(closed.load(s.store, trashed.id));
  EXPECT_EQ(closed.failure(), "The items couldn’t be loaded. Close and try again.");
  EXPECT_FALSE(closed.isLoading());
  EXPECT_EQ(log.messages(ReceiptItemsModel::kLogCategory),
            std::vector<std::string>{"itemization load failed: NoOpenSpaceError"});
}

TEST_F(ItemsModel, EntriesOnTwoAccountsKeepTheStoredAmountsWhateverTheLines) {
  LedgerTransaction t = saveSplit(std::nullopt);
  // The home part paid from the savings account.
  for (Entry& entry : t.entries) {
    // The entry without a category is the account's side. It drops from -10.00 to -7.00, and with
    // the -3.00 added below each account balances: 7.00 on the first, 3.00 on savings.
    if (!entry.categoryID) entry.amount = euros(-700);
    if (entry.categoryID == home.id) entry.accountID = savings.id;
  }
  t.entries.push_back(Entry{Uuid::random(), savings.id, std::nullopt, euros(-300)});
  s.environment.transactions->save(t);
  waitFor(model.load(s.store, t.id));
  EXPECT_FALSE(model.followsLines());
  // With two paying accounts there is no single sum to share out, so the model gives no total at
  // all.
  EXPECT_FALSE(model.categoryTotal());
  // A line of 1.00 would shift the split if the amounts followed the lines. They stay at 7.00 and
  // 3.00.
  model.setLines({itemLine("BREAD", "1.00", food.id)});
  EXPECT_EQ(model.categoryAmounts(), model.storedAmounts());
  EXPECT_EQ(model.storedAmounts(),
            (ReceiptItemsModel::Amounts{{food.id, euros(700)}, {home.id, euros(300)}}));
}

TEST_F(ItemsModel, ACategoryBookedInTwoCurrenciesCannotBeChecked) {
  LedgerTransaction t =
      LedgerTransaction::expense(Uuid::random(), {2026, 3, 1}, account.id, food.id, euros(500),
                                 std::nullopt, std::nullopt, TransactionStatus::cleared);
  const Money dollars(300, CurrencyCode("USD"));
  // Food now holds 5.00 in euros and 3.00 in dollars. The entry below balances the dollar part on
  // savings, so the two currencies never offset each other.
  t.entries.push_back(Entry{Uuid::random(), savings.id, food.id, dollars});
  t.entries.push_back(
      Entry{Uuid::random(), savings.id, std::nullopt, Money(-300, dollars.currency)});
  EXPECT_EQ(ReceiptItemsModel::mixedCurrencyCategories(t), std::set<Uuid>{food.id});
  model.setMixedCategories(ReceiptItemsModel::mixedCurrencyCategories(t));
  model.setAmounts(ReceiptItemsModel::amountsByCategory(t), false);
  // The line equals the euro part exactly, yet the save stays blocked as long as food is among the
  // mixed categories.
  model.setLines({itemLine("BREAD", "5.00", food.id)});
  EXPECT_FALSE(model.canSave());
}

TEST_F(ItemsModel, WithoutStoredItemsTheFirstReadablePhotoGivesTheLines) {
  // A text and a price at the same height form one line: BREAD and 2,50 both sit at 50, MILK and
  // 1,20 at 90. The decimal comma of the paper comes back as a point in amountText.
  recognizer->pages['B'] = {RecognizedTextLine::withBox("BREAD", {100, 50, 300, 20}),
                            RecognizedTextLine::withBox("2,50", {830, 50, 70, 20}),
                            RecognizedTextLine::withBox("MILK", {100, 90, 300, 20}),
                            RecognizedTextLine::withBox("1,20", {830, 90, 70, 20})};
  const LedgerTransaction t = saveSplit(std::nullopt);
  attach(t, "pdf", "B as a pdf");  // never read
  attach(t, "jpg", "");            // its file is missing: passed over
  attach(t, "png", "B picture");
  waitFor(model.load(s.store, t.id));
  EXPECT_TRUE(model.isProposed());
  EXPECT_EQ(texts(), (std::vector<std::string>{"BREAD", "MILK"}));
  EXPECT_EQ(amounts(), (std::vector<std::string>{"2.50", "1.20"}));
  // A photo says nothing about categories, so each line read from it starts on food, the first one
  // the transaction books.
  for (const Line& l : model.lines()) EXPECT_EQ(l.categoryID, food.id);
  EXPECT_EQ(recognizer->seen, std::set<std::uint8_t>{'B'});
  // Emptied so that the set compared further down holds only what the second scan touched.
  recognizer->seen.clear();

  // A photo whose text cannot be read ends the scan: the next is not tried.
  LogRecorder log;
  const LedgerTransaction other = saveSplit(std::nullopt);
  attach(other, "png", "F fails");
  attach(other, "png", "B picture");
  ReceiptItemsModel failed(eur, recognizer);
  waitFor(failed.load(s.store, other.id));
  EXPECT_TRUE(failed.lines().empty());
  EXPECT_FALSE(failed.isProposed());
  // A failed scan is only logged. The load itself succeeded and the user can still type the items,
  // so failure() stays empty.
  EXPECT_FALSE(failed.failure());
  // Only 'F' was noted. Had the scan gone on to the second picture, 'B' would be here as well.
  EXPECT_EQ(recognizer->seen, std::set<std::uint8_t>{'F'});
  EXPECT_EQ(log.messages(ReceiptItemsModel::kLogCategory),
            std::vector<std::string>{"itemization scan failed: logic_error"});
}

TEST_F(ItemsModel, AnUnsavedMovementLinksSureMatchesAndProposesTheRest) {
  const Product milk{.id = Uuid::random(), .name = "Milk"};
  const Product bread{.id = Uuid::random(), .name = "Sourdough bread"};
  const Product cheese{.id = Uuid::random(), .name = "Goat cheese"};
  for (const Product& p : {milk, bread, cheese}) s.environment.products->saveProduct(p);
  const Uuid movement = Uuid::random();
  // Each line costs 1.00, so the four built from it below add up to the 4.00 of spending in the
  // movement.
  const auto pending = [&](std::string text, ReceiptLineKind kind = ReceiptLineKind::product) {
    return ReceiptLineItem{.id = Uuid::random(),
                           .transactionID = movement,
                           .categoryID = food.id,
                           .rawText = std::move(text),
                           .quantityMilli = 1000,
                           .lineTotal = euros(100),
                           .kind = kind};
  };
  const Product invented{.id = Uuid::random(), .name = "New thing"};
  // The key joins the text of the line, the payee and the product. It holds back this one pairing
  // only, and only if the payee of the movement is the same.
  const SuggestionKey declined =
      ProductMatcher::receiptLineProduct("GOAT CHEESE LOG", shop.id, cheese.id);
  // Nothing with this id is in the store: amounts, payee and lines all come from the struct, while
  // the products to match against are read from the store.
  UnsavedMovement unsaved{
      .id = movement,
      .spending = {{food.id, euros(400)}},
      .payeeID = shop.id,
      .itemization = {
          .lines = {pending("MILK"), pending("SOURDOUGH BREAD 500G"), pending("GOAT CHEESE LOG"),
                    pending("MILK", ReceiptLineKind::adjustment)},
          .products = {invented},
          .declines = {declined}}};
  waitFor(model.load(s.store, unsaved));
  EXPECT_FALSE(model.isLoading());
  EXPECT_TRUE(model.followsLines());
  EXPECT_EQ(model.categoryTotal(), euros(400));
  // Products and declines from earlier, unsaved editing come back as they were handed in, so
  // reopening the sheet does not lose them.
  EXPECT_EQ(model.invented(), std::vector<Product>{invented});
  EXPECT_EQ(model.declines(), std::vector<SuggestionKey>{declined});
  // An ASSERT, since the checks below index the lines and a shorter list would be read past its
  // end.
  ASSERT_EQ(model.lines().size(), 4u);
  EXPECT_EQ(model.lines()[0].productID, milk.id);  // sure: linked at once
  // "SOURDOUGH BREAD 500G" holds the product's name plus more text. That is enough for a proposal,
  // not for a link without asking.
  EXPECT_FALSE(model.lines()[1].productID);
  ASSERT_TRUE(model.proposals().contains(model.lines()[1].id));
  EXPECT_EQ(model.proposals().at(model.lines()[1].id).productID, bread.id);
  // Declined, and an adjustment: left alone.
  EXPECT_FALSE(model.proposals().contains(model.lines()[2].id));
  // Its text is MILK, which was linked on the first line, so it is the adjustment kind that keeps
  // the matcher away.
  EXPECT_FALSE(model.lines()[3].productID);
  EXPECT_FALSE(model.proposals().contains(model.lines()[3].id));
  EXPECT_EQ(model.proposals().size(), 1u);
}

TEST_F(ItemsModel, GroupsJoinLinesByKindAndProductOrComparisonText) {
  const Uuid cheese = Uuid::random();
  // Differs from the line above in case and in a doubled space; both reduce to the same comparison
  // text and share a group.
  Line a = itemLine("MILK 1L", "1", food.id);
  Line b = itemLine("milk  1l", "1", food.id);
  // Same text as the first line but another kind, and the kind alone is enough to set it apart.
  Line c = itemLine("MILK 1L", "1", food.id, ReceiptLineKind::adjustment);
  Line d = itemLine("GOAT", "1", food.id);
  Line e = itemLine("CHEESE", "1", food.id);
  // A shared product outweighs the text: GOAT and CHEESE end up in one group although their words
  // differ.
  d.productID = e.productID = cheese;
  model.setLines({a, b, c, d, e});
  const auto groups = model.groups();
  ASSERT_EQ(groups.size(), 3u);
  // Groups come in the order of their first line, and the lines inside a group keep their own
  // order.
  EXPECT_EQ(groups[0].lines, (std::vector<Line>{a, b}));
  EXPECT_EQ(groups[1].lines, std::vector<Line>{c});
  EXPECT_EQ(groups[2].lines, (std::vector<Line>{d, e}));
  EXPECT_EQ(groups[2].id, "product|" + cheese.uuidString());
}

TEST_F(ItemsModel, ChoosingAndDecliningProductsKeepTheDeclinesOnce) {
  // Set before any choice is made, because the payee is part of every decline key compared below.
  model.setPayeeID(shop.id);
  const Product cheese{.id = Uuid::random(), .name = "Goat cheese"};
  model.setProducts({cheese});
  Line line = itemLine("GOAT CHS", "1.00", food.id);
  model.setLines({line});
  model.setProposals({{line.id, ProductMatch{cheese.id, ProductMatchTier::similar}}});
  const SuggestionKey none = ProductMatcher::receiptLineDeclined("GOAT CHS", shop.id);
  // Choosing no product is an answer too: it records a decline for the text as a whole and takes
  // the open proposal away.
  model.chooseProduct(std::nullopt, line);
  // The same answer again gives the same key, which is kept once.
  model.chooseProduct(std::nullopt, model.lines()[0]);
  EXPECT_EQ(model.declines(), std::vector<SuggestionKey>{none});
  EXPECT_TRUE(model.proposals().empty());
  // Picking a product contradicts the earlier "none", so that decline is taken back as the link is
  // set.
  model.chooseProduct(cheese.id, model.lines()[0]);
  EXPECT_TRUE(model.declines().empty());
  EXPECT_EQ(model.lines()[0].productID, cheese.id);
  EXPECT_EQ(model.productName(model.lines()[0]), "Goat cheese");

  // Turning a proposal down adds its key even twice over; the line keeps its product.
  model.declineProposal(model.lines()[0]);  // no proposal: nothing
  EXPECT_TRUE(model.declines().empty());
  // Put back by hand, since the first choice above removed it and there would be nothing left to
  // turn down.
  model.setProposals({{line.id, ProductMatch{cheese.id, ProductMatchTier::similar}}});
  model.declineProposal(model.lines()[0]);
  // This key names the product, unlike the one for "no product" above: it refuses one pairing and
  // leaves the text open for others.
  EXPECT_EQ(model.declines(), std::vector<SuggestionKey>{ProductMatcher::receiptLineProduct(
                                  "GOAT CHS", shop.id, cheese.id)});
  EXPECT_TRUE(model.proposals().empty());
  EXPECT_EQ(model.lines()[0].productID, cheese.id);
  EXPECT_EQ(model.productName(Uuid::random()), "Unknown");
}

TEST_F(ItemsModel, EditingSplitsLinksRemovesAndSettlesACategory) {
  // The false keeps the 10.00 fixed: lines are checked against it and do not move it, so a
  // difference between the two can arise.
  model.setAmounts({{food.id, euros(1000)}}, false);
  // No main category yet would add nothing; here food books 10.00.
  model.addLine();
  ASSERT_EQ(model.lines().size(), 1u);
  EXPECT_EQ(model.lines()[0].categoryID, food.id);
  EXPECT_EQ(model.lines()[0].quantityMilli, 1000);
  // An empty amount and a blank name each stop the save.
  EXPECT_FALSE(model.canSave());
  EXPECT_EQ(model.firstUnreadableAmount()->id, model.lines()[0].id);
  Line typed = model.lines()[0];
  typed.amountText = "7.50";
  typed.rawText = " \n ";
  model.update(typed);
  // A null pointer means that every amount reads. With that settled, the blank name is what still
  // blocks the save.
  EXPECT_EQ(model.firstUnreadableAmount(), nullptr);
  EXPECT_EQ(model.firstNamelessLine()->id, typed.id);
  EXPECT_FALSE(model.canSave());
  typed.rawText = "CHEESE";
  model.update(typed);
  Line wine = itemLine("WINE", "3.00", food.id);
  model.setLines({model.lines()[0], wine});
  EXPECT_FALSE(model.canSave());  // 10.50 of items against 10.00

  model.acceptDifference(home.id);  // no items there: nothing
  model.acceptDifference(food.id);
  ASSERT_EQ(model.lines().size(), 3u);
  EXPECT_EQ(model.lines()[2].rawText, "Difference");
  // The missing part is the booked 10.00 less the 10.50 of items, hence a negative line.
  EXPECT_EQ(model.lines()[2].amountText, "-0.50");
  EXPECT_EQ(model.lines()[2].kind, ReceiptLineKind::adjustment);
  EXPECT_TRUE(model.canSave());
  // The items now match the booked amount, so asking again adds no second line.
  model.acceptDifference(food.id);
  EXPECT_EQ(model.lines().size(), 3u);
  EXPECT_EQ(model.total(model.lines()), euros(1000));
  // No lines make a total of zero, while one unreadable amount makes the total unknown. The two
  // cases must stay apart.
  EXPECT_EQ(model.total({}), euros(0));
  EXPECT_FALSE(model.total({itemLine("X", "", food.id)}));

  // Splitting halves the quantity and the amount, the odd unit kept first.
  struct Case {
    std::int64_t quantity;
    std::string amount;
    std::vector<std::int64_t> quantities;
    std::vector<std::string> amounts;
  };
  // 2.99 is 299 units, split into 150 and 149. For -0.07 the odd unit also goes first, giving -4
  // and -3, as a quantity of 3 gives 2 and 1. A quantity of 1 has no half, so the line stays whole
  // with its full amount.
  for (const Case& c : std::vector<Case>{{1000, "2.99", {500, 500}, {"1.50", "1.49"}},
                                         {3, "-0.07", {2, 1}, {"-0.04", "-0.03"}},
                                         {1, "1.00", {1}, {"1.00"}}}) {
    Line l = itemLine("SPLIT", c.amount, food.id);
    l.quantityMilli = c.quantity;
    // Set only to see it go: after the split neither half carries a unit price.
    l.unitPrice = euros(299);
    model.setLines({l});
    model.split(l);
    std::vector<std::int64_t> quantities;
    for (const Line& each : model.lines()) quantities.push_back(each.quantityMilli);
    EXPECT_EQ(quantities, c.quantities) << c.amount;
    EXPECT_EQ(amounts(), c.amounts) << c.amount;
    if (model.lines().size() == 2) {
      // The first half is the old line under its old id, so anything keyed by that id still finds
      // it.
      EXPECT_EQ(model.lines()[0].id, l.id);
      EXPECT_FALSE(model.lines()[0].unitPrice);
      EXPECT_FALSE(model.lines()[1].unitPrice);
    }
  }

  // Linking by name: a known name in another case, else one invented product.
  const Product cheese{.id = Uuid::random(), .name = "Goat Cheese"};
  model.setProducts({cheese});
  Line first = itemLine("GOAT", "1.00", home.id);
  Line second = itemLine("OAT", "1.00", home.id);
  Line third = itemLine("OATS", "1.00", home.id);
  model.setLines({first, second, third});
  model.setProposals({{second.id, ProductMatch{cheese.id, ProductMatchTier::similar}},
                      {third.id, ProductMatch{cheese.id, ProductMatchTier::similar}}});
  // Spaces around the name are trimmed and case is ignored, so this finds "Goat Cheese" and
  // invents nothing.
  model.linkProduct("  goat cheese ", first);
  EXPECT_EQ(model.lines()[0].productID, cheese.id);
  EXPECT_TRUE(model.invented().empty());
  model.linkProduct("Oat drink", second);
  ASSERT_EQ(model.invented().size(), 1u);
  // The new product takes over the category of the line it was typed on, which is home.
  EXPECT_EQ(model.invented()[0].defaultCategoryID, home.id);
  // The search covers invented products as well as known ones, so the third line shares the
  // product made for the second.
  model.linkProduct("OAT DRINK", third);
  EXPECT_EQ(model.invented().size(), 1u);
  EXPECT_EQ(model.lines()[2].productID, model.invented()[0].id);
  // A blank name is ignored: it neither unlinks the line nor creates a product without a name.
  model.linkProduct("   ", first);
  EXPECT_EQ(model.lines()[0].productID, cheese.id);

  // By offset the proposals stay; by line they go.
  model.setProposals({{first.id, ProductMatch{cheese.id, ProductMatchTier::similar}}});
  // Offset 0 removes the first line; 7 lies past the end and is skipped.
  model.removeLines(std::set<std::size_t>{0, 7});
  EXPECT_EQ(model.lines().size(), 2u);
  EXPECT_TRUE(model.proposals().contains(first.id));
  model.setProposals({{second.id, ProductMatch{cheese.id, ProductMatchTier::similar}}});
  // The first line went above, so offset 0 is now the second one, whose proposal was just set and
  // is removed along with it.
  model.removeLines(std::vector<Line>{model.lines()[0]});
  EXPECT_EQ(model.lines().size(), 1u);
  EXPECT_TRUE(model.proposals().empty());
  model.removeLines(std::vector<Line>{model.lines()[0]});
  // Without any lines there is nothing to compare, so the save is open although food still books
  // 10.00.
  EXPECT_TRUE(model.canSave());
}

TEST_F(ItemsModel, SavingStoresProductsItemsAndTheResplitInOneWriteThenLearns) {
  const LedgerTransaction t = saveSplit(shop.id);
  s.environment.receiptLines->saveLines(
      {item(t, "BREAD", 700, food.id), item(t, "SOAP", 300, home.id)}, t.id);
  waitFor(model.load(s.store, t.id));
  // The home line moves to food: the transaction is split again over the lines.
  Line soap = model.lines()[1];
  // Food now has 7.00 and 3.00 of items and home has none, so the split collapses to 10.00 on
  // food.
  soap.categoryID = food.id;
  model.update(soap);
  model.linkProduct("Bread loaf", model.lines()[0]);
  // An invented product no line uses any more is left out of a hand-back but stored by a save.
  model.linkProduct("Soap bar", model.lines()[1]);
  // Undoing the link leaves "Soap bar" invented but unused and adds a decline for the SOAP text.
  model.chooseProduct(std::nullopt, model.lines()[1]);
  ASSERT_EQ(model.invented().size(), 2u);
  // The hand-back keeps only products that a line points to, so "Bread loaf" stays and "Soap bar"
  // drops out.
  const PendingItemization pending = model.pendingItemization(t.id);
  ASSERT_EQ(pending.products.size(), 1u);
  EXPECT_EQ(pending.products[0].name, "Bread loaf");
  EXPECT_EQ(pending.declines.size(), 1u);

  ASSERT_TRUE(model.canSave());
  EXPECT_TRUE(waitFor(model.save(s.store, t.id)));
  // After a stored save the store owns the products and declines, so the model lets go of them and
  // a second save would not write them again.
  EXPECT_TRUE(model.invented().empty());
  EXPECT_TRUE(model.declines().empty());
  EXPECT_FALSE(model.failure());

  std::vector<std::string> names;
  for (const Product& p : s.environment.products->products()) names.push_back(p.name);
  // Sorted so that the comparison does not depend on the order in which the store lists products.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Bread loaf", "Soap bar"}));
  const std::vector<ReceiptLineItem> stored = s.environment.receiptLines->lines(t.id);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].categoryID, food.id);
  const auto saved = s.environment.transactions->transaction(t.id);
  ASSERT_TRUE(saved);
  // Home has vanished from the saved transaction, not merely dropped to zero.
  EXPECT_EQ(ReceiptItemsModel::amountsByCategory(*saved),
            (ReceiptItemsModel::Amounts{{food.id, euros(1000)}}));
  const auto aliases = s.environment.products->aliases();
  // Only the bread line has a product, so it alone teaches the store that BREAD at this payee
  // means that product.
  ASSERT_EQ(aliases.size(), 1u);
  EXPECT_EQ(aliases[0].rawText, "BREAD");
  EXPECT_EQ(aliases[0].payeeID, shop.id);
  EXPECT_EQ(s.environment.suggestions->declinedSuggestions().size(), 1u);
}

TEST_F(ItemsModel, ARefusedSaveKeepsEverythingAndSaysWhy) {
  LogRecorder log;
  LedgerTransaction t = saveSplit(std::nullopt);
  for (Entry& entry : t.entries) {
    // Spreads the split over two accounts again. The amounts are then fixed, and the save cannot
    // rebook the transaction to suit the lines.
    if (!entry.categoryID) entry.amount = euros(-700);
    if (entry.categoryID == home.id) entry.accountID = savings.id;
  }
  t.entries.push_back(Entry{Uuid::random(), savings.id, std::nullopt, euros(-300)});
  s.environment.transactions->save(t);
  waitFor(model.load(s.store, t.id));
  ASSERT_FALSE(model.followsLines());
  // A category the transaction does not book: the store refuses the items.
  const Category other = category("Other");
  s.environment.categories->save(other);
  model.setLines({itemLine("GIFT", "1.00", other.id)});
  // Leaves an invented product and a decline in the model, so that the checks after the refusal
  // have something to lose.
  model.linkProduct("Gift card", model.lines()[0]);
  model.chooseProduct(std::nullopt, model.lines()[0]);
  EXPECT_FALSE(waitFor(model.save(s.store, t.id)));
  ASSERT_TRUE(model.failure());
  EXPECT_FALSE(model.failure()->empty());
  EXPECT_EQ(model.invented().size(), 1u);
  EXPECT_EQ(model.declines().size(), 1u);
  // The items are not stored even in part: the refusal undoes the whole write.
  EXPECT_TRUE(s.environment.receiptLines->lines(t.id).empty());
  ASSERT_EQ(log.messages(ReceiptItemsModel::kLogCategory).size(), 1u);
  // rfind with position 0 matches only at the very start, so this checks the beginning of the
  // message and leaves the error's name open.
  EXPECT_EQ(log.messages(ReceiptItemsModel::kLogCategory)[0].rfind("itemization save failed: ", 0),
            0u);

  // Without a payee a stored save learns nothing and keeps the declines.
  model.setLines({itemLine("BREAD", "7.00", food.id)});
  model.linkProduct("Bread loaf", model.lines()[0]);
  EXPECT_TRUE(waitFor(model.save(s.store, t.id)));
  EXPECT_TRUE(s.environment.products->aliases().empty());
  // This is the decline left from the refused save. Declines are kept per payee, and this
  // transaction has none to store it under.
  EXPECT_EQ(model.declines().size(), 1u);
  EXPECT_TRUE(model.invented().empty());
}

}  // namespace
}  // namespace receipt_items_model_test
}  // namespace coffer
