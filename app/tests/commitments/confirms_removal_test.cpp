/*
 * Drives a removal confirmation through a small item type with no store behind it. The fixture
 * stands in for a screen: it owns the pending item, lends it to the confirmation through a getter
 * and a setter, and collects what was removed. A test changes the pending item, calls update() so
 * the alert catches up with it, then presses a button and looks at both the state and the
 * removals.
 */
#include "app/commitments/confirms_removal.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <vector>

#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"

namespace coffer {
namespace confirms_removal_test {
namespace {

using testing::spinUntil;

struct Thing {
  int id = 0;
  friend bool operator==(const Thing&, const Thing&) = default;
};

class ConfirmsRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    screen.resize(600, 400);
    screen.show();
  }

  QWidget screen;
  std::optional<Thing> pending;
  std::vector<Thing> removed;
  // Declared last because it takes the address of screen and its lambdas reach pending and
  // removed; being destroyed first, it does not outlive them.
  ConfirmsRemoval<Thing> confirms{
      &screen,
      {[this] { return pending; }, [this](std::optional<Thing> item) { pending = item; }},
      "Delete this commitment?",
      "Delete commitment",
      "The transactions it already recorded stay. This cannot be undone.",
      [this](Thing item) { removed.push_back(item); }};
};

TEST_F(ConfirmsRemovalTest, NothingPendingShowsNothing) {
  confirms.update();
  EXPECT_FALSE(confirms.isPresented());
  EXPECT_EQ(confirms.alert(), nullptr);
  // Dismissing with nothing pending must leave the state empty.
  confirms.setPresented(false);
  EXPECT_FALSE(pending.has_value());
  // True is the screen's to set, never the flag's.
  confirms.setPresented(true);
  EXPECT_FALSE(pending.has_value());
}

TEST_F(ConfirmsRemovalTest, ConfirmingRemovesThePresentedItemOnceAndEmptiesTheState) {
  pending = Thing{7};
  confirms.update();
  ASSERT_NE(confirms.alert(), nullptr);
  EXPECT_EQ(confirms.alert()->title(), QStringLiteral("Delete this commitment?"));
  EXPECT_EQ(confirms.alert()->message(),
            QStringLiteral("The transactions it already recorded stay. This cannot be undone."));
  EXPECT_EQ(confirms.alert()->deleteButton()->text(), QStringLiteral("Delete commitment"));
  // Asking again while it is shown opens no second alert.
  kit::DestructiveConfirmation* shown = confirms.alert();
  // The pointer comparison proves the same alert object survives, not merely that some alert is
  // present.
  confirms.update();
  EXPECT_EQ(confirms.alert(), shown);

  QTest::mouseClick(confirms.alert()->deleteButton(), Qt::LeftButton);
  // One element proves the press ran the action once, with the item that was pending.
  EXPECT_EQ(removed, (std::vector<Thing>{Thing{7}}));
  EXPECT_FALSE(pending.has_value());
  EXPECT_EQ(confirms.alert(), nullptr);
}

TEST_F(ConfirmsRemovalTest, CancelOrAnEmptiedStateRemovesNothing) {
  pending = Thing{1};
  confirms.update();
  ASSERT_NE(confirms.alert(), nullptr);
  QTest::mouseClick(confirms.alert()->cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(removed.empty());
  EXPECT_FALSE(pending.has_value());

  // The screen empties its state itself: the alert goes without acting.
  pending = Thing{2};
  confirms.update();
  // A QPointer turns null when the alert is destroyed, where a plain pointer would dangle.
  QPointer<kit::DestructiveConfirmation> alert = confirms.alert();
  ASSERT_FALSE(alert.isNull());
  pending.reset();
  confirms.update();
  // The alert may be destroyed on a later turn of the event loop, so the test spins instead of
  // checking at once.
  EXPECT_TRUE(spinUntil([&] { return alert.isNull(); }));
  EXPECT_TRUE(removed.empty());

  // The next presentation starts afresh, with its own item.
  pending = Thing{3};
  confirms.update();
  QTest::mouseClick(confirms.alert()->deleteButton(), Qt::LeftButton);
  EXPECT_EQ(removed, (std::vector<Thing>{Thing{3}}));
}

TEST(RemovalButtons, TheDestructiveButtonActsOnACopyOfTheItem) {
  publishLanguage(AppLanguage::spanish);
  std::vector<Thing> removed;
  Thing item{4};
  const RemovalButtons<Thing> buttons = removalButtons<Thing>(
      item, "Delete commitment", [&](Thing thing) { removed.push_back(thing); });
  // Changed after the buttons were built: confirm() must still hand over 4, not 5.
  item.id = 5;
  EXPECT_EQ(buttons.confirmLabel, QStringLiteral("Eliminar compromiso"));
  EXPECT_EQ(buttons.cancelLabel, QStringLiteral("Cancelar"));
  buttons.confirm();
  EXPECT_EQ(removed, (std::vector<Thing>{Thing{4}}));
  publishLanguage(AppLanguage::english);
}

}  // namespace
}  // namespace confirms_removal_test
}  // namespace coffer
