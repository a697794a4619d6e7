/*
 * Checks the card that frames an overview piece and the clickable rows that go inside it. The card
 * tests build a card inside a plain panel widget and follow its title row, link, accessory and
 * body through a click, a language change and a switch of the panel into customising. The row
 * tests send mouse, key and hover events straight to a row and read back its press count and wash
 * level. Geometry is checked by activating layouts by hand, so those tests need no window on
 * screen.
 */
#include "app/overview/piece_card.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "core/support/app_language.h"

namespace coffer {
namespace piece_card_test {
namespace {

// Each test gets a fresh fixture, so the click counter starts at zero and the interface language
// starts as English.
class PieceCardTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }

  // A card with every part of the title row, inside a panel.
  PieceCard* fullCard(QWidget* panel) {
    // The open action captures the fixture, so a card made here must not be clicked after the test
    // ends. With a null panel the card has no owner until the caller gives it a parent.
    auto* card = new PieceCard({.title = QStringLiteral("Accounts"),
                                .tone = kit::GlassTone::clear,
                                .link = "Accounts",
                                .open = [this] { ++opened; },
                                .accessory = new QLabel(QStringLiteral("note"))},
                               panel);
    card->setBody(new QLabel(QStringLiteral("body")));
    return card;
  }

  // Counts how often the link of a card from fullCard has run its action.
  int opened = 0;
};

TEST_F(PieceCardTest, TheTitleRowShowsTitleAccessoryAndALinkThatOpens) {
  QWidget panel;
  PieceCard* card = fullCard(&panel);
  ASSERT_TRUE(card->titleLabel());
  EXPECT_EQ(card->titleLabel()->text(), "Accounts");
  EXPECT_TRUE(card->titleLabel()->isHeading());
  EXPECT_EQ(card->titleLabel()->textFormat(), Qt::PlainText);
  ASSERT_TRUE(card->linkButton());
  EXPECT_EQ(card->linkButton()->accessibleName(), "Accounts");
  // The panel is never shown, so isVisible would be false for every child. isHidden tells whether
  // the part itself was hidden explicitly, which is what the card controls.
  EXPECT_FALSE(card->accessory()->isHidden());
  EXPECT_FALSE(card->linkButton()->isHidden());
  card->linkButton()->click();
  EXPECT_EQ(opened, 1);

  // The link's text follows the interface language.
  publishLanguage(AppLanguage::spanish);
  // Publishing the language changes what lookups return; the event, sent directly to the card, is
  // what has it read its link text again. sendEvent is synchronous, so the new name can be checked
  // on the next line.
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(card, &change);
  EXPECT_EQ(card->linkButton()->accessibleName(), "Cuentas");

  // The row sits above the body, and the body under it fills the width.
  panel.resize(400, 300);
  // The card is 400 wide with 20 of padding on either side, so the title starts at x = 20 and the
  // body is 400 - 2 * 20 = 360 wide. Activating the layout places the children at once, without
  // showing the card.
  card->resize(400, 300);
  card->layout()->activate();
  EXPECT_EQ(card->titleLabel()->x(), 20);
  EXPECT_GE(card->body()->y(), card->titleLabel()->geometry().bottom() + PieceCard::kStackSpacing);
  EXPECT_EQ(card->body()->width(), 360);
}

TEST_F(PieceCardTest, ALinkNeedsBothTextAndActionAndNoTitleMeansNoRow) {
  QWidget panel;
  // Cards on the stack with the panel as parent must be declared after it. They are then destroyed
  // first and leave the panel's child list, so the panel does not delete them a second time.
  PieceCard textOnly({.title = QStringLiteral("Charges"), .link = "Accounts"}, &panel);
  EXPECT_FALSE(textOnly.linkButton());
  PieceCard actionOnly({.title = QStringLiteral("Charges"), .open = [] {}}, &panel);
  EXPECT_FALSE(actionOnly.linkButton());
  // The missing title outweighs a complete link and an accessory. The accessory must not stay
  // behind as a child either, or it would float over the card outside any layout; the findChildren
  // check covers that.
  PieceCard untitled({.link = "Accounts", .open = [] {}, .accessory = new QLabel("note")}, &panel);
  EXPECT_FALSE(untitled.titleLabel());
  EXPECT_FALSE(untitled.linkButton());
  EXPECT_FALSE(untitled.accessory());
  EXPECT_TRUE(untitled.findChildren<QLabel*>().isEmpty());
}

TEST_F(PieceCardTest, CustomisingHidesAccessoryAndLinkUntilItEnds) {
  QWidget panel;
  PieceCard* card = fullCard(&panel);
  // Outside any panel that says otherwise, a card is not customising.
  EXPECT_FALSE(card->isCustomizing());
  PieceCard loose({.title = QStringLiteral("Loose")});
  EXPECT_FALSE(loose.isCustomizing());

  // The value is set on the panel, not on the card. The card made earlier must react at once, and
  // only its accessory and link go: title and body stay.
  setCustomizingPanel(&panel, true);
  EXPECT_TRUE(card->isCustomizing());
  EXPECT_TRUE(card->accessory()->isHidden());
  EXPECT_TRUE(card->linkButton()->isHidden());
  EXPECT_FALSE(card->titleLabel()->isHidden());
  EXPECT_FALSE(card->body()->isHidden());

  // A card put into the panel while customising takes the value too.
  PieceCard* later = fullCard(nullptr);
  later->setParent(&panel);
  EXPECT_TRUE(later->isCustomizing());
  EXPECT_TRUE(later->linkButton()->isHidden());

  // Ending must reach both cards, the one that was there before customising began and the one that
  // joined during it.
  setCustomizingPanel(&panel, false);
  EXPECT_FALSE(card->isCustomizing());
  EXPECT_FALSE(card->accessory()->isHidden());
  EXPECT_FALSE(card->linkButton()->isHidden());
  EXPECT_FALSE(later->linkButton()->isHidden());
}

// Rows are tested under a known theme choice, because whether the wash animates or jumps depends
// on the reduced motion setting.
class PieceRowTest : public ::testing::Test {
 protected:
  void SetUp() override { theme.setChoice({.appearance = AppAppearance::light}); }
  // Puts the default choice back, as a test may have left reduced motion on.
  void TearDown() override { theme.setChoice({}); }

  // Hover is simulated by sending the event to the row itself, so the result does not depend on
  // where the real pointer is. The three points are the local, window and global positions.
  static void enter(QWidget* row) {
    QEnterEvent event(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(row, &event);
  }
  // Runs the event loop until the row's wash settles at `level` (or 2 s pass).
  static double settle(const PieceRow& row, double level) {
    QElapsedTimer clock;
    clock.start();
    // The exact comparison works because the wash ends precisely on 0.0 or 1.0. On a timeout the
    // last level is returned, so the caller's expectation fails instead of the test hanging.
    while (row.washLevel() != level && clock.elapsed() < 2000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return row.washLevel();
  }
  static void leave(QWidget* row) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(row, &event);
  }

  kit::ThemeController theme;
};

TEST_F(PieceRowTest, ARowIsOneNamedButtonThatActsOnClickAndReturn) {
  int pressed = 0;
  PieceRow row(new QLabel(QStringLiteral("Bakery")), QStringLiteral("Bakery, €12.50"),
               [&pressed] { ++pressed; });
  EXPECT_EQ(row.accessibleName(), "Bakery, €12.50");
  EXPECT_EQ(row.focusPolicy(), Qt::StrongFocus);
  EXPECT_GE(row.minimumHeight(), PieceRow::kMinimumHeight);
  row.resize(300, 40);
  row.show();
  // Any point of the row takes the click, the content's too.
  QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(290, 20));
  // This click is delivered to the label, not the row, so it counts only if the content lets it
  // through to the row around it.
  QTest::mouseClick(row.content(), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::keyClick(&row, Qt::Key_Return);
  // Two mouse clicks and one Return key press, each counted once.
  EXPECT_EQ(pressed, 2 + 1);
  EXPECT_EQ(row.content()->x(), PieceRow::kInset);
}

TEST_F(PieceRowTest, HoverWashesInAndOutImmediatelyWithReducedMotion) {
  PieceRow row(new QLabel(QStringLiteral("Bakery")), QStringLiteral("Bakery"), {});
  EXPECT_FALSE(row.isHovered());
  enter(&row);
  EXPECT_TRUE(row.isHovered());
  // Straight after the enter event the row is already hovered, but the wash is still on its way
  // up. The event loop has to run before it reaches 1.0.
  EXPECT_LT(row.washLevel(), 1.0);
  EXPECT_EQ(settle(row, 1.0), 1.0);
  leave(&row);
  EXPECT_FALSE(row.isHovered());
  EXPECT_EQ(settle(row, 0.0), 0.0);

  // With reduced motion there is no settle call: the level must be at its end value as soon as the
  // event returns, in both directions.
  theme.setChoice({.appearance = AppAppearance::light, .reduceMotion = true});
  enter(&row);
  EXPECT_EQ(row.washLevel(), 1.0);
  leave(&row);
  EXPECT_EQ(row.washLevel(), 0.0);
}

TEST_F(PieceRowTest, RowsInACardReachPastItsContentSoTheirTextLinesUp) {
  PieceCard card({.title = QStringLiteral("Merchants")});
  // The layout starts without a parent widget; setBodyLayout hands it, and the row in it, to the
  // card.
  QVBoxLayout* rows = PieceRow::stack();
  auto* row = new PieceRow(new QLabel(QStringLiteral("Bakery")), QStringLiteral("Bakery"), {});
  rows->addWidget(row);
  card.setBodyLayout(rows);
  card.resize(400, 200);
  // The order matters: the card's layout must first give the row its place and width, and only
  // then can the row place its own content.
  card.layout()->activate();
  row->layout()->activate();
  // The row starts kInset left of the card's content edge at 20 and ends kInset beyond the right
  // one, hence 360 + 2 * kInset. Its content is inset by kInset again, which brings the text back
  // to 20, level with the title.
  EXPECT_EQ(row->x(), 20 - PieceRow::kInset);
  EXPECT_EQ(row->width(), 360 + 2 * PieceRow::kInset);
  EXPECT_EQ(row->content()->mapTo(&card, QPoint(0, 0)).x(), card.titleLabel()->x());
}

}  // namespace
}  // namespace piece_card_test
}  // namespace coffer
