/*
 * Puts together the categories page: a header with its controls, a grid of family cards with an
 * income strip, and a list that takes their place. Showing the page, or a new store revision while
 * it is visible, hands loadKey() to task_, which runs load(); the answers fill pace_, spent_ and
 * earned_. Kind, presentation and search each change their own state and end in redraw(), which
 * works from those fields and the store's categories. Sheets opened from the page pass through
 * hold(), which keeps one at a time.
 */
#include "app/lists/categories_page.h"

#include <unicode/locid.h>

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/categories/category_editor_sheet.h"
#include "app/kit/amount_text.h"
#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/pressable.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/lists/archive_category_sheet.h"
#include "app/lists/category_families.h"
#include "app/lists/family_card.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"

namespace coffer {

namespace {

constexpr int kColumns = 4;
constexpr int kGridSpacing = 16;
constexpr int kSearchWidth = 200;
constexpr int kSearchHeight = 32;
constexpr int kSearchSymbol = 14;
constexpr double kOtherShareOpacity = 0.25;
constexpr double kTileBorderOpacity = 0.20;
constexpr double kTileRadius = 24;
const QString kJoin = QStringLiteral(" \u00B7 ");

// The search field: the symbol and a plain field on the hairline capsule.
class SearchCapsule final : public QWidget {
 public:
  explicit SearchCapsule(QLineEdit* edit, QWidget* parent = nullptr)
      : QWidget(parent), edit_(edit) {
    setFixedSize(kSearchWidth, kSearchHeight);
    auto* row = new QHBoxLayout(this);
    // The text starts after the symbol, at 12 + 14 + 4 = 30 from the left. paintEvent() draws the
    // symbol at that same 12, so the two must change together.
    row->setContentsMargins(12 + kSearchSymbol + 4, 0, 12, 0);
    edit_->setFrame(false);
    // The field draws no background or border of its own, so the capsule painted behind it shows
    // through.
    edit_->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    edit_->setFont(kit::TypeRamp::font(kit::TypeRamp::Step::body));
    row->addWidget(edit_, 1, Qt::AlignVCenter);
    connect(edit_, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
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
        QRectF(12, (height() - kSearchSymbol) / 2.0, kSearchSymbol, kSearchSymbol),
        kit::tokenColor(kit::ColorToken::inkSecondary, look));
  }

 private:
  QLineEdit* edit_;
};

// The tile's "list.bullet" at the size of `title3`, in the secondary ink.
class TileSymbol final : public QWidget {
 public:
  TileSymbol() {
    const int side = QFontMetrics(kit::TypeRamp::font(kit::TypeRamp::Step::title3)).height();
    setFixedSize(side, side);
    // The symbol lies on the tile's button, and letting the mouse pass through makes a click on it
    // a click on the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::SymbolCatalog::paint(
        painter, "list.bullet", QRectF(rect()).adjusted(2, 2, -2, -2),
        kit::tokenColor(kit::ColorToken::inkSecondary, kit::appearanceFor(this)));
  }
};

QString localizedCount(std::string_view key, std::size_t count) {
  return kit::interfaceText(key, {{"count", static_cast<std::int64_t>(count)}});
}

// The text with each clause held on one line: its spaces no-break ones but
// those after a comma, where a wrapped line may end.
QString clausesKeptWhole(const QString& text) {
  QString kept = text;
  // Starts at 1 because each space is judged by the character before it. In "Grouped by family, in
  // a list" only the space after the comma stays an ordinary one, so the line can break into
  // "Grouped by family," and "in a list". A text without a comma gets no place to break at a
  // space.
  for (qsizetype i = 1; i < kept.size(); ++i) {
    if (kept[i] == QLatin1Char(' ') && kept[i - 1] != QLatin1Char(',')) kept[i] = QChar::Nbsp;
  }
  return kept;
}

}  // namespace

IncomeShareBar::IncomeShareBar(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kHeight);
  setAccessibleName(QString());
}

void IncomeShareBar::setShares(std::vector<std::int64_t> shares) {
  shares_ = std::move(shares);
  update();
}

// Each width is the share's part of the bar, but at least kLeast, so that a tiny share can still
// be seen. In a bar 200 wide, two halves of kWholeShare are 100 each. The gaps are not taken off
// the widths, so the second half ends at 200 + kGap; paintEvent() clips what passes the end.
std::vector<double> IncomeShareBar::widths() const {
  std::vector<double> widths;
  for (std::int64_t share : shares_)
    widths.push_back(
        std::max(kLeast, width() * static_cast<double>(share) / category_month::kWholeShare));
  return widths;
}

QSize IncomeShareBar::sizeHint() const { return {120, kHeight}; }
QSize IncomeShareBar::minimumSizeHint() const { return {0, kHeight}; }

void IncomeShareBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(rect());
  const kit::KitAppearance look = kit::appearanceFor(this);
  QColor other = kit::tokenColor(kit::ColorToken::ink, look);
  other.setAlphaF(kOtherShareOpacity);
  double x = 0;
  // The first share alone takes the accent colour, so the order given to setShares() decides which
  // one stands out.
  bool first = true;
  for (double width : widths()) {
    painter.fillPath(kit::capsuleShape(QRectF(x, 0, width, kHeight)),
                     first ? kit::tokenColor(kit::ColorToken::blueAccent, look) : other);
    first = false;
    x += width + kGap;
  }
}

ListTile::ListTile(std::size_t count, QWidget* parent) : QWidget(parent) {
  setMinimumHeight(kMinimumHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  auto* button = new kit::PressableArea(this);
  button->setFocusPolicy(Qt::StrongFocus);
  button->setCursor(Qt::PointingHandCursor);
  button->setObjectName(QStringLiteral("listTile"));
  auto* column = new QVBoxLayout(button);
  column->setSpacing(4);
  column->setAlignment(Qt::AlignCenter);
  auto* symbol = new TileSymbol;
  column->addWidget(symbol, 0, Qt::AlignHCenter);
  auto* see = new kit::KitLabel(localizedCount("See the {count}", count),
                                kit::TypeRamp::Step::bodyStrong, kit::ColorToken::ink);
  see->setAlignment(Qt::AlignCenter);
  column->addWidget(see, 0, Qt::AlignHCenter);
  auto* grouped =
      new kit::KitLabel(clausesKeptWhole(kit::interfaceText("Grouped by family, in a list")),
                        kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  grouped->setAlignment(Qt::AlignCenter);
  grouped->setWordWrap(true);
  column->addWidget(grouped, 0, Qt::AlignHCenter);
  caption_ = grouped;
  button->setAccessibleName(see->text());
  // Uses the text as it was before clausesKeptWhole(), with ordinary spaces.
  button->setAccessibleDescription(kit::interfaceText("Grouped by family, in a list"));
  auto* fill = new QVBoxLayout(this);
  // Without margins the button covers the whole tile, so a click anywhere inside the dashed border
  // counts.
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(button);
  button_ = button;
}

void ListTile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // On one line where the tile has room for it; else wrapped after its comma.
  const QMargins margins = button_->layout()->contentsMargins();
  const int room = std::max(0, width() - margins.left() - margins.right());
  // A centred label that wraps may settle for less width than its text could have, so its minimum
  // is raised to the full line, with 1 to spare. If the line needs 171 and the room is 220, the
  // minimum is 171 and the text stays on one line. If the room is 120, the minimum is 120 and the
  // text wraps. It is worked out again at each resize because the room changes with the tile.
  const int line = caption_->fontMetrics().horizontalAdvance(caption_->text()) + 1;
  caption_->setMinimumWidth(std::min(line, room));
}

void ListTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor ink = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
  ink.setAlphaF(kTileBorderOpacity);
  QPen pen(ink, 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  // Dashes of 6 and gaps of 4 points, in units of the pen's width.
  pen.setDashPattern({6 / 1.5, 4 / 1.5});
  pen.setMiterLimit(10);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // Half the pen's width of 1.5 is 0.75, so this inset keeps the whole border inside the widget.
  const QRectF inside = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  painter.drawRoundedRect(inside, kTileRadius, kTileRadius);
}

// Builds the lasting widgets once; later changes show, hide or refill them, while the cards and
// the tile are made anew by redrawCards(). The redraw() at the end uses the header, the grid, the
// strip and the list, so it must come after they all exist. No report is read here: the first load
// waits for showEvent(). The callback of task_ ignores the key it is given, because load() takes
// the day from the store itself.
CategoriesPage::CategoriesPage(CofferStore& store, Navigator& navigator, QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      task_([this](const std::string&, RunTicket ticket) { load(std::move(ticket)); }) {
  setObjectName(QStringLiteral("categoriesPage"));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("categoriesContent"));
  content->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(32, 0, 32, 32);
  column->setSpacing(20);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  // The header.
  auto* header = new QHBoxLayout;
  header->setContentsMargins(0, 8, 0, 0);
  header->setSpacing(16);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(8);
  title_ = new kit::KitLabel(kit::interfaceText("Categories"), kit::TypeRamp::Step::hero,
                             kit::ColorToken::ink);
  title_->setHeading(true);
  titles->addWidget(title_);
  subtitle_ =
      new kit::KitLabel(QString(), kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
  subtitle_->setWordWrap(true);
  titles->addWidget(subtitle_);
  header->addLayout(titles, 1);
  header->addSpacing(16);
  kindChoice_ = new kit::SegmentedChoice(
      kit::interfaceText("Kind"),
      QStringList{kit::interfaceText("Expense"), kit::interfaceText("Income")});
  kindChoice_->setChosenIndex(0);
  header->addWidget(kindChoice_, 0, Qt::AlignBottom);
  presentation_ = new kit::SegmentedChoice(
      kit::interfaceText("Presentation"),
      QStringList{kit::interfaceText("Cards"), kit::interfaceText("List")});
  presentation_->setChosenIndex(0);
  header->addWidget(presentation_, 0, Qt::AlignBottom);
  search_ = new QLineEdit;
  search_->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  header->addWidget(new SearchCapsule(search_), 0, Qt::AlignBottom);
  new_ = new kit::PillButton(kit::interfaceText("New category"), kit::PillButton::Kind::ink);
  new_->setIcon(kit::SymbolCatalog::icon(
      "plus", QSize(14, 14), kit::tokenColor(kit::ColorToken::onAccent, kit::appearanceFor(this))));
  new_->setAccessibleName(new_->text());
  header->addWidget(new_, 0, Qt::AlignBottom);
  column->addLayout(header);

  // The cards, the income strip and the list.
  cards_ = new QWidget;
  cards_->setObjectName(QStringLiteral("familyCards"));
  auto* cardsColumn = new QVBoxLayout(cards_);
  cardsColumn->setContentsMargins(0, 0, 0, 0);
  cardsColumn->setSpacing(20);
  grid_ = new QGridLayout;
  grid_->setHorizontalSpacing(kGridSpacing);
  grid_->setVerticalSpacing(kGridSpacing);
  // Equal stretch on all four columns, with or without a card in them, so that two cards in a row
  // are still a quarter of the width each.
  for (int at = 0; at < kColumns; ++at) grid_->setColumnStretch(at, 1);
  cardsColumn->addLayout(grid_);

  strip_ = new kit::GlassCard(kit::GlassTone::clear, 20);
  strip_->setObjectName(QStringLiteral("incomeStrip"));
  auto* stripColumn = new QVBoxLayout;
  stripColumn->setSpacing(8);
  auto* stripHead = new QHBoxLayout;
  incomeTitle_ =
      new kit::KitLabel(QString(), kit::TypeRamp::Step::bodyStrong, kit::ColorToken::ink);
  stripHead->addWidget(incomeTitle_, 0, Qt::AlignBaseline);
  incomeDetails_ =
      new kit::KitLabel(QString(), kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  incomeDetails_->setTextFormat(Qt::PlainText);
  incomeDetails_->setElided(true);
  stripHead->addWidget(incomeDetails_, 1, Qt::AlignBaseline);
  stripHead->addSpacing(8);
  incomeTotalSlot_ = new QWidget;
  auto* totalSlot = new QHBoxLayout(incomeTotalSlot_);
  totalSlot->setContentsMargins(0, 0, 0, 0);
  // Zero stands here until redrawIncome() has income to show and sets the sum.
  incomeTotal_ =
      new kit::AmountText(Money::zero(store_.netWorth().currency), kit::AmountText::Size::medium);
  totalSlot->addWidget(incomeTotal_);
  stripHead->addWidget(incomeTotalSlot_, 0, Qt::AlignVCenter);
  stripColumn->addLayout(stripHead);
  incomeBar_ = new IncomeShareBar;
  stripColumn->addWidget(incomeBar_);
  strip_->setContentLayout(stripColumn);
  cardsColumn->addWidget(strip_);
  column->addWidget(cards_);

  // The set of open families is kept in the page's open_, and the list reads and writes it through
  // the binding. The actions are the same methods that the cards use for their clicks and menus,
  // so both presentations behave alike.
  families_ = new CategoryFamilies(
      store_,
      kit::Binding<std::set<Uuid>>{[this] { return open_; },
                                   [this](std::set<Uuid> open) { open_ = std::move(open); }},
      CategoryFamilies::Actions{[this](const Category& category) { edit(category); },
                                [this](const Category& category) { archive(category); },
                                [this](const Uuid& id) { showTransactions(id); }});
  column->addWidget(families_);
  column->addStretch(1);

  // Index 1 is income and 0 is expense, in the order of the labels given to the control. setKind()
  // returns at once for the kind already set, so a repeated signal changes nothing.
  connect(kindChoice_, &kit::SegmentedChoice::chosen, this, [this](int index) {
    setKind(index == 1 ? CategoryKind::income : CategoryKind::expense);
  });
  connect(presentation_, &kit::SegmentedChoice::chosen, this,
          [this](int index) { setAsList(index == 1); });
  connect(search_, &QLineEdit::textChanged, this, [this] {
    // The list gets the query before redraw(), which may be what brings the list into view: a text
    // that is not empty shows it even when cards are chosen.
    families_->setQuery(search_->text());
    redraw();
  });
  connect(new_, &QAbstractButton::clicked, this, [this] { create(); });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories || change == CategoriesChange::categoryNames)
              redraw();
          });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    // A hidden page does not reload. It misses nothing by that, since showEvent() hands over a key
    // with the revision of that moment.
    if (change == SessionChange::revision && isVisible()) task_.update(loadKey());
  });
  setAccessibleName(kit::interfaceText("Categories"));
  redraw();
}

CategoriesPage::~CategoriesPage() {
  // The flag is shared with the reads through a shared_ptr, so it stays valid for them after the
  // page is gone. A sheet still held is closed along with the page.
  if (cancel_) cancel_->store(true);
  if (sheet_) sheet_->reject();
}

void CategoriesPage::setKind(CategoryKind kind) {
  // The control offers expense and income only, so valuation is turned away and the page keeps its
  // kind.
  if (kind == CategoryKind::valuation || kind == kind_) return;
  kind_ = kind;
  kindChoice_->setChosenIndex(kind == CategoryKind::income ? 1 : 0);
  families_->setKind(kind);
  redraw();
}

void CategoriesPage::setAsList(bool asList) {
  // The control is set before the check, because the call may come from the tile's button and not
  // from the control.
  presentation_->setChosenIndex(asList ? 1 : 0);
  if (asList == asList_) return;
  asList_ = asList;
  redraw();
}

QString CategoriesPage::query() const { return search_->text(); }
void CategoriesPage::setQuery(const QString& query) { search_->setText(query); }

// Joins the day and the revision, as in "<day>|17", so the key changes when a new day begins or
// the store's data moves on. These are the things that load()'s figures depend on.
std::string CategoriesPage::loadKey() const {
  return store_.today().isoString() + "|" + std::to_string(store_.revision());
}

void CategoriesPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  task_.update(loadKey());
}

void CategoriesPage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Leaving the page gives up its load: the reads not yet made are not made.
  task_.cancel();
  // Cancelling the task is not enough for reads already started: those were handed this flag.
  if (cancel_) cancel_->store(true);
}

bool CategoriesPage::event(QEvent* event) {
  // The strip holds its amounts as finished text, so it has to write them again when their display
  // changes. The event still goes on to QWidget.
  if (event->type() == kit::amountFiguresRefreshEvent()) redrawIncome();
  return QWidget::event(event);
}

void CategoriesPage::load(RunTicket ticket) {
  // Without an environment nothing is read, and the figures already stored stay as they are.
  if (!store_.environment()) return;
  const CalendarDate today = store_.today();
  // The two range reads run from the first of the month through today: on the 17th, from the 1st
  // to the 17th.
  const CalendarDate first{today.year, today.month, 1};
  // Each load gets a flag of its own. Setting the old flag back to false instead would let the
  // reads of the earlier load carry on.
  if (cancel_) cancel_->store(true);
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  const ReadCancel cancel = cancel_;
  // The three reads run together; each answer is stored in turn (pace,
  // spending, income), and a run superseded by a newer one stores nothing.
  QFuture<ReadResult<CategoryPace>> pace = store_.reports().categoryPace(today, cancel);
  QFuture<ReadResult<std::vector<CategorySpend>>> spending =
      store_.reports().categorySpending(first, today, cancel);
  QFuture<ReadResult<std::vector<CategorySpend>>> income =
      store_.reports().categoryIncome(first, today, cancel);
  // All three reads have already started, so the nesting sets only the order in which the answers
  // are stored, not when the work begins. The later futures are captured by value, and `mutable`
  // lets each lambda move its copy onward. Returning the inner future ties the next step to the
  // one before it.
  deliverTo(this, std::move(pace), ticket,
            [this, ticket, spending, income](ReadResult<CategoryPace> answer) mutable {
              if (auto* value = std::get_if<CategoryPace>(&answer)) {
                pace_ = std::move(*value);
              } else {
                // A failed read leaves no pace, not an old one. redrawCards() then shows no
                // "Nothing spent yet" text, since that needs a pace that was read.
                pace_.reset();
              }
              redraw();
              return deliverTo(
                  this, std::move(spending), ticket,
                  [this, ticket, income](ReadResult<std::vector<CategorySpend>> answer) mutable {
                    auto* value = std::get_if<std::vector<CategorySpend>>(&answer);
                    spent_ = value != nullptr ? category_month::spentByCategory(*value)
                                              : std::map<Uuid, Money>{};
                    // The spending goes to the list alone, so no redraw follows as it does for the
                    // other two answers. A failed read hands on an empty map.
                    families_->setSpent(spent_);
                    return deliverTo(
                        this, std::move(income), ticket,
                        [this](ReadResult<std::vector<CategorySpend>> answer) {
                          auto* value = std::get_if<std::vector<CategorySpend>>(&answer);
                          earned_ = value != nullptr ? category_month::earnedShown(*value)
                                                     : std::vector<CategorySpend>{};
                          redraw();
                        });
                  });
            });
}

std::vector<FamilyFigure> CategoriesPage::figures() const {
  return category_month::familyFigures(kind_, pace_, earned_, store_.categoryNames());
}

std::size_t CategoriesPage::countOfKind() const {
  return static_cast<std::size_t>(
      std::count_if(store_.categories().begin(), store_.categories().end(),
                    [this](const Category& category) { return category.kind == kind_; }));
}

QString CategoriesPage::subtitleText() const {
  return category_month::subtitle(kind_, countOfKind(), figures().size(), asList_);
}

// A search shows the list without touching asList_, so clearing the field brings the cards back if
// they were the user's choice.
bool CategoriesPage::showsList() const { return asList_ || !search_->text().isEmpty(); }

// Brings the page in line with its fields and may be called at any time after construction. The
// cards are rebuilt even while the list covers for them, so they are current when they come back.
// The list gets nothing here but its visibility: its kind, query and spending reach it through its
// own setters.
void CategoriesPage::redraw() {
  const std::size_t count = countOfKind();
  subtitle_->setText(subtitleText());
  search_->setPlaceholderText(localizedCount("Search among {count}", count));
  search_->setAccessibleName(search_->placeholderText());
  const bool list = showsList();
  families_->setVisible(list);
  cards_->setVisible(!list);
  redrawCards();
  redrawIncome();
}

void CategoriesPage::redrawCards() {
  kit::clearLayout(grid_);
  // These pointers belong to the widgets just cleared from the grid, so they are dropped with
  // them; tile_ is replaced further down.
  cardWidgets_.clear();
  empty_ = nullptr;
  std::vector<FamilyFigure> all = figures();
  if (all.size() > category_month::kShownCards)
    all.erase(all.begin() + category_month::kShownCards, all.end());
  // Measured after the surplus families are cut, so a family without a card cannot affect the
  // scale of those shown.
  const std::int64_t widest = category_month::widestOf(all);
  const std::vector<Category>& categories = store_.categories();
  int cell = 0;
  // The tab order is chained as the cards are made: from "New category" through each card to the
  // tile.
  QWidget* previous = new_;
  for (const FamilyFigure& figure : all) {
    // A figure whose id is not among the store's categories still gets a card, but no context
    // menu, because editing and archiving need the category itself.
    std::optional<Category> category;
    for (const Category& candidate : categories) {
      if (candidate.id == figure.id) {
        category = candidate;
        break;
      }
    }
    auto* card =
        new FamilyCard(figure, category, category_month::childNames(figure.id, categories), widest);
    // The id is copied into the lambda, as `figure` belongs to a local vector that is gone by the
    // time of a click. The menu below copies the category for the same reason.
    connect(card, &QAbstractButton::clicked, this,
            [this, id = figure.id] { showTransactions(id); });
    if (category) {
      card->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(card, &QWidget::customContextMenuRequested, this,
              [this, card, category = *category](const QPoint& at) {
                kit::BuiltMenu built = kit::buildMenu(cardMenu(category));
                kit::execMenuPresenter().present(*built.menu, {card->mapToGlobal(at), nullptr});
              });
    }
    // Fills the grid row by row: cell 5 goes to row 5 / 4 = 1 and column 5 % 4 = 1, the second
    // place in the second row.
    grid_->addWidget(card, cell / kColumns, cell % kColumns);
    setTabOrder(previous, card);
    previous = card;
    cardWidgets_.push_back(card);
    ++cell;
  }
  tile_ = new ListTile(countOfKind());
  connect(tile_->button(), &QAbstractButton::clicked, this, [this] { setAsList(true); });
  // The tile takes the cell after the last card: with 7 cards it is row 1, column 3, and with none
  // it is row 0, column 0.
  grid_->addWidget(tile_, cell / kColumns, cell % kColumns);
  setTabOrder(previous, tile_->button());
  // Waits for a pace that was read, so the page does not claim an empty month while the load is
  // running. The text spans the first row, where the tile also stands when there are no cards, and
  // lets the mouse through so that the tile can still be clicked.
  if (all.empty() && pace_) {
    empty_ = new kit::KitLabel(
        kit::interfaceText(kind_ == CategoryKind::expense ? "Nothing spent yet this month."
                                                          : "Nothing has come in yet this month."),
        kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid_->addWidget(empty_, 0, 0, 1, kColumns, Qt::AlignCenter);
  }
}

void CategoriesPage::redrawIncome() {
  // The strip goes with the expense side only. With no income there is nothing to write, and the
  // return below leaves the old texts in a hidden strip.
  const bool shown = kind_ == CategoryKind::expense && !earned_.empty();
  strip_->setVisible(shown);
  if (!shown) return;
  const icu::Locale locale = kit::environmentLocale(this);
  const CalendarDate& today = store_.today();
  incomeTitle_->setText(kit::interfaceText(
      "Income in {month}",
      {{"month", monthName(YearMonth{today.year, today.month}, false, locale)}}));
  const bool hidden = kit::hidesAmounts(this);
  QStringList details;
  for (const CategorySpend& entry : earned_) {
    // With amounts hidden, the text is made from the currency alone, so the figure does not reach
    // the label.
    const std::string amount = hidden ? hiddenAmountText(entry.total.currency, locale.getName())
                                      : formatted(entry.total, locale.getName());
    details << QString::fromStdString(entry.name) + QLatin1Char(' ') +
                   kit::drawableAmountText(QString::fromStdString(amount));
  }
  incomeDetails_->setText(details.join(kJoin));
  const Money total = category_month::incomeTotal(earned_, store_.netWorth().currency);
  incomeTotal_->setMoney(total);
  std::vector<std::int64_t> shares;
  // The shares keep the order of earned_, as the details do, so the first name listed is the one
  // with the accent colour in the bar.
  for (const CategorySpend& entry : earned_)
    shares.push_back(category_month::shareOf(entry.total.minorUnits, total.minorUnits));
  incomeBar_->setShares(std::move(shares));
}

void CategoriesPage::showTransactions(const Uuid& categoryID) {
  navigator_.showTransactions(
      category_month::monthFilter(categoryID, store_.today(), store_.categories()));
}

kit::SheetHost* CategoriesPage::hold(kit::SheetHost* sheet) {
  // The new sheet has already been made when it is passed in, so the earlier one closes after the
  // new one exists.
  if (sheet_) sheet_->reject();
  sheet_ = sheet;
  return sheet;
}

kit::SheetHost* CategoriesPage::edit(const Category& category) {
  return hold(presentCategoryEditor(this, store_, CategoryEditorScope{CategoryEditorScopes::Full{}},
                                    nullptr, category));
}

kit::SheetHost* CategoriesPage::create() {
  // Opens the same editor as edit(), but passes no category to start from.
  return hold(presentCategoryEditor(this, store_, CategoryEditorScope{CategoryEditorScopes::Full{}},
                                    nullptr));
}

kit::SheetHost* CategoriesPage::archive(const Category& category) {
  return hold(presentArchiveCategory(this, store_, category));
}

std::vector<kit::MenuEntry> CategoriesPage::cardMenu(const Category& category) {
  return {
      kit::MenuCommand{kit::interfaceText("Edit"), "pencil", [this, category] { edit(category); }},
      kit::MenuCommand{kit::interfaceText("Archive"), "", [this, category] { archive(category); }}};
}

void addCategoriesPlace(PlacePages& pages) {
  // Registers a way to make the page and does not build it yet. The page keeps references to the
  // store and the navigator, so if either is null the answer is no page at all.
  pages.add(Destination::categories, [](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr || objects.navigator == nullptr) return nullptr;
    return new CategoriesPage(*objects.store, *objects.navigator);
  });
}

}  // namespace coffer
