/*
 * Keeps one row of controls for each part of the draft and carries edits both ways. A control
 * copies its part out of the draft by id, changes one field and hands it back; the draft's
 * `changed` signal then reaches `follow`, which has `syncRows` reuse, make or drop rows until they
 * match the parts. Rows are found by part id, so a kept row holds on to its selection, focus and
 * text cursor while others come and go. The lists and the currency held here serve rows made
 * later, so each setter stores the new value and also passes it to the rows that exist.
 */
#include "app/editor/split_part_rows.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "app/categories/category_menu.h"
#include "app/categories/making_picker.h"
#include "app/editor/category_glyph.h"
#include "app/editor/editor_choices.h"
#include "app/editor/editor_widgets_internal.h"
#include "app/editor/new_category_button.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_keypad_button.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

// The row's own corners, inside the form row's tile.
constexpr double kPartSelectionRadius = 12;
// Shared by the part rows and the unallocated line, and one term of the sum that lines up the
// figure in `showUnallocated`.
constexpr int kPartRowSideMargin = 16;
constexpr int kPartLineSpacing = 12;

}  // namespace

SplitPartRows::SplitPartRows(TransactionDraft& draft, CofferStore& store,
                             std::vector<Category> categories, std::vector<Uuid> mostUsed,
                             std::vector<Account> accounts, std::vector<Uuid> recentAccounts,
                             CurrencyCode currency, std::function<void()> newCategory,
                             kit::Density density, kit::Motion::Resolver motion, QWidget* parent)
    : QWidget(parent),
      draft_(draft),
      store_(store),
      categories_(std::move(categories)),
      mostUsed_(std::move(mostUsed)),
      accounts_(std::move(accounts)),
      recentAccounts_(std::move(recentAccounts)),
      currency_(std::move(currency)),
      density_(density),
      motion_(motion) {
  // A click can give this widget the focus, so that Delete and Backspace reach `keyPressEvent`,
  // while Tab does not stop on it.
  setFocusPolicy(Qt::ClickFocus);
  setAccessibleName(kit::interfaceText("Parts"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The rows have a layout of their own, so they can be taken out and appended without moving the
  // buttons below them.
  partsColumn_ = new QVBoxLayout;
  partsColumn_->setContentsMargins(0, 0, 0, 0);
  partsColumn_->setSpacing(0);
  column->addLayout(partsColumn_);

  addPart_ = new EditorActionButton(kit::interfaceText("Add part"), "plus.circle");
  column->addWidget(addPart_);
  connect(addPart_, &QAbstractButton::clicked, this, &SplitPartRows::addPart);
  newCategory_ = new NewCategoryButton(std::move(newCategory));
  column->addWidget(newCategory_);

  unallocatedRow_ = new QWidget;
  auto* line = new QHBoxLayout(unallocatedRow_);
  line->setContentsMargins(kPartRowSideMargin, 10, kPartRowSideMargin, 10);
  line->addWidget(new kit::KitLabel(kit::interfaceText("Unallocated"), kit::TypeRamp::Step::body,
                                    kit::ColorToken::ink),
                  1);
  unallocatedFigure_ =
      new kit::KitLabel(QString(), kit::TypeRamp::Step::amountSmall, kit::ColorToken::caution);
  unallocatedFigure_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  line->addWidget(unallocatedFigure_);
  column->addWidget(unallocatedRow_);

  connect(&draft_, &TransactionDraft::changed, this, &SplitPartRows::follow);
  syncRows();
  showUnallocated();
  // Set last, because `syncRows` animates a new row only when this is true: the rows of the first
  // build appear at full size.
  built_ = true;
}

// Null for an id that has no row yet or any more. Should an id occur twice, the first row is the
// answer.
SplitPartRows::PartRow* SplitPartRows::row(const Uuid& partID) const {
  for (PartRow* each : rows_) {
    if (each->partID() == partID) return each;
  }
  return nullptr;
}

// The stored list is also what `makeMenu` reads, so a menu rebuilt after a change of shape offers
// the same choices as the ones updated here.
void SplitPartRows::setCategories(std::vector<Category> categories) {
  categories_ = std::move(categories);
  for (PartRow* each : rows_) {
    each->glyph_->setCategories(categories_);
    each->menu_->setOptions(categories_);
  }
}

void SplitPartRows::setMostUsed(std::vector<Uuid> mostUsed) {
  mostUsed_ = std::move(mostUsed);
  for (PartRow* each : rows_) each->menu_->setMostUsed(mostUsed_);
}

void SplitPartRows::setAccounts(std::vector<Account> accounts) {
  accounts_ = std::move(accounts);
  for (PartRow* each : rows_) each->paidFrom_->setAccounts(accounts_);
}

void SplitPartRows::setRecentAccounts(std::vector<Uuid> recentAccounts) {
  recentAccounts_ = std::move(recentAccounts);
  for (PartRow* each : rows_) each->paidFrom_->setLifting(recentAccounts_);
}

// Tells the calculators only. The unallocated figure is drawn again when the draft itself reports
// its currency.
void SplitPartRows::setCurrency(CurrencyCode currency) {
  currency_ = std::move(currency);
  for (PartRow* each : rows_) each->keypad_->setCurrency(currency_);
}

std::optional<QString> SplitPartRows::unallocatedText(const TransactionDraft& draft) {
  const std::optional<Money>& left = draft.remainder();
  // Only an exact zero counts as covered. A remainder of 500 minor units or of -500 gives a text,
  // the second one for parts that exceed the amount.
  if (!left || left->minorUnits == 0) return std::nullopt;
  return kit::drawableAmountText(QString::fromStdString(kit::amountText(*left)));
}

int SplitPartRows::paidFromIndent(kit::Density density) noexcept {
  return density == kit::Density::comfortable ? 56 : 38;
}

// Changes a copy and replaces the whole list in the draft. No row is made here: it arrives through
// `follow` once the draft reports its parts.
void SplitPartRows::addPart() {
  std::vector<DraftPart> parts = draft_.parts();
  parts.push_back(DraftPart::empty());
  draft_.setParts(std::move(parts));
}

// Ids that match no part are passed over, and the order of the remaining parts stays as it was.
void SplitPartRows::removeParts(const std::set<Uuid>& ids) {
  std::vector<DraftPart> parts = draft_.parts();
  std::erase_if(parts, [&](const DraftPart& part) { return ids.count(part.id) > 0; });
  draft_.setParts(std::move(parts));
}

std::set<Uuid> SplitPartRows::selectedParts() const {
  std::set<Uuid> ids;
  for (const PartRow* each : rows_) {
    if (each->isSelected()) ids.insert(each->partID());
  }
  return ids;
}

void SplitPartRows::setSelected(const Uuid& partID, bool selected) {
  if (PartRow* found = row(partID)) found->setSelected(selected);
}

void SplitPartRows::removeSelectedParts() {
  // The ids are collected before anything is removed, since the removal comes back through
  // `syncRows` and replaces `rows_`. With nothing selected the draft is not written at all.
  const std::set<Uuid> ids = selectedParts();
  if (!ids.empty()) removeParts(ids);
}

// Both keys are consumed even when no row is selected. A key that a focused control uses itself,
// such as Backspace in an amount, does not come this far.
void SplitPartRows::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
    removeSelectedParts();
    return;
  }
  QWidget::keyPressEvent(event);
}

// A plain click leaves this row as the only one selected, even if it was one of several before;
// with `extend` just this row is toggled.
void SplitPartRows::clicked(PartRow* row, bool extend) {
  if (extend) {
    row->setSelected(!row->isSelected());
  } else {
    for (PartRow* each : rows_) each->setSelected(each == row);
  }
  // Without this the focus could stay in an amount field, and the next Delete would erase a digit
  // there instead of removing the selected rows.
  setFocus(Qt::MouseFocusReason);
}

// Sorts the draft's changes by what they touch: the set of rows, the menus, or just the
// unallocated figure. Fields without a case return early and leave even the figure alone.
void SplitPartRows::follow(TransactionDraft::Observed field) {
  switch (field) {
    case TransactionDraft::Observed::parts:
    case TransactionDraft::Observed::splitsAccounts:
      syncRows();
      break;
    case TransactionDraft::Observed::shape:
      // A category made from a part's menu takes the shape's kind.
      for (PartRow* each : rows_) each->makeMenu();
      // The menus were just replaced, and the new widgets have no place in the tab order yet.
      orderTabs();
      break;
    case TransactionDraft::Observed::amountText:
    case TransactionDraft::Observed::isSplit:
    case TransactionDraft::Observed::currency:
      break;
    default:
      return;
  }
  showUnallocated();
}

// Builds the new row list beside the old one and swaps it in at the end. With rows A, B, C and
// parts A, C, D, the rows A and C are reused, D is made, B is dropped, and `rows_` becomes A, C,
// D.
void SplitPartRows::syncRows() {
  const std::vector<DraftPart>& parts = draft_.parts();
  std::vector<PartRow*> next;
  next.reserve(parts.size());
  for (const DraftPart& part : parts) {
    PartRow* kept = row(part.id);
    // The second test covers an id that occurs twice: the row found is already taken by the
    // earlier part, and one widget cannot stand in two places.
    if (kept == nullptr || std::find(next.begin(), next.end(), kept) != next.end()) {
      kept = new PartRow(*this, part);
      if (built_) {
        lastAnimation_ = editorSpring(motion_);
        editor_widgets::growIn(kept, *lastAnimation_);
      }
    }
    // Done for fresh rows too, since this is what decides whether their "Paid from" line shows.
    kept->show(part, draft_.splitsAccounts());
    next.push_back(kept);
  }
  for (PartRow* old : rows_) {
    if (std::find(next.begin(), next.end(), old) == next.end()) {
      partsColumn_->removeWidget(old);
      old->hide();
      // Deletion waits for the event loop because the removal may have started in this row's own
      // action, whose handler is still running. Hiding it takes it off the screen meanwhile.
      old->deleteLater();
    }
  }
  // Typing in an amount also ends up here, but with the same rows in the same order, so the layout
  // and the tab order stay untouched.
  if (next != rows_) {
    // Adding appends at the end, so the rows are all taken out first and then put back in the
    // draft's order. The layout also gives new rows their parent.
    for (PartRow* each : next) partsColumn_->removeWidget(each);
    for (PartRow* each : next) partsColumn_->addWidget(each);
    rows_ = std::move(next);
    // Named through `QWidget` because the row's own two-argument `show` hides the inherited one.
    for (PartRow* each : rows_) each->QWidget::show();
    orderTabs();
  }
}

// The account picker is listed even while its line is hidden: Qt skips hidden widgets on Tab, so
// showing the line later needs no new order.
std::vector<QWidget*> SplitPartRows::focusChain() const {
  std::vector<QWidget*> chain;
  for (PartRow* each : rows_) {
    for (QWidget* control :
         {static_cast<QWidget*>(each->menu_), static_cast<QWidget*>(each->keypad_),
          static_cast<QWidget*>(each->amount_), static_cast<QWidget*>(each->paidFrom_->picker())})
      chain.push_back(control);
  }
  chain.push_back(addPart_);
  chain.push_back(newCategory_);
  return chain;
}

void SplitPartRows::orderTabs() {
  const std::vector<QWidget*> chain = focusChain();
  // Links neighbours in pairs. Writing the test as `i + 1 < size` avoids subtracting from an
  // unsigned size.
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) setTabOrder(chain[i], chain[i + 1]);
}

void SplitPartRows::showUnallocated() {
  const std::optional<QString> text = unallocatedText(draft_);
  unallocatedFigure_->setText(text.value_or(QString()));
  unallocatedRow_->setVisible(text.has_value());
  // The figure ends on the parts' figures, not under their calculators.
  if (!rows_.empty()) {
    const PartRow* first = rows_.front();
    // Adds up what stands to the right of a part's digits. With a calculator 28 wide and an inset
    // of 4 the margin is 16 + 28 + 12 + 4 = 60. With no rows the margins stay as they are.
    const int trailing = kPartRowSideMargin + first->keypad_->sizeHint().width() +
                         kPartLineSpacing + first->amount_->trailingTextInset();
    unallocatedRow_->layout()->setContentsMargins(kPartRowSideMargin, 10, trailing, 10);
  }
}

SplitPartRows::PartRow::PartRow(SplitPartRows& rows, const DraftPart& part)
    : rows_(rows), partID_(part.id) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPartRowSideMargin, 8, kPartRowSideMargin, 8);
  column->setSpacing(8);

  line_ = new QWidget;
  auto* line = new QHBoxLayout(line_);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(kPartLineSpacing);
  glyph_ = new CategoryGlyph(rows_.categories_, part.categoryID, rows_.density_);
  line->addWidget(glyph_, 0, Qt::AlignVCenter);
  line->addStretch(1);  // the menu goes before it
  amount_ = new kit::NumberTextField(QStringLiteral("0"));
  amount_->setAccessibleName(kit::interfaceText("Amount"));
  amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  amount_->setFont(kit::TypeRamp::font(kit::TypeRamp::Step::amountSmall, rows_.density_));
  const kit::FigureColumnBounds bounds = kit::figureColumnBounds(rows_.density_);
  amount_->setMinimumWidth(static_cast<int>(bounds.minimumWidth));
  amount_->setMaximumWidth(static_cast<int>(bounds.maximumWidth));
  // Filled in before `textChanged` is connected below, so that building a row does not write to
  // the draft.
  amount_->setText(QString::fromStdString(part.amountText));
  line->addWidget(amount_, 0, Qt::AlignVCenter);
  keypad_ = new kit::AmountKeypadButton(amount_, rows_.currency_, rows_.density_);
  line->addWidget(keypad_, 0, Qt::AlignVCenter);
  column->addWidget(line_);
  // Needs the line's contents in place: the menu goes in at index 1, between the glyph and the
  // stretch.
  makeMenu();

  paidFromLine_ = new QWidget;
  auto* paidLine = new QHBoxLayout(paidFromLine_);
  paidLine->setContentsMargins(paidFromIndent(rows_.density_), 0, 0, 0);
  // The callbacks below hold this guarded pointer and the part's id, not the `part` reference: the
  // row may be gone when they run, and the draft may have replaced its list.
  const QPointer<PartRow> self(this);
  paidFrom_ = new AccountPicker("Paid from",
                                {[self]() -> std::optional<Uuid> {
                                   if (!self) return std::nullopt;
                                   const std::optional<DraftPart> held = self->part();
                                   return held ? held->accountID : std::nullopt;
                                 },
                                 [self](std::optional<Uuid> id) {
                                   if (self) self->write([&id](DraftPart& p) { p.accountID = id; });
                                 }},
                                rows_.accounts_, rows_.recentAccounts_, std::nullopt, rows_.store_);
  paidLine->addWidget(paidFrom_);
  column->addWidget(paidFromLine_);

  remove_ = new QAction(kit::interfaceText("Remove this part"), this);
  remove_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
  // Every row has an action with these same keys. This context lets only the row that holds the
  // focus answer, which keeps the shortcut from being ambiguous.
  remove_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(remove_);
  connect(remove_, &QAction::triggered, this, [self] {
    if (self) self->rows_.removeParts({self->partID_});
  });
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    kit::BuiltMenu built = kit::buildMenu(contextEntries());
    kit::execMenuPresenter().present(*built.menu, {mapToGlobal(at), nullptr});
  });

  // Also fires when `show` sets the text. That echo ends there, because `show` leaves a field
  // alone whose text already equals the draft's.
  connect(amount_, &QLineEdit::textChanged, this, [this](const QString& text) {
    const std::string typed = text.toStdString();
    write([&typed](DraftPart& p) { p.amountText = typed; });
  });
  // Records what the controls were built with, so that the first `show` does not refresh them for
  // nothing.
  shownCategory_ = part.categoryID;
  shownAccount_ = part.accountID;
}

// Makes a new menu because the category kind is handed over at construction. The first call
// inserts it; later calls put it in the old one's place.
void SplitPartRows::PartRow::makeMenu() {
  const QPointer<PartRow> self(this);
  auto* menu =
      new CategoryMenu({[self]() -> std::optional<Uuid> {
                          if (!self) return std::nullopt;
                          const std::optional<DraftPart> held = self->part();
                          return held ? held->categoryID : std::nullopt;
                        },
                        [self](std::optional<Uuid> id) {
                          if (self) self->write([&id](DraftPart& p) { p.categoryID = id; });
                        }},
                       rows_.categories_, rows_.mostUsed_, std::nullopt,
                       editorCategoryKind(rows_.draft_.shape()), &rows_.store_, "Category");
  auto* line = static_cast<QHBoxLayout*>(line_->layout());
  if (menu_ != nullptr) {
    // The layout hands back the item that held the old menu.
    delete line->replaceWidget(menu_, menu);
    // A layout item does not own its widget, so deleting the item left the old menu alive.
    delete menu_;
  } else {
    line->insertWidget(1, menu, 0, Qt::AlignVCenter);
  }
  menu_ = menu;
}

std::optional<DraftPart> SplitPartRows::PartRow::part() const {
  for (const DraftPart& p : rows_.draft_.parts()) {
    if (p.id == partID_) return p;
  }
  return std::nullopt;
}

// Reads the part afresh, changes one field and stores it, so an amount typed after the account was
// changed keeps the new account. Does nothing once the part has left the draft.
void SplitPartRows::PartRow::write(const std::function<void(DraftPart&)>& change) {
  std::optional<DraftPart> held = part();
  if (!held) return;
  change(*held);
  rows_.draft_.setPart(*held);
}

// Runs for each row whenever the parts change, so it compares before it touches a control.
void SplitPartRows::PartRow::show(const DraftPart& part, bool splitsAccounts) {
  if (part.categoryID != shownCategory_) {
    shownCategory_ = part.categoryID;
    glyph_->setCategoryID(part.categoryID);
    menu_->refresh();
  }
  if (part.accountID != shownAccount_) {
    shownAccount_ = part.accountID;
    paidFrom_->refresh();
  }
  const QString text = QString::fromStdString(part.amountText);
  // Setting an equal text would still throw the cursor to the end while someone types in the
  // middle.
  if (amount_->text() != text) amount_->setText(text);
  paidFromLine_->setVisible(splitsAccounts);
}

std::vector<kit::MenuEntry> SplitPartRows::PartRow::contextEntries() {
  // The menu may outlive the row. The entry triggers the row's action, so menu and shortcut take
  // the same path.
  const QPointer<QAction> remove(remove_);
  return {kit::MenuCommand{remove_->text(), "minus.circle", [remove] {
                             if (remove) remove->trigger();
                           }}};
}

void SplitPartRows::PartRow::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

// Only presses that no control in the row has taken arrive here. Accepting the left one keeps it
// from passing on to the parent.
void SplitPartRows::PartRow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    rows_.clicked(this, event->modifiers().testFlag(Qt::ControlModifier));
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}

void SplitPartRows::PartRow::paintEvent(QPaintEvent*) {
  if (!selected_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  // Inset by 8 at the sides and 2 above and below: a row of 400 by 56 gets a highlight of 384 by
  // 52. The controls are painted over it.
  shape.addRoundedRect(QRectF(rect()).adjusted(8, 2, -8, -2), kPartSelectionRadius,
                       kPartSelectionRadius);
  painter.fillPath(shape, kit::tokenColor(kit::ColorToken::accentWash, kit::appearanceFor(this)));
}

}  // namespace coffer
