/*
 * Checks the card that heads the latest transactions and holds their content. Its title and link
 * come from the interface language, and its link sends the navigator to the transactions with a
 * filter that hides nothing. The content is a separate widget, given at construction or once
 * afterwards, which the card then owns and places under its title. The keyboard and layout tests
 * show a real window, since focus and final geometry depend on it.
 */
#include "app/overview/recent_movements_piece.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "app/kit/kit_label.h"
#include "app/navigation/navigator.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"

namespace coffer {
namespace recent_movements_piece_test {
namespace {

using testing::StoreSpace;

// The store and the navigator belong to the fixture, so they outlive the pieces that the tests
// build on them.
class RecentMovementsPieceTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  // The published language outlasts a single test, and one test here ends in Spanish, so English
  // is put back for whatever runs next.
  void TearDown() override { publishLanguage(AppLanguage::english); }

  StoreSpace space;
  Navigator navigator;
};

TEST_F(RecentMovementsPieceTest, TitleAndLinkFollowTheInterfaceLanguage) {
  const struct {
    AppLanguage language;
    const char* title;
    const char* link;
  } cases[] = {
      {AppLanguage::english, "Latest transactions", "See all"},
      {AppLanguage::spanish, "Últimos movimientos", "Ver todos"},
  };
  // A new piece is built after each language is published, so this checks the texts chosen at
  // construction, not a change in a living piece.
  for (const auto& c : cases) {
    publishLanguage(c.language);
    RecentMovementsPiece piece(space.store, navigator);
    ASSERT_TRUE(piece.titleLabel());
    EXPECT_EQ(piece.titleLabel()->text(), QString::fromUtf8(c.title));
    EXPECT_EQ(piece.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(piece.titleLabel()->isHeading());
    EXPECT_EQ(piece.accessibleName(), QString::fromUtf8(c.title));
    EXPECT_EQ(piece.tone(), kit::GlassTone::clear);
    ASSERT_TRUE(piece.linkButton());
    EXPECT_EQ(piece.linkButton()->accessibleName(), QString::fromUtf8(c.link));
  }
}

TEST_F(RecentMovementsPieceTest, SeeAllOpensTheWholeLedgerWhateverFilterItHad) {
  TransactionFilter narrow;
  narrow.dates = DateWindow::lastMonth();
  narrow.accountIDs = {Uuid::random()};
  narrow.flows = {LedgerFlow::expense};
  // Once with no filter pending and once with a narrow one by date, account and flow. The link
  // must replace what was there, not add to it or keep it.
  for (const std::optional<TransactionFilter>& before :
       {std::optional<TransactionFilter>(), std::optional<TransactionFilter>(narrow)}) {
    // The destination goes back to the dashboard on each pass; otherwise the second one would
    // start on transactions and prove nothing about the click.
    navigator.setDestination(Destination::dashboard);
    navigator.setPendingFilter(before);
    RecentMovementsPiece piece(space.store, navigator);
    piece.linkButton()->click();
    EXPECT_EQ(navigator.destination(), Destination::transactions);
    ASSERT_TRUE(navigator.pendingFilter());
    // Leaving the filter unset would not do: the pending filter must be present and equal to the
    // default one, which covers all time and has no restriction.
    EXPECT_EQ(*navigator.pendingFilter(), TransactionFilter{});
    EXPECT_EQ(navigator.pendingFilter()->dates, DateWindow::allTime());
    EXPECT_TRUE(navigator.pendingFilter()->isEmpty());
  }
}

TEST_F(RecentMovementsPieceTest, TheLinkIsReachedWithTabAndPressedWithTheKeyboard) {
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* before = new QLineEdit;
  column->addWidget(before);
  auto* piece = new RecentMovementsPiece(space.store, navigator);
  column->addWidget(piece);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The line edit comes before the piece in the tab order, so a single Tab must land on the link
  // with no other stop in between.
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_TRUE(piece->linkButton()->hasFocus());
  QTest::keyClick(piece->linkButton(), Qt::Key_Space);
  EXPECT_EQ(navigator.destination(), Destination::transactions);

  // While the panel is customised the link is gone.
  setCustomizingPanel(&window, true);
  EXPECT_TRUE(piece->linkButton()->isHidden());
  setCustomizingPanel(&window, false);
  EXPECT_FALSE(piece->linkButton()->isHidden());
}

TEST_F(RecentMovementsPieceTest, TheContentIsTakenOnceAndCentred) {
  // Without content the title row still heads the card.
  RecentMovementsPiece empty(space.store, navigator);
  EXPECT_EQ(empty.content(), nullptr);
  empty.resize(500, 300);
  empty.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
  // The title must stay near the top of a card 300 high. Without something to take the spare
  // height, the row could drift toward the middle.
  EXPECT_LT(empty.titleLabel()->geometry().top(), 2 * PieceCard::kPadding);

  auto* table = new QLabel(QStringLiteral("table"));
  table->setFixedSize(120, 40);
  RecentMovementsPiece piece(space.store, navigator, table);
  EXPECT_EQ(piece.content(), table);
  EXPECT_EQ(table->parentWidget(), &piece);
  auto* other = new QLabel(QStringLiteral("other"));
  // The second content is refused and not adopted, so it still belongs to the test, which deletes
  // it below. The first one stays in place.
  piece.setContent(other);
  EXPECT_EQ(piece.content(), table);
  delete other;

  piece.resize(500, 300);
  piece.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&piece));
  const QRect under = table->geometry();
  EXPECT_GT(under.top(), piece.titleLabel()->geometry().bottom());
  // One pixel of tolerance covers rounding when the spare width cannot be halved evenly.
  EXPECT_NEAR(under.center().x(), piece.rect().center().x(), 1);

  // A content that takes the width fills it.
  auto* wide = new QLabel(QStringLiteral("wide"));
  wide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // This card is already on screen, so the new content is laid out by a posted event. Processing
  // events lets that happen before the sizes are read.
  empty.setContent(wide);
  QApplication::processEvents();
  EXPECT_LT(empty.titleLabel()->geometry().top(), 2 * PieceCard::kPadding);
  // An expanding content is not centred at its own size but gets the full width between the
  // paddings.
  EXPECT_EQ(wide->width(), empty.width() - 2 * static_cast<int>(PieceCard::kPadding));
}

}  // namespace
}  // namespace recent_movements_piece_test
}  // namespace coffer
