// The column beside the panel while it is being customised: the kinds of
// piece that can still be added, as cards under a search field and family
// chips, and a form that adds a new indicator. Every addition goes through
// the panel model; the cards follow the layout it holds.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "app/kit/glass.h"
#include "core/reports/panel_layout.h"
#include "core/reports/panel_pieces.h"

class QGridLayout;
class QLineEdit;

namespace coffer {

class CofferStore;
class IndicatorForm;
class PanelModel;

namespace kit {
class KitLabel;
class PillButton;
class RowButton;
}  // namespace kit

class PieceCatalogue : public kit::GlassCard {
  Q_OBJECT

 public:
  static constexpr int kWidth = 340;

  // `model` and `store` outlive the catalogue.
  PieceCatalogue(PanelModel& model, CofferStore& store, QWidget* parent = nullptr);

  // The kinds shown as cards now, in their declared order.
  const std::vector<PanelPieceKind>& available() const noexcept { return available_; }
  const std::optional<PieceFamily>& family() const noexcept { return family_; }
  void setFamily(std::optional<PieceFamily> family);
  void setQuery(const QString& query);
  const PanelIndicator& indicator() const noexcept { return indicator_; }

  // Adds a piece of the kind at its starting size.
  void add(PanelPieceKind kind);
  // Adds an indicator piece of the form's indicator.
  void addIndicator();

  QLineEdit* searchField() const noexcept { return search_; }
  // "All pieces" first, then one per family.
  const std::vector<kit::PillButton*>& chips() const noexcept { return chips_; }
  const std::vector<kit::RowButton*>& cards() const noexcept { return cards_; }
  // The line shown when there is no card; hidden otherwise.
  kit::KitLabel* emptyLine() const noexcept { return empty_; }
  QWidget* indicatorBox() const noexcept { return indicatorBox_; }
  kit::KitLabel* indicatorCaption() const noexcept { return caption_; }
  IndicatorForm* indicatorForm() const noexcept { return form_; }
  kit::PillButton* addIndicatorButton() const noexcept { return addIndicator_; }

 private:
  void refresh();

  PanelModel& model_;
  CofferStore& store_;
  QString query_;
  std::optional<PieceFamily> family_;
  PanelIndicator indicator_;
  std::vector<PanelPieceKind> available_;
  QLineEdit* search_;
  std::vector<kit::PillButton*> chips_;
  QGridLayout* grid_;
  std::vector<kit::RowButton*> cards_;
  kit::KitLabel* empty_;
  QWidget* indicatorBox_;
  kit::KitLabel* caption_;
  IndicatorForm* form_;
  kit::PillButton* addIndicator_;
};

}  // namespace coffer
