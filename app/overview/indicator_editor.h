// Setting up what an indicator piece shows. IndicatorForm lays out the four
// choices ("Which figure", "Of what", "Period", "Compare with") over an
// indicator it reads and writes through a binding, keeping them consistent:
// what is left is of everything and never against the usual, and the usual
// is measured only for this month's spending of everything or of a category
// without subcategories. IndicatorEditor is the sheet around a form: the
// indicator's title as its heading, "Cancel" and "Save", which hands the
// edited draft back once.
//
// The panel presents the editor for a draft (presentIndicatorEditor) and
// decides what to do with what Save hands back; its catalogue of pieces
// shows a form of its own for a new indicator.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/overview/panel_model.h"
#include "core/categories/category.h"
#include "core/reports/panel_layout.h"

class QKeyEvent;

namespace coffer {

class CategoryMenu;
class CofferStore;

namespace kit {
class KitLabel;
class PillButton;
class SheetHost;
}  // namespace kit

// One change the user makes; each part absent is left as it is. For the
// category, a present none means everything.
struct IndicatorChange {
  std::optional<PanelIndicator::Figure> figure;
  std::optional<std::optional<Uuid>> category;
  std::optional<PanelIndicator::Period> period;
  std::optional<PanelIndicator::Comparison> comparison;
};

// The indicator after `change`, made consistent over `categories`.
PanelIndicator adjustedIndicator(const PanelIndicator& current, const IndicatorChange& change,
                                 const std::vector<Category>& categories);
// The categories "Of what" offers for `figure`, in the order given: not
// archived, income ones for income and expense ones otherwise.
std::vector<Category> indicatorCategoryChoices(PanelIndicator::Figure figure,
                                               const std::vector<Category>& categories);
// The usual (for this month's spending of everything or of a category
// without subcategories), then the period before and none.
std::vector<PanelIndicator::Comparison> indicatorComparisonChoices(
    const PanelIndicator& indicator, const std::vector<Category>& categories);

class IndicatorForm : public QWidget {
  Q_OBJECT

 public:
  // `store` outlives the form.
  IndicatorForm(CofferStore& store, kit::Binding<PanelIndicator> indicator,
                QWidget* parent = nullptr);

  PanelIndicator indicator() const { return indicator_.get(); }
  // Writes the adjusted indicator through the binding, once.
  void update(const IndicatorChange& change);
  std::vector<Category> categoryChoices() const;
  std::vector<PanelIndicator::Comparison> comparisonChoices() const;

  kit::ChoiceMenu* figureMenu() const noexcept { return figure_; }
  // Hidden for what is left.
  QWidget* categorySection() const noexcept { return categorySection_; }
  CategoryMenu* categoryMenu() const noexcept { return category_; }
  kit::ChoiceMenu* periodMenu() const noexcept { return period_; }
  kit::MenuPicker* comparisonMenu() const noexcept { return comparison_; }

  // Shows the binding's value again.
  void refresh();

 signals:
  void changed();

 private:
  CofferStore& store_;
  kit::Binding<PanelIndicator> indicator_;
  kit::ChoiceMenu* figure_;
  QWidget* categorySection_;
  CategoryMenu* category_;
  kit::ChoiceMenu* period_;
  kit::MenuPicker* comparison_;
};

class IndicatorEditor : public QWidget {
  Q_OBJECT

 public:
  using Save = std::function<void(IndicatorDraft)>;

  static constexpr int kWidth = 420;
  static constexpr int kPadding = 24;

  // `store` outlives the editor.
  IndicatorEditor(CofferStore& store, IndicatorDraft draft, Save onSave, QWidget* parent = nullptr);

  const IndicatorDraft& draft() const noexcept { return draft_; }
  // Hands the draft to `save` and closes the sheet; once.
  void save();
  // Closes the sheet; nothing is handed back.
  void cancel();

  kit::KitLabel* heading() const noexcept { return heading_; }
  IndicatorForm* form() const noexcept { return form_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CofferStore& store_;
  IndicatorDraft draft_;
  Save onSave_;
  bool saved_ = false;
  kit::KitLabel* heading_;
  IndicatorForm* form_;
  kit::PillButton* cancel_;
  kit::PillButton* save_;
};

// The editor as a sheet over `presenter`'s window.
kit::SheetHost* presentIndicatorEditor(QWidget* presenter, CofferStore& store, IndicatorDraft draft,
                                       IndicatorEditor::Save save);

}  // namespace coffer
