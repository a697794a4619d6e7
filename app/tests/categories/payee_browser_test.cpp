/*
 * Checks the search over payee names, the list of payee rows and the browser sheet that lets the
 * user pick a payee or make one. Name matching is tested on plain data and the rows through their
 * model's signals; the browser runs on a real window with a store. Payees go to the database first
 * and are then handed to the store, which an open browser follows. A pick arrives in the fixture's
 * `picks` and closes the sheet, so the tests check the two together.
 */
#include "app/categories/payee_browser.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "app/categories/category_tree_rows.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/store_fixture.h"
#include "core/categories/payee_names.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace payee_browser_test {
namespace {

using testing::StoreSpace;
using testing::waitFor;
using Names = std::vector<std::string>;

TEST(PayeeNames, FoldsCaseAndDiacriticsInEveryScript) {
  // The expected numbers below are positions in this list, so its order matters.
  const std::vector<Payee> payees{{Uuid::random(), "Café Luna", std::nullopt},
                                  {Uuid::random(), "ΣΟΦΙΑ", std::nullopt},
                                  {Uuid::random(), "Straße", std::nullopt},
                                  {Uuid::random(), "cafe luna", std::nullopt}};
  const PayeeNames names(payees);
  struct Case {
    const char* filter;
    std::vector<std::size_t> found;
  };
  // Both sides are folded before they are compared: "é l" becomes "e l" and is found across the
  // blank in both spellings of Café Luna, and "STRASSE" finds "Straße" because ß folds to ss. An
  // empty filter finds every name.
  for (const Case& c : {Case{"CAF", {0, 3}}, Case{"é l", {0, 3}}, Case{"σοφ", {1}},
                        Case{"STRASSE", {2}}, Case{"", {0, 1, 2, 3}}, Case{"zz", {}}}) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(names.containing(c.filter, std::nullopt), c.found);
  }
  // Leaving out the payee at 1 does not renumber the others: the result still counts in the full
  // list.
  EXPECT_EQ(names.containing("", payees[1].id), (std::vector<std::size_t>{0, 2, 3}));
  // The first other payee of the same name, its own id skipped.
  EXPECT_EQ(names.sameName("CAFE LUNA"), 0u);
  EXPECT_EQ(names.sameName("CAFE LUNA", payees[0].id), 3u);
  // `sameName` compares whole names, so a mere beginning that `containing` would find is no match.
  EXPECT_EQ(names.sameName("Café"), std::nullopt);
}

// Holds a window for the sheet, a store with its database, and the ids picked so far. English is
// set before each test because titles and rows are compared as literals.
class PayeeBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    window.resize(700, 700);
    window.show();
  }
  void TearDown() override { publishLanguage(AppLanguage::system); }

  // Writes the payee and then hands the whole list from the database to the store. Called while a
  // browser is open, it stands for a change made on another screen.
  Payee payee(const std::string& name) {
    const Payee made{.id = Uuid::random(), .name = name};
    s.space.write([&](Connection& db) { testing::seedPayee(db, made); });
    s.store.categoriesArea().setPayees(s.environment.payees->payees());
    return made;
  }
  // Presents a browser on the window and keeps its sheet. The returned pointer is good while the
  // sheet lives, so tests ask `sheetOpen()` after a pick rather than the browser.
  PayeeBrowser* open(std::optional<Uuid> selected = std::nullopt,
                     std::optional<Uuid> excluding = std::nullopt) {
    auto* browser = new PayeeBrowser(s.store, selected, excluding,
                                     [this](const Uuid& id) { picks.push_back(id); });
    sheet = presentPayeeBrowser(browser, &window);
    return browser;
  }
  // The rows in list order, with " *" after the name of the chosen one.
  static Names shown(const PayeeBrowser& browser) {
    Names names;
    for (const auto& row : browser.rows()->rows()) {
      names.push_back(row.name.toStdString() + (row.isChosen ? " *" : ""));
    }
    return names;
  }
  // The title of the create row, or "-" while it is hidden. Visibility is asked relative to the
  // browser, so the result does not depend on the state of the window around it.
  static std::string newShop(const PayeeBrowser& browser) {
    if (!browser.newShopRow()->isVisibleTo(&browser)) return "-";
    return browser.newShopRow()->content().title.toStdString();
  }
  // The pointer turns null once the sheet is destroyed, so a hidden sheet and a deleted one both
  // count as closed.
  bool sheetOpen() const { return sheet && sheet->isVisible(); }

  StoreSpace s;
  QWidget window;
  QPointer<kit::SheetHost> sheet;
  std::vector<Uuid> picks;
};

TEST_F(PayeeBrowserTest, AnEmptyLedgerShowsTheFooterAndNoCreateRow) {
  PayeeBrowser* browser = open();
  ASSERT_TRUE(sheetOpen());
  EXPECT_TRUE(sheet->hasChrome());
  EXPECT_EQ(browser->stack()->title(), QStringLiteral("Shops"));
  EXPECT_EQ(browser->searchField()->placeholderText(), QStringLiteral("Search shops"));
  EXPECT_GE(browser->minimumWidth(), PayeeBrowser::kMinimumWidth);
  EXPECT_GE(browser->minimumHeight(), PayeeBrowser::kMinimumHeight);
  EXPECT_TRUE(shown(*browser).empty());
  // An empty search names no shop, so there is nothing to offer even when the list is empty.
  EXPECT_EQ(newShop(*browser), "-");
  EXPECT_TRUE(browser->footer()->isVisibleTo(browser));
  EXPECT_EQ(browser->footer()->textFormat(), Qt::PlainText);
}

TEST_F(PayeeBrowserTest, TheSearchNarrowsTheShopsAndOffersANewOneOnlyForANewName) {
  const Payee luna = payee("Café Luna");
  payee("Bakery");
  const Payee gone = payee("Old Shop");
  PayeeBrowser* browser = open(luna.id, gone.id);
  // Bakery was added after Café Luna but comes first, and Old Shop is left out.
  EXPECT_EQ(shown(*browser), (Names{"Bakery", "Café Luna *"}));
  struct Case {
    const char* query;
    Names rows;
    std::string create;
    bool footer;
  };
  // The query loses its outer blanks and is folded: "  CAFE LUNA\t" finds Café Luna and, being the
  // same whole name, offers no new shop, while "caf" is part of a name and does. A query of blanks
  // alone lists everything like an empty one, but the footer shows for the truly empty one only.
  for (const Case& c : {
           Case{"caf", {"Café Luna *"}, "New shop: caf", false},
           Case{"  CAFE LUNA\t", {"Café Luna *"}, "-", false},
           // The left-out payee is neither listed nor made again.
           Case{"old shop", {}, "-", false},
           Case{" \t ", {"Bakery", "Café Luna *"}, "-", false},
           // Line breaks are not blanks for the filter but go from the name.
           Case{"Bak\n", {}, "New shop: Bak", false},
           Case{"", {"Bakery", "Café Luna *"}, "-", true},
       }) {
    SCOPED_TRACE(c.query);
    browser->searchField()->setText(QString::fromUtf8(c.query));
    EXPECT_EQ(shown(*browser), c.rows);
    EXPECT_EQ(newShop(*browser), c.create);
    EXPECT_EQ(browser->footer()->isVisibleTo(browser), c.footer);
  }
  // A payee another screen adds shows up at once.
  browser->searchField()->setText(QStringLiteral("pan"));
  // The query "pan" still stands while the list changes, so the new payee has to pass the filter.
  // "pan" is not its whole name, so the create row stays.
  payee("Panadería");
  EXPECT_EQ(shown(*browser), (Names{"Panadería"}));
  EXPECT_EQ(newShop(*browser), "New shop: pan");
  EXPECT_TRUE(picks.empty());
}

TEST_F(PayeeBrowserTest, ASelectionEqualToTheLeftOutPayeeTicksNothing) {
  const Payee luna = payee("Café Luna");
  payee("Bakery");
  // Leaving out wins over the selection: the row is gone, and the tick does not pass to another
  // one.
  EXPECT_EQ(shown(*open(luna.id, luna.id)), (Names{"Bakery"}));
}

// Drives the list without a browser. The first half replaces the rows and checks which signals the
// model sends; the second half checks the keys that move the current row and pick it.
TEST(PayeeRows, FollowThePayeesByIdAndTheKeysPickTheCurrentRow) {
  // The accessible description "Selected" is compared below as an English literal.
  publishLanguage(AppLanguage::english);
  std::vector<Uuid> picks;
  PayeeRows rows([&picks](const Uuid& id) { picks.push_back(id); });
  testing::ModelWatch watch(*rows.model());
  const Uuid a = Uuid::random(), b = Uuid::random(), c = Uuid::random(), d = Uuid::random();
  auto row = [](const Uuid& id, const char* name, bool chosen = false) {
    return PayeeRows::Row{id, QString::fromUtf8(name), chosen};
  };
  // Rows are told apart by this text of their id, so a renamed payee is still the same row.
  auto key = [](const Uuid& id) { return QString::fromStdString(id.uuidString()); };

  rows.setRows({row(a, "Apple"), row(b, "Bakery"), row(c, "Corner")});
  // Three rows arriving in an empty list are announced as one insertion, and the first of them
  // becomes current.
  EXPECT_EQ(watch.insertions, 1);
  EXPECT_EQ(rows.currentIndex().row(), 0);
  // Makes Corner current, then clears the counts, so what follows measures the next update alone.
  rows.setCurrentIndex(rows.model()->index(2, 0));
  watch.forget();
  // A rename, a payee made elsewhere and a new order: the current row stays.
  rows.setRows({row(c, "Corner"), row(a, "Apple"), row(b, "Bakers", true), row(d, "Deli")});
  EXPECT_TRUE(watch.toldTruly());
  // From Apple, Bakery, Corner to Corner, Apple, Bakers, Deli takes one move of Corner to the
  // front, one insertion of Deli at the end and one change of the middle row, whose new name and
  // tick are told together. A reset would lose the current row and the scroll position.
  EXPECT_EQ(watch.moves, 1);
  EXPECT_EQ(watch.insertions, 1);
  EXPECT_EQ(watch.resets, 0);
  EXPECT_EQ(watch.changedKeys, std::vector<QString>{key(b)});
  // The current row is followed by its id: it was at 2 and is now at 0.
  EXPECT_EQ(rows.currentIndex().data(kit::kRowKeyRole).toString(), key(c));
  EXPECT_EQ(rows.model()->index(2, 0).data(Qt::AccessibleTextRole).toString(),
            QStringLiteral("Bakers"));
  EXPECT_EQ(rows.model()->index(2, 0).data(Qt::AccessibleDescriptionRole).toString(),
            QStringLiteral("Selected"));
  watch.forget();
  rows.setRows({row(a, "Apple"), row(d, "Deli")});
  EXPECT_TRUE(watch.toldTruly());
  // Corner and Bakers are not neighbours, so they leave in two removals.
  EXPECT_EQ(watch.removals, 2);
  watch.forget();
  rows.setRows({row(Uuid::random(), "Elm"), row(Uuid::random(), "Fig")});
  // With no id in common there is nothing to keep, and the model is reset instead of updated in
  // steps.
  EXPECT_EQ(watch.resets, 1);
  rows.setRows({row(a, "Apple"), row(b, "Bakery"), row(c, "Corner")});

  rows.resize(300, 300);
  rows.show();
  rows.setFocus();
  rows.setCurrentIndex(rows.model()->index(0, 0));
  // From Apple, Down reaches Bakery and Return picks it, Down reaches Corner and Space picks it,
  // and Up goes back to Bakery, which the keypad's Enter picks. Qt has a key code of its own for
  // that Enter, so it is tried apart from Return.
  QTest::keyClick(&rows, Qt::Key_Down);
  QTest::keyClick(&rows, Qt::Key_Return);
  QTest::keyClick(&rows, Qt::Key_Down);
  QTest::keyClick(&rows, Qt::Key_Space);
  QTest::keyClick(&rows, Qt::Key_Up);
  QTest::keyClick(&rows, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(picks, (std::vector<Uuid>{b, c, b}));
}

TEST_F(PayeeBrowserTest, ARowPressPicksOnceAndCloses) {
  payee("Bakery");
  const Payee luna = payee("Café Luna");
  PayeeBrowser* browser = open();
  PayeeRows* rows = browser->rows();
  // Row 1 is Café Luna, as Bakery sorts before it. `visualRect` is in the coordinates of the
  // viewport, which is also the widget that takes an item view's mouse events.
  const QRect second = rows->visualRect(rows->model()->index(1, 0));
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, second.center());
  EXPECT_EQ(picks, (std::vector<Uuid>{luna.id}));
  EXPECT_FALSE(sheetOpen());
}

// Return in the search picks its one hit, and nothing among several.
TEST_F(PayeeBrowserTest, ReturnInTheSearchPicksItsOneHit) {
  payee("Bakery");
  payee("Café Luna");
  const Payee sol = payee("Café Sol");
  PayeeBrowser* browser = open();
  browser->searchField()->setText(QStringLiteral("caf"));
  QTest::keyClick(browser->searchField(), Qt::Key_Return);
  // "caf" finds Café Luna and Café Sol; picking the first would be a guess, so the sheet stays
  // open.
  EXPECT_TRUE(picks.empty());
  EXPECT_TRUE(sheetOpen());
  browser->searchField()->setText(QStringLiteral("sol"));
  QTest::keyClick(browser->searchField(), Qt::Key_Return);
  EXPECT_EQ(picks, (std::vector<Uuid>{sol.id}));
  EXPECT_FALSE(sheetOpen());
}

TEST_F(PayeeBrowserTest, CancelClosesWithoutAPick) {
  payee("Bakery");
  PayeeBrowser* browser = open();
  browser->cancelButton()->click();
  EXPECT_FALSE(sheetOpen());
  EXPECT_TRUE(picks.empty());
}

TEST_F(PayeeBrowserTest, TheCreateRowMakesAShopWithoutACategoryAndPicksIt) {
  payee("Bakery");
  PayeeBrowser* browser = open();
  browser->searchField()->setText(QStringLiteral("  Corner Shop "));
  QTest::mouseClick(browser->newShopRow(), Qt::LeftButton);
  // Making starts within the press, and the row is disabled meanwhile, so a second press cannot
  // start another shop.
  EXPECT_TRUE(browser->isMaking());
  EXPECT_FALSE(browser->newShopRow()->isEnabled());
  // The sheet closes once the shop is made and picked, which is the sign to look at the database.
  ASSERT_TRUE(testing::spinUntil([&] { return !sheetOpen(); }));
  ASSERT_EQ(picks.size(), 1u);
  const auto made = s.environment.payees->payee("Corner Shop");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->id, picks[0]);
  // The blanks typed around the name are not stored.
  EXPECT_EQ(made->name, "Corner Shop");
  EXPECT_EQ(made->defaultCategoryID, std::nullopt);
}

TEST_F(PayeeBrowserTest, AShopThatCannotBeMadeLeavesTheBrowserOpen) {
  // A store of the test's own, given empty values beside its clock, on which making a shop does
  // not succeed.
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  auto* browser = new PayeeBrowser(closed, std::nullopt, std::nullopt,
                                   [this](const Uuid& id) { picks.push_back(id); });
  sheet = presentPayeeBrowser(browser, &window);
  browser->searchField()->setText(QStringLiteral("Corner Shop"));
  // The wait ends although no shop was made. The typed name is kept and the row enabled again, so
  // the user can press once more.
  waitFor(browser->makeShop());
  EXPECT_TRUE(sheetOpen());
  EXPECT_TRUE(picks.empty());
  EXPECT_EQ(browser->searchField()->text(), QStringLiteral("Corner Shop"));
  EXPECT_TRUE(browser->newShopRow()->isEnabled());
  // The window outlives the local store, so the sheet using that store is closed before the test
  // ends.
  sheet->close();
}

}  // namespace
}  // namespace payee_browser_test
}  // namespace coffer
