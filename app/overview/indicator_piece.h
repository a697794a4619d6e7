// The overview's piece of a figure the user set up: spending, income or what
// is left, of everything or of one category, over this month, last month or
// this year, shown large under the eyebrow "Indicator" and the indicator's
// title, with what it is compared with ("Before: …" and the percentage
// pill) when the panel's figures hold a comparison. Until the figures are
// loaded the body is a busy indicator; once they are, a piece without a
// reading says "This figure could not be worked out."
//
// indicatorTitle and the labels of the choices are shared with the
// indicator editor and the panel's catalogue of pieces.
//
// Placed by the piece routing for a piece of kind indicator with the
// figures' reading for its identifier and whether they are loaded; drawn
// again after a change of the app model's category names.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "app/overview/piece_card.h"
#include "app/support/coalesced_call.h"
#include "core/reports/panel_figures.h"
#include "core/reports/panel_layout.h"

namespace coffer {

class CofferStore;
class Difference;

namespace kit {
class AmountText;
class BusyIndicator;
class KitLabel;
}  // namespace kit

// The English keys of the choices' labels, and their texts in the interface
// language.
const char* indicatorLabelKey(PanelIndicator::Figure figure) noexcept;
const char* indicatorLabelKey(PanelIndicator::Period period) noexcept;
const char* indicatorLabelKey(PanelIndicator::Comparison comparison) noexcept;
QString indicatorLabel(PanelIndicator::Figure figure);
QString indicatorLabel(PanelIndicator::Period period);
QString indicatorLabel(PanelIndicator::Comparison comparison);

// "<subject>, <period in lower case>": the subject is the category's name,
// "Removed category" for a category the app model no longer names, or the
// figure's label for everything.
QString indicatorTitle(const PanelIndicator& indicator, const CofferStore& store);

class IndicatorPiece : public PieceCard {
  Q_OBJECT

 public:
  enum class State { loading, failed, shown };

  // `store` outlives the piece.
  IndicatorPiece(PanelPiece piece, CofferStore& store, std::optional<IndicatorReading> reading,
                 bool isLoaded, QWidget* parent = nullptr);

  const PanelPiece& piece() const noexcept { return piece_; }
  void setFigures(std::optional<IndicatorReading> reading, bool isLoaded);

  // "Your own figure" without an indicator.
  QString titleText() const;

  State state() const noexcept { return state_; }
  kit::KitLabel* title() const noexcept { return title_; }
  kit::AmountText* value() const noexcept { return value_; }
  // Null without a comparison, or against zero.
  Difference* difference() const noexcept { return difference_; }
  // "Before: …"; null without a comparison.
  kit::KitLabel* beforeLabel() const noexcept { return before_; }
  kit::BusyIndicator* spinner() const noexcept { return spinner_; }
  kit::KitLabel* failedLabel() const noexcept { return failed_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();

  PanelPiece piece_;
  CofferStore& store_;
  std::optional<IndicatorReading> reading_;
  bool isLoaded_;
  State state_ = State::loading;
  QWidget* holder_;
  kit::KitLabel* eyebrow_ = nullptr;
  kit::KitLabel* title_ = nullptr;
  QWidget* body_ = nullptr;
  kit::AmountText* value_ = nullptr;
  Difference* difference_ = nullptr;
  kit::KitLabel* before_ = nullptr;
  kit::BusyIndicator* spinner_ = nullptr;
  kit::KitLabel* failed_ = nullptr;
  bool builtHidden_ = false;
  CoalescedCall rebuildCall_{this, [this] { rebuild(); }};
};

}  // namespace coffer
