/*
 * Shows the categories that have a goal as clickable rows, offers the others in a menu for adding
 * one, and has a separate note about overspending still to be covered. The section keeps copies of
 * the last budget and progress it was given, while goals and names are read from the store. A new
 * budget, a changed goal or a changed category leads to one rebuild that discards the rows and
 * makes them again. Rows and menu entries both hand their category's state to the same callback.
 */
#include "app/budget/goals_section.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/budget/goal_texts.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/popup_menu.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

namespace {

constexpr int kStatusSymbolSide = 14;

// The menu's label: a plus and "Add a goal" in the body step.
QWidget* addGoalLabel() {
  auto* label = new QWidget;
  auto* row = new QHBoxLayout(label);
  row->setContentsMargins(8, 0, 8, 0);
  row->setSpacing(6);
  row->addWidget(new kit::SymbolMark("plus", kStatusSymbolSide, ColorToken::accent));
  row->addWidget(new KitLabel(kit::interfaceText("Add a goal"), kit::TypeRamp::Step::body,
                              ColorToken::accent));
  return label;
}

}  // namespace

GoalsSection::GoalsSection(CofferStore& store, OnOpen onOpen, QWidget* parent)
    : QWidget(parent), store_(store), onOpen_(std::move(onOpen)) {
  setObjectName(QStringLiteral("goalsSection"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  header->addWidget(new kit::SectionLabel(QString::fromStdString(localizedInAppLanguage("Goals"))));
  header->addStretch(1);
  // The entries come from a callback that reads the current budget and store whenever it runs, so
  // the menu needs no update of its own when goals or names change. Without a budget it gives an
  // empty list.
  addMenu_ = new kit::PopUpMenuButton(
      [this] {
        std::vector<kit::MenuEntry> entries;
        if (!budget_) return entries;
        for (const BudgetCategoryState& state : withoutGoals(store_, *budget_)) {
          // The state is captured by value, because the list being looped over is a temporary that
          // is gone by the time an entry is chosen.
          entries.push_back(kit::MenuCommand{
              QString::fromStdString(shownName(store_, state.categoryID)), "", [this, state] {
                if (onOpen_) onOpen_(state);
              }});
        }
        return entries;
      },
      addGoalLabel());
  addMenu_->setAccessibleName(kit::interfaceText("Add a goal"));
  addMenu_->setMinimumHeight(44);
  header->addWidget(addMenu_);
  column->addLayout(header);
  body_ = new QVBoxLayout;
  body_->setSpacing(0);
  column->addLayout(body_);
  // Only changes to the goals rebuild the rows here; new figures come in through setBudget.
  connect(&store_.budgetArea(), &BudgetArea::changed, this, [this](BudgetChange change) {
    if (change == BudgetChange::categoryTargets) refresh();
  });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] { refresh(); });
  // No budget is set yet, so this first pass shows the hint and hides the menu.
  refresh();
}

// Keeps the budget's category order. Together with withoutGoals it splits the budget's categories
// in two: each state lands in exactly one of the lists.
std::vector<BudgetCategoryState> GoalsSection::withGoals(const CofferStore& store,
                                                         const BudgetMonthSummary& budget) {
  std::vector<BudgetCategoryState> states;
  for (const BudgetCategoryState& state : budget.categories) {
    if (store.categoryTargets().contains(state.categoryID)) states.push_back(state);
  }
  return states;
}

std::vector<BudgetCategoryState> GoalsSection::withoutGoals(const CofferStore& store,
                                                            const BudgetMonthSummary& budget) {
  std::vector<BudgetCategoryState> states;
  for (const BudgetCategoryState& state : budget.categories) {
    if (!store.categoryTargets().contains(state.categoryID)) states.push_back(state);
  }
  return states;
}

// A category without a name in the store is shown under the generic localized word, so a row or
// menu entry is never left without text on that account.
std::string GoalsSection::shownName(const CofferStore& store, const Uuid& categoryID) {
  return store.categoryName(categoryID).value_or(localizedInAppLanguage("Category"));
}

// Both values are stored before the rebuild, so the rows never mix one month's budget with another
// month's progress.
void GoalsSection::setBudget(const BudgetMonthSummary& budget,
                             const BudgetScope::ProgressMap& progress) {
  budget_ = budget;
  progress_ = progress;
  refresh();
}

void GoalsSection::setDensity(kit::Density density) {
  if (density_ == density) return;
  density_ = density;
  // With rows on screen only their spacing changes, without a rebuild. While the hint is shown
  // there is no rows layout, and the next refresh takes the spacing from density_.
  if (rowsLayout_ != nullptr) rowsLayout_->setSpacing(density == kit::Density::compact ? 0 : 4);
}

void GoalsSection::refresh() {
  // Comes first because this rebuild already does the work of a scheduled one.
  refreshCall_.done();
  const std::vector<BudgetCategoryState> goals =
      budget_ ? withGoals(store_, *budget_) : std::vector<BudgetCategoryState>{};
  // The button is hidden when there is no budget or when every category in it already has a goal,
  // since the menu would be empty.
  addMenu_->setVisible(budget_ && !withoutGoals(store_, *budget_).empty());
  kit::clearLayout(body_);
  // These members point into the content just cleared, so they are reset before any early return;
  // otherwise setDensity could reach a layout that is gone.
  hint_ = nullptr;
  card_ = nullptr;
  rowsLayout_ = nullptr;
  rows_.clear();
  statuses_.clear();
  statusSymbols_.clear();
  if (goals.empty()) {
    hint_ = new KitLabel(
        kit::interfaceText(
            "A goal says how much a category should get each month, by a date, or at most."),
        kit::TypeRamp::Step::caption, ColorToken::inkSecondary);
    hint_->setWordWrap(true);
    body_->addWidget(hint_);
    return;
  }
  // Read once per rebuild, so all rows agree; a later switch arrives as an event and rebuilds
  // them.
  const bool hidden = kit::hidesAmounts(this);
  auto* content = new QWidget;
  rowsLayout_ = new QVBoxLayout(content);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(density_ == kit::Density::compact ? 0 : 4);
  for (const BudgetCategoryState& state : goals) {
    auto* row = new kit::RowButton;
    row->setObjectName(QString::fromStdString("goalRow:" + state.categoryID.uuidString()));
    row->setMinimumHeight(44);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 0, 4, 0);
    line->setSpacing(12);
    const QString name = QString::fromStdString(shownName(store_, state.categoryID));
    auto* nameLabel = new KitLabel(name, kit::TypeRamp::Step::body, ColorToken::ink);
    nameLabel->setElided(true);
    line->addWidget(nameLabel, 1);
    QString accessible = name;
    // Goals come from the store but progress from the last setBudget, so a goal added since then
    // can have a row with no progress yet. It is then shown by name alone.
    const auto found = progress_.find(state.categoryID);
    if (found != progress_.end()) {
      const GoalStatusLook look = statusLook(found->second, hidden);
      line->addWidget(new kit::SymbolMark(look.symbol, kStatusSymbolSide, look.tint));
      auto* status =
          new KitLabel(QString::fromStdString(look.text), kit::TypeRamp::Step::caption, look.tint);
      line->addWidget(status);
      statuses_.push_back(status);
      statusSymbols_.push_back(look.symbol);
      accessible += QStringLiteral(", ") + status->text();
    } else {
      // Placeholders keep statuses_ and statusSymbols_ in step with rows_: index i means the same
      // goal in all three. With progress for the first and third of three goals, statuses_ holds a
      // label, null and a label.
      statuses_.push_back(nullptr);
      statusSymbols_.emplace_back();
    }
    row->setAccessibleName(accessible);
    // The row keeps its own copy of the state, as the goals list ends with this function.
    connect(row, &QAbstractButton::clicked, this, [this, state] {
      if (onOpen_) onOpen_(state);
    });
    rows_.push_back(row);
    rowsLayout_->addWidget(row);
  }
  card_ = new kit::Card(content);
  card_->setObjectName(QStringLiteral("goalsCard"));
  body_->addWidget(card_);
}

// The rebuild is scheduled rather than run inside the event handler, and the event still goes on
// to the base class.
bool GoalsSection::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent()) refreshCall_.schedule();
  return QWidget::event(event);
}

OverspentToCoverNote::OverspentToCoverNote(QWidget* parent)
    : QWidget(parent),
      label_(new KitLabel(QString(), kit::TypeRamp::Step::callout, ColorToken::inkSecondary)) {
  setObjectName(QStringLiteral("overspentToCoverNote"));
  label_->setWordWrap(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(label_);
  // Stays hidden until a budget gives it something to say.
  setVisible(false);
}

std::optional<std::string> OverspentToCoverNote::text(const BudgetMonthSummary& budget,
                                                      bool hidesAmounts) {
  const Money overspent = budget.overspentToCover();
  // Both amounts must be at least one minor unit. With 2,500 overspent and 10,000 to be budgeted
  // the note appears; with 2,500 overspent and 0 or less to be budgeted there is nothing for "Of
  // this" to refer to, so there is no text.
  if (overspent.minorUnits < 1 || budget.toBeBudgeted.minorUnits < 1) return std::nullopt;
  const std::string locale = interfaceLocale().getName();
  const std::string amount =
      hidesAmounts ? hiddenAmountText(overspent.currency, locale) : formatted(overspent, locale);
  return localizedInAppLanguage("Of this, {amount} has to cover the categories that went over.",
                                {{"amount", amount}});
}

void OverspentToCoverNote::setBudget(const BudgetMonthSummary& budget) {
  budget_ = budget;
  showText();
}

// Text and visibility are set together from the same result, so an empty label never takes up
// space.
void OverspentToCoverNote::showText() {
  const std::optional<std::string> shown =
      budget_ ? text(*budget_, kit::hidesAmounts(this)) : std::nullopt;
  label_->setText(shown ? QString::fromStdString(*shown) : QString());
  setVisible(shown.has_value());
}

// Only one label's text changes here, so it is updated at once from the stored budget, with no
// scheduling as in the section above.
bool OverspentToCoverNote::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent()) showText();
  return QWidget::event(event);
}

}  // namespace coffer
