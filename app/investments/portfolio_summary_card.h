// The card of one currency's totals at the top of the investments page:
// what the open holdings are worth with their unrealised gain, then four
// figures (invested, gain from sales, dividends, total return) in one row
// when the card is wide enough, else two rows of two.
#pragma once

#include <QWidget>
#include <array>

#include "app/kit/card.h"
#include "core/investments/portfolio_summary.h"

namespace coffer {

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

class GainText;

// The four figures, laid out with the first arrangement that fits.
class SummaryFigures : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumnGap = 24;
  static constexpr int kRowGap = 12;

  explicit SummaryFigures(std::array<QWidget*, 4> figures, QWidget* parent = nullptr);

  // Whether `width` takes the four in one row.
  bool fitsOneRow(int width) const;
  bool isOneRow() const noexcept { return oneRow_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int rowWidth() const;
  int gridWidth() const;
  int gridHeight() const;
  int rowHeight(int first, int last) const;
  void place();

  std::array<QWidget*, 4> figures_;
  bool oneRow_ = true;
};

class PortfolioSummaryCard : public kit::Card {
  Q_OBJECT

 public:
  explicit PortfolioSummaryCard(PortfolioSummary summary, QWidget* parent = nullptr);

  const PortfolioSummary& summary() const noexcept { return summary_; }
  kit::KitLabel* headline() const noexcept { return headline_; }
  kit::AmountText* valueFigure() const noexcept { return value_; }
  GainText* unrealizedGain() const noexcept { return gain_; }
  SummaryFigures* figures() const noexcept { return figures_; }
  // Invested, gain from sales, dividends, total return.
  const std::array<kit::AmountText*, 4>& figureAmounts() const noexcept { return amounts_; }

 private:
  PortfolioSummary summary_;
  kit::KitLabel* headline_ = nullptr;
  kit::AmountText* value_ = nullptr;
  GainText* gain_ = nullptr;
  SummaryFigures* figures_ = nullptr;
  std::array<kit::AmountText*, 4> amounts_{};
};

}  // namespace coffer
