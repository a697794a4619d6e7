// The overview's piece of how this month's spending splits: a clear card
// titled "How it splits" with one bar cut into a segment for each of the
// four categories that spent most (coloured by position, not by category)
// and one for the rest, then a row for each of the four (dot, name, share
// in whole percent, amount) and one for "The rest". Nothing in it is
// clickable.
//
// Drawn from the category pace of the panel's figures: a busy indicator
// until they are loaded, "could not be worked out" once loaded without
// them. Placed by the piece routing for a piece of kind split.
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/kit/design_tokens.h"
#include "app/overview/piece_card.h"
#include "app/overview/piece_states.h"
#include "app/support/coalesced_call.h"
#include "core/reports/month_figures.h"

namespace coffer {

class CofferStore;
class Navigator;

namespace kit {
class BusyIndicator;
class KitLabel;
}  // namespace kit

// The split in minor units and basis points.
struct SplitFigures {
  static constexpr std::size_t kTop = 4;

  struct Part {
    Uuid categoryID;
    std::string name;
    Money spent;
    // Of the whole, 0 to 10,000.
    std::int64_t share = 0;
    bool operator==(const Part&) const = default;
  };

  std::vector<Part> top;
  // Spent by the lines after the fourth.
  Money rest{0, CurrencyCode::eur()};
  std::int64_t restShare = 0;

  static SplitFigures of(const std::optional<CategoryPace>& pace);
  // `amount` × 10,000 ÷ the denominator (at least 1), held within 0 and 10,000.
  static std::int64_t share(std::int64_t amount, std::int64_t denominator) noexcept;
  // Whole percent in the interface's percent form ("37%").
  static QString percentText(std::int64_t share);
  bool operator==(const SplitFigures&) const = default;
};

// The colour of the part at `position`: palette 0, 3 and 5, then the
// tertiary ink; the same again from the fifth on.
QColor splitColor(std::size_t position, const kit::KitAppearance& appearance);

// The bar: a capsule per part, at least 4 points wide, 2 points apart, and
// one for the rest filling what is left. Hidden from assistive technologies.
class SplitBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kHeight = 14;
  static constexpr double kGap = 2;
  static constexpr double kSmallest = 4;
  static constexpr double kRestOpacity = 0.15;

  explicit SplitBar(SplitFigures figures, QWidget* parent = nullptr);

  // The left edge and width of each segment over `width`, the rest's last.
  std::vector<std::pair<double, double>> segments(double width) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  SplitFigures figures_;
};

class SplitPiece : public PieceCard {
  Q_OBJECT

 public:
  // `store` and `navigator` outlive the piece.
  SplitPiece(std::optional<CategoryPace> pace, bool isLoaded, CofferStore& store,
             Navigator& navigator, QWidget* parent = nullptr);

  void setFigures(std::optional<CategoryPace> pace, bool isLoaded);

  PieceState state() const noexcept { return state_; }
  const SplitFigures& figures() const noexcept { return figures_; }
  SplitBar* bar() const noexcept { return bar_; }
  // The rows of the top parts, then the rest's.
  const std::vector<QWidget*>& rows() const noexcept { return rows_; }
  kit::BusyIndicator* spinner() const noexcept { return spinner_; }
  kit::KitLabel* failedLabel() const noexcept { return failed_; }

 protected:
  bool event(QEvent* event) override;

 private:
  void rebuild();

  CofferStore& store_;
  std::optional<CategoryPace> pace_;
  bool isLoaded_;
  PieceState state_ = PieceState::loading;
  SplitFigures figures_;
  QWidget* holder_;
  QWidget* content_ = nullptr;
  SplitBar* bar_ = nullptr;
  std::vector<QWidget*> rows_;
  kit::BusyIndicator* spinner_ = nullptr;
  kit::KitLabel* failed_ = nullptr;
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
