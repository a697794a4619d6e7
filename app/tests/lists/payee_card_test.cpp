/*
 * Builds grouped rows in memory, with no store or database, and checks the text helpers, payee
 * cards and price movers that are drawn from them. The rows come from one helper that derives
 * total and statistics from the same sightings, so every count a widget shows can be worked out
 * from the days passed in. The fixture publishes English before each test because the expected
 * strings are English, and goes back to the system language afterwards.
 */
#include "app/lists/payee_card.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "core/support/app_language.h"

namespace coffer {
namespace payee_card_test {
namespace {

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// A row with one sighting of `minor` on each of `days` (of March 2026).
GroupedRow row(std::optional<std::string> label, std::vector<std::int64_t> days,
               std::int64_t minor = 1000) {
  std::vector<Sighting> sightings;
  for (std::int64_t day : days) sightings.push_back({eur(minor), CalendarDate{2026, 3, day}});
  // The total is the amount times the number of days: `{1, 3, 10}` at the default 1000 gives 3000
  // minor units over 3 sightings. `change` is not set here; a test that needs one assigns it.
  GroupedRow made{
      .key = GroupKey{.id = Uuid::random().uuidString(), .label = std::move(label)},
      .total = {eur(minor * static_cast<std::int64_t>(days.size())),
                static_cast<std::int64_t>(days.size())},
      .statistics = Statistics(std::span<const Sighting>(sightings), CurrencyCode::eur())};
  return made;
}

class PayeeCardTest : public ::testing::Test {
 protected:
  void SetUp() override { publishLanguage(AppLanguage::english); }
  void TearDown() override { publishLanguage(AppLanguage::system); }
};

// Runs of spaces count as one gap, so "  la  casa  de pan" gives LC and not an empty initial. The
// accented case needs whole characters to be uppercased, not bytes.
TEST_F(PayeeCardTest, MonogramsTakeTheFirstLetterOfTheFirstTwoWords) {
  const std::pair<std::optional<std::string>, QString> cases[] = {
      {"green grocer", QStringLiteral("GG")},
      {"bakery", QStringLiteral("B")},
      {"  la  casa  de pan", QStringLiteral("LC")},
      {std::nullopt, QString()},
      {"", QString()},
      {"   ", QString()},
      {"\u00e9cole normale", QString::fromUtf8("\u00c9N")},
  };
  for (const auto& [label, monogram] : cases)
    EXPECT_EQ(payee_cards::monogram(label), monogram) << label.value_or("(none)");
}

// Changes are hundredths of a percent, cut towards zero: 199 reads +1% and -1250 reads -12%.
// Values strictly between -100 and 100 read as equal, and a rise starts at the same 100.
TEST_F(PayeeCardTest, ChangesReadAsWholePercentagesOrEqual) {
  const std::tuple<std::int64_t, const char*, bool> cases[] = {
      {12345, "+123%", true},      {250, "+2%", true},   {199, "+1%", true},
      {100, "+1%", true},          {99, "=", false},     {0, "=", false},
      {-99, "=", false},           {-100, "-1%", false}, {-1250, "-12%", false},
      {1234567, "+12,345%", true},
  };
  for (const auto& [change, text, rise] : cases) {
    EXPECT_EQ(payee_cards::changeText(change), QString::fromLatin1(text)) << change;
    EXPECT_EQ(payee_cards::isRise(change), rise) << change;
  }
}

TEST_F(PayeeCardTest, VisitsShowTheirRhythmFromTheFourthAndTheUsualFromTheThird) {
  PayeeCard one(row("Bakery", {4}), {});
  EXPECT_EQ(one.visits()->text(), QStringLiteral("1 visit"));
  EXPECT_EQ(one.usualVisit(), nullptr);
  ASSERT_NE(one.seenSince(), nullptr);
  EXPECT_EQ(one.seenSince()->text(), QStringLiteral("Seen since March 2026"));

  PayeeCard three(row("Bakery", {1, 3, 10}), {});
  EXPECT_EQ(three.visits()->text(), QStringLiteral("3 visits"));
  ASSERT_NE(three.usualVisit(), nullptr);
  EXPECT_EQ(three.usualVisit()->money(), eur(1000));

  // The gaps are 2, 7 and 10 days. The rhythm is the middle one, 7; their mean would be about 6.3.
  PayeeCard four(row("Bakery", {1, 3, 10, 20}), {});
  EXPECT_EQ(four.visits()->text(), QString::fromUtf8("4 visits \u00B7 every 7 days"));
  // Visits on one day have gaps of zero, and the rhythm is still shown.
  PayeeCard sameDay(row("Bakery", {5, 5, 5, 5}), {});
  EXPECT_EQ(sameDay.visits()->text(), QString::fromUtf8("4 visits \u00B7 every 0 days"));

  PayeeCard nameless(row(std::nullopt, {2}), {});
  EXPECT_EQ(nameless.nameLabel()->text(), QString());
  EXPECT_EQ(nameless.monogramLabel()->text(), QString());
}

TEST_F(PayeeCardTest, SeeVisitsRunsItsActionAndHiddenAmountsMaskOnlyTheFigures) {
  int opened = 0;
  QWidget host;
  kit::setHidesAmounts(&host, true);
  // `host` is the parent and deletes the card when the test ends.
  auto* card = new PayeeCard(
      row("Bakery", {1, 3, 10}), [&] { ++opened; }, &host);
  kit::refreshAmountFigures(&host);
  QTest::mouseClick(card->seeVisits(), Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(card->total()->accessibleName(), QStringLiteral("Hidden"));
  EXPECT_EQ(card->usualVisit()->accessibleName(), QStringLiteral("Hidden"));
  EXPECT_EQ(card->visits()->text(), QStringLiteral("3 visits"));
}

TEST_F(PayeeCardTest, MoversShowTheChangeOnlyWhenMeasured) {
  GroupedRow rising = row("Milk", {1, 2, 3});
  rising.change = Evidence<std::int64_t>::enough({250, 3});
  PriceMover mover(rising);
  ASSERT_NE(mover.change(), nullptr);
  EXPECT_EQ(mover.change()->text(), QStringLiteral("+2%"));
  EXPECT_EQ(mover.change()->token(), kit::ColorToken::negative);
  ASSERT_NE(mover.median(), nullptr);
  EXPECT_EQ(mover.purchases()->text(), QStringLiteral("3 purchases"));

  // -40 is too small to show as a percentage, so it reads as equal and takes the colour of a
  // change that is no rise. Two sightings are also too few for a median, where three were enough
  // above.
  GroupedRow falling = row("Bread", {1, 2});
  falling.change = Evidence<std::int64_t>::enough({-40, 3});
  PriceMover flat(falling);
  EXPECT_EQ(flat.change()->text(), QStringLiteral("="));
  EXPECT_EQ(flat.change()->token(), kit::ColorToken::positive);
  EXPECT_EQ(flat.median(), nullptr);

  PriceMover unmeasured(row("Eggs", {1}));
  EXPECT_EQ(unmeasured.change(), nullptr);
  EXPECT_EQ(unmeasured.purchases()->text(), QStringLiteral("1 purchase"));
}

}  // namespace
}  // namespace payee_card_test
}  // namespace coffer
