// A family's card on the Categories page: its symbol and, for spending with a
// usual amount, the pill against it; the name, the month's total, a bar that
// sets the total (and a mark at the usual amount) against the page's common
// scale, and the first two children's names with the count of the rest. The
// card is one button; it keeps nothing between redraws.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/pressable.h"
#include "app/lists/category_month.h"
#include "core/categories/category.h"

namespace coffer {

class Difference;

namespace kit {
class AmountText;
class CategoryIconCircle;
class KitLabel;
}  // namespace kit

// The bar of a card: the track, the fill at the total's share of `widest`
// and, with a usual amount, a 2 × 14 point mark centred on its share.
// Hidden from assistive technologies.
class FamilyBar : public QWidget {
  Q_OBJECT

 public:
  FamilyBar(std::int64_t total, std::optional<std::int64_t> usual, std::int64_t widest,
            QWidget* parent = nullptr);

  std::int64_t fillShare() const noexcept { return fill_; }
  // The usual mark's share; none without a usual amount.
  std::optional<std::int64_t> markShare() const noexcept { return mark_; }
  // Where the fill ends and the mark's centre lies, in the bar's width now.
  double fillLength() const;
  std::optional<double> markCentre() const;

  static constexpr int kHeight = 8;
  static constexpr int kMarkWidth = 2;
  static constexpr int kMarkHeight = 14;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int64_t fill_;
  std::optional<std::int64_t> mark_;
};

class FamilyCard : public kit::PressableArea {
  Q_OBJECT

 public:
  FamilyCard(FamilyFigure family, std::optional<Category> category,
             std::vector<std::string> children, std::int64_t widest, QWidget* parent = nullptr);

  const FamilyFigure& family() const noexcept { return family_; }
  const std::optional<Category>& category() const noexcept { return category_; }
  // The pill against the usual amount; null without a usual amount above zero.
  Difference* difference() const noexcept { return difference_; }
  kit::AmountText* totalText() const noexcept { return total_; }
  FamilyBar* bar() const noexcept { return bar_; }
  kit::CategoryIconCircle* circle() const noexcept { return circle_; }
  // The chips' names as shown, and the "+N" after them (empty when none).
  std::vector<QString> chipTexts() const;
  QString moreText() const;

  static constexpr int kPadding = 16;
  static constexpr int kMinimumContentHeight = 180;
  static constexpr std::size_t kChips = 2;

 private:
  FamilyFigure family_;
  std::optional<Category> category_;
  kit::CategoryIconCircle* circle_ = nullptr;
  Difference* difference_ = nullptr;
  kit::AmountText* total_ = nullptr;
  FamilyBar* bar_ = nullptr;
  std::vector<kit::KitLabel*> chips_;
  kit::KitLabel* more_ = nullptr;
};

}  // namespace coffer
