/*
 * Shows the rules in the order the store holds them, with suggestions above and a run over
 * existing transactions below. `RuleRows` turns clicks, keys and drops into row numbers and passes
 * them to callbacks; `RulesListView` maps those numbers to rules and asks the store to write. The
 * list does not edit its own rows: the store's change signals call `refresh()` or
 * `refreshSuggestions()`, which rebuild what is shown. Row numbers therefore hold only while the
 * rows and the store's rules are in the same order.
 */
#include "app/rules/rules_list_view.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <set>
#include <utility>

#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/sheet_replacing.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/tiled_rows.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/place_pages.h"
#include "app/rules/rule_editor_view.h"
#include "app/rules/rule_vocabulary.h"
#include "app/support/late_answer.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

// "#" stands for the count: 1 gives "1 transaction changed", 3 gives "3 transactions changed".
QString rulesChangedText(std::int64_t changed) {
  return kit::interfaceText(
      "{count, plural, one {# transaction changed} other {# transactions changed}}",
      {{"count", changed}});
}

QString rulesSkippedText(std::int64_t skipped) {
  return kit::interfaceText(
      "Left as they were: {count}. Reconciled transactions and those with receipt items are not "
      "changed.",
      {{"count", skipped}});
}

namespace rule_rows {

class Model final : public kit::KeyedRowsModel<RuleRows::Row, &RuleRows::Row::id> {
 public:
  using KeyedRowsModel::KeyedRowsModel;

 private:
  // The delegate paints from the row itself, so the name and summary roles serve assistive
  // technology and Qt's own item handling.
  QVariant rowData(const RuleRows::Row& row, int role) const override {
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.name;
    if (role == Qt::AccessibleDescriptionRole) return row.summary;
    if (role == Qt::SizeHintRole) return QSize(0, RuleRows::kRowHeight);
    if (role == kit::kRowKeyRole) return QString::fromStdString(row.id.uuidString());
    return {};
  }

 public:
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    const Qt::ItemFlags base = QAbstractListModel::flags(index);
    // A row can be dragged but not dropped onto; only the invalid root index takes drops, which
    // makes Qt offer the gaps between rows.
    return index.isValid() ? base | Qt::ItemIsDragEnabled : base | Qt::ItemIsDropEnabled;
  }
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
};

// Paints a rule as a tile with an on/off mark, its name and up to two lines of summary. It reads
// the view's rows directly by index, so model and view have to agree on the row count.
class Delegate final : public QStyledItemDelegate {
 public:
  explicit Delegate(RuleRows* view) : QStyledItemDelegate(view), view_(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const RuleRows::Row& row = view_->rows()[static_cast<std::size_t>(index.row())];
    const kit::KitAppearance& look = kit::appearanceFor(view_);
    // Spans the whole viewport rather than the item's rectangle, since the size hint gives a width
    // of 0.
    const QRect rect(0, option.rect.top(), view_->viewport()->width(), option.rect.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    kit::paintGlassRowTile(*painter, rect, look);
    // The ring marks the row that Return, Space and the Alt arrows act on, so it is drawn only
    // while the list has the focus.
    if (view_->hasFocus() && view_->currentIndex() == index) {
      QPen ring(kit::tokenColor(ColorToken::accent, look));
      ring.setWidthF(2);
      painter->setPen(ring);
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(kit::glassRowTileRect(rect), kit::kGlassRowRadius,
                               kit::kGlassRowRadius);
    }
    const QRect inner = rect.adjusted(20, 8, -20, -8);
    const QRectF mark(inner.left(), inner.center().y() - 10, 20, 20);
    kit::SymbolCatalog::paint(
        *painter, row.isEnabled ? "checkmark.circle.fill" : "circle.slash", mark,
        kit::tokenColor(row.isEnabled ? ColorToken::gold : ColorToken::inkSecondary, look));
    const QRect text = inner.adjusted(20 + 12, 0, 0, 0);
    const QFont nameFont = kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong);
    const QFont summaryFont = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics summaryMetrics(summaryFont);
    // Room for two summary lines is counted even when one is enough, which keeps the names at the
    // same height in every row. The `max` below stops a large font from pushing the text above its
    // area.
    const int block = nameMetrics.height() + 2 + summaryMetrics.height() * 2;
    const int top = text.top() + std::max(0, (text.height() - block) / 2);
    painter->setFont(nameFont);
    painter->setPen(kit::tokenColor(ColorToken::ink, look));
    painter->drawText(QRect(text.left(), top, text.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      nameMetrics.elidedText(row.name, Qt::ElideRight, text.width()));
    painter->setFont(summaryFont);
    painter->setPen(kit::tokenColor(ColorToken::inkSecondary, look));
    // At most two lines, the second cut short.
    const QRect summary(text.left(), top + nameMetrics.height() + 2, text.width(),
                        summaryMetrics.height() * 2);
    const QString first = row.summary;
    QString shown = first;
    // Word wrap leaves unused space at the line end, so the cut text gets 40 pixels less than two
    // full lines: 560 for a width of 300.
    if (summaryMetrics.boundingRect(summary, Qt::TextWordWrap, first).height() > summary.height())
      shown = summaryMetrics.elidedText(first, Qt::ElideRight, text.width() * 2 - 40);
    painter->drawText(summary, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, RuleRows::kRowHeight};
  }

 private:
  RuleRows* view_;
};

}  // namespace rule_rows

// Takes the callbacks by value and moves them in. Each may be empty, so every use tests it first.
RuleRows::RuleRows(Actions actions, QWidget* parent)
    : QListView(parent), model_(new rule_rows::Model(this)), actions_(std::move(actions)) {
  setModel(model_);
  setItemDelegate(new rule_rows::Delegate(this));
  setUniformItemSizes(true);
  kit::setUpTiledRows(*this, {.height = kit::TiledRows::Height::growsWithRows});
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::InternalMove);
  setDefaultDropAction(Qt::MoveAction);
}

void RuleRows::setRows(std::vector<Row> rows) {
  model_->setRows(std::move(rows));
  // The keyboard commands need a current row, so the first one is chosen when the new rows leave
  // none.
  if (!currentIndex().isValid() && model_->rowCount(QModelIndex()) > 0)
    setCurrentIndex(model_->index(0, 0));
  // The list is as tall as its rows: the screen scrolls, not the list.
  setFixedHeight(std::max(1, model_->rowCount(QModelIndex())) * kRowHeight);
  viewport()->update();
}

const std::vector<RuleRows::Row>& RuleRows::rows() const { return model_->rows(); }

void RuleRows::mouseReleaseEvent(QMouseEvent* event) {
  // The row under the pointer is looked up before the base class handles the release, and a rule
  // opens only for the left button.
  const QModelIndex index = indexAt(event->position().toPoint());
  QListView::mouseReleaseEvent(event);
  if (!index.isValid() || event->button() != Qt::LeftButton) return;
  setCurrentIndex(index);
  if (actions_.open) actions_.open(index.row());
}

void RuleRows::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  // The keypad's Enter key carries the keypad modifier; without removing it, that key would not
  // count as unmodified.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (current.isValid() && modifiers == Qt::NoModifier &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space)) {
    if (actions_.open) actions_.open(current.row());
    return;
  }
  if (current.isValid() && modifiers == Qt::AltModifier &&
      (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
    const int row = current.row();
    const int count = model_->rowCount(QModelIndex());
    // The destination is a gap counted in the order before the move. For row 2, up gives gap 1;
    // down gives gap 4, because gap 3 lies directly below the row and would leave it in place.
    const int destination = event->key() == Qt::Key_Up ? row - 1 : row + 2;
    // The first row going up gives -1 and the last going down gives count + 1, so both do nothing.
    // The key is still consumed, or the base class would move the selection instead.
    if (destination >= 0 && destination <= count && actions_.move)
      actions_.move({row}, destination);
    return;
  }
  if (current.isValid() && event->key() == Qt::Key_Menu) {
    if (actions_.menu)
      actions_.menu(current.row(), viewport()->mapToGlobal(visualRect(current).center()), true);
    return;
  }
  QListView::keyPressEvent(event);
}

void RuleRows::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(viewport()->mapFrom(this, event->pos()));
  if (!index.isValid()) return;
  // The row becomes current first, so the highlighted rule is the one the menu acts on.
  setCurrentIndex(index);
  if (actions_.menu)
    actions_.menu(index.row(), event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}

void RuleRows::startDrag(Qt::DropActions supported) {
  // The base call runs the drag to its end, and `dropEvent()` arrives within it. The row number is
  // therefore valid only during that call and goes back to -1 afterwards.
  dragged_ = currentIndex().isValid() ? currentIndex().row() : -1;
  QListView::startDrag(supported);
  dragged_ = -1;
}

void RuleRows::dropEvent(QDropEvent* event) {
  // The list never moves its own rows: it asks, and shows the order the app
  // model then holds.
  event->setDropAction(Qt::IgnoreAction);
  // The base `startDrag()` removes the dragged row when the drag ends as a move. Accepting the
  // event with the ignore action avoids that removal.
  event->accept();
  const int count = model_->rowCount(QModelIndex());
  // -1 means that the drop does not come from a drag started by this list.
  if (dragged_ < 0 || count == 0) return;
  const QModelIndex at = indexAt(event->position().toPoint());
  // A drop below the last row falls on no index and goes to the end.
  int destination = count;
  if (at.isValid()) {
    const QRect rect = visualRect(at);
    // The upper half of a row means the gap above it, the lower half the gap below: the lower half
    // of row 1 gives gap 2.
    destination = event->position().toPoint().y() < rect.center().y() ? at.row() : at.row() + 1;
  }
  if (actions_.move) actions_.move({dragged_}, destination);
}

namespace rules_list_parts {

// The layout makes `content` a child of the returned row. `refreshRun()` relies on this when it
// hides a line through its parent, so that the padding goes with it.
QWidget* paddedRow(QWidget* content, int vertical) {
  auto* row = new QWidget;
  auto* line = new QVBoxLayout(row);
  line->setContentsMargins(20, vertical, 20, vertical);
  line->addWidget(content);
  return row;
}

}  // namespace rules_list_parts

// Builds the form, then the sheet around it, then the store connections, and fills everything once
// at the end because the signals report only later changes. Where the new-rule and Done buttons go
// is left to the first `showEvent()`.
RulesListView::RulesListView(CofferStore& store, QWidget* parent) : QWidget(parent), store_(store) {
  auto* form = new kit::Form;

  // The new-rule button of the place, which has no toolbar of its own.
  header_ = new QWidget;
  auto* headerLine = new QHBoxLayout(header_);
  headerLine->setContentsMargins(0, 0, 0, 0);
  headerLine->addStretch(1);
  new_ =
      new kit::SymbolButton("plus", 20, ColorToken::goldText, kit::interfaceText("New rule"), 32);
  new_->setShortcut(QKeySequence::New);
  connect(new_, &QAbstractButton::clicked, this, [this] { create(); });
  headerLine->addWidget(new_);
  // The cast is unchecked: the form's body has to be laid out by a `QVBoxLayout`.
  static_cast<QVBoxLayout*>(form->body()->layout())->insertWidget(0, header_);

  suggested_ = form->addSection(kit::interfaceText("Suggested"));
  rulesSection_ = form->addSection(kit::interfaceText("Applied from top to bottom"));
  // The callbacks receive row numbers and look the rule up at the moment of use; a number that no
  // longer has a rule is ignored.
  rows_ = new RuleRows(RuleRows::Actions{
      .open =
          [this](int row) {
            if (const Rule* rule = ruleAt(row)) edit(*rule);
          },
      .move = [this](std::vector<int> sources, int destination) { move(sources, destination); },
      .menu =
          [this](int row, QPoint global, bool fromKeyboard) {
            const Rule* rule = ruleAt(row);
            if (rule == nullptr) return;
            kit::BuiltMenu built = kit::buildMenu(menuOf(*rule));
            kit::execMenuPresenter().present(*built.menu,
                                             kit::MenuPlacement{global, nullptr, fromKeyboard});
          }});
  rows_->setAccessibleName(kit::interfaceText("Rules"));
  // The rows paint their own tiles; the list takes none behind them all.
  rows_->setProperty("kitGlassRow", true);
  rulesSection_->addRow(rows_);
  empty_ = new kit::EmptyState(
      "line.3.horizontal.decrease.circle", kit::interfaceText("No rules yet"),
      kit::interfaceText("A rule sorts transactions for you: for example, everything from "
                         "Mercadona goes to Groceries."));
  emptyRow_ = rules_list_parts::paddedRow(empty_, 0);
  // The empty state and the list share the section, and `refresh()` shows one or the other.
  rulesSection_->addRow(emptyRow_);

  kit::FormSection* applying = form->addSection();
  apply_ = new kit::PillButton(kit::interfaceText("Apply rules to existing transactions"),
                               kit::PillButton::Kind::glass);
  apply_->setAccessibleName(apply_->text());
  connect(apply_, &QAbstractButton::clicked, this, [this] { applyToExisting(); });
  applying->addRow(rules_list_parts::paddedRow(apply_, 8));
  changedLine_ = new KitLabel(QString(), kit::TypeRamp::Step::caption, ColorToken::inkSecondary);
  changedLine_->setTextFormat(Qt::PlainText);
  changedLine_->setObjectName(QStringLiteral("RulesChanged"));
  applying->addRow(rules_list_parts::paddedRow(changedLine_, 4));
  skippedLine_ = new KitLabel(QString(), kit::TypeRamp::Step::caption, ColorToken::inkSecondary);
  skippedLine_->setTextFormat(Qt::PlainText);
  skippedLine_->setWordWrap(true);
  applying->addRow(rules_list_parts::paddedRow(skippedLine_, 4));
  kit::formChrome(form);

  stack_ = new kit::SheetStack(form, this);
  stack_->setTitle(kit::interfaceText("Rules"));
  // Made in either case; the first `showEvent()` puts it in the toolbar or deletes it.
  done_ = kit::SheetDoneButton::make(kit::ScreenPresentation::sheet,
                                     [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  // The confirmation follows `deleting_` through the two bindings, and `askToDelete()` starts it
  // by setting that field. Only the last callback writes, and it passes on just the rule's
  // identifier.
  removal_ = std::make_unique<ConfirmsRemoval<Rule>>(
      this,
      kit::Binding<std::optional<Rule>>{
          [this] { return deleting_; },
          [this](std::optional<Rule> rule) { deleting_ = std::move(rule); }},
      "Delete this rule?", "Delete rule", "This cannot be undone.",
      [this](Rule rule) { store_.ruleWrites().deleteRule(rule.id); });

  connect(&store_.commitmentsArea(), &CommitmentsArea::changed, this,
          [this](CommitmentsChange change) {
            if (change == CommitmentsChange::rules) refresh();
            if (change == CommitmentsChange::ruleSuggestions) refreshSuggestions();
          });
  // Category names appear in the summaries and in the suggestions' questions, so both are rebuilt;
  // account names appear only in the summaries.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] {
    refresh();
    refreshSuggestions();
  });
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this] { refresh(); });
  refresh();
  refreshSuggestions();
  refreshRun();
}

// The confirmation holds callbacks into this object, so it goes first, while the members they use
// still exist. An editor that is still open is then rejected.
RulesListView::~RulesListView() {
  removal_.reset();
  if (sheet_) sheet_->reject();
}

void RulesListView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Placing happens once, since a widget can be shown many times and the buttons must not be added
  // again.
  if (!placed_) {
    placed_ = true;
    if (stack_->hasOwnStack()) {
      // As a sheet the button stands in the toolbar, before "Done".
      header_->hide();
      stack_->addToolbarItem(new_, kit::ToolbarPlacement::confirmation);
      stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
      done_->show();
    } else {
      // Outside a sheet there is nothing to dismiss, and the new-rule button stays in the header.
      delete done_;
      done_ = nullptr;
    }
  }
  // The summaries follow the hidden-amounts flag written where it stands.
  refresh();
}

// The pointer leads into the store's own list, so use it at once and do not keep it across a
// change to the rules. A row out of range gives null.
const Rule* RulesListView::ruleAt(int row) const {
  const std::vector<Rule>& rules = store_.rules();
  if (row < 0 || static_cast<std::size_t>(row) >= rules.size()) return nullptr;
  return &rules[static_cast<std::size_t>(row)];
}

// Depends on the locale and the hidden-amounts setting found from this widget, so a text made
// earlier can be out of date until the next `refresh()`.
QString RulesListView::summaryOf(const Rule& rule) const {
  const rule_words::SummaryNames names{
      [this](const Uuid& id) { return store_.accountName(id); },
      [this](const std::optional<Uuid>& id) { return store_.categoryName(id); }};
  return QString::fromStdString(rule_words::summary(
      rule, names, kit::environmentLocale(this).getName(), kit::hidesAmounts(this)));
}

QString RulesListView::questionOf(const RuleSuggestion& suggestion) const {
  const std::optional<std::string> payee = store_.payeeName(suggestion.payeeID);
  const std::optional<std::string> category = store_.categoryName(suggestion.categoryID);
  return kit::interfaceText(
      "Always file {payee} under {category}?",
      {{"payee", payee ? *payee : localizedInAppLanguage("This payee")},
       {"category", category ? *category : localizedInAppLanguage("that category")}});
}

// Rebuilds every row from the store and switches between list and empty state. It also sets the
// apply button, which stays off during a run even if the rules change meanwhile.
void RulesListView::refresh() {
  const std::vector<Rule>& rules = store_.rules();
  std::vector<RuleRows::Row> shown;
  shown.reserve(rules.size());
  for (const Rule& rule : rules)
    shown.push_back({rule.id, QString::fromStdString(rule.name), summaryOf(rule), rule.isEnabled});
  rows_->setRows(std::move(shown));
  rows_->setVisible(!rules.empty());
  emptyRow_->setVisible(rules.empty());
  // The header names the rules only while there are some.
  if (rulesSection_->header() != nullptr) rulesSection_->header()->setVisible(!rules.empty());
  apply_->setEnabled(!rules.empty() && !applying_);
}

void RulesListView::refreshSuggestions() {
  for (QWidget* row : suggestionRows_) {
    suggested_->takeRow(row);
    // Deletion is deferred because this can run as a result of a click on a button inside that
    // very row.
    row->deleteLater();
  }
  suggestionRows_.clear();
  for (const RuleSuggestion& suggestion : store_.ruleSuggestions()) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(8);
    auto* question =
        new KitLabel(questionOf(suggestion), kit::TypeRamp::Step::bodyStrong, ColorToken::ink);
    // The question contains a payee name from the user's data, so it must not be interpreted as
    // markup.
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    column->addWidget(question);
    auto* reason = new KitLabel(
        kit::interfaceText("You have moved it to this category {count} times. Past transactions "
                           "will not change.",
                           {{"count", suggestion.occurrences}}),
        kit::TypeRamp::Step::caption, ColorToken::inkSecondary);
    reason->setTextFormat(Qt::PlainText);
    reason->setWordWrap(true);
    column->addWidget(reason);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* create =
        new kit::PillButton(kit::interfaceText("Create rule"), kit::PillButton::Kind::gold);
    create->setAccessibleName(create->text());
    auto* no = new kit::PillButton(kit::interfaceText("No thanks"), kit::PillButton::Kind::glass);
    no->setAccessibleName(no->text());
    // The suggestion is captured by copy: the loop's reference points into the store's list, which
    // may change before the click.
    connect(create, &QAbstractButton::clicked, this, [this, suggestion] { accept(suggestion); });
    connect(no, &QAbstractButton::clicked, this, [this, suggestion] { decline(suggestion); });
    buttons->addWidget(create);
    buttons->addWidget(no);
    buttons->addStretch(1);
    column->addLayout(buttons);
    QWidget* row = rules_list_parts::paddedRow(content, 4);
    suggested_->addRow(row);
    suggestionRows_.push_back(row);
  }
  suggested_->setVisible(!suggestionRows_.empty());
}

// Shows the outcome of the latest run, or hides both lines before the first. The skipped line
// appears from one transaction upwards, so a run that skipped none shows only the changed count.
void RulesListView::refreshRun() {
  changedLine_->parentWidget()->setVisible(lastRun_.has_value());
  skippedLine_->parentWidget()->setVisible(lastRun_ && lastRun_->skipped >= 1);
  if (!lastRun_) return;
  changedLine_->setText(rulesChangedText(lastRun_->changed));
  changedLine_->setAccessibleDescription(changedLine_->text());
  skippedLine_->setText(rulesSkippedText(lastRun_->skipped));
  apply_->setEnabled(!store_.rules().empty() && !applying_);
}

kit::SheetHost* RulesListView::presentEditor(std::optional<Rule> rule) {
  kit::SheetHost* host = presentRuleEditor(this, store_, std::move(rule), kit::hidesAmounts(this));
  // The callback forgets which rule was being edited or created; `edit()` and `create()` set that
  // state again for the new sheet.
  kit::replaceSheet(this, sheet_, host, [this] {
    editing_.reset();
    isCreating_ = false;
  });
  return host;
}

kit::SheetHost* RulesListView::edit(const Rule& rule) {
  kit::SheetHost* host = presentEditor(rule);
  // Set after `presentEditor()`, so that a callback running while an earlier sheet is replaced
  // cannot clear the new state.
  editing_ = rule;
  isCreating_ = false;
  return host;
}

kit::SheetHost* RulesListView::create() {
  kit::SheetHost* host = presentEditor(std::nullopt);
  editing_.reset();
  isCreating_ = true;
  return host;
}

void RulesListView::askToDelete(const Rule& rule) {
  // Has to be set before `update()`, which reads it through the binding.
  deleting_ = rule;
  removal_->update();
}

// Saves a full copy of the rule with only the flag flipped. The row is not touched here; it
// changes when the store reports new rules.
QFuture<void> RulesListView::toggle(const Rule& rule) {
  Rule toggled = rule;
  toggled.isEnabled = !rule.isEnabled;
  return store_.ruleWrites().saveRule(std::move(toggled));
}

// Takes the source rows out and puts them back together at the destination gap, keeping their
// relative order. With A, B, C, D, moving row 0 to gap 2 gives B, A, C, D.
QFuture<void> RulesListView::move(std::vector<int> sources, int destination) {
  std::vector<Rule> order = store_.rules();
  const int count = static_cast<int>(order.size());
  // A set drops repeated positions; those out of range are passed over.
  std::set<int> moving;
  for (int source : sources)
    if (source >= 0 && source < count) moving.insert(source);
  if (moving.empty() || destination < 0 || destination > count) return QtFuture::makeReadyFuture();
  std::vector<Rule> taken;
  std::vector<Rule> kept;
  int before = destination;
  for (int i = 0; i < count; ++i) {
    if (moving.contains(i)) {
      taken.push_back(order[static_cast<std::size_t>(i)]);
      // `destination` counts gaps in the full list, while the insertion is into the list without
      // the moved rows, so each moved row above the gap lowers it by one. In the example, gap 2
      // becomes 1.
      if (i < destination) --before;
    } else {
      kept.push_back(order[static_cast<std::size_t>(i)]);
    }
  }
  kept.insert(kept.begin() + before, taken.begin(), taken.end());
  return store_.ruleWrites().reorderRules(std::move(kept));
}

// Only forwards the request; the suggestion's row goes away once the store reports changed
// suggestions.
QFuture<void> RulesListView::accept(const RuleSuggestion& suggestion) {
  return store_.ruleWrites().acceptRuleSuggestion(suggestion);
}

QFuture<void> RulesListView::decline(const RuleSuggestion& suggestion) {
  return store_.ruleWrites().declineRuleSuggestion(suggestion);
}

QFuture<void> RulesListView::applyToExisting() {
  if (applying_ || store_.rules().empty()) return QtFuture::makeReadyFuture();
  // Set before the write starts, so that a second call returns at once and a `refresh()` during
  // the run leaves the button off.
  applying_ = true;
  apply_->setEnabled(false);
  return deliverTo(this, store_.ruleWrites().applyRulesToExistingTransactions(),
                   [this](RuleBackfill::Outcome outcome) {
                     // Cleared before `refreshRun()`, which reads it when it sets the button.
                     applying_ = false;
                     lastRun_ = outcome;
                     apply_->setEnabled(!store_.rules().empty());
                     refreshRun();
                   });
}

// Each command holds its own copy of the rule, so the menu does not depend on the store's list
// staying unchanged while it is open.
std::vector<kit::MenuEntry> RulesListView::menuOf(const Rule& rule) {
  return {
      kit::MenuCommand{kit::interfaceText("Edit"), "pencil", [this, rule] { edit(rule); }},
      kit::MenuCommand{kit::interfaceText(rule.isEnabled ? "Disable" : "Enable"), "",
                       [this, rule] { toggle(rule); }},
      kit::MenuCommand{kit::interfaceText("Delete"), "trash", [this, rule] { askToDelete(rule); }},
  };
}

void addRulesPlace(PlacePages& pages) {
  pages.add(Destination::rules, [](const PageObjects& objects) -> QWidget* {
    // Without a store there is no page, as the view keeps a reference to it for its whole life.
    if (objects.store == nullptr) return nullptr;
    return new RulesListView(*objects.store);
  });
}

}  // namespace coffer
