/*
 * Shows the search as a scrolling column: a start view while the text is empty, else reading
 * chips, a message, a flat list of results and a row that leads to the assistant. `showResultsFor`
 * and `showEvent` pass the text to the model, and the model's change signal comes back to
 * `refresh`, which decides what is visible. Section titles, hits and the see-all row share one row
 * type, which the rows model hands to the delegate by pointer and `openRow` acts on. A chip only
 * flips the model's choice; the change signal then starts the next search.
 */
#include "app/search/search_results_view.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "app/assistant/assistant_exchange_view.h"
#include "app/assistant/assistant_flow.h"
#include "app/kit/card.h"
#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/navigation/navigator.h"
#include "app/search/search_hit_row.h"
#include "app/search/search_model.h"
#include "app/search/search_routing.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

using Ramp = kit::TypeRamp::Step;
using Token = kit::ColorToken;

QString q(const std::string& text) { return QString::fromStdString(text); }

// A capsule that takes one reading away or puts it back: gold while the
// reading is in force, with "xmark"; plain while left out, with "plus".
class ReadingChip final : public QAbstractButton {
 public:
  ReadingChip(const QString& text, bool inForce, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setChecked(inForce);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    // The description tells what a click will do, so it is the opposite of the state shown.
    setAccessibleDescription(
        q(localizedInAppLanguage(inForce ? "Leaves this reading out" : "Puts this reading back")));
  }

  std::string_view symbol() const { return isChecked() ? "xmark" : "plus"; }

  QSize sizeHint() const override {
    const QFontMetricsF metrics(kit::TypeRamp::font(Ramp::callout));
    const double symbolSide = kit::TypeRamp::size(Ramp::caption);
    // Left margin 12, text, gap 4, symbol, right margin 12: a text 80 wide with a symbol of 12
    // gives 120. Rounding up keeps a fraction of a pixel from cutting the last letter.
    // `paintEvent` lays out with the same numbers, so change both together.
    return QSize(int(std::ceil(12 + metrics.horizontalAdvance(text()) + 4 + symbolSide + 12)), 36);
  }

 protected:
  // A checkable button would flip itself on a click. Here the click only reaches the model, and
  // the chip keeps its look until `rebuildHeader` makes new chips from the model's choice.
  void nextCheckState() override {}
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::tokenColor(isChecked() ? Token::gold : Token::surface2, look));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (hasFocus()) {
      painter.setPen(QPen(kit::tokenColor(Token::accent, look), 2));
      painter.setBrush(Qt::NoBrush);
      // The ring is 2 wide and centred on its path, so the path moves in by 1 to keep the whole
      // stroke inside the capsule.
      painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), box.height() / 2, box.height() / 2);
    }
    const QColor ink = kit::tokenColor(isChecked() ? Token::inkOnGold : Token::ink, look);
    const QFont font = kit::TypeRamp::font(Ramp::callout);
    painter.setFont(font);
    painter.setPen(ink);
    const double symbolSide = kit::TypeRamp::size(Ramp::caption);
    // What is left after both margins, the gap and the symbol, matching the sum in `sizeHint`.
    const QRectF textRect(12, 0, width() - 24 - 4 - symbolSide, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    kit::SymbolCatalog::paint(
        painter, symbol(),
        QRectF(width() - 12 - symbolSide, (height() - symbolSide) / 2, symbolSide, symbolSide),
        ink);
  }
};

// A row of the start view: a symbol and a text, the whole row one button.
kit::RowButton* symbolRow(const std::string& symbol, const QString& text, QWidget* parent) {
  auto* row = new kit::RowButton(parent);
  row->setAccessibleName(text);
  row->setMinimumHeight(44);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(new kit::SymbolMark(symbol, 16, Token::inkSecondary, row));
  auto* label = new kit::KitLabel(text, Ramp::body, Token::ink, row);
  // Recent searches are typed text; as plain text, one that looks like markup is shown letter for
  // letter.
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label, 1);
  return row;
}

}  // namespace

// ---- Rows ----

std::vector<SearchResultRow> searchResultRows(const SearchAnswer& answer) {
  // Flattens the groups in their given order. A transaction group with 20 openable hits out of a
  // total of 57 gives 22 rows: the section, the hits and a see-all row carrying 57. Any outcome
  // other than results gives an empty list.
  std::vector<SearchResultRow> rows;
  if (answer.outcome != SearchOutcome::results) return rows;
  for (const SearchGroup& group : answer.groups) {
    std::vector<SearchResultRow> hits;
    for (const SearchHit& hit : group.hits) {
      // A hit that routing cannot open gets no row, so a click on a hit row has somewhere to go.
      if (SearchRouting::canOpen(hit))
        hits.push_back({SearchResultRow::Kind::hit, group.kind, hit, 0});
    }
    // A group whose hits were all dropped gets neither a title nor a see-all row.
    if (hits.empty()) continue;
    rows.push_back({SearchResultRow::Kind::section, group.kind, {}, 0});
    rows.insert(rows.end(), hits.begin(), hits.end());
    // Compares the hits the group came with, not the rows kept, so a hit dropped above does not by
    // itself bring up the see-all row. The cast makes both sides signed.
    if (group.kind == SearchKind::transaction &&
        static_cast<std::int64_t>(group.hits.size()) < group.total)
      rows.push_back({SearchResultRow::Kind::seeAll, group.kind, {}, group.total});
  }
  return rows;
}

std::string searchSectionTitle(SearchKind kind) {
  // There is no default case, so a compiler can point out a kind added later without a title. The
  // empty string at the end covers values outside the enumeration.
  switch (kind) {
    case SearchKind::place:
    case SearchKind::action:
    case SearchKind::reportsPage:
      return localizedInAppLanguage("Go to");
    case SearchKind::payee:
      return localizedInAppLanguage("Payees");
    case SearchKind::transaction:
      return localizedInAppLanguage("Transactions");
    case SearchKind::category:
      return localizedInAppLanguage("Categories");
    case SearchKind::account:
      return localizedInAppLanguage("Accounts");
    case SearchKind::tag:
      return localizedInAppLanguage("Tags");
    case SearchKind::product:
      return localizedInAppLanguage("Products");
    case SearchKind::item:
      return localizedInAppLanguage("Receipt items");
    case SearchKind::commitment:
      return localizedInAppLanguage("Commitments");
    case SearchKind::rule:
      return localizedInAppLanguage("Rules");
    case SearchKind::currency:
      return localizedInAppLanguage("Currencies");
    case SearchKind::help:
      return localizedInAppLanguage("How it works");
    case SearchKind::setting:
      return localizedInAppLanguage("Settings");
  }
  return {};
}

std::string draftWithQuestion(const std::string& draft, const std::string& typed) {
  // The draft “How much” with “ rent ” typed becomes “How much rent”. A draft that already equals
  // the question is not doubled, and an empty question gives the draft back as it was, spaces
  // included.
  const std::string question(text::trimmed(typed));
  const std::string kept(text::trimmed(draft));
  // An unsent question stays; the new one follows it.
  if (kept.empty() || kept == question) return question;
  if (question.empty()) return draft;
  return kept + " " + question;
}

SearchResultRowsModel::SearchResultRowsModel(const SearchModel& model, QObject* parent)
    : QAbstractListModel(parent), model_(model) {}

void SearchResultRowsModel::setRows(std::vector<SearchResultRow> rows) {
  // `data` hands out pointers into `rows_`, and replacing the vector ends them. The reset makes
  // attached views drop their old indexes and ask again.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int SearchResultRowsModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so a valid parent, being a row itself, has no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SearchResultRowsModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const SearchResultRow& row = rows_.at(static_cast<std::size_t>(index.row()));
  // The pointer is borrowed from `rows_` and holds until the next `setRows`; use it at once and do
  // not store it.
  if (role == kRowRole) return QVariant::fromValue(static_cast<const void*>(&row));
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
    switch (row.kind) {
      case SearchResultRow::Kind::section:
        return q(searchSectionTitle(row.group));
      case SearchResultRow::Kind::hit:
        return searchHitAccessibleText(searchHitContent(row.hit, model_), false);
      case SearchResultRow::Kind::seeAll:
        return q(localizedInAppLanguage("See all {count} transactions", {{"count", row.total}}));
    }
  }
  return {};
}

Qt::ItemFlags SearchResultRowsModel::flags(const QModelIndex& index) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return Qt::NoItemFlags;
  // Titles stay enabled but cannot be selected, and `openAt` uses that flag to ignore them.
  if (rows_.at(static_cast<std::size_t>(index.row())).kind == SearchResultRow::Kind::section)
    return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- Delegate and list ----

SearchResultDelegate::SearchResultDelegate(const SearchModel& model, kit::Density density,
                                           QObject* parent)
    : QStyledItemDelegate(parent),
      model_(model),
      density_(density),
      hits_(std::make_unique<SearchHitPainter>(density)) {}

SearchResultDelegate::~SearchResultDelegate() = default;

namespace {

// Gives null when the index is invalid or refused by the model, so callers test the result first.
// The cast is unchecked: the index must belong to a `SearchResultRowsModel`.
const SearchResultRow* rowAt(const QModelIndex& index) {
  return static_cast<const SearchResultRow*>(
      index.data(SearchResultRowsModel::kRowRole).value<const void*>());
}

}  // namespace

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const SearchResultRow* row = rowAt(index);
  // Leaves before `save`, so each `save` below is matched by the `restore` at the end.
  if (!row) return;
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const QRectF rect = option.rect;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Only rows that can be opened get the wash, for the mouse and for keyboard focus alike.
  if (row->kind != SearchResultRow::Kind::section &&
      (option.state & (QStyle::State_HasFocus | QStyle::State_MouseOver))) {
    QColor wash = kit::tokenColor(Token::ink, look);
    wash.setAlphaF(0.06);
    painter->setPen(Qt::NoPen);
    painter->setBrush(wash);
    // Reaches 4 beyond the row on both sides, so the text does not touch the edge of the wash.
    painter->drawRoundedRect(rect.adjusted(-4, 0, 4, 0), 8, 8);
  }
  switch (row->kind) {
    case SearchResultRow::Kind::section: {
      const QFont font = kit::TypeRamp::font(Ramp::caption, density_);
      painter->setFont(font);
      painter->setPen(kit::tokenColor(Token::inkSecondary, look));
      // Capitals are made only for drawing; the model's text, which accessibility reads, keeps its
      // case. The lower edge moves up by 4 to leave a gap above the first hit.
      painter->drawText(rect.adjusted(0, 0, 0, -4), Qt::AlignLeft | Qt::AlignBottom,
                        index.data().toString().toUpper());
      break;
    }
    case SearchResultRow::Kind::hit:
      hits_->paint(*painter, searchHitContent(row->hit, model_), rect,
                   kit::hidesAmounts(option.widget), look);
      break;
    case SearchResultRow::Kind::seeAll:
      painter->setFont(kit::TypeRamp::font(Ramp::bodyStrong, density_));
      painter->setPen(kit::tokenColor(Token::goldText, look));
      painter->drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, index.data().toString());
      break;
  }
  painter->restore();
}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  const SearchResultRow* row = rowAt(index);
  // A list that has not been laid out yet may have no width; the floor of 200 keeps hits from
  // being measured against zero.
  const int width = std::max(200, option.rect.width());
  if (!row) return {width, 0};
  switch (row->kind) {
    case SearchResultRow::Kind::section:
      return {width, 30};
    case SearchResultRow::Kind::seeAll:
      return {width, 44};
    case SearchResultRow::Kind::hit:
      break;
  }
  // Hits are measured from their content. A height of 51.2 is rounded up to 52 and gets 4 more
  // unless the density is compact, giving 56. `refresh` adds these heights up, so a wrong value
  // here cuts off the list or leaves a gap.
  const double height = hits_->height(searchHitContent(row->hit, model_), width);
  return {width, int(std::ceil(height)) + (density_ == kit::Density::compact ? 0 : 4)};
}

SearchResultList::SearchResultList(SearchResultRowsModel* rows, SearchResultDelegate* delegate,
                                   QWidget* parent)
    : kit::TileList(parent) {
  setRows(rows, delegate);
  setAccessibleName(q(localizedInAppLanguage("Search results")));
  setMouseTracking(true);
}

// Passes on the row number rather than the index; `openRow` looks the row up again by that number.
void SearchResultList::openAt(const QModelIndex& index) {
  if (!index.isValid()) return;
  if (!(index.flags() & Qt::ItemIsSelectable)) return;
  emit opened(index.row());
}

QRect SearchResultList::tileRect(const QRect& rowRect, int) const { return rowRect; }

// ---- The view ----

const std::vector<Destination>& SearchResultsView::shortcuts() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid. The order here is the order of the chips.
  static const std::vector<Destination> places = {Destination::budget, Destination::commitments,
                                                  Destination::reports, Destination::payees,
                                                  Destination::rates};
  return places;
}

SearchResultsView::SearchResultsView(SearchModel& model, Navigator& navigator,
                                     UserDefaults* defaults,
                                     std::function<void(std::string)> retype, kit::Density density,
                                     QWidget* parent)
    : QWidget(parent),
      model_(model),
      navigator_(navigator),
      defaults_(defaults),
      retype_(std::move(retype)),
      density_(density) {
  // The parts are stacked in one column in the order they are built, and `refresh` later shows or
  // hides them in place. The model and the navigator are held by reference and must outlive the
  // view.
  setObjectName(QStringLiteral("searchResultsView"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  outer->addWidget(scroll_);
  auto* content = new QWidget(scroll_);
  scroll_->setWidget(content);
  // Set after setWidget, which turns it on: the panel's surface shows.
  content->setAutoFillBackground(false);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  const int inset = density == kit::Density::compact ? 24 : 20;
  column->setContentsMargins(inset, inset, inset, inset);
  column->setSpacing(density == kit::Density::compact ? 16 : 28);

  // The start view.
  start_ = new QWidget(content);
  auto* startColumn = new QVBoxLayout(start_);
  startColumn->setContentsMargins(0, 0, 0, 0);
  startColumn->setSpacing(density == kit::Density::compact ? 16 : 28);
  recentBox_ = new QWidget(start_);
  auto* recentColumn = new QVBoxLayout(recentBox_);
  recentColumn->setContentsMargins(0, 0, 0, 0);
  recentColumn->setSpacing(12);
  auto* recentTitle = new QHBoxLayout;
  recentTitle->addWidget(
      new kit::SectionLabel(q(localizedInAppLanguage("Recent searches")), recentBox_));
  recentTitle->addStretch(1);
  auto* clear = new kit::PillButton(q(localizedInAppLanguage("Clear")),
                                    kit::PillButton::Kind::plain, recentBox_);
  clear->setAccessibleName(q(localizedInAppLanguage("Clear recent searches")));
  clear->setMinimumHeight(44);
  clear_ = clear;
  connect(clear_, &QAbstractButton::clicked, this, [this] { model_.forgetRecent(); });
  recentTitle->addWidget(clear_);
  recentColumn->addLayout(recentTitle);
  recentRows_ = new QVBoxLayout;
  recentRows_->setSpacing(density == kit::Density::compact ? 0 : 4);
  recentColumn->addLayout(recentRows_);
  startColumn->addWidget(recentBox_);

  auto* goTo = new QWidget(start_);
  auto* goToColumn = new QVBoxLayout(goTo);
  goToColumn->setContentsMargins(0, 0, 0, 0);
  goToColumn->setSpacing(12);
  goToColumn->addWidget(new kit::SectionLabel(q(localizedInAppLanguage("Go to")), goTo));
  auto* chips = new QWidget(goTo);
  auto* flow = new AssistantFlowLayout(8, chips);
  for (Destination place : shortcuts()) {
    auto* chip = new kit::PillButton(q(title(place)), kit::PillButton::Kind::glass, chips);
    chip->setMinimumHeight(36);
    flow->addWidget(chip);
    shortcutButtons_.push_back(chip);
    // `place` is captured by value because the loop variable is gone by the time of a click. The
    // search is closed and its text cleared before the destination is shown.
    connect(chip, &QAbstractButton::clicked, this, [this, place] {
      navigator_.setSearching(false);
      navigator_.setSearchText("");
      navigator_.show(place);
    });
  }
  goToColumn->addWidget(chips);
  startColumn->addWidget(goTo);
  auto* hint = new kit::KitLabel(
      q(localizedInAppLanguage("Type a payee, a description, a category, a tag, an amount "
                               "(“16.86”) or a month (“October”), or mix them: “Mercadona "
                               "October”.")),
      Ramp::caption, Token::inkSecondary, start_);
  hint->setWordWrap(true);
  startColumn->addWidget(hint);
  column->addWidget(start_);

  // The reading header.
  header_ = new QWidget(content);
  auto* headerColumn = new QVBoxLayout(header_);
  headerColumn->setContentsMargins(0, 0, 0, 0);
  headerColumn->setSpacing(8);
  headerColumn->addWidget(
      new kit::KitLabel(q(localizedInAppLanguage("Read as follows. Take away what it is not.")),
                        Ramp::caption, Token::inkSecondary, header_));
  chipRow_ = new QWidget(header_);
  // The flow layout belongs to `chipRow_`; `rebuildHeader` finds it again through `layout()`.
  new AssistantFlowLayout(8, chipRow_);
  headerColumn->addWidget(chipRow_);
  column->addWidget(header_);

  message_ = new kit::KitLabel(QString(), Ramp::body, Token::inkSecondary, content);
  // The message quotes the typed text, which must not be read as markup.
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  column->addWidget(message_);

  busy_ = new kit::BusyIndicator(q(localizedInAppLanguage("Search")), content);
  column->addWidget(busy_);

  rows_ = new SearchResultRowsModel(model_, this);
  delegate_ = new SearchResultDelegate(model_, density, this);
  list_ = new SearchResultList(rows_, delegate_, content);
  connect(list_, &SearchResultList::opened, this, &SearchResultsView::openRow);
  column->addWidget(list_);

  // The ask row.
  ask_ = new kit::RowButton(content);
  ask_->setAccessibleName(q(localizedInAppLanguage("Ask Tallyfern")));
  auto* askLayout = new QHBoxLayout(ask_);
  askLayout->setContentsMargins(0, 0, 0, 0);
  auto* askContent = new QWidget;
  auto* askRow = new QHBoxLayout(askContent);
  askRow->setContentsMargins(0, 0, 0, 0);
  askRow->setSpacing(12);
  askRow->addWidget(new AssistantOrbGlyph(36, false, true, askContent));
  auto* askTexts = new QVBoxLayout;
  askTexts->setSpacing(2);
  askTexts->addWidget(new kit::KitLabel(q(localizedInAppLanguage("Ask Tallyfern")),
                                        Ramp::bodyStrong, Token::ink, askContent));
  auto* askHint =
      new kit::KitLabel(q(localizedInAppLanguage(
                            "For a figure rather than a list: how much, how often, against when.")),
                        Ramp::caption, Token::inkSecondary, askContent);
  askHint->setWordWrap(true);
  askTexts->addWidget(askHint);
  askRow->addLayout(askTexts, 1);
  askRow->addWidget(new kit::SymbolMark("chevron.right", 12, Token::inkTertiary, askContent));
  askLayout->addWidget(new kit::Card(askContent, density, kit::Elevation::card, ask_));
  connect(ask_, &QAbstractButton::clicked, this, &SearchResultsView::ask);
  column->addWidget(ask_);

  failure_ = new kit::KitLabel(
      q(localizedInAppLanguage("The search could not be read. Try again in a moment.")), Ramp::body,
      Token::inkSecondary, content);
  failure_->setWordWrap(true);
  column->addWidget(failure_);
  column->addStretch(1);

  connect(&model_, &SearchModel::changed, this, [this](SearchModelChange change) {
    if (change == SearchModelChange::choice) {
      // A change of reading is a new key: search again.
      if (isVisible() && !(model_.choice() == searchedChoice_)) runSearch();
      return;
    }
    // Only this change rebuilds the recent rows; every change except one of choice ends in
    // `refresh`.
    if (change == SearchModelChange::recent) rebuildRecent();
    refresh();
  });
  // Nothing has been signalled to this view yet, so the state the model already holds is taken
  // over by hand.
  rebuildRecent();
  refresh();
}

// The model can live on after the view, so a paused or running search is given up here.
SearchResultsView::~SearchResultsView() { model_.cancel(); }

bool SearchResultsView::hidesAmounts() const { return kit::hidesAmounts(this); }

// Used by `refresh` to tell an empty field from a search: a text of spaces and tabs alone shows
// the start view. The model is given `text_` itself and trims it on its own.
std::string SearchResultsView::trimmedText() const {
  std::string_view text = text_;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

void SearchResultsView::showResultsFor(const std::string& text) {
  text_ = text;
  // While hidden, the text is only stored; `showEvent` asks for it later.
  if (isVisible()) runSearch();
  refresh();
}

void SearchResultsView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  runSearch();
  refresh();
}

void SearchResultsView::hideEvent(QHideEvent* event) {
  // `text_` is kept, so showing the view again repeats the search.
  model_.cancel();
  QWidget::hideEvent(event);
}

void SearchResultsView::runSearch() {
  // Noted before the call because `search` may signal a change of choice before it returns, and
  // the handler compares the new choice with this one.
  searchedChoice_ = model_.choice();
  model_.search(text_, SearchRouting::localNames());
}

void SearchResultsView::rebuildRecent() {
  // Deletion waits for the event loop, so a rebuild reached from a button's own click does not
  // destroy the button while it is still signalling.
  for (QAbstractButton* button : recentButtons_) button->deleteLater();
  recentButtons_.clear();
  for (const std::string& text : model_.recent()) {
    kit::RowButton* row = symbolRow("clock.arrow.circlepath", q(text), recentBox_);
    recentRows_->addWidget(row);
    recentButtons_.push_back(row);
    // The text is copied into the handler, since the model's list may be replaced while the row
    // exists.
    connect(row, &QAbstractButton::clicked, this, [this, text] {
      if (retype_) retype_(text);
    });
  }
  recentBox_->setVisible(!model_.recent().empty());
}

void SearchResultsView::rebuildHeader() {
  for (QAbstractButton* chip : chips_) chip->deleteLater();
  chips_.clear();
  const std::optional<SearchAnswer>& answer = model_.answer();
  if (!answer) return;
  const SearchReading& reading = answer->reading;
  // The header shows only if the text was read as an amount with at least one value, or as a date.
  // With neither there is no reading to take away.
  const bool called = (reading.amountText && !reading.amounts.empty()) || reading.windowText;
  header_->setVisible(called);
  if (!called) return;
  const SearchChoice& choice = model_.choice();
  const auto add = [this](const QString& text, bool inForce, bool SearchChoice::*reading) {
    auto* chip = new ReadingChip(text, inForce, chipRow_);
    chipRow_->layout()->addWidget(chip);
    chips_.push_back(chip);
    connect(chip, &QAbstractButton::clicked, this, [this, reading] { model_.toggle(reading); });
  };
  if (reading.amountText && !reading.amounts.empty()) {
    // Only the first amount is named, though the reading may hold several.
    const Money& amount = reading.amounts.front();
    const std::string locale = interfaceLocale().getName();
    const std::string figure =
        hidesAmounts() ? hiddenAmountText(amount.currency, locale) : formatted(amount, locale);
    add(q(localizedInAppLanguage("Amount {amount}", {{"amount", figure}})), choice.amount,
        &SearchChoice::amount);
  }
  // The same characters can be an amount or plain words, so an amount text of “16.86” gives two
  // chips, Amount and Text, which are switched separately.
  if (reading.amountText)
    add(q(localizedInAppLanguage("Text “{text}”", {{"text", *reading.amountText}})), choice.words,
        &SearchChoice::words);
  if (reading.windowText)
    add(q(localizedInAppLanguage("Date “{text}”", {{"text", *reading.windowText}})), choice.window,
        &SearchChoice::window);
}

void SearchResultsView::refresh() {
  const bool empty = trimmedText().empty();
  const std::optional<SearchAnswer>& answer = model_.answer();
  const bool failed = model_.state() == SearchModel::State::failed;
  start_->setVisible(empty);
  // Shown only while there is no answer at all. A later search leaves the previous results up
  // instead, and a failed one can show the failure text below them.
  busy_->setVisible(!empty && !answer && !failed);
  failure_->setVisible(!empty && failed);
  if (empty || !answer) {
    header_->setVisible(false);
    message_->setVisible(false);
    list_->setVisible(false);
    ask_->setVisible(false);
    // Empties the list, so results of an earlier text cannot reappear when it is next shown.
    rows_->setRows({});
    return;
  }
  rebuildHeader();
  std::vector<SearchResultRow> rows = searchResultRows(*answer);
  // Equal rows are left alone, because a reset would make the list lose its current row.
  if (rows != rows_->rows()) rows_->setRows(std::move(rows));
  list_->setVisible(rows_->rowCount() > 0);
  // The list gets the full height of its rows, so the outer scroll area does the scrolling. A
  // section of 30, two hits of 56 and a see-all row of 44 give 186.
  list_->setFixedHeight([this] {
    int height = 0;
    for (int row = 0; row < rows_->rowCount(); ++row) height += list_->sizeHintForRow(row);
    return height;
  }());
  switch (answer->outcome) {
    case SearchOutcome::results:
      message_->setVisible(false);
      ask_->setVisible(true);
      break;
    case SearchOutcome::nothingFound:
      message_->setText(q(localizedInAppLanguage(
          answer->reading.amountText
              ? "Nothing matches \"{text}\". Put back the reading you took away, or try another "
                "figure."
              : "Nothing matches \"{text}\". Try a shorter word.",
          {{"text", text_}})));
      message_->setVisible(true);
      ask_->setVisible(true);
      break;
    case SearchOutcome::tooShort:
      message_->setText(
          q(localizedInAppLanguage("Keep typing: two letters or a figure are enough.")));
      message_->setVisible(true);
      // The assistant is not offered for a text that is too short to search.
      ask_->setVisible(false);
      break;
  }
}

void SearchResultsView::openRow(int index) {
  if (index < 0 || index >= rows_->rowCount()) return;
  // A copy, because the calls below may change the model and lead to `refresh`, which can replace
  // the rows a reference would point into.
  const SearchResultRow row = rows_->rows().at(static_cast<std::size_t>(index));
  switch (row.kind) {
    case SearchResultRow::Kind::section:
      return;
    case SearchResultRow::Kind::hit:
      // The returned future is ignored, so opening does not wait for the text to be stored. With
      // amounts hidden, the model skips a text that holds a number.
      model_.remember(text_, hidesAmounts());
      SearchRouting::open(row.hit, model_, navigator_, defaults_);
      return;
    case SearchResultRow::Kind::seeAll:
      model_.remember(text_, hidesAmounts());
      // Passes the choice along with the text, so the full list is asked with the same readings as
      // this one.
      navigator_.showMatches(text_, model_.choice());
      return;
  }
}

void SearchResultsView::ask() {
  AssistantModel& assistant = navigator_.assistant();
  // `text_` is read first, while it still holds the question; the search is closed and cleared
  // only afterwards. A draft not yet sent is kept in front of the question.
  assistant.setDraft(draftWithQuestion(assistant.draft(), text_));
  navigator_.setSearching(false);
  navigator_.setSearchText("");
  navigator_.setShowingAssistant(true);
}

}  // namespace coffer
