/*
 * Drives the undo banner, and the settling of undo offers, through a shown window and a working
 * store. The tests trash transactions or publish an offer, act on the banner, a key or the window,
 * and read the outcome back from the store and the database. Offers appear and clear within the
 * call, while restores, deletions and animation finish later, so those are awaited by spinning the
 * event loop. Tables of cases share one window and one set of rows, so a round has to leave both
 * fit for the next.
 */
#include "app/shell/undo_toast.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <optional>

#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/model/writes_area.h"
#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace undo_toast_test {
namespace {

using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// A main window with a text field of its own, its toast and its settling,
// over a real encrypted ledger of three transactions.
class UndoToastTest : public ::testing::Test {
 public:
  // The account and category are written before the transactions, which refer to both by id.
  // Activation comes last, because key presses and focus depend on the window being active.
  UndoToastTest() {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
      for (const LedgerTransaction& t : transactions) testing::seedTransaction(db, t);
    });
    window.resize(1240, 820);
    auto* column = new QVBoxLayout(&window);
    field = new QLineEdit;
    column->addWidget(field);
    column->addStretch(1);
    toast = new UndoToast(s.store, &window);
    settling = new UndoSettling(s.store, &window);
    window.show();
    activate(&window);
  }
  // Tests change the look and the language, so both are put back here before the next test starts.
  ~UndoToastTest() override {
    theme.setChoice({.appearance = AppAppearance::light});
    publishLanguage(AppLanguage::system);
  }

  // Asking the platform may take effect late or not at all on a test display, so Qt's own notion
  // of the active window is set as well and then awaited.
  static void activate(QWidget* target) {
    target->activateWindow();
    QApplication::setActiveWindow(target);
    spinUntil([&] { return QApplication::activeWindow() == target; });
  }
  // Moves the transactions to the trash and offers to take them back.
  void deleteAll() {
    UndoOffer::Deleted trashed;
    // The result of each trashing is kept, since this list is what an undo later uses to take the
    // rows back.
    for (const LedgerTransaction& t : transactions)
      trashed.push_back(s.environment.transactions->trashTransaction(t.id));
    s.store.offerUndo(trashed);
  }
  // A trashed transaction is not returned by its id although its row is still stored, so this
  // tells live from trashed.
  bool allLive() const {
    for (const LedgerTransaction& t : transactions)
      if (!s.environment.transactions->transaction(t.id)) return false;
    return true;
  }
  // Counts without a filter, so trashed rows are included: the count stays at 3 after deleteAll()
  // and falls to 0 once the offer is settled.
  std::int64_t storedRows() { return s.space.count("SELECT COUNT(*) FROM ledgerTransaction"); }

  kit::ThemeController theme;
  StoreSpace s;
  Account account = testing::makeAccount("Everyday");
  Category food = testing::makeCategory("Food");
  // The initialisers read the ids of the account and the category, so this member must stay
  // declared after them.
  std::vector<LedgerTransaction> transactions = {
      testing::makeCategorised(account.id, food.id, -1250, {2026, 3, 1}),
      testing::makeCategorised(account.id, food.id, -800, {2026, 3, 2}),
      testing::makeCategorised(account.id, food.id, -430, {2026, 3, 3})};
  // Declared after the store and therefore destroyed before it. The fixture never deletes the
  // pointers below itself.
  QWidget window;
  QLineEdit* field = nullptr;
  UndoToast* toast = nullptr;
  UndoSettling* settling = nullptr;
};

TEST_F(UndoToastTest, TheBannerShowsEachOfferAtTheBottomCentreAndLeavesWhenItIsCleared) {
  // With motion reduced the banner stands at its resting place at once, so its geometry can be
  // compared straight after the offer.
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = true});
  // Names no stored row, which is enough here because the offers are shown and cleared but never
  // undone.
  const TrashedTransaction one{Uuid::random(), "stamp"};
  struct Case {
    AppLanguage language;
    UndoOffer::Kind kind;
    const char* text;
  };
  const Case cases[] = {
      {AppLanguage::english, UndoOffer::Deleted{one}, "Transaction deleted"},
      {AppLanguage::english, UndoOffer::Deleted{one, one, one}, "3 transactions deleted"},
      {AppLanguage::english, TransactionMergeUndo{}, "Transactions joined"},
      {AppLanguage::spanish, UndoOffer::Deleted{one, one, one}, "3 movimientos eliminados"},
      {AppLanguage::spanish, TransactionMergeUndo{}, "Movimientos unidos"},
  };
  EXPECT_FALSE(toast->isVisible());
  EXPECT_FALSE(toast->shortcut()->isEnabled());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    publishLanguage(c.language);
    // Each offer replaces the one before while the banner stays up.
    s.store.offerUndo(c.kind);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(toast->message().toStdString(), c.text);
    const QRect at = toast->geometry();
    EXPECT_EQ(at, toast->restingGeometry());
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge: a top
    // of 700 and a height of 40 give 739, and the edge is at 740.
    EXPECT_EQ(at.bottom() + 1, window.height() - UndoToast::kBottomMargin);
    // Centres are whole pixels, so rounding may put them one apart.
    EXPECT_LE(std::abs(at.center().x() - window.rect().center().x()), 1);
    EXPECT_GE(at.height(), UndoToast::kMinimumHeight);
  }
  s.store.writesArea().setUndoOffer(std::nullopt);
  EXPECT_FALSE(toast->isVisible());
  EXPECT_FALSE(toast->shortcut()->isEnabled());
  // A narrow window keeps the density's margins beside the banner.
  window.resize(200, 400);
  // The window is now too narrow to centre the text with room to spare, so the left edge is held
  // at the side margin instead.
  s.store.offerUndo(UndoOffer::Deleted{one, one, one});
  EXPECT_EQ(toast->geometry().left(), UndoToast::sideMargin(kit::Density::compact));
  // The banner is moved while it is up, without a new offer.
  toast->setDensity(kit::Density::comfortable);
  EXPECT_EQ(toast->geometry().left(), UndoToast::sideMargin(kit::Density::comfortable));
  // The two margins must differ, or the check after the density change would pass without any
  // move.
  EXPECT_GT(UndoToast::sideMargin(kit::Density::compact),
            UndoToast::sideMargin(kit::Density::comfortable));
  s.store.writesArea().setUndoOffer(std::nullopt);
}

// The ways run in turn over the same three rows; a round can trash them again because the one
// before waited for their restoring.
TEST_F(UndoToastTest, EachWayOfUndoingRestoresTheTransactionsOnceAndTheBannerLeavesAtOnce) {
  struct Way {
    const char* name;
    std::function<void(UndoToastTest&)> undo;
  };
  const Way ways[] = {
      {"the button",
       [](UndoToastTest& t) { QTest::mouseClick(t.toast->undoButton(), Qt::LeftButton); }},
      {"Ctrl+Z",
       [](UndoToastTest& t) { QTest::keyClick(&t.window, Qt::Key_Z, Qt::ControlModifier); }},
      {"Ctrl+Z in a text field with an undo of its own",
       [](UndoToastTest& t) { QTest::keyClick(t.field, Qt::Key_Z, Qt::ControlModifier); }},
      {"the accessibility action",
       [](UndoToastTest& t) {
         QAccessibleInterface* banner = QAccessible::queryAccessibleInterface(t.toast);
         // A failed ASSERT leaves this lambda alone, and the checks after the undo in the loop
         // still run.
         ASSERT_NE(banner, nullptr);
         EXPECT_EQ(banner->text(QAccessible::Name), t.toast->message());
         // The banner is a single element to assistive technology: the button is no child of it,
         // and its action is offered on the banner itself.
         EXPECT_EQ(banner->childCount(), 0);
         QAccessibleActionInterface* actions = banner->actionInterface();
         ASSERT_NE(actions, nullptr);
         ASSERT_EQ(actions->actionNames(), QStringList{QStringLiteral("Undo")});
         actions->doAction(QStringLiteral("Undo"));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Setting the text also clears the field's undo history, so what is typed next is the one
    // thing its own undo could take back.
    field->setText(QString());
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("bakery"));
    deleteAll();
    ASSERT_FALSE(allLive());
    ASSERT_TRUE(toast->isShown());
    way.undo(*this);
    // isShown() turns false at once, though the banner may stay visible while it travels out. The
    // rows come back later, hence the wait below.
    EXPECT_FALSE(toast->isShown());
    EXPECT_FALSE(s.store.undoOffer().has_value());
    ASSERT_TRUE(spinUntil([&] { return allLive(); }));
    // The field's own typing was not undone.
    EXPECT_EQ(field->text(), QStringLiteral("bakery"));
    // A second press finds no offer: nothing is tried, nothing fails.
    toast->undo();
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(s.store.writeFailure().has_value());
  }
}

TEST_F(UndoToastTest, WithoutABannerCtrlZIsLeftToTheTextField) {
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("rent"));
  // One press takes back the whole run of typing, from "rent" to an empty field.
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), QString());
  // Settled offers leave no shortcut behind either.
  deleteAll();
  waitFor(s.store.dismissUndoOffer());
  QTest::keyClicks(field, QStringLiteral("rent"));
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(field->text(), QString());
}

TEST_F(UndoToastTest, GoingToTheBackgroundSettlesTheOfferAndLosingTheFocusDoesNot) {
  struct Case {
    const char* name;
    std::function<void(UndoToastTest&)> leave;
    bool settles;
  };
  const Case cases[] = {
      {"another window takes the focus",
       [](UndoToastTest& t) {
         auto* other = new QWidget;
         // Nothing else owns this window, so closing it has to delete it.
         other->setAttribute(Qt::WA_DeleteOnClose);
         other->resize(200, 200);
         other->show();
         activate(other);
         other->close();
         activate(&t.window);
       },
       false},
      {"minimised", [](UndoToastTest& t) { t.window.showMinimized(); }, true},
      {"hidden", [](UndoToastTest& t) { t.window.hide(); }, true},
      {"closed", [](UndoToastTest& t) { t.window.close(); }, true},
      {"the program quits", [](UndoToastTest& t) { t.settling->settleBeforeQuit(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings the window back from the case before. Closing merely hid it, as it does not delete
    // itself on close.
    window.showNormal();
    activate(&window);
    ASSERT_EQ(storedRows(), 3);
    deleteAll();
    c.leave(*this);
    if (c.settles) {
      EXPECT_FALSE(s.store.undoOffer().has_value());
      // Gone for good: the trashed rows are deleted.
      ASSERT_TRUE(spinUntil([&] { return storedRows() == 0; }));
      // The same ids can be seeded again because their rows are gone; the next round expects three
      // rows.
      s.space.write([&](Connection& db) {
        for (const LedgerTransaction& t : transactions) testing::seedTransaction(db, t);
      });
    } else {
      EXPECT_TRUE(s.store.undoOffer().has_value());
      waitFor(s.store.undo());
      ASSERT_TRUE(allLive());
    }
  }
}

TEST_F(UndoToastTest, TheBannerTravelsInFromTheBottomUnlessMotionIsReduced) {
  // Whether the banner was travelling the moment the offer went: on a busy
  // machine it may be gone again before the undo's future is seen.
  std::optional<bool> movingAsTheOfferWent;
  QObject::connect(&s.store.writesArea(), &WritesArea::changed, toast, [&](WritesChange change) {
    if (change == WritesChange::undoOffer && !s.store.undoOffer())
      movingAsTheOfferWent = toast->isMoving();
  });
  deleteAll();
  EXPECT_TRUE(toast->isMoving());
  // The y axis points down, so a larger top means the banner starts below its resting place.
  EXPECT_GT(toast->geometry().top(), toast->restingGeometry().top());
  ASSERT_TRUE(spinUntil([&] { return !toast->isMoving(); }));
  EXPECT_EQ(toast->geometry(), toast->restingGeometry());
  waitFor(s.store.undo());
  EXPECT_EQ(movingAsTheOfferWent, true);
  ASSERT_TRUE(spinUntil([&] { return !toast->isVisible(); }));

  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = true});
  deleteAll();
  EXPECT_FALSE(toast->isMoving());
  EXPECT_EQ(toast->geometry(), toast->restingGeometry());
  // Drops the true left by the first round, so the false expected below must come from this undo.
  movingAsTheOfferWent.reset();
  waitFor(s.store.undo());
  EXPECT_EQ(movingAsTheOfferWent, false);
  EXPECT_FALSE(toast->isVisible());
}

}  // namespace
}  // namespace undo_toast_test
}  // namespace coffer
