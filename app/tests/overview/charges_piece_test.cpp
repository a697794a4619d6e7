/*
 * Checks the list of a month's outgoing commitments: which charges fall in the month, in what
 * order, which rows are shown and how each row looks. The static functions are tested first:
 * `charges` spreads the commitments into dated charges, recorded or not, and `visibleRows` picks
 * the stretch to show. The later tests build the piece over a store and read its rows, ticks,
 * count and link. Today is 15 March 2026 throughout, which decides both the month and what counts
 * as overdue.
 */
#include "app/overview/charges_piece.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/navigation/navigator.h"
#include "app/overview/overview_piece.h"
#include "app/overview/piece_chrome.h"
#include "app/tests/commitments/commitment_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace charges_piece_test {
namespace {

using kit::ColorToken;
using Charge = ChargesPiece::Charge;
using Window = ChargesPiece::Window;
using Frequency = Recurrence::Frequency;
using testing::makeCommitment;

const Uuid kAccount = Uuid::random();
// The receiving side of the transfers made below; the money leaves from `kAccount`.
const Uuid kSavings = Uuid::random();
const Uuid kCategory = Uuid::random();

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Takes the amount as a positive figure. makeCommitment supplies the recurrence and the posted
// count from `shape`, then the template is replaced by a real transfer with the same start and
// amount.
ScheduledTransaction transfer(std::string name, CalendarDate start, std::int64_t minor,
                              testing::CommitmentShape shape) {
  ScheduledTransaction schedule =
      makeCommitment(std::move(name), start, -minor, kAccount, kCategory, shape);
  schedule.template_ =
      LedgerTransaction::transfer(Uuid::random(), start, kAccount, kSavings, eur(minor),
                                  std::nullopt, TransactionStatus::pending);
  return schedule;
}

// A window is the first row and the number of rows, at most six. It begins two before the first
// unrecorded charge, held between 0 and the last start that still fills six rows. With 3 of 10
// recorded it begins at 1: rows 1 and 2 are recorded and 3 to 6 follow. With 9 recorded, 7 would
// leave only three rows, so it moves back to 4. A list of four is shown whole.
TEST(ChargesPiece, TheRowsShownAreTheLastTwoRecordedAndTheFourAfter) {
  struct Case {
    std::size_t total;
    std::size_t recorded;
    Window window;
  };
  const Case cases[] = {
      {10, 3, {1, 6}}, {10, 9, {4, 6}},  {4, 0, {0, 4}}, {0, 0, {0, 0}},
      {10, 0, {0, 6}}, {10, 10, {4, 6}}, {6, 6, {0, 6}}, {7, 2, {0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.recorded << " of " << c.total);
    EXPECT_EQ(ChargesPiece::visibleRows(c.total, c.recorded), c.window);
  }
}

TEST(ChargesPiece, OutgoingCommitmentsByDateTheModelsOrderOnOneDate) {
  testing::StoreSpace space;  // 15 March 2026
  // Three postings cover January, February and March, so the charge of 1 March is recorded.
  const ScheduledTransaction rent =
      makeCommitment("Rent", {2026, 1, 1}, -90'000, kAccount, kCategory, {.postedCount = 3});
  // Mondays from 2 March: the 2nd and 9th recorded, the 16th, 23rd and 30th due.
  const ScheduledTransaction savings =
      transfer("Savings", {2026, 2, 2}, 5'000, {.frequency = Frequency::weekly, .postedCount = 6});
  // Money coming in and paused commitments must both be missing from the result, even though the
  // paused one has postings.
  const ScheduledTransaction salary =
      makeCommitment("Salary", {2026, 1, 28}, 250'000, kAccount, kCategory);
  const ScheduledTransaction paused = makeCommitment(
      "Gym", {2026, 1, 2}, -4'000, kAccount, kCategory, {.postedCount = 3, .isPaused = true});
  // Every entry carries a category: no amount can be told.
  ScheduledTransaction unknown = makeCommitment("Club", {2026, 3, 16}, -1'000, kAccount, kCategory);
  for (Entry& entry : unknown.template_.entries) entry.categoryID = kCategory;
  ASSERT_FALSE(unknown.amount());
  space.store.commitmentsArea().setSchedules({savings, rent, salary, paused, unknown});

  // Dates come first: rent leads although savings stands before it in the store. Savings starts on
  // 2 February, and its six postings reach 9 March, so the 16th is the first one due. Unlike in
  // the calendar, transfers are listed here, and a charge without a known amount keeps its row
  // with an empty amount.
  const std::vector<Charge> charges = ChargesPiece::charges(space.store);
  const std::vector<Charge> expected = {
      {"Rent", {2026, 3, 1}, eur(90'000), true},     {"Savings", {2026, 3, 2}, eur(5'000), true},
      {"Savings", {2026, 3, 9}, eur(5'000), true},   {"Savings", {2026, 3, 16}, eur(5'000), false},
      {"Club", {2026, 3, 16}, std::nullopt, false},  {"Savings", {2026, 3, 23}, eur(5'000), false},
      {"Savings", {2026, 3, 30}, eur(5'000), false},
  };
  EXPECT_EQ(charges, expected);

  // On a date shared by two, the one earlier among the commitments first.
  space.store.commitmentsArea().setSchedules({unknown, savings});
  const std::vector<Charge> swapped = ChargesPiece::charges(space.store);
  // Five savings Mondays and one club charge; indexes 2 and 3 are the pair on 16 March, now the
  // other way round.
  ASSERT_EQ(swapped.size(), 6u);
  EXPECT_EQ(swapped[2].name, "Club");
  EXPECT_EQ(swapped[3].name, "Savings");
}

// Recorded occurrences are found by looking back over the last 31 postings. The 90 postings from 1
// January end on 31 March, so the look-back reaches exactly to 1 March and the longest month is
// still seen whole. A shorter look-back would drop the first days of a daily commitment.
TEST(ChargesPiece, ADailyCommitmentRecordedAllMonthIsSeenWholeByTheLookBack) {
  const ScheduledTransaction daily =
      makeCommitment("Coffee", {2026, 1, 1}, -300, kAccount, kCategory,
                     {.frequency = Frequency::daily, .postedCount = 31 + 28 + 31});
  const std::vector<Charge> march = ChargesPiece::charges(daily, {2026, 3});
  ASSERT_EQ(march.size(), 31u);
  EXPECT_TRUE(
      std::all_of(march.begin(), march.end(), [](const Charge& c) { return c.isRecorded; }));
  EXPECT_EQ(march.front().date, (CalendarDate{2026, 3, 1}));
  // Recorded through 1 April: the look-back of 31 misses 1 March.
  const ScheduledTransaction further = [&] {
    ScheduledTransaction s = daily;
    s.postedCount += 1;
    return s;
  }();
  // With 91 postings the last is 1 April, and 31 postings back from there is 2 March.
  EXPECT_EQ(ChargesPiece::charges(further, {2026, 3}).front().date, (CalendarDate{2026, 3, 2}));
}

TEST(ChargesPiece, RowsMarkWhatIsRecordedOverdueOrToComeAndTheLinkOpensTheCalendar) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;  // 15 March 2026
  Navigator navigator;
  OverviewPiece routed(PanelPiece(Uuid::random(), PanelPieceKind::charges, 1, 2), space.store,
                       navigator);
  auto* piece = qobject_cast<ChargesPiece*>(routed.view());
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->tone(), kit::GlassTone::ink);
  EXPECT_EQ(piece->titleLabel()->text(), QStringLiteral("Commitments of March"));
  EXPECT_EQ(piece->linkButton(), nullptr);
  EXPECT_TRUE(piece->rows().empty());
  // An empty month still shows its count and its link, both with zeros.
  EXPECT_EQ(piece->countLabel()->text(), QStringLiteral("0/0"));
  EXPECT_EQ(piece->calendarLink()->text(), QStringLiteral("See the 0 in the calendar"));

  // Weekly from 2 March, one recorded: 2 March recorded, 9 March overdue,
  // 16, 23 and 30 March to come; rent on the 1st recorded.
  space.store.commitmentsArea().setSchedules(
      {makeCommitment("Cleaner", {2026, 3, 2}, -4'000, kAccount, kCategory,
                      {.frequency = Frequency::weekly, .postedCount = 1}),
       makeCommitment("Rent", {2026, 1, 1}, -90'000, kAccount, kCategory, {.postedCount = 3})});
  ASSERT_TRUE(testing::spinUntil([&] { return piece->rows().size() == 6; }));
  // Recorded charges over all charges of the month; the link gives the total as well.
  EXPECT_EQ(piece->countLabel()->text(), QStringLiteral("2/6"));
  EXPECT_EQ(piece->calendarLink()->text(), QStringLiteral("See the 6 in the calendar"));
  const std::vector<PieceText*>& names = piece->nameLabels();
  // Rows go by date: rent on the 1st, then the cleaner on the 2nd, 9th, 16th, 23rd and 30th. Rows
  // 0 and 1 are recorded and struck through, row 2 lies before today without a posting and turns
  // negative, and row 3 is still ahead and keeps the plain ink.
  EXPECT_EQ(names[0]->text(), QStringLiteral("Rent"));
  EXPECT_TRUE(names[0]->font().strikeOut());
  EXPECT_EQ(names[0]->token(), ColorToken::inkSecondary);
  EXPECT_TRUE(names[1]->font().strikeOut());
  EXPECT_FALSE(names[2]->font().strikeOut());
  EXPECT_EQ(names[2]->token(), ColorToken::negative);
  EXPECT_EQ(names[3]->token(), ColorToken::ink);
  EXPECT_EQ(piece->detailLabels()[0]->text(), QString::fromUtf8("March 1 · €900.00"));
  EXPECT_EQ(piece->rows()[0]->accessibleDescription(), QStringLiteral("Recorded"));
  EXPECT_EQ(piece->rows()[3]->accessibleDescription(), QStringLiteral("To record"));
  // Each row checked here has one tick, set only when the charge is recorded; an overdue row stays
  // unticked.
  const auto ticks = piece->rows()[0]->findChildren<Tick*>();
  ASSERT_EQ(ticks.size(), 1);
  EXPECT_TRUE(ticks[0]->isOn());
  EXPECT_FALSE(piece->rows()[2]->findChild<Tick*>()->isOn());

  navigator.setDestination(Destination::dashboard);
  piece->calendarLink()->click();
  EXPECT_EQ(navigator.destination(), Destination::commitments);

  // A write elsewhere keeps the rows; a renamed commitment is drawn anew.
  QWidget* first = piece->rows()[0];
  // The revision moves on while the commitments stay the same. Events are processed so that a
  // pending redraw would have its chance; the same widget pointer then shows that the rows were
  // kept.
  space.store.sessionArea().advanceRevision();
  QCoreApplication::processEvents();
  EXPECT_EQ(piece->rows()[0], first);
  std::vector<ScheduledTransaction> renamed = space.store.schedules();
  // Index 1 is the rent in the store's order, though it is drawn as row 0, the earliest date.
  renamed[1].name = "Flat";
  space.store.commitmentsArea().setSchedules(renamed);
  ASSERT_TRUE(
      testing::spinUntil([&] { return piece->nameLabels()[0]->text() == QStringLiteral("Flat"); }));
}

TEST(ChargesPiece, HiddenAmountsLeaveTheDatesOnTheSecondLines) {
  const testing::InterfaceScope english("en_US", AppLanguage::english);
  testing::StoreSpace space;
  Navigator navigator;
  space.store.commitmentsArea().setSchedules(
      {makeCommitment("Rent", {2026, 1, 20}, -90'000, kAccount, kCategory)});
  QWidget window;
  // Hiding is set before the piece exists, and the text is checked right after showing, with no
  // waiting.
  kit::setHidesAmounts(&window, true);
  auto* column = new QVBoxLayout(&window);
  auto* piece = new ChargesPiece(space.store, navigator);
  column->addWidget(piece);
  window.show();
  ASSERT_EQ(piece->detailLabels().size(), 1u);
  // Only the digits give way to dots; the date and the currency sign stay readable.
  EXPECT_EQ(piece->detailLabels()[0]->text(), QString::fromUtf8("March 20 · €••••"));
}

}  // namespace
}  // namespace charges_piece_test
}  // namespace coffer
