/*
 * Builds the budget page once and then redraws it from the scope's month summary and the store.
 * Signals of both lead to scheduleRefresh and on to refresh, which picks one of four states and,
 * with a summary, fills the cards, notes, filter row and goals. The list has a shorter path of its
 * own: filter, search and folding change a member and call showList, which works from the summary
 * already held. Sheets go through present, after the caller has set the matching state, and
 * closeSheet clears these states again. The month buttons only move the scope's month, and the
 * redraw follows from its signal.
 */
#include "app/budget/budget_view.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/budget/budget_sheets.h"
#include "app/budget/goals_section.h"
#include "app/budget/month_cards.h"
#include "app/budget/target_editor_sheet.h"
#include "app/help/how_it_works_button.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/sheet_replacing.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/kit/unconvertible_notice.h"
#include "app/model/budget_scope.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

namespace {

constexpr int kNavigatorHeight = 32;
constexpr int kMonthTitleWidth = 130;
constexpr int kCardsHeight = 220;
constexpr int kToAssignWidth = 380;

// A chevron of the month navigator: plain, in the ink, ringed while focused.
class ChevronButton final : public QAbstractButton {
 public:
  // The button draws no text, so the label serves as both accessible name and tooltip.
  ChevronButton(std::string symbol, const QString& label) : symbol_(std::move(symbol)) {
    setAccessibleName(label);
    setToolTip(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(24, 24);
  }

 protected:
  // The symbol's box is centred: 5 + 14 + 5 fills the 24 pixels. The opacity of a pressed button
  // stays set on the painter, so the focus ring dims with the symbol. The ring is inset by 1
  // because half of its 1.5 pen, 0.75, falls outside the ellipse and would otherwise be cut off at
  // the edge.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    if (isDown()) painter.setOpacity(kit::Motion::kPressableDimmedOpacity);
    kit::SymbolCatalog::paint(painter, symbol_, QRectF(5, 5, 14, 14),
                              kit::tokenColor(ColorToken::ink, look));
    if (hasFocus()) {
      painter.setPen(QPen(kit::tokenColor(ColorToken::accent, look), 1.5));
      painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
  }

 private:
  std::string symbol_;
};

// The capsule behind the month navigator.
class NavigatorCapsule final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    const QRectF box = rect();
    painter.fillPath(kit::capsuleShape(box), kit::tokenColor(ColorToken::surface, look));
    kit::strokeInside(painter, kit::capsuleShape, box, kit::tokenColor(ColorToken::hairline, look));
  }
};

// The button comes back without a parent; the layout it is added to gives it one.
kit::PillButton* glassPill(const char* key) {
  auto* button = new kit::PillButton(kit::interfaceText(key), kit::PillButton::Kind::glass);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

// Whether a menu of the window already answers `key` (the window's Go
// menu moves the same month): the page then leaves the key to it.
bool windowAnswers(const QWidget* window, const QKeySequence& key) {
  // A page without a window keeps its keys. The search goes through menus at any depth below a
  // menu bar, but compares only the primary shortcut of an action, and a disabled action counts as
  // well.
  if (window == nullptr) return false;
  for (const QMenuBar* bar : window->findChildren<QMenuBar*>()) {
    for (const QMenu* menu : bar->findChildren<QMenu*>()) {
      for (const QAction* action : menu->actions()) {
        if (action->shortcut() == key) return true;
      }
    }
  }
  return false;
}

}  // namespace

// The widgets come first, then the shortcuts and connections, and refresh last, since it touches
// the widgets built by both build methods.
BudgetView::BudgetView(CofferStore& store, BudgetScope& scope, QWidget* parent)
    : QWidget(parent), store_(store), scope_(scope) {
  setObjectName(QStringLiteral("budgetView"));
  scroll_ = new QScrollArea(this);
  // The page takes the viewport's width, which is why long texts below wrap and no horizontal bar
  // is offered.
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("budgetPage"));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(32, 8, 32, 32);
  column->setSpacing(20);
  column->addWidget(buildHeader());

  // The loading row, the empty state, the failure text and the month share this column for good;
  // refresh shows exactly one of them.
  loading_ = new QWidget;
  auto* loadingRow = new QHBoxLayout(loading_);
  loadingRow->setContentsMargins(0, 48, 0, 48);
  busy_ = new kit::BusyIndicator(kit::interfaceText("Loading…"));
  loadingRow->addWidget(busy_, 0, Qt::AlignCenter);
  column->addWidget(loading_);
  empty_ = new kit::EmptyState(
      "tray", kit::interfaceText("Nothing planned yet"),
      kit::interfaceText(
          "Assign money to your categories to plan the month, before you spend it."));
  column->addWidget(empty_);
  failure_ = new KitLabel(kit::interfaceText("The budget of this month could not be read."),
                          kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  failure_->setWordWrap(true);
  column->addWidget(failure_);
  column->addWidget(buildMonth());
  // Takes the spare height, so short content stays at the top instead of spreading out.
  column->addStretch(1);
  scroll_->setWidget(page);
  scroll_->viewport()->setAutoFillBackground(false);
  // Has to come after setWidget, which turns this flag on for the widget it is given; set earlier,
  // it would be undone and the page would paint an opaque background.
  page->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);

  previousKey_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), this);
  nextKey_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_BracketRight), this);
  connect(previousKey_, &QShortcut::activated, this, [this] { showPreviousMonth(); });
  connect(nextKey_, &QShortcut::activated, this, [this] { showNextMonth(); });

  // These connections schedule a refresh instead of running it, so several changes raised in one
  // turn of the event loop need not each redraw the page.
  connect(&scope_, &BudgetScope::monthChanged, this, [this] { scheduleRefresh(); });
  connect(&scope_, &BudgetScope::budgetChanged, this, [this] { scheduleRefresh(); });
  connect(&scope_, &BudgetScope::targetProgressChanged, this, [this] { scheduleRefresh(); });
  connect(&scope_, &BudgetScope::didFailToLoadChanged, this, [this] { scheduleRefresh(); });
  // Of the session's changes only these two matter here: without a summary they decide between
  // failed, loading and empty.
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::isLoading || change == SessionChange::didFailToLoad)
      scheduleRefresh();
  });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] { scheduleRefresh(); });
  // Only changed targets are taken from the budget area; the month's summary is followed through
  // the scope's signals above.
  connect(&store_.budgetArea(), &BudgetArea::changed, this, [this](BudgetChange change) {
    if (change == BudgetChange::categoryTargets) scheduleRefresh();
  });
  // Runs at once, not scheduled, so the page has its state and month title as soon as it is
  // constructed.
  refresh();
}

BudgetView::~BudgetView() = default;

// The month title stays blank and the move button enabled until the first refresh, so the
// constructor must not end without one.
QWidget* BudgetView::buildHeader() {
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("budgetHeader"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 8, 0, 0);
  row->setSpacing(16);
  title_ = new KitLabel(kit::interfaceText("Budget"), kit::TypeRamp::Step::hero, ColorToken::ink);
  title_->setHeading(true);
  // Keeps the title as wide as its text, so the navigator sits right beside it.
  title_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto* navigator = new NavigatorCapsule;
  navigator->setObjectName(QStringLiteral("monthNavigator"));
  navigator->setFixedHeight(kNavigatorHeight);
  auto* inside = new QHBoxLayout(navigator);
  inside->setContentsMargins(12, 0, 12, 0);
  inside->setSpacing(8);
  previous_ = new ChevronButton("chevron.left", kit::interfaceText("Previous Month"));
  next_ = new ChevronButton("chevron.right", kit::interfaceText("Next Month"));
  monthTitle_ = new KitLabel(QString(), kit::TypeRamp::Step::bodyStrong, ColorToken::ink);
  monthTitle_->setAlignment(Qt::AlignCenter);
  // Month names differ in length; up to this width the chevrons keep their place while paging, so
  // repeated clicks hit the same button.
  monthTitle_->setMinimumWidth(kMonthTitleWidth);
  inside->addWidget(previous_);
  inside->addWidget(monthTitle_);
  inside->addWidget(next_);
  connect(previous_, &QAbstractButton::clicked, this, [this] { showPreviousMonth(); });
  connect(next_, &QAbstractButton::clicked, this, [this] { showNextMonth(); });
  auto* titleGroup = new QHBoxLayout;
  titleGroup->setSpacing(20);
  titleGroup->addWidget(title_, 0, Qt::AlignBottom);
  titleGroup->addWidget(navigator, 0, Qt::AlignBottom);
  row->addLayout(titleGroup);
  row->addStretch(1);
  copy_ = glassPill("Copy last month’s amounts");
  move_ = glassPill("Move between categories");
  help_ = new HowItWorksButton("envelopes");
  connect(copy_, &QAbstractButton::clicked, this, [this] { copyLastMonth(); });
  connect(move_, &QAbstractButton::clicked, this, [this] { moveMoney(); });
  // The casts give the braced list one element type; three different pointer types could not be
  // deduced.
  for (QWidget* button :
       {static_cast<QWidget*>(copy_), static_cast<QWidget*>(move_), static_cast<QWidget*>(help_)})
    row->addWidget(button, 0, Qt::AlignBottom);
  return header;
}

// The order of adding is the order on the page, and below answers from it. The cards' row is left
// empty because both cards need a summary to be constructed.
QWidget* BudgetView::buildMonth() {
  month_ = new QWidget;
  month_->setObjectName(QStringLiteral("budgetMonth"));
  monthColumn_ = new QVBoxLayout(month_);
  monthColumn_->setContentsMargins(0, 0, 0, 0);
  monthColumn_->setSpacing(20);
  auto* cards = new QWidget;
  cards->setObjectName(QStringLiteral("budgetCards"));
  cards->setFixedHeight(kCardsHeight);
  auto* cardsRow = new QHBoxLayout(cards);
  cardsRow->setContentsMargins(0, 0, 0, 0);
  cardsRow->setSpacing(16);
  // Must stay the column's first item: refresh reaches this row through itemAt(0) and casts its
  // layout to QHBoxLayout without a check.
  monthColumn_->addWidget(cards);
  overspent_ = new OverspentToCoverNote;
  monthColumn_->addWidget(overspent_);
  unconvertible_ = new kit::UnconvertibleNotice;
  monthColumn_->addWidget(unconvertible_);
  filterRow_ = new EnvelopeFilterRow;
  connect(filterRow_, &EnvelopeFilterRow::filterChosen, this,
          [this](EnvelopeFilter filter) { setShow(filter); });
  connect(filterRow_, &EnvelopeFilterRow::queryEdited, this,
          [this](const QString& text) { setQuery(text.toStdString()); });
  monthColumn_->addWidget(filterRow_);

  listCard_ = new kit::GlassCard(kit::GlassTone::clear, 4);
  listCard_->setObjectName(QStringLiteral("envelopeListCard"));
  auto* listColumn = new QVBoxLayout;
  listColumn->setSpacing(0);
  listColumn->addWidget(new EnvelopeColumns);
  // The list decides nothing itself: it gets one callback for folding, one for assigning and one
  // that builds an envelope's menu.
  list_ = new EnvelopeList(
      [this](const std::string& id) { toggleGroup(id); },
      [this](const BudgetCategoryState& state) { assign(state); },
      [this](const BudgetCategoryState& state) {
        EnvelopeActions actions;
        actions.assign = [this](const BudgetCategoryState& s) { assign(s); };
        actions.cover = [this](const Uuid& id) { cover(id); };
        actions.setGoal = [this](const BudgetCategoryState& s) { setGoalOn(s); };
        actions.setRollsOver = [this](bool rolls, const Uuid& id) { setRollsOver(rolls, id); };
        // Whether the category has a target is asked on each call, so the menu follows a goal set
        // or removed since the last one.
        return envelopeMenu(state, store_.categoryTarget(state.categoryID).has_value(), actions);
      });
  listColumn->addWidget(list_);
  emptyList_ = new KitLabel(QString(), kit::TypeRamp::Step::callout, ColorToken::inkSecondary);
  emptyList_->setContentsMargins(24, 24, 24, 24);
  emptyList_->setWordWrap(true);
  listColumn->addWidget(emptyList_);
  listCard_->setContentLayout(listColumn);
  monthColumn_->addWidget(listCard_);

  goals_ = new GoalsSection(store_, [this](const BudgetCategoryState& state) { setGoalOn(state); });
  monthColumn_->addWidget(goals_);
  return month_;
}

// The loop stops one short of the end so that i + 1 is a valid item. Of the six items here,
// overspent_ matches at 1 and gives item 2, the currency notice; goals_ is item 5, is never
// compared, and gives null, as does a widget not in the column. Hidden widgets count too.
QWidget* BudgetView::below(const QWidget* widget) const {
  for (int i = 0; i + 1 < monthColumn_->count(); ++i) {
    if (monthColumn_->itemAt(i)->widget() == widget) return monthColumn_->itemAt(i + 1)->widget();
  }
  return nullptr;
}

// The check waits for showing because the page may be constructed before it sits in its final
// window or before that window has its menus.
void BudgetView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  followWindowCommands();
}

// Each key is judged on its own and set both ways, so a page shown again gets a key back once no
// menu holds it.
void BudgetView::followWindowCommands() {
  // Two shortcuts of one key in one window answer neither.
  previousKey_->setEnabled(!windowAnswers(window(), previousKey_->key()));
  nextKey_->setEnabled(!windowAnswers(window(), nextKey_->key()));
}

void BudgetView::scheduleRefresh() { refreshCall_.schedule(); }

void BudgetView::refresh() {
  // Stands ahead of the early return below, so it is reached on each refresh, scheduled or called
  // directly.
  refreshCall_.done();
  const std::optional<BudgetMonthSummary>& budget = scope_.budget();
  // The qualification is needed: inside the class the accessor monthTitle() hides the free
  // function of that name.
  monthTitle_->setText(
      QString::fromStdString(coffer::monthTitle(scope_.month(), interfaceLocale())));
  // A move needs two different categories, so one category or no summary disables it. moveMoney
  // relies on this flag as well.
  move_->setEnabled(budget && budget->categories.size() >= 2);
  // The order is the rule: a summary wins over a failure, so a month already read stays on the
  // page, and a failure wins over loading.
  if (budget) {
    state_ = State::full;
  } else if (store_.didFailToLoad() || scope_.didFailToLoad()) {
    state_ = State::failed;
  } else if (store_.isLoading()) {
    state_ = State::loading;
  } else {
    state_ = State::empty;
  }
  loading_->setVisible(state_ == State::loading);
  empty_->setVisible(state_ == State::empty);
  failure_->setVisible(state_ == State::failed);
  month_->setVisible(state_ == State::full);
  // The month is hidden by now and keeps its old contents until a summary arrives.
  if (!budget) return;

  // The cards are made on the first refresh that has a summary and only updated afterwards, so
  // pointers from their accessors are null until then and stay the same from there on.
  if (toAssign_ == nullptr) {
    auto* cardsRow = static_cast<QHBoxLayout*>(monthColumn_->itemAt(0)->widget()->layout());
    toAssign_ = new ToAssignCard(*budget);
    toAssign_->setFixedWidth(kToAssignWidth);
    monthGoing_ = new MonthGoingCard(*budget, store_.today());
    cardsRow->addWidget(toAssign_);
    cardsRow->addWidget(monthGoing_, 1);
  } else {
    toAssign_->setBudget(*budget);
    monthGoing_->setBudget(*budget, store_.today());
  }
  overspent_->setBudget(*budget);
  unconvertible_->setCurrencies(budget->unconvertible);
  // Counted over the month's whole category list, so neither the chosen filter nor the search
  // changes the counts.
  filterRow_->setCounts(envelopeCounts(budget->categories));
  filterRow_->setFilter(show_);
  showList();
  goals_->setBudget(*budget, scope_.targetProgress());
}

// Groups come first, since the fold and the rows are both worked out from them. Without a summary
// the last groups stay as they are.
void BudgetView::showList() {
  const std::optional<BudgetMonthSummary>& budget = scope_.budget();
  if (!budget) return;
  groups_ = envelopeGroups(budget->categories, groupingOf(store_), show_, query_);
  fold_ = groupsFold(groups_, query_);
  list_->setRows(envelopeListRows(groups_, fold_, open_, store_.categorySymbols()));
  list_->setVisible(!groups_.empty());
  emptyList_->setVisible(groups_.empty());
  // The search text decides the wording: with any query typed the search is named, even if a
  // filter is set too.
  emptyList_->setText(kit::interfaceText(query_.empty() ? "No category is in this list."
                                                        : "No category matches the search."));
}

// The member is set before the row is told, so a call coming back from the row with the same
// filter ends at the first line.
void BudgetView::setShow(EnvelopeFilter filter) {
  if (show_ == filter) return;
  show_ = filter;
  filterRow_->setFilter(filter);
  showList();
}

void BudgetView::setQuery(std::string query) {
  if (query_ == query) return;
  query_ = std::move(query);
  // Typed text is already in the field, and setting it again would throw the cursor to the end.
  // Only a query set from code, such as "rent" over an empty field, is written into it.
  if (filterRow_->search()->text().toStdString() != query_)
    filterRow_->search()->setText(QString::fromStdString(query_));
  showList();
}

void BudgetView::toggleGroup(const std::string& id) {
  // erase returns how many ids it removed. A closed group gives 0 and is inserted; an open one
  // gives 1 and is left out.
  if (!open_.erase(id)) open_.insert(id);
  showList();
}

// Takes a sheet without a parent and wraps it in its host. The state its caller has just set must
// survive the swap, which is why the old sheet's closing may not run closeSheet.
void BudgetView::present(QWidget* sheet) {
  // A newer state takes the place of the sheet shown, whose closing then
  // clears nothing.
  kit::replaceSheet(this, sheet_, presentBudgetSheet(this, sheet, kit::hidesAmounts(this)),
                    [this] { closeSheet(); });
}

// The state is copied into the page and the sheet, so a later redraw does not change the figures
// the sheet was opened with. The signal goes out last, after the sheet is presented.
void BudgetView::assign(const BudgetCategoryState& state) {
  assigning_ = state;
  present(new AssignSheet(store_, scope_, state, feedback_));
  emit assignRequested(state);
}

void BudgetView::setGoalOn(const BudgetCategoryState& state) {
  settingGoalOn_ = state;
  present(new TargetEditorSheet(store_, scope_, state, feedback_));
  emit goalEditorRequested(state);
}

// Uses the same sheet as moveMoney, but with this category already chosen as the destination; the
// source is left to the user.
void BudgetView::cover(const Uuid& categoryID) {
  covering_ = CoverRequest{categoryID};
  present(new MoveMoneySheet(store_, scope_, categoryID, feedback_));
  emit coverRequested(*covering_);
}

void BudgetView::moveMoney() {
  // A disabled button blocks clicks by itself; this guards direct calls, which would open a sheet
  // with no pair to choose.
  if (!move_->isEnabled()) return;
  isMovingMoney_ = true;
  present(new MoveMoneySheet(store_, scope_, std::nullopt, feedback_));
  emit moveMoneyRequested();
}

// Clears every state without asking which sheet closed, so it fits as the closing callback of each
// of them.
void BudgetView::closeSheet() {
  assigning_.reset();
  settingGoalOn_.reset();
  covering_.reset();
  isMovingMoney_ = false;
}

void BudgetView::showPreviousMonth() { scope_.setMonth(scope_.month().previous()); }

void BudgetView::showNextMonth() { scope_.setMonth(scope_.month().next()); }

QFuture<void> BudgetView::copyLastMonth() {
  CofferStore* store = &store_;
  // The month is read when the press comes, so paging on while the copy runs does not change which
  // month is written. The answer holds the store's pointer and does not touch the page.
  return deliverTo(this, store_.copyLastMonth(scope_.month()),
                   [store](std::optional<std::int64_t> copied) {
                     // A failure set its own message; only a count of none
                     // says there was nothing.
                     if (copied && *copied == 0) {
                       store->writesArea().setWriteFailure(localizedInAppLanguage(
                           "Nothing was assigned last month, so there is nothing to copy."));
                     }
                   });
}

// Nothing is redrawn here; the page changes only once the scope or the store signals a change.
QFuture<void> BudgetView::setRollsOver(bool rollsOver, const Uuid& categoryID) {
  return store_.setRollsOver(rollsOver, categoryID);
}

void addBudgetPlace(PlacePages& pages) {
  pages.add(Destination::budget, [](const PageObjects& objects) -> QWidget* {
    // The constructor takes references, so without a store or a scope there is no page to make and
    // the caller gets null.
    if (objects.store == nullptr || objects.scope == nullptr) return nullptr;
    return new BudgetView(*objects.store, *objects.scope);
  });
}

}  // namespace coffer
