/*
 * Checks the family card and its bar: how far the bar is filled, where the usual is marked, when
 * the difference pill appears, how children are chipped, and what hiding amounts changes. Figures
 * come from figure(), and the widest amount is passed in by hand, since the card doesn't work out
 * the common scale itself. Nothing is shown on screen; the widgets are built and then asked for
 * their state.
 */
#include "app/lists/family_card.h"

#include <gtest/gtest.h>

#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/sheet_frame.h"
#include "app/overview/piece_chrome.h"
#include "core/support/app_language.h"

namespace coffer {
namespace family_card_test {
namespace {

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// A missing usual stays missing and does not become zero; the card treats the two differently.
FamilyFigure figure(std::int64_t total, std::optional<std::int64_t> usual) {
  return {Uuid::random(), "Food", eur(total),
          usual ? std::optional(eur(*usual)) : std::optional<Money>()};
}

TEST(FamilyCardBar, DrawsTheTotalAndTheUsualMarkOnTheCommonScale) {
  // Fill and mark are ten-thousandths of `widest`: with 20000 a usual of 100 marks 50, and a total
  // of 30000 is held at 10000. Negative amounts and a zero scale give 0. A usual of zero or below
  // still has a mark, at 0; only a missing one has none.
  struct Case {
    std::int64_t total;
    std::optional<std::int64_t> usual;
    std::int64_t widest;
    std::int64_t fill;
    std::optional<std::int64_t> mark;
  } const cases[] = {
      {5000, 10000, 10000, 5000, 10000},
      {9000, std::nullopt, 9000, 10000, std::nullopt},
      {30000, 100, 20000, 10000, 50},
      {1, std::nullopt, 20000, 0, std::nullopt},
      {0, 10000, 10000, 0, 10000},
      {-400, 0, 100, 0, 0},
      {500, -50, 0, 0, 0},
  };
  for (const Case& c : cases) {
    FamilyBar bar(c.total, c.usual, c.widest);
    bar.resize(200, FamilyBar::kMarkHeight);
    EXPECT_EQ(bar.fillShare(), c.fill) << c.total;
    EXPECT_EQ(bar.markShare(), c.mark) << c.total;
    // The length follows the widget's width: a share of 5000 on 200 pixels is 100.
    EXPECT_DOUBLE_EQ(bar.fillLength(), 200.0 * static_cast<double>(c.fill) / 10000);
  }
}

TEST(FamilyCardLook, ShowsThePillOnlyAgainstAUsualAboveZero) {
  publishLanguage(AppLanguage::english);
  FamilyCard spentLess(figure(0, 10000), std::nullopt, {}, 10000);
  ASSERT_NE(spentLess.difference(), nullptr);
  // Nothing spent against a usual of 10000 is a full 100% less.
  EXPECT_EQ(spentLess.difference()->look().text, QStringLiteral("-100%"));
  // No percentage can be taken of zero, so the pill is left out, yet the bar still marks the
  // usual.
  FamilyCard zeroUsual(figure(500, 0), std::nullopt, {}, 500);
  EXPECT_EQ(zeroUsual.difference(), nullptr);
  EXPECT_TRUE(zeroUsual.bar()->markShare().has_value());
  FamilyCard none(figure(500, std::nullopt), std::nullopt, {}, 500);
  EXPECT_EQ(none.difference(), nullptr);
  EXPECT_FALSE(none.bar()->markShare().has_value());
  publishLanguage(AppLanguage::system);
}

TEST(FamilyCardLook, ChipsTheFirstTwoChildrenAndCountsTheRest) {
  // Two chips at the most, and the rest as a number: three children leave "+1", ten leave "+8",
  // and two or fewer leave no text.
  struct Case {
    std::vector<std::string> children;
    std::size_t chips;
    QString more;
  } const cases[] = {
      {{}, 0, QString()},
      {{"A"}, 1, QString()},
      {{"A", "B"}, 2, QString()},
      {{"A", "B", "C"}, 2, QStringLiteral("+1")},
      {{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"}, 2, QStringLiteral("+8")},
  };
  for (const Case& c : cases) {
    FamilyCard card(figure(100, std::nullopt), std::nullopt, c.children, 100);
    EXPECT_EQ(card.chipTexts().size(), c.chips);
    EXPECT_EQ(card.moreText(), c.more);
  }
}

TEST(FamilyCardLook, WithoutACategoryItIsACircleInTheFirstColourAndHidesOnlyTheTotal) {
  FamilyCard plain(figure(100, std::nullopt), std::nullopt, {"A"}, 100);
  EXPECT_EQ(plain.circle()->symbolName(), "circle");
  Category category;
  category.symbolName = "cart.fill";
  category.colorIndex = 3;
  FamilyCard withCategory(figure(100, std::nullopt), category, {}, 100);
  EXPECT_EQ(withCategory.circle()->symbolName(), "cart.fill");

  QWidget host;
  kit::setHidesAmounts(&host, true);
  // The setting is on the host before the card is made inside it. The host owns the card and
  // deletes it.
  auto* hidden = new FamilyCard(figure(100, 200), std::nullopt, {"A"}, 200, &host);
  kit::refreshAmountFigures(&host);
  EXPECT_EQ(hidden->totalText()->accessibleName(), QStringLiteral("Hidden"));
  // The bar keeps its 100 of 200, that is 5000: hiding covers the written total, not the
  // proportions.
  EXPECT_EQ(hidden->bar()->fillShare(), 5000);
  EXPECT_NE(hidden->difference(), nullptr);
  EXPECT_EQ(hidden->chipTexts().size(), 1u);
}

}  // namespace
}  // namespace family_card_test
}  // namespace coffer
