/*
 * Runs the reconcile sheet: it reads the account's pending and cleared rows, lets the user tick
 * them against a typed statement balance, and records the result. The first show starts the read,
 * and a later store revision repeats it while the ticks are carried over. Typing, ticking,
 * choosing a category and a change of balances all end in follow(), which works the figures out
 * again and brings the widgets in line. finish() validates, may ask for a confirmation, and hands
 * over to record(), which writes and closes the sheet on success. The list model's rows must stay
 * in the order of pending_, because a press is resolved by row number.
 */
#include "app/reconcile/reconcile_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdint>
#include <set>

#include "app/categories/category_menu.h"
#include "app/help/how_it_works_button.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/date_field.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row.h"
#include "app/kit/transaction_row_model.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/reconcile/reconciliation_history.h"
#include "app/support/late_answer.h"
#include "core/accounts/reconciliation_engine.h"
#include "core/money/amount_text.h"
#include "core/search/transaction_filter.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

using ReconcileStep = kit::TypeRamp::Step;

int reconcileInset(kit::Density density) { return density == kit::Density::compact ? 24 : 20; }

// The rows of the list on the accent wash while ticked.
class TickedRowDelegate final : public kit::TransactionRowDelegate {
 public:
  TickedRowDelegate(kit::Density density, QObject* parent)
      : kit::TransactionRowDelegate(density, true, parent) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QVariant ticked = index.data(kit::TransactionRowRole::selection);
    const kit::KitAppearance look = kit::appearanceFor(option.widget);
    // The wash and the focus frame are painted before the base class draws the row, so its text
    // and amounts stay on top of them.
    if (ticked.isValid() && ticked.toBool()) {
      painter->fillRect(option.rect, kit::tokenColor(kit::ColorToken::accentWash, look));
    }
    if (option.state.testFlag(QStyle::State_HasFocus)) {
      painter->save();
      painter->setPen(QPen(kit::tokenColor(kit::ColorToken::accent, look), 1.5));
      // Half of the 1.5 wide pen, 0.75, falls outside the rectangle it draws. Moving the edges in
      // by 1 leaves 0.25 to spare, so the frame does not spill into the neighbouring rows.
      painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
      painter->restore();
    }
    kit::TransactionRowDelegate::paint(painter, option, index);
  }
};

// Space presses the current row, as a click does.
class TickList final : public QListView {
 public:
  using QListView::QListView;
  std::function<void(const QModelIndex&)> onPress;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The key is used up here, so the list's own handling of Space does not run as well. Without a
    // current row or a handler the event goes to QListView as usual.
    if (event->key() == Qt::Key_Space && currentIndex().isValid() && onPress) {
      onPress(currentIndex());
      return;
    }
    QListView::keyPressEvent(event);
  }
};

kit::KitLabel* dash() {
  auto* label = new kit::KitLabel(QStringLiteral("\u2014"), ReconcileStep::amountMedium,
                                  kit::ColorToken::inkSecondary);
  // A screen reader gets words instead of a bare dash, which would not say that the figure is
  // unknown.
  label->setAccessibleName(kit::interfaceText("Not worked out"));
  return label;
}

}  // namespace

// The read callback uses model_, which build() creates. That holds because the callback is merely
// stored here and the first reads_.update() comes from load(), at the first show. The closing
// follow() needs the widgets too, so it comes after build().
ReconcileView::ReconcileView(CofferStore& store, Account account, kit::FeedbackSink* feedback,
                             kit::Density density, QWidget* parent)
    : QWidget(parent),
      store_(store),
      account_(std::move(account)),
      density_(density),
      statementDate_(store.today()),
      reads_([this](const std::int64_t&, RunTicket ticket) {
        TransactionFilter filter;
        filter.accountIDs = {account_.id};
        // Reconciled transactions stay out of the list. The empty state depends on this when it
        // says that everything in the account is already reconciled.
        filter.statuses = {TransactionStatus::pending, TransactionStatus::cleared};
        deliverTo(this, store_.filteredRows(filter), ticket,
                  [this](std::optional<std::vector<TransactionRowItem>> rows) {
                    std::vector<TransactionRowItem> read =
                        std::move(rows).value_or(std::vector<TransactionRowItem>());
                    // The old rows are still needed here to tell a listed row from a new one, so
                    // the ticks are worked out before pending_ is replaced. The first read has
                    // nothing to carry over and starts from the cleared rows.
                    ticked_ = hasLoaded_
                                  ? ReconcileFigures::ticksAfterReload(pending_, ticked_, read)
                                  : ReconcileFigures::clearedRows(read);
                    pending_ = std::move(read);
                    hasLoaded_ = true;
                    model_->setHidesAmounts(kit::hidesAmounts(this));
                    // The model gets the same rows in the same order as pending_, which the press
                    // handler relies on when it turns a row number into a transaction.
                    model_->setRows(pending_);
                    model_->setChosen(std::set<Uuid>(ticked_.begin(), ticked_.end()));
                    follow();
                  });
      }) {
  build(feedback);
  follow();
}

ReconcileView::~ReconcileView() = default;

// Creates the widgets first and connects their signals last, so no handler of this view runs
// against a half-built sheet. follow() touches nearly all of them and must not be called before
// this returns.
void ReconcileView::build(kit::FeedbackSink* feedback) {
  const int inset = reconcileInset(density_);

  // The bar over the list.
  auto* barContent = new QWidget;
  auto* column = new QVBoxLayout(barContent);
  column->setContentsMargins(inset, inset, inset, inset);
  column->setSpacing(12);

  auto* header = new QHBoxLayout;
  header->setSpacing(8);
  auto* intro =
      new kit::KitLabel(kit::interfaceText("Check this account against your bank statement."),
                        ReconcileStep::callout, kit::ColorToken::inkSecondary);
  intro->setWordWrap(true);
  header->addWidget(intro, 1);
  help_ = new HowItWorksButton("reconcile");
  header->addWidget(help_, 0, Qt::AlignVCenter);
  column->addLayout(header);

  auto* statementRow = new QHBoxLayout;
  statementRow->setSpacing(16);
  auto* statementColumnWidget = new QWidget;
  auto* statementColumn = new QVBoxLayout(statementColumnWidget);
  statementColumn->setContentsMargins(0, 0, 0, 0);
  statementColumn->setSpacing(4);
  statementColumn->addWidget(new kit::SectionLabel(kit::interfaceText("Statement balance")));
  auto* fieldRow = new QHBoxLayout;
  fieldRow->setSpacing(8);
  statement_ = new kit::NumberTextField(QStringLiteral("0"));
  statement_->setAccessibleName(kit::interfaceText("Statement balance"));
  statement_->setFont(kit::TypeRamp::font(ReconcileStep::amountMedium, density_));
  fieldRow->addWidget(statement_, 1);
  keypad_ = new kit::AmountKeypadButton(statement_, account_.currency, density_);
  fieldRow->addWidget(keypad_, 0, Qt::AlignVCenter);
  statementColumn->addLayout(fieldRow);
  statementNote_ = new kit::MissingNote<ReconcileField>(ReconcileField::statement);
  statementColumn->addWidget(statementNote_);
  statementRow->addWidget(statementColumnWidget, 1);
  date_ = new kit::DateField(kit::interfaceText("Date"), kit::dateFieldMoment(statementDate_));
  date_->setLabelHidden(true);
  statementRow->addWidget(date_, 0, Qt::AlignBottom);
  column->addLayout(statementRow);

  auto* figures = new QHBoxLayout;
  figures->setSpacing(24);
  // Puts a figure and its dash on one line and stores both through the reference parameters;
  // follow() later shows one and hides the other. The line is returned so that the caller can add
  // to it, as the balanced mark does.
  const auto figureColumn = [&](const QString& title, kit::AmountText*& figure,
                                kit::KitLabel*& none) {
    auto* holder = new QVBoxLayout;
    holder->setSpacing(2);
    holder->addWidget(new kit::SectionLabel(title));
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    figure = new kit::AmountText(Money::zero(account_.currency), kit::AmountText::Size::medium);
    none = dash();
    line->addWidget(figure);
    line->addWidget(none);
    holder->addLayout(line);
    figures->addLayout(holder);
    return line;
  };
  figureColumn(kit::interfaceText("App balance, as ticked"), asTicked_, asTickedDash_);
  QHBoxLayout* differenceLine =
      figureColumn(kit::interfaceText("Difference"), difference_, differenceDash_);
  difference_->setObjectName(QStringLiteral("ReconcileDifference"));
  balancedMark_ = new kit::SymbolMark("checkmark.circle.fill", 22, kit::ColorToken::positive);
  differenceLine->addWidget(balancedMark_, 0, Qt::AlignVCenter);
  differenceLine->addStretch(1);
  figures->addStretch(1);
  column->addLayout(figures);

  adjustmentBlock_ = new QWidget;
  auto* adjustment = new QVBoxLayout(adjustmentBlock_);
  adjustment->setContentsMargins(0, 0, 0, 0);
  adjustment->setSpacing(4);
  auto* categoryRow = new QHBoxLayout;
  categoryRow->setSpacing(12);
  categoryRow->addWidget(new kit::KitLabel(kit::interfaceText("Record the difference in"),
                                           ReconcileStep::body, kit::ColorToken::ink));
  // The menu asks for the current choice through the first callback and reports a pick through the
  // second. The view therefore owns the choice, and must call refresh() when it changes.
  categoryMenu_ = new CategoryMenu(
      {[this] { return adjustmentCategory_; },
       [this](std::optional<Uuid> chosen) { chooseAdjustmentCategory(chosen); }},
      store_.categories(), store_.mostUsedCategoryIDs(), std::string("No adjustment"), std::nullopt,
      &store_, "Record the difference in");
  categoryMenu_->setObjectName(QStringLiteral("AdjustmentCategory"));
  categoryRow->addWidget(categoryMenu_, 1);
  adjustment->addLayout(categoryRow);
  adjustmentNote_ = new kit::MissingNote<ReconcileField>(ReconcileField::adjustment);
  adjustment->addWidget(adjustmentNote_);
  caption_ = new kit::KitLabel(QString(), ReconcileStep::caption, kit::ColorToken::inkSecondary);
  caption_->setWordWrap(true);
  adjustment->addWidget(caption_);
  column->addWidget(adjustmentBlock_);

  bar_ = new QScrollArea;
  bar_->setWidget(barContent);
  bar_->setWidgetResizable(true);
  bar_->setFrameShape(QFrame::NoFrame);
  bar_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bar_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  bar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  // A short window shortens the list, never the bar.
  barContent->installEventFilter(this);

  // The list, its empty state and the history.
  pages_ = new QStackedWidget;
  auto* listTab = new TickList;
  list_ = listTab;
  list_->setObjectName(QStringLiteral("ReconcileRows"));
  list_->setAccessibleName(kit::interfaceText("Transactions to tick"));
  list_->setUniformItemSizes(true);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QPalette clear = list_->palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  list_->setPalette(clear);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
  list_->viewport()->setAutoFillBackground(false);
  model_ = new kit::TransactionRowModel(density_, true, this);
  list_->setModel(model_);
  // A Qt view does not take ownership of its delegate or its model, so each is given a parent that
  // deletes it: the list for the delegate, this view for the model.
  list_->setItemDelegate(new TickedRowDelegate(density_, list_));
  empty_ = new kit::EmptyState("checkmark.seal", kit::interfaceText("Nothing left to reconcile"),
                               kit::interfaceText("Every transaction in this account is already "
                                                  "reconciled."));
  empty_->setObjectName(QStringLiteral("ReconcileEmpty"));
  empty_->setContentsMargins(inset, inset, inset, inset);
  pages_->addWidget(list_);
  pages_->addWidget(empty_);
  history_ = new ReconciliationHistory(store_, account_, density_);

  auto* page = new QWidget;
  auto* pageColumn = new QVBoxLayout(page);
  pageColumn->setContentsMargins(0, 0, 0, 0);
  pageColumn->setSpacing(0);
  pageColumn->addWidget(bar_);
  pageColumn->addWidget(pages_, 1);
  pageColumn->addWidget(history_);
  kit::sheetBackground(page);

  goesToMissing_ = std::make_unique<kit::GoesToMissing<ReconcileField>>(*bar_, feedback);
  goesToMissing_->setField(ReconcileField::statement, statementColumnWidget, statement_);
  goesToMissing_->setField(ReconcileField::adjustment, adjustmentBlock_, categoryMenu_);
  // Stands in when no sink is passed. It is static so that it is still there for the trigger after
  // build() returns.
  static kit::NoFeedbackSink silent;
  // Success is signalled on the step from unbalanced to balanced. Differences of 500, 0, 0, 300, 0
  // give two signals, one at each arrival at zero; staying at zero or leaving it gives none.
  balancedFeedback_ = std::make_unique<kit::FeedbackTrigger<bool>>(
      feedback != nullptr ? *feedback : silent, kit::FeedbackKind::success, false,
      [](const bool& was, const bool& now) { return !was && now; });

  stack_ = new kit::SheetStack(page, this);
  stack_->setTitle(kit::interfaceText("Reconcile {name}", {{"name", std::string(account_.name)}}));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
  finish_ = new kit::PillButton(kit::interfaceText("Finish"), kit::PillButton::Kind::ink);
  finish_->setAccessibleName(finish_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(finish_, kit::ToolbarPlacement::confirmation);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 520, 620);
  setFocusProxy(statement_);
  // Qt chains the tab order between widgets of one window, so this waits until the page and the
  // buttons have been handed to the stack. Each call continues from the widget that ended the one
  // before; swapping calls would break the chain.
  setTabOrder(statement_, keypad_);
  setTabOrder(keypad_, date_->button());
  setTabOrder(date_->button(), categoryMenu_);
  setTabOrder(categoryMenu_, list_);
  setTabOrder(list_, cancel_);
  setTabOrder(cancel_, finish_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(finish_, &QAbstractButton::clicked, this, [this] { finish(); });
  connect(statement_, &QLineEdit::returnPressed, this, [this] { finish(); });
  connect(statement_, &QLineEdit::textChanged, this, [this] { follow(); });
  // The day is stored directly, since the field already shows it. No follow() is needed: the date
  // goes into the record and the adjustment but into none of the figures.
  connect(date_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { statementDate_ = kit::dateFieldDay(moment); });
  listTab->onPress = [this](const QModelIndex& index) {
    if (!index.isValid()) return;
    toggle(pending_[static_cast<std::size_t>(index.row())].id);
  };
  // A click runs the same function as Space. The connection keeps its own copy of it, so onPress
  // has to be assigned before this line, and assigning it again later would not change what a
  // click does.
  connect(list_, &QAbstractItemView::clicked, this, listTab->onPress);
  // The app side of the comparison starts from the store's cleared balance, which may arrive or
  // change while the sheet is open. Until there is one for this account, the figures show dashes.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::balances) follow();
  });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories)
              categoryMenu_->setOptions(store_.categories());
            if (change == CategoriesChange::mostUsedCategoryIDs)
              categoryMenu_->setMostUsed(store_.mostUsedCategoryIDs());
          });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    // Before the first show a new revision is ignored, because load() will read at whatever
    // revision is current then.
    if (change == SessionChange::revision && shown_) reads_.update(store_.revision());
  });
}

void ReconcileView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt can send a show event more than once for the same widget. Loading again would put the date
  // back to today and lose the one the user picked.
  if (shown_) return;
  shown_ = true;
  load();
}

bool ReconcileView::event(QEvent* event) {
  // The model keeps its own copy of the hidden-amounts setting, and the caption holds its amount
  // as finished text, so both have to be renewed here. The event still goes on to the base class.
  if (event->type() == kit::amountFiguresRefreshEvent()) {
    model_->setHidesAmounts(kit::hidesAmounts(this));
    follow();
  }
  return QWidget::event(event);
}

void ReconcileView::load() {
  setStatementDate(store_.today());
  reads_.update(store_.revision());
}

void ReconcileView::setStatementDate(const CalendarDate& date) {
  statementDate_ = date;
  date_->setSelection(kit::dateFieldMoment(date));
}

// An empty category alone cannot tell "not asked yet" from "No adjustment", so the refusal is kept
// in its own flag. Choosing a category later takes the refusal back. The choice is stored before
// refresh(), which makes the menu read it again.
void ReconcileView::chooseAdjustmentCategory(const std::optional<Uuid>& category) {
  adjustmentCategory_ = category;
  declinesAdjustment_ = !category.has_value();
  categoryMenu_->refresh();
  follow();
}

void ReconcileView::toggle(const Uuid& transactionID) {
  // erase() returns how many ids it removed. Zero means the row was not ticked, so it is inserted;
  // one means the tick has just been taken away.
  if (!ticked_.erase(transactionID)) ticked_.insert(transactionID);
  model_->setChosen(std::set<Uuid>(ticked_.begin(), ticked_.end()));
  follow();
}

// Read from the field at each call, with no stored copy, so the figures and the record cannot lag
// behind what is typed.
std::optional<Money> ReconcileView::statementBalance() const {
  return ReconcileFigures::statementBalance(statement_->text().toStdString(), account_.currency);
}

std::optional<Money> ReconcileView::balanceAsTicked() const {
  return ReconcileFigures::balanceAsTicked(store_.balances(), account_.id, pending_, ticked_);
}

std::optional<Money> ReconcileView::difference() const {
  return ReconcileFigures::difference(statementBalance(), balanceAsTicked());
}

bool ReconcileView::isBalanced() const {
  const std::optional<Money> left = difference();
  // An unknown difference counts as not balanced.
  return left && left->minorUnits == 0;
}

// finish() and follow() both ask this, so the notes under the fields and the refusal to record
// follow the same rules.
std::optional<ReconcileProblem> ReconcileView::validationProblem() const {
  return ReconcileFigures::problem(statement_->text().toStdString(), statementBalance(),
                                   difference(), adjustmentCategory_, declinesAdjustment_);
}

// The bar's content asks for a new layout when a note or the adjustment block appears or goes, and
// a change of width rewraps its labels. Both can change the height it needs. The event is watched,
// not consumed.
bool ReconcileView::eventFilter(QObject* watched, QEvent* event) {
  if (bar_ != nullptr && watched == bar_->widget() &&
      (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize))
    fitBar();
  return QWidget::eventFilter(watched, event);
}

void ReconcileView::fitBar() {
  QWidget* content = bar_->widget();
  // Wrapped labels grow taller as the width shrinks, so the height is asked for at the present
  // width where the layout supports that.
  const int needed = content->hasHeightForWidth() ? content->heightForWidth(content->width())
                                                  : content->sizeHint().height();
  // Setting the minimum height can itself cause another layout pass. Skipping an unchanged value
  // lets that pass come to rest instead of going round again.
  if (needed > 0 && bar_->minimumHeight() != needed) bar_->setMinimumHeight(needed);
}

// Brings the widgets in line with the current text, ticks, balances and choices. It changes none
// of these, so it can be called after any change, in any number, and whoever changes one of them
// has to call it.
void ReconcileView::follow() {
  const std::optional<Money> asTicked = balanceAsTicked();
  const std::optional<Money> left = ReconcileFigures::difference(statementBalance(), asTicked);
  asTicked_->setVisible(asTicked.has_value());
  asTickedDash_->setVisible(!asTicked);
  if (asTicked && asTicked_->money() != *asTicked) asTicked_->setMoney(*asTicked);
  difference_->setVisible(left.has_value());
  differenceDash_->setVisible(!left);
  // Empty and zero are different states: without a difference neither the balanced mark nor the
  // adjustment block shows, and the problem colouring is left as it was behind the hidden figure.
  const bool balanced = left && left->minorUnits == 0;
  if (left) {
    if (difference_->money() != *left) difference_->setMoney(*left);
    difference_->setProblem(!balanced);
  }
  balancedMark_->setVisible(balanced);
  balancedFeedback_->update(balanced);

  const bool adjusts = left && left->minorUnits != 0;
  adjustmentBlock_->setVisible(adjusts);
  if (adjusts) {
    Money shown = *left;
    // The caption names the size of the adjustment, without its direction: -1250 is shown as 1250.
    // The lowest 64-bit value has no positive counterpart, so negating it would overflow; it keeps
    // its sign instead.
    shown.minorUnits = shown.minorUnits < 0 && shown.minorUnits != INT64_MIN ? -shown.minorUnits
                                                                             : shown.minorUnits;
    const std::string locale = kit::environmentLocale(this).getName();
    // The caption is plain text and does not hide its amount by itself, so the setting is applied
    // while the text is put together.
    const std::string amount = kit::hidesAmounts(this) ? hiddenAmountText(shown.currency, locale)
                                                       : formatted(shown, locale);
    caption_->setText(kit::interfaceText(
        "Finishing adds one transaction of {amount} in that category, so the account matches "
        "your statement.",
        {{"amount", amount}}));
  }

  const std::optional<ReconcileProblem> problem = validationProblem();
  // missing_ remembers the last refused Finish, while this is the first problem at present. The
  // notes are given both, and as validation stops at its first problem, one field at most is named
  // here.
  const std::optional<ReconcileField> stillMissing =
      problem ? std::optional<ReconcileField>(problem->field) : std::nullopt;
  statementNote_->follow(missing_, stillMissing);
  adjustmentNote_->follow(missing_, stillMissing);

  // Before the first answer the list page stays up, so the sheet does not claim that nothing is
  // left while the rows are still being read.
  const bool showsEmpty = hasLoaded_ && pending_.empty();
  pages_->setCurrentWidget(showsEmpty ? static_cast<QWidget*>(empty_) : list_);
  // Finish stays enabled while something is missing, because pressing it is what takes the user to
  // the field concerned. A save under way is the one thing that disables it.
  finish_->setEnabled(!isSaving_);
}

// Refuses, asks or records. A refusal and a newly opened confirmation both return a future that is
// already finished, so a finished future does not mean that anything was stored.
QFuture<void> ReconcileView::finish() {
  if (isSaving_) return QtFuture::makeReadyFuture();
  if (const std::optional<ReconcileProblem> problem = validationProblem()) {
    // The refusal is stored before the two calls after it: goesToMissing_ takes it to lead to the
    // field, and follow() hands it to the notes.
    missing_ = MissingField<ReconcileField>::after(missing_, problem->field, problem->message);
    goesToMissing_->update(missing_);
    follow();
    return QtFuture::makeReadyFuture();
  }
  // Validation has passed, so a difference exists here. If it is not zero and has no category, the
  // user must have declined the adjustment.
  const std::optional<Money> left = difference();
  if (left && left->minorUnits != 0 && !adjustmentCategory_) {
    // The user chose "No adjustment": asked once more before the account
    // is locked at a balance the statement does not show.
    if (confirmation_) return QtFuture::makeReadyFuture();
    confirmation_ = new kit::DestructiveConfirmation(
        window(), kit::interfaceText("Finish without an adjustment?"),
        kit::interfaceText("The app balance will still differ from your statement."),
        kit::interfaceText("Finish anyway"));
    // Accepting goes straight to record(). Going through finish() again would meet the same
    // difference and not get past this question.
    connect(confirmation_, &QDialog::accepted, this, [this] { record(); });
    confirmation_->open();
    return QtFuture::makeReadyFuture();
  }
  return record();
}

// Checks the figures again rather than taking them from finish(), because a reload or a change of
// balances can arrive while the confirmation is open. What is written is the state at the time of
// this call.
QFuture<void> ReconcileView::record() {
  const std::optional<Money> statement = statementBalance();
  if (!statement) return QtFuture::makeReadyFuture();
  const std::optional<Money> left = difference();
  if (!left) return QtFuture::makeReadyFuture();
  if (isSaving_) return QtFuture::makeReadyFuture();
  // Set before the write starts, and follow() then disables Finish, so a second press or Return in
  // the field cannot record the same reconciliation twice.
  isSaving_ = true;
  follow();
  std::optional<LedgerTransaction> adjustment;
  // A difference left without a category is recorded as it is, with no transaction to make up for
  // it.
  if (left->minorUnits != 0 && adjustmentCategory_) {
    try {
      adjustment =
          ReconciliationEngine::adjustment(account_.id, *adjustmentCategory_, *left, statementDate_,
                                           localizedInAppLanguage("Reconciliation adjustment"));
    } catch (const std::exception& error) {
      store_.reportWriteFailure(error);
      // Nothing has been written yet, so the flag is taken back and the sheet stays usable with
      // its ticks and text.
      isSaving_ = false;
      follow();
      return QtFuture::makeReadyFuture();
    }
  }
  // The adjustment's id is copied in here, before the adjustment itself is moved into the store
  // call below; read after that move, it could no longer be relied on. The reconciliation's own id
  // belongs to the view and is the same if the user tries again.
  Reconciliation reconciliation{
      .id = reconciliationID_,
      .accountID = account_.id,
      .statementDate = statementDate_,
      .statementBalance = *statement,
      .adjustmentID = adjustment ? std::optional<Uuid>(adjustment->id) : std::nullopt};
  std::vector<Uuid> transactionIDs(ticked_.begin(), ticked_.end());
  // The sheet closes on success alone. After a failed write it stays open, Finish is enabled
  // again, and the ticks, the date and the category are still there for another try.
  return deliverTo(this,
                   store_.recordReconciliation(std::move(reconciliation), std::move(transactionIDs),
                                               std::move(adjustment)),
                   [this](bool stored) {
                     isSaving_ = false;
                     follow();
                     if (stored) kit::dismissSheet(this);
                   });
}

}  // namespace coffer
