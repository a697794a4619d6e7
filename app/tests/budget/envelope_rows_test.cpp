/*
 * Checks the numbers and the geometry behind an envelope's row: what is left and what share is
 * spent, the totals of a group, the pill's look and where the row's parts are laid out. The first
 * tests call plain functions on states built from amounts; the last asks the row painter for its
 * rectangles and compares them with a shown header widget. Amounts are minor units and shares are
 * basis points, so 10000 is the whole.
 */
#include "app/budget/envelope_rows.h"

#include <gtest/gtest.h>

#include "app/kit/kit_label.h"
#include "core/support/app_language.h"

namespace coffer {
namespace envelope_rows_test {
namespace {

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
Money usd(std::int64_t minor) { return Money(minor, CurrencyCode::usd()); }

BudgetCategoryState envelope(const char* name, Money carried, Money assigned, Money spent) {
  return {Uuid::random(), name, 0, false, false, carried, assigned, spent};
}

TEST(EnvelopeRows, AnEnvelopeShowsWhatIsLeftWhetherItWentOverAndItsShare) {
  struct Case {
    const char* what;
    std::int64_t carried, assigned, spent;
    EnvelopeFigures figures;
    std::int64_t bar;
  };
  // Left is carried + assigned − spent, and the share is spent over carried + assigned. With −2000
  // carried and 10000 assigned there is 8000 to spend, so 9000 spent gives 9000 / 8000 = 11250
  // basis points and −1000 left. With nothing held there is no share to work out.
  const Case cases[] = {
      {"nothing at all", 0, 0, 0, {eur(0), false, std::nullopt}, 0},
      {"over its money", 5000, 15000, 25000, {eur(-5000), true, 12500}, 10000},
      {"a negative carry-over", -2000, 10000, 9000, {eur(-1000), true, 11250}, 10000},
      {"spent with nothing held", 0, 0, 500, {eur(-500), true, std::nullopt}, 0},
      {"half spent", 0, 10000, 5000, {eur(5000), false, 5000}, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const EnvelopeFigures figures =
        envelopeFigures(envelope("Food", eur(c.carried), eur(c.assigned), eur(c.spent)));
    EXPECT_EQ(figures, c.figures);
    // The bar stops at 10000, so a share of 12500 fills it and goes no further.
    if (figures.spentShare) {
      EXPECT_EQ(barBasisPoints(*figures.spentShare), c.bar);
    }
  }
}

TEST(EnvelopeRows, AGroupTotalIsLeftOutOnlyWhereAnAmountIsInAnotherCurrency) {
  const EnvelopeGroup same{"",
                           "Home",
                           {envelope("Rent", eur(0), eur(90000), eur(90000)),
                            envelope("Power", eur(1000), eur(5000), eur(7000))}};
  // Power has 1000 + 5000 − 7000 = −1000 left and Rent has nothing, so the group is 1000 short.
  EXPECT_EQ(groupTotals(same), (GroupTotals{eur(95000), eur(97000), eur(-1000)}));

  // A later envelope assigned in dollars: assigned and available go, spent
  // (all in euros) stays.
  EnvelopeGroup mixed = same;
  mixed.states.push_back(envelope("Trip", usd(0), usd(100), eur(200)));
  EXPECT_EQ(groupTotals(mixed), (GroupTotals{std::nullopt, eur(97200), std::nullopt}));

  EnvelopeGroup spentApart = same;
  spentApart.states.push_back(envelope("Trip", eur(0), eur(100), usd(200)));
  // Available is each envelope's own figure in its assigned currency, so it
  // still adds up.
  EXPECT_EQ(groupTotals(spentApart), (GroupTotals{eur(95100), std::nullopt, eur(-1100)}));

  EXPECT_EQ(groupTotals(EnvelopeGroup{"", "Empty", {}}), GroupTotals{});
}

TEST(EnvelopeRows, ThePillIsInTheProblemColourOnlyBelowZero) {
  EXPECT_EQ(availablePillLook(eur(-1)), (PillLook{kit::ColorToken::negative, 0.08, true}));
  EXPECT_EQ(availablePillLook(eur(0)), (PillLook{kit::ColorToken::ink, 0.08, false}));
  EXPECT_EQ(availablePillLook(eur(1)), (PillLook{kit::ColorToken::ink, 0.08, false}));
}

TEST(EnvelopeRows, IndentingMovesTheCategoryColumnAloneAndTheGridLinesUpWithTheHeader) {
  EnvelopeRowDelegate painter;
  EnvelopeListRow row;
  row.state = envelope("Groceries", eur(0), eur(10000), eur(12000));
  row.symbol = "cart";
  const QRectF rect(0, 0, 800, painter.envelopeRowHeight());
  const auto flat = painter.envelopeParts(row, rect, "Groceries", "−€20.00");
  // Only this flag differs between the two layouts, so any shift comes from indenting.
  row.indented = true;
  const auto indented = painter.envelopeParts(row, rect, "Groceries", "−€20.00");
  EXPECT_DOUBLE_EQ(indented.icon.left() - flat.icon.left(), 24);
  EXPECT_DOUBLE_EQ(indented.name.left() - flat.name.left(), 24);
  EXPECT_DOUBLE_EQ(indented.bar.left() - flat.bar.left(), 24);
  EXPECT_EQ(indented.assigned, flat.assigned);
  EXPECT_EQ(indented.spent, flat.spent);
  EXPECT_EQ(indented.pill, flat.pill);
  // Overspent: the marker follows the name; the bar is at most 220 wide.
  EXPECT_GT(flat.marker.width(), 0);
  EXPECT_GE(flat.marker.left(), flat.name.right());
  EXPECT_LE(flat.bar.width(), 220);
  // Columns of 104, 104 and 120 points, 12 apart, inside 12 points of inset.
  EXPECT_DOUBLE_EQ(flat.available.right(), 788);
  EXPECT_DOUBLE_EQ(flat.available.width(), 120);
  // Counted from the right edge: 800 − 12 = 788 ends Available, and 788 − 120 − 12 = 656 ends
  // Spent.
  EXPECT_DOUBLE_EQ(flat.spent.right(), flat.available.left() - 12);
  EXPECT_DOUBLE_EQ(flat.assigned.width(), 104);
  EXPECT_LE(flat.pill.right(), flat.available.right());

  // The header's labels stand on the same columns.
  publishLanguage(AppLanguage::english);
  EnvelopeColumns header;
  header.resize(800, 40);
  // Showing it lets Qt lay the labels out before their geometry is read.
  header.show();
  ASSERT_EQ(header.labels().size(), 4u);
  EXPECT_EQ(header.labels()[0]->text(), "Category");
  EXPECT_EQ(header.labels()[3]->text(), "Available");
  // QRect::right() is left + width − 1, one less than the edge a QRectF gives, hence the + 1.
  EXPECT_EQ(header.labels()[3]->geometry().right() + 1, 788);
  EXPECT_EQ(header.labels()[2]->geometry().right() + 1, static_cast<int>(flat.spent.right()));
}

}  // namespace
}  // namespace envelope_rows_test
}  // namespace coffer
