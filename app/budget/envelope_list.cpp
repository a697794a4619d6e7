/*
 * Filters a month's category states, gathers them into groups, flattens those into keyed rows and
 * shows the rows in a list view under a strip of filter chips. The free functions at the top take
 * the data from states to groups to rows; EnvelopeList::setRows hands the rows to the model, and
 * the delegate and the size hints read them back from there. Clicks, keys and menu requests are
 * resolved to a row number and end in callbacks the owner passed in, which may replace the rows
 * while they run. The chip row holds counts and a filter only for display: it emits signals and
 * changes its look when its setters are called.
 */
#include "app/budget/envelope_list.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <unordered_set>

#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// Keeps group rows and envelope rows apart in one key space. A group's id is its parent's uuid
// string and an envelope's key is its own, so a parent with a state of its own would otherwise
// give two rows the same key.
const std::string kGroupKeyPrefix = "group:";

// Carried over plus assigned minus spent, in minor units. The filter, the counts and the menu's
// cover entry read it from here, so they agree on what is over: 500 carried, 2000 assigned and
// 2700 spent give -200.
std::int64_t availableUnits(const BudgetCategoryState& state) {
  return envelopeFigures(state).available.minorUnits;
}

}  // namespace

bool keeps(EnvelopeFilter filter, const BudgetCategoryState& state) {
  switch (filter) {
    case EnvelopeFilter::all:
      return true;
    case EnvelopeFilter::over:
      // Strictly below zero: an envelope spent down to exactly 0 is not over.
      return availableUnits(state) < 0;
    case EnvelopeFilter::unassigned:
      // Tests the assigned amount alone, so an envelope living on carried-over money counts as
      // unassigned, and one with a negative assignment does not.
      return state.assigned.minorUnits == 0;
  }
  // Reached only by a value outside the enumerators; the state is then shown rather than hidden.
  return true;
}

// One state can count under both filters, so over and unassigned need not add up to all: nothing
// carried, 0 assigned and 300 spent raises all three numbers.
EnvelopeCounts envelopeCounts(const std::vector<BudgetCategoryState>& states) {
  EnvelopeCounts counts;
  for (const BudgetCategoryState& state : states) {
    if (state.isArchived) continue;
    ++counts.all;
    if (keeps(EnvelopeFilter::over, state)) ++counts.over;
    if (keeps(EnvelopeFilter::unassigned, state)) ++counts.unassigned;
  }
  return counts;
}

// The message key is also the English text, and the count is passed as an integer argument so that
// the message formats it for the language.
std::string chipText(EnvelopeFilter filter, const EnvelopeCounts& counts) {
  switch (filter) {
    case EnvelopeFilter::all:
      return localizedInAppLanguage("All · {count,number,integer}", {{"count", counts.all}});
    case EnvelopeFilter::over:
      return localizedInAppLanguage("Over · {count,number,integer}", {{"count", counts.over}});
    case EnvelopeFilter::unassigned:
      return localizedInAppLanguage("Unassigned · {count,number,integer}",
                                    {{"count", counts.unassigned}});
  }
  return {};
}

// The result holds pointers, not copies. It is meant to be used at once, while the store and its
// lists are alive and unchanged.
EnvelopeGrouping groupingOf(const CofferStore& store) {
  return {&store.categories(), &store.archivedCategories(), &store.categoryNames()};
}

std::vector<EnvelopeGroup> envelopeGroups(const std::vector<BudgetCategoryState>& states,
                                          const EnvelopeGrouping& grouping, EnvelopeFilter filter,
                                          const std::string& query) {
  // Maps each category to its parent, with an empty optional for a top-level one. The live list is
  // read first and emplace keeps the first entry, so an id found in both lists takes its parent
  // from the live one.
  std::unordered_map<Uuid, std::optional<Uuid>> parents;
  for (const auto* list : {grouping.categories, grouping.archivedCategories}) {
    // A default EnvelopeGrouping has null lists; every state then falls into the group with the
    // empty id.
    if (list == nullptr) continue;
    for (const Category& category : *list) parents.emplace(category.id, category.parentID);
  }
  // The search text is folded once, the names one by one below; both sides must go through the
  // same folding for find to match.
  const std::string needle = query.empty() ? std::string() : text::folded(query);
  std::vector<EnvelopeGroup> groups;
  // Group key to position in groups. Positions are stored instead of pointers because push_back
  // can move the groups.
  std::unordered_map<std::string, std::size_t> where;
  for (const BudgetCategoryState& state : states) {
    if (state.isArchived || !keeps(filter, state)) continue;
    if (!query.empty() && text::folded(state.name).find(needle) == std::string::npos) continue;
    std::string key;
    std::optional<Uuid> parent;
    // The key stays empty both for an unknown category and for one without a parent. Only the
    // direct parent counts, so a category three levels down is grouped under the second level, not
    // the first.
    if (const auto found = parents.find(state.categoryID);
        found != parents.end() && found->second) {
      parent = found->second;
      key = parent->uuidString();
    }
    // The size before the push is the position a new group will get; for a known key emplace
    // changes nothing and returns the old position. Parents A, B, A give 0, 1 and 0 again, so the
    // third state joins the first group.
    auto [at, made] = where.emplace(key, groups.size());
    if (made) {
      std::string title;
      if (parent && grouping.names != nullptr) {
        if (const auto name = grouping.names->find(*parent); name != grouping.names->end())
          title = name->second;
      }
      // Also covers a parent whose name is missing or empty. Such a group keeps the parent's id,
      // so two groups can carry this title and still fold separately.
      if (title.empty()) title = localizedInAppLanguage("Other categories");
      groups.push_back({key, std::move(title), {}});
    }
    groups[at->second].states.push_back(state);
  }
  return groups;
}

// Tests the raw search text, so even a single space stops the folding. With a search the matches
// are listed without group rows, and none can be hidden inside a closed group.
bool groupsFold(const std::vector<EnvelopeGroup>& groups, const std::string& query) {
  return groups.size() >= 2 && query.empty();
}

// Each command captures its own copy of the actions and the state, so it still works if the rows
// are replaced while the menu is open. The callbacks are tested when the command runs, because
// calling an empty std::function throws.
std::vector<kit::MenuEntry> envelopeMenu(const BudgetCategoryState& state, bool hasGoal,
                                         const EnvelopeActions& actions) {
  auto text = [](const char* key) { return QString::fromStdString(localizedInAppLanguage(key)); };
  std::vector<kit::MenuEntry> entries;
  entries.push_back(kit::MenuCommand{text("Assign"), "pencil", [actions, state] {
                                       if (actions.assign) actions.assign(state);
                                     }});
  // The same test as the Over filter, so an envelope listed there offers this entry and the others
  // do not.
  if (availableUnits(state) < 0) {
    entries.push_back(kit::MenuCommand{text("Cover from another category"),
                                       "arrow.left.arrow.right", [actions, state] {
                                         if (actions.cover) actions.cover(state.categoryID);
                                       }});
  }
  entries.push_back(kit::MenuCommand{text(hasGoal ? "Edit goal" : "Set a goal"),
                                     hasGoal ? "pencil" : "target", [actions, state] {
                                       if (actions.setGoal) actions.setGoal(state);
                                     }});
  // Read once for both the label and the action: when the leftover is carried, the entry says stop
  // and passes false.
  const bool rolls = state.rollsOver;
  entries.push_back(
      kit::MenuCommand{text(rolls ? "Stop carrying leftover over" : "Carry leftover to next month"),
                       "arrow.uturn.forward", [actions, state, rolls] {
                         if (actions.setRollsOver) actions.setRollsOver(!rolls, state.categoryID);
                       }});
  return entries;
}

// The open set holds bare group ids, without the key prefix, and matters only when folding. With a
// closed group of 3 and an open group of 2, folding gives 4 rows (two groups, two envelopes);
// without folding there are 5 envelope rows.
std::vector<EnvelopeListRow> envelopeListRows(
    const std::vector<EnvelopeGroup>& groups, bool fold, const std::set<std::string>& open,
    const std::unordered_map<Uuid, std::string>& symbols) {
  std::vector<EnvelopeListRow> rows;
  for (const EnvelopeGroup& group : groups) {
    const bool isOpen = open.contains(group.id);
    if (fold) {
      EnvelopeListRow row;
      row.kind = EnvelopeListRow::Kind::group;
      row.key = kGroupKeyPrefix + group.id;
      // The whole group is copied, states included, so a closed group's row can still show its
      // count and totals.
      row.group = group;
      row.isOpen = isOpen;
      rows.push_back(std::move(row));
      if (!isOpen) continue;
    }
    for (const BudgetCategoryState& state : group.states) {
      EnvelopeListRow row;
      row.key = state.categoryID.uuidString();
      row.state = state;
      const auto symbol = symbols.find(state.categoryID);
      // A category with no symbol, or with an empty one, gets a plain circle.
      row.symbol = symbol == symbols.end() || symbol->second.empty() ? "circle" : symbol->second;
      row.indented = fold;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

// The key is what identifies a row to the base class, so the keys within one set of rows should be
// unique.
void EnvelopeListModel::setRows(std::vector<EnvelopeListRow> rows) {
  replaceRows(rows_, std::move(rows), [](const EnvelopeListRow& row) { return row.key; });
}

// Unchecked: the row must be within 0 and rowCount() - 1. The reference points into rows_ and dies
// with the next setRows, so a caller that runs a callback must copy what it needs first.
const EnvelopeListRow& EnvelopeListModel::envelopeRow(int row) const {
  return rows_[static_cast<std::size_t>(row)];
}

// Called on every setRows and every refresh of the list, hence the early return. A real change
// flags every row, because the spoken text depends on this value although the rows themselves stay
// the same.
void EnvelopeListModel::setHidesAmounts(bool hidden) {
  if (hidden == hidesAmounts_) return;
  hidesAmounts_ = hidden;
  announceChanged(std::vector<bool>(rows_.size(), true));
}

// The model is flat: a valid parent is a row, and rows have no children.
int EnvelopeListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant EnvelopeListModel::data(const QModelIndex& index, int role) const {
  // checkIndex turns away an index of another model or one past the end, which guards the
  // unchecked access to rows_ below.
  if (!index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const EnvelopeListRow& row = rows_[static_cast<std::size_t>(index.row())];
  const std::string locale = interfaceLocale().getName();
  auto amount = [&](const Money& money) {
    return hidesAmounts_ ? localizedInAppLanguage("Hidden") : formatted(money, locale);
  };
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(row.kind == EnvelopeListRow::Kind::group ? row.group.title
                                                                             : row.state->name);
    case Qt::AccessibleTextRole: {
      // Reads for example "Home, 3 categories, Folded".
      if (row.kind == EnvelopeListRow::Kind::group) {
        std::string text =
            row.group.title + ", " +
            localizedInAppLanguage(
                "{count, plural, one {# category} other {# categories}}",
                {{"count", static_cast<std::int64_t>(row.group.states.size())}}) +
            ", " +
            localizedInAppLanguage("{state, select, open {Open} other {Folded}}",
                                   {{"state", std::string(row.isOpen ? "open" : "folded")}});
        return QString::fromStdString(text);
      }
      // The amounts are named in words because the column header is not read out, and the word for
      // over stands in for the marker and the colour that the painted row uses.
      const EnvelopeFigures figures = envelopeFigures(*row.state);
      std::string text = row.state->name;
      if (figures.isOverspent) text += ", " + localizedInAppLanguage("over");
      text += ", " + localizedInAppLanguage("Assigned") + " " + amount(row.state->assigned);
      text += ", " + localizedInAppLanguage("Spent") + " " + amount(row.state->spent);
      text += ", " + localizedInAppLanguage("Available") + " " + amount(figures.available);
      return QString::fromStdString(text);
    }
    // Says what activating the row does, so it has to follow EnvelopeList::activate.
    case Qt::AccessibleDescriptionRole:
      return QString::fromStdString(localizedInAppLanguage(
          row.kind == EnvelopeListRow::Kind::group ? "Open or fold" : "Assign"));
    case kit::kRowKeyRole:
      return QString::fromStdString(row.key);
    default:
      return {};
  }
}

// The model and the delegate are children of the list and go with it. The presenter is only
// pointed at: one passed to setMenuPresenter must outlive its use here.
EnvelopeList::EnvelopeList(Toggle toggle, std::function<void(const BudgetCategoryState&)> assign,
                           Menu menu, QWidget* parent)
    : QListView(parent),
      model_(new EnvelopeListModel(this)),
      delegate_(new EnvelopeRowDelegate(this)),
      toggle_(std::move(toggle)),
      assign_(std::move(assign)),
      menu_(std::move(menu)),
      presenter_(&kit::execMenuPresenter()) {
  setObjectName(QStringLiteral("envelopeList"));
  setModel(model_);
  setItemDelegate(delegate_);
  // Nothing is selected, but the view still has a current index; the arrow keys move it, and the
  // key handling and the focus wash depend on it.
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The list is made as tall as its rows, so it has nothing to scroll; sizeHint must therefore be
  // exact.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setResizeMode(QListView::Adjust);
  // Group rows and envelope rows differ in height, so the view has to ask for each row's size.
  setUniformItemSizes(false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, the view hears of mouse moves only while a button is held, and the hover
  // wash would not follow the pointer.
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover);
  setAutoFillBackground(false);
  viewport()->setAutoFillBackground(false);
  viewport()->setCursor(Qt::PointingHandCursor);
  QPalette clear = palette();
  clear.setColor(QPalette::Base, Qt::transparent);
  setPalette(clear);
  setAccessibleName(kit::interfaceText("Categories"));
  // The wanted height depends on the rows, so the layout is told even when the model is changed
  // through rows() and not through setRows below.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(model_, signal, this, [this] { updateGeometry(); });
  }
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateGeometry(); });
}

// The flag goes in before the rows, so whoever reads the new rows while they are being announced
// already gets amounts hidden or shown correctly.
void EnvelopeList::setRows(std::vector<EnvelopeListRow> rows) {
  model_->setHidesAmounts(kit::hidesAmounts(this));
  model_->setRows(std::move(rows));
  updateGeometry();
}

void EnvelopeList::activate(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const EnvelopeListRow& shown = model_->envelopeRow(row);
  if (shown.kind == EnvelopeListRow::Kind::group) {
    // The toggle redraws the list: keep what it needs.
    const std::string id = shown.group.id;
    if (toggle_) toggle_(id);
  } else if (assign_ && shown.state) {
    // Copied because assigning may also replace the rows, and shown refers into them.
    const BudgetCategoryState state = *shown.state;
    assign_(state);
  }
}

// Returns no entries for a row out of range, a group row or a list without a menu callback;
// showMenu takes that as nothing to open.
std::vector<kit::MenuEntry> EnvelopeList::menuOf(int row) const {
  if (row < 0 || row >= model_->rowCount() || !menu_) return {};
  const EnvelopeListRow& shown = model_->envelopeRow(row);
  if (shown.kind != EnvelopeListRow::Kind::envelope || !shown.state) return {};
  return menu_(*shown.state);
}

// Has to match the heights the delegate's sizeHint gives, or the last rows would be cut off or
// space left over: two groups and three envelopes make two group heights plus three envelope
// heights, plus the margins.
QSize EnvelopeList::sizeHint() const {
  int height = 0;
  const int envelope = delegate_->envelopeRowHeight();
  for (const EnvelopeListRow& row : model_->rows())
    height += row.kind == EnvelopeListRow::Kind::group ? envelope_grid::kGroupRowHeight : envelope;
  const QMargins margins = contentsMargins();
  return {QListView::sizeHint().width(), height + margins.top() + margins.bottom()};
}

// The width may shrink to nothing, but the height is the full one, so a layout cannot squeeze rows
// out of sight.
QSize EnvelopeList::minimumSizeHint() const { return {0, sizeHint().height()}; }

// The model needs the new flag for its spoken text. The delegate asks the widget itself when it
// paints, so for the picture a repaint is enough.
bool EnvelopeList::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent()) {
    model_->setHidesAmounts(kit::hidesAmounts(this));
    viewport()->update();
  }
  return QListView::event(event);
}

// The row is looked up before the base class handles the release, since its signals may change the
// rows; activate checks the range again.
void EnvelopeList::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  QListView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && index.isValid()) activate(index.row());
}

void EnvelopeList::keyPressEvent(QKeyEvent* event) {
  // Enter on the number pad carries the keypad modifier, which is masked out so that it counts as
  // plain. Ctrl+Return is not plain and goes to the base class.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const QModelIndex current = currentIndex();
  if (current.isValid() && plain &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
       event->key() == Qt::Key_Space)) {
    activate(current.row());
    return;
  }
  const bool menuKey = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  if (current.isValid() && menuKey) {
    // There is no pointer position for a key, so the menu opens at the row's centre.
    showMenu(current.row(), viewport()->mapToGlobal(visualRect(current).center()), true);
    return;
  }
  QListView::keyPressEvent(event);
}

void EnvelopeList::contextMenuEvent(QContextMenuEvent* event) {
  // With the mouse the row under the pointer counts, otherwise the current one. indexAt works in
  // viewport coordinates, hence the mapping.
  const QModelIndex index = event->reason() == QContextMenuEvent::Mouse
                                ? indexAt(viewport()->mapFromGlobal(event->globalPos()))
                                : currentIndex();
  if (!index.isValid()) return;
  // Makes the row the menu acts on the current one, so the focus wash and later keys refer to it
  // too.
  setCurrentIndex(index);
  showMenu(index.row(), event->globalPos(), event->reason() == QContextMenuEvent::Keyboard);
}

void EnvelopeList::showMenu(int row, const QPoint& global, bool fromKeyboard) {
  const std::vector<kit::MenuEntry> entries = menuOf(row);
  if (entries.empty()) return;
  // Held in a local so that it lives until present returns.
  kit::BuiltMenu built = kit::buildMenu(entries);
  presenter_->present(*built.menu, {global, nullptr, fromKeyboard});
}

namespace {

// The search field: a magnifying glass and a plain line in a capsule.
class EnvelopeSearchField final : public QWidget {
 public:
  static constexpr int kWidth = 220;
  static constexpr int kHeight = 32;
  static constexpr int kSidePadding = 12;
  static constexpr int kSymbolSide = 14;
  static constexpr int kSpacing = 4;

  explicit EnvelopeSearchField(QLineEdit* edit) : edit_(edit) {
    setFixedSize(kWidth, kHeight);
    auto* row = new QHBoxLayout(this);
    // Leaves room for the painted glass: 12 + 14 + 4 puts the text at 30, while the symbol ends at
    // 26.
    row->setContentsMargins(kSidePadding + kSymbolSide + kSpacing, 0, kSidePadding, 0);
    // The line edit arrives without a parent; from here on the field owns it.
    edit_->setParent(this);
    edit_->setFrame(false);
    // The line must be see-through, because the capsule is painted by the field behind it.
    edit_->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    edit_->setFont(kit::TypeRamp::font(kit::TypeRamp::Step::body));
    row->addWidget(edit_, 1, Qt::AlignVCenter);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    const QRectF box = rect();
    painter.fillPath(kit::capsuleShape(box), kit::tokenColor(kit::ColorToken::surface, look));
    kit::strokeInside(
        painter, kit::capsuleShape, box,
        kit::tokenColor(edit_->hasFocus() ? kit::ColorToken::accent : kit::ColorToken::hairline,
                        look));
    kit::SymbolCatalog::paint(
        painter, "magnifyingglass",
        QRectF(kSidePadding, (height() - kSymbolSide) / 2.0, kSymbolSide, kSymbolSide),
        kit::tokenColor(kit::ColorToken::inkSecondary, look));
  }

 private:
  QLineEdit* edit_;
};

}  // namespace

EnvelopeFilterRow::EnvelopeFilterRow(QWidget* parent) : QWidget(parent), search_(new QLineEdit) {
  setObjectName(QStringLiteral("envelopeFilterRow"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  // The chips are stored in the order of envelopeFilterAllCases, and chip() indexes them by the
  // enum's value. Both orders must stay the same.
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    const EnvelopeFilter filter = envelopeFilterAllCases[i];
    // The members still have their defaults here, so the chips start with zero counts and with All
    // in ink.
    auto* chip = new kit::PillButton(
        QString::fromStdString(chipText(filter, counts_)),
        filter == filter_ ? kit::PillButton::Kind::ink : kit::PillButton::Kind::glass);
    chip->setFocusPolicy(Qt::StrongFocus);
    // A click only announces the wish; the chips keep their look until setFilter is called.
    connect(chip, &QAbstractButton::clicked, this, [this, filter] { emit filterChosen(filter); });
    chips_[i] = chip;
    row->addWidget(chip);
  }
  row->addStretch(1);
  search_->setPlaceholderText(kit::interfaceText("Search categories"));
  search_->setAccessibleName(kit::interfaceText("Search categories"));
  search_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  // textEdited fires for typing but not for setText, so filling the field from code does not start
  // a search. textChanged, used for the repaint below, fires for both.
  connect(search_, &QLineEdit::textEdited, this, &EnvelopeFilterRow::queryEdited);
  auto* field = new EnvelopeSearchField(search_);
  connect(search_, &QLineEdit::textChanged, field, qOverload<>(&QWidget::update));
  row->addWidget(field);
}

void EnvelopeFilterRow::setCounts(const EnvelopeCounts& counts) {
  counts_ = counts;
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    chips_[i]->setText(QString::fromStdString(chipText(envelopeFilterAllCases[i], counts_)));
    // A longer number needs a wider chip, as when 9 becomes 10.
    chips_[i]->updateGeometry();
  }
}

// Emits nothing, so it can be called from a handler of filterChosen without looping.
void EnvelopeFilterRow::setFilter(EnvelopeFilter filter) {
  filter_ = filter;
  for (std::size_t i = 0; i < chips_.size(); ++i) {
    chips_[i]->setKind(envelopeFilterAllCases[i] == filter ? kit::PillButton::Kind::ink
                                                           : kit::PillButton::Kind::glass);
  }
}

kit::PillButton* EnvelopeFilterRow::chip(EnvelopeFilter filter) const {
  return chips_[static_cast<std::size_t>(filter)];
}

}  // namespace coffer
