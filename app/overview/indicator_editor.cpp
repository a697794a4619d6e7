/*
 * Edits one indicator by sending small changes through a single rule function. A menu choice calls
 * IndicatorForm::update with one part set; adjustedIndicator merges it into the current value and
 * mends combinations that do not go together, and the result is written through the binding before
 * the menus are refreshed and changed is emitted. In the editor that binding writes the draft, so
 * the heading, which listens to changed, reads the new value. The comparison menu offers the usual
 * under the same condition that adjustedIndicator enforces, so the two must be altered together.
 */
#include "app/overview/indicator_editor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QVBoxLayout>
#include <algorithm>
#include <string>
#include <utility>

#include "app/categories/category_menu.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/overview/indicator_piece.h"

namespace coffer {

namespace indicator_editor_parts {

using Figure = PanelIndicator::Figure;
using Period = PanelIndicator::Period;
using Comparison = PanelIndicator::Comparison;

// No category stands for everything and counts as having no subcategories, which keeps the usual
// available for it. Archived subcategories count as well, since the scan looks at the parent
// alone.
bool hasSubcategories(const std::optional<Uuid>& category,
                      const std::vector<Category>& categories) {
  if (!category) return false;
  return std::any_of(categories.begin(), categories.end(),
                     [&](const Category& other) { return other.parentID == category; });
}

// A caption over its control, both leading, taking the full width.
QWidget* section(const QString& label, QWidget* control) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* caption =
      new kit::KitLabel(label, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  // The buddy link lets Qt's accessibility support name the control by its caption.
  caption->setBuddy(control);
  column->addWidget(caption, 0, Qt::AlignLeft);
  column->addWidget(control, 0, Qt::AlignLeft);
  return box;
}

}  // namespace indicator_editor_parts

PanelIndicator adjustedIndicator(const PanelIndicator& current, const IndicatorChange& change,
                                 const std::vector<Category>& categories) {
  using namespace indicator_editor_parts;
  PanelIndicator next = current;
  // Compared with the old figure before it is overwritten. Going from spending to income drops the
  // category, since the two figures are offered categories of different kinds; picking the same
  // figure again keeps it.
  if (change.figure && *change.figure != current.figure) next.category = std::nullopt;
  if (change.figure) next.figure = *change.figure;
  if (change.period) next.period = *change.period;
  if (change.comparison) next.comparison = *change.comparison;
  // Returns before a category in the change is looked at, so none can be set for what is left.
  // Spending of one category against the usual, changed to what is left, becomes what is left of
  // everything against the period before.
  if (next.figure == Figure::left) {
    next.category = std::nullopt;
    if (next.comparison == Comparison::usual) next.comparison = Comparison::lastPeriod;
    return next;
  }
  // Comes after the reset above, so a change that carries both a new figure and a category ends
  // with that category.
  if (change.category) next.category = *change.category;
  // Runs on the merged value, so it catches a conflict whichever part changed. This month's
  // spending against the usual, moved to last month, becomes last month against the period before;
  // moving back to this month leaves it so, because the earlier comparison is not remembered.
  if (next.comparison == Comparison::usual &&
      (next.figure == Figure::income || next.period != Period::thisMonth ||
       hasSubcategories(next.category, categories))) {
    next.comparison = Comparison::lastPeriod;
  }
  return next;
}

// Every figure but income gets the expense categories. That includes what is left, for which
// refresh still fills the hidden menu.
std::vector<Category> indicatorCategoryChoices(PanelIndicator::Figure figure,
                                               const std::vector<Category>& categories) {
  const CategoryKind kind =
      figure == PanelIndicator::Figure::income ? CategoryKind::income : CategoryKind::expense;
  std::vector<Category> offered;
  for (const Category& category : categories) {
    if (!category.isArchived && category.kind == kind) offered.push_back(category);
  }
  return offered;
}

// The period before is offered in every case, so the comparison that adjustedIndicator falls back
// to is always among the choices.
std::vector<PanelIndicator::Comparison> indicatorComparisonChoices(
    const PanelIndicator& indicator, const std::vector<Category>& categories) {
  using namespace indicator_editor_parts;
  std::vector<Comparison> offered;
  if (indicator.figure == Figure::spending && indicator.period == Period::thisMonth &&
      !hasSubcategories(indicator.category, categories)) {
    offered.push_back(Comparison::usual);
  }
  offered.push_back(Comparison::lastPeriod);
  offered.push_back(Comparison::none);
  return offered;
}

IndicatorForm::IndicatorForm(CofferStore& store, kit::Binding<PanelIndicator> indicator,
                             QWidget* parent)
    : QWidget(parent), store_(store), indicator_(std::move(indicator)) {
  using namespace indicator_editor_parts;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);

  figure_ = kit::choiceMenu<Figure>(
      QStringLiteral("Which figure"),
      {[this] { return indicator_.get().figure; },
       [this](Figure figure) { update({.figure = figure}); }},
      {PanelIndicator::figureAllCases.begin(), PanelIndicator::figureAllCases.end()},
      [](const Figure& figure) { return indicatorLabel(figure); }, {}, false);
  column->addWidget(section(kit::interfaceText("Which figure"), figure_));

  // Picking everything arrives here as none and is wrapped in a present outer optional, so update
  // clears the category instead of reading the part as unchanged. The choices passed in are those
  // of the current figure; refresh replaces them when the figure changes.
  category_ = new CategoryMenu(
      {[this] { return indicator_.get().category; },
       [this](std::optional<Uuid> category) { update({.category = std::move(category)}); }},
      categoryChoices(), store_.mostUsedCategoryIDs(), std::string("Everything"), std::nullopt,
      nullptr, "Of what");
  categorySection_ = section(kit::interfaceText("Of what"), category_);
  column->addWidget(categorySection_);

  auto* pair = new QHBoxLayout;
  pair->setContentsMargins(0, 0, 0, 0);
  pair->setSpacing(8);
  period_ = kit::choiceMenu<Period>(
      QStringLiteral("Period"),
      {[this] { return indicator_.get().period; },
       [this](Period period) { update({.period = period}); }},
      {PanelIndicator::periodAllCases.begin(), PanelIndicator::periodAllCases.end()},
      [](const Period& period) { return indicatorLabel(period); }, {}, false);
  pair->addWidget(section(kit::interfaceText("Period"), period_), 0, Qt::AlignTop);
  const QString compareTitle = kit::interfaceText("Compare with");
  comparison_ = new kit::MenuPicker(compareTitle, {},
                                    [this] { return indicatorLabel(indicator_.get().comparison); });
  // The entries come from a function and not a fixed list, because the options depend on the
  // figure, the period and the category, each of which can change while the form is open.
  comparison_->setEntries([this] {
    std::vector<kit::MenuEntry> list;
    const Comparison current = indicator_.get().comparison;
    for (Comparison option : comparisonChoices()) {
      list.push_back(kit::MenuChoice{indicatorLabel(option), option == current,
                                     [this, option] { update({.comparison = option}); }});
    }
    return list;
  });
  pair->addWidget(section(compareTitle, comparison_), 0, Qt::AlignTop);
  pair->addStretch(1);
  column->addLayout(pair);

  // Renamed, added or archived categories alter what the menu offers, and the most used ones are
  // handed to it separately; other changes of the area leave the form as it is.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories ||
                change == CategoriesChange::mostUsedCategoryIDs) {
              refresh();
            }
          });
  // Each call puts its second widget right after its first, so the pairs are chained in the order
  // the menus are laid out. The editor carries the chain on to its buttons.
  QWidget::setTabOrder(figure_->picker(), category_);
  QWidget::setTabOrder(category_, period_->picker());
  QWidget::setTabOrder(period_->picker(), comparison_);
  // Has to stay last, since refresh uses all four menus and the category section.
  refresh();
}

// The value is written first, so that the refreshed menus and the listeners of changed both read
// the adjusted indicator and not the raw choice.
void IndicatorForm::update(const IndicatorChange& change) {
  indicator_.set(adjustedIndicator(indicator_.get(), change, store_.categories()));
  refresh();
  emit changed();
}

std::vector<Category> IndicatorForm::categoryChoices() const {
  return indicatorCategoryChoices(indicator_.get().figure, store_.categories());
}

std::vector<PanelIndicator::Comparison> IndicatorForm::comparisonChoices() const {
  return indicatorComparisonChoices(indicator_.get(), store_.categories());
}

// Itself writes nothing through the binding and emits nothing, so it also serves for changes that
// come from the store. The category menu is given its new lists before it is refreshed.
void IndicatorForm::refresh() {
  const PanelIndicator now = indicator_.get();
  figure_->picker()->refresh();
  categorySection_->setVisible(now.figure != PanelIndicator::Figure::left);
  category_->setOptions(categoryChoices());
  category_->setMostUsed(store_.mostUsedCategoryIDs());
  category_->refresh();
  period_->picker()->refresh();
  comparison_->refresh();
}

IndicatorEditor::IndicatorEditor(CofferStore& store, IndicatorDraft draft, Save onSave,
                                 QWidget* parent)
    : QWidget(parent), store_(store), draft_(std::move(draft)), onSave_(std::move(onSave)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(16);
  heading_ = new kit::KitLabel(indicatorTitle(draft_.indicator, store_),
                               kit::TypeRamp::Step::title2, kit::ColorToken::ink);
  // The title can hold a category's name, and plain text shows characters that look like markup as
  // they are.
  heading_->setTextFormat(Qt::PlainText);
  heading_->setWordWrap(true);
  heading_->setHeading(true);
  column->addWidget(heading_);
  // The form edits draft_ in place through this binding, so save hands over the current draft
  // without asking the form for it.
  form_ = new IndicatorForm(
      store_, {[this] { return draft_.indicator; },
               [this](PanelIndicator indicator) { draft_.indicator = std::move(indicator); }});
  column->addWidget(form_);
  connect(form_, &IndicatorForm::changed, this,
          [this] { heading_->setText(indicatorTitle(draft_.indicator, store_)); });

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(8);
  buttons->addStretch(1);
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  buttons->addWidget(cancel_);
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  buttons->addWidget(save_);
  column->addLayout(buttons);
  column->addStretch(1);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { cancel(); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  setFixedWidth(kWidth);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  // Focus given to the editor goes to the first menu; presentIndicatorEditor relies on this.
  setFocusProxy(form_->figureMenu()->picker());
  QWidget::setTabOrder(form_->comparisonMenu(), cancel_);
  QWidget::setTabOrder(cancel_, save_);
}

void IndicatorEditor::save() {
  // The flag is set before the callback runs, so a second click or Return, even one handled during
  // the callback, hands nothing over again. Without a callback the sheet is still closed.
  if (saved_) return;
  saved_ = true;
  if (onSave_) onSave_(draft_);
  kit::dismissSheet(this);
}

void IndicatorEditor::cancel() { kit::dismissSheet(this); }

void IndicatorEditor::keyPressEvent(QKeyEvent* event) {
  // The default action: a Return no control inside took.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    save();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

kit::SheetHost* presentIndicatorEditor(QWidget* presenter, CofferStore& store, IndicatorDraft draft,
                                       IndicatorEditor::Save save) {
  auto* editor = new IndicatorEditor(store, std::move(draft), std::move(save));
  // Without a presenter the sheet is made with no parent window.
  auto* sheet = new kit::SheetHost(editor, presenter != nullptr ? presenter->window() : nullptr);
  sheet->sheetChrome();
  sheet->present();
  editor->setFocus();
  return sheet;
}

}  // namespace coffer
