/*
 * Fills a table of recent transactions from the store: the constructor makes the heading and an
 * empty body, and refresh() clears that body and builds its lines anew. Store signals, a language
 * change and the amount-figures event only schedule refreshCall_, which leads back to refresh().
 * Column widths are settled last, because they depend on the texts just built: first the date
 * column, then the category column in fitCategoryColumn(), which runs again at each resize. A
 * click on a line goes to open(), which passes the draft on to the navigator and touches nothing
 * of the table.
 */
#include "app/overview/recent_movements_table.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/overview/piece_card.h"
#include "app/overview/piece_chrome.h"
#include "app/support/late_answer.h"

namespace coffer {

namespace recent_movements_parts {

using Step = kit::TypeRamp::Step;
using kit::ColorToken;

// An unknown identifier and an account with an empty name both give an empty string, so callers
// cannot tell them apart.
std::string nameOf(const Uuid& id, const std::vector<Account>& accounts) {
  for (const Account& account : accounts) {
    if (account.id == id) return account.name;
  }
  return {};
}

// The account of the movement of this sign with the smallest identifier, so
// the choice does not follow the map's order.
std::optional<Uuid> movedAccount(const TransactionRowItem& item, bool out) {
  std::optional<Uuid> found;
  for (const auto& [id, amount] : item.accountMovement) {
    // A movement of zero is passed over for either sign. With A at -500, B at 500 and C at 0,
    // `out` finds A, its opposite finds B, and C is never chosen.
    if (out ? amount.minorUnits >= 0 : amount.minorUnits <= 0) continue;
    if (!found || id < *found) found = id;
  }
  return found;
}

kit::KitLabel* cellLabel(const QString& text, Step step, ColorToken token, int width,
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new kit::KitLabel(text, step, token);
  // Payees and account names are free text. Left to Qt's automatic detection, a name holding
  // something like "<b>" would be drawn as markup.
  label->setTextFormat(Qt::PlainText);
  label->setElided(true);
  label->setAlignment(alignment);
  if (width > 0) {
    label->setFixedWidth(width);
  } else {
    // A width of 0 marks the column that stretches. Ignored keeps the length of its text out of
    // the layout, so a long payee is elided instead of pushing the fixed columns aside.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  return label;
}

// The hairline over each line.
class Divider : public QWidget {
 public:
  Divider() {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The colour is looked up at each paint, so a change of appearance needs a repaint but no new
    // widget.
    painter.fillRect(rect(), kit::tokenColor(ColorToken::hairline, kit::appearanceFor(this)));
  }
};

// Shared by the heading and the lines: the same spacing and the same fixed widths are what keep
// their columns in line.
QHBoxLayout* columns(QWidget* row) {
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(RecentMovementsTable::kSpacing);
  return line;
}

}  // namespace recent_movements_parts

CategoryTag::CategoryTag(QString name, KitColor tint, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), tint_(tint) {
  // Maximum lets the tag shrink below its hint but not grow past it, so the capsule hugs its name.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QColor CategoryTag::tintColor() const { return resolvedKitColor(tint_, kit::appearanceFor(this)); }

QSize CategoryTag::sizeHint() const {
  // The name's exact advance rounded up: rounded to the nearest it can come
  // short of what painting it takes, and the name would be cut.
  const QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
  const QFontMetricsF metrics(font);
  const int name = static_cast<int>(std::ceil(metrics.horizontalAdvance(name_))) + 1;
  // An advance of 50.2 becomes 52 for the name, and the tag is 16 + 7 + 4 + 52 = 79 wide.
  // paintEvent() and shownName() take off the same 27 for paddings, square and gap; a change to
  // one has to reach all three.
  return {2 * kPaddingX + kSquare + kSpacing + name,
          2 * kPaddingY + std::max(kSquare, QFontMetrics(font).height())};
}

QSize CategoryTag::minimumSizeHint() const {
  // Room for the paddings and the square alone, 23 across: in a narrow column the name gives way
  // first.
  return {2 * kPaddingX + kSquare, sizeHint().height()};
}

void CategoryTag::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor tint = tintColor();
  QColor wash = tint;
  // The opacity multiplies the tint's own alpha, so a tint already at 0.5 gives a wash of 0.07.
  wash.setAlphaF(static_cast<float>(tint.alphaF() * kFillOpacity));
  // Half a unit inwards on each side keeps the antialiased edge inside the widget, where it is not
  // cut off.
  const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
  painter.fillPath(shape, wash);
  const QRectF square(kPaddingX, (height() - kSquare) / 2.0, kSquare, kSquare);
  QPainterPath mark;
  mark.addRoundedRect(square, kSquareRadius, kSquareRadius);
  painter.fillPath(mark, tint);
  painter.setFont(kit::TypeRamp::font(kit::TypeRamp::Step::caption));
  painter.setPen(kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this)));
  const QRectF text(square.right() + kSpacing, 0,
                    std::max(0.0, width() - square.right() - kSpacing - kPaddingX), height());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName());
}

QString CategoryTag::shownName() const {
  // Below 27 wide there is no room for the name, and the width is held at 0 instead of turning
  // negative. The font has to be the one paintEvent() sets, or the cut would not match what is
  // drawn.
  const double room = std::max(0.0, width() - double(kPaddingX + kSquare + kSpacing + kPaddingX));
  return QFontMetricsF(kit::TypeRamp::font(kit::TypeRamp::Step::caption))
      .elidedText(name_, Qt::ElideRight, room);
}

std::string RecentMovementsTable::accountText(const TransactionRowItem& item,
                                              const std::vector<Account>& accounts) {
  using namespace recent_movements_parts;
  if (item.isTransfer) {
    const std::optional<Uuid> from = movedAccount(item, true);
    const std::optional<Uuid> to = movedAccount(item, false);
    std::vector<std::string> names;
    // A side without a movement of its sign is left out together with the arrow, while an account
    // missing from `accounts` still takes its place with an empty name. An unknown source and
    // "Savings" give " → Savings"; a source alone gives just its name.
    if (from) names.push_back(nameOf(*from, accounts));
    if (to) names.push_back(nameOf(*to, accounts));
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) text += (i > 0 ? " → " : "") + names[i];
    return text;
  }
  // The set is ordered by identifier: the first account still held.
  for (const Uuid& id : item.accountIDs) {
    std::string name = nameOf(id, accounts);
    if (!name.empty()) return name;
  }
  return {};
}

RecentMovementsTable::RecentMovementsTable(CofferStore& store, Navigator& navigator,
                                           QWidget* parent)
    : QWidget(parent), store_(store), navigator_(navigator) {
  using namespace recent_movements_parts;
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Unseen by assistive technologies: every line says what it holds.
  heading_ = new QWidget;
  heading_->setAccessibleName(QString());
  QHBoxLayout* titles = columns(heading_);
  // The heading takes PieceRow's inset as its own side margins, the same inset fitCategoryColumn()
  // subtracts for the lines.
  titles->setContentsMargins(PieceRow::kInset, 0, PieceRow::kInset, 4);
  dateHeading_ =
      cellLabel(kit::interfaceText("Date"), Step::caption, ColorToken::inkTertiary, kDateWidth);
  titles->addWidget(dateHeading_);
  titles->addWidget(
      cellLabel(kit::interfaceText("Payee"), Step::caption, ColorToken::inkTertiary, 0), 1);
  categoryHeading_ = cellLabel(kit::interfaceText("Category"), Step::caption,
                               ColorToken::inkTertiary, kCategoryWidth);
  titles->addWidget(categoryHeading_);
  titles->addWidget(cellLabel(kit::interfaceText("Account"), Step::caption, ColorToken::inkTertiary,
                              kAccountWidth));
  titles->addWidget(cellLabel(kit::interfaceText("Amount"), Step::caption, ColorToken::inkTertiary,
                              kAmountWidth, Qt::AlignRight | Qt::AlignVCenter));
  // The labels became children of the heading when they were added to its layout, so this comes
  // after the last addWidget(). children() also returns the layout itself, which the cast filters
  // out.
  for (QObject* child : heading_->children()) {
    if (auto* label = qobject_cast<QWidget*>(child)) label->setAccessibleName(QString());
  }
  column->addWidget(heading_);
  body_ = new QWidget;
  auto* lines = new QVBoxLayout(body_);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(0);
  column->addWidget(body_);
  column->addStretch(1);

  connect(&store_.ledgerArea(), &LedgerArea::changed, this, [this](LedgerChange change) {
    if (change == LedgerChange::recent) refreshCall_.schedule();
  });
  // Account names are copied into the labels as text, so a changed account shows only once the
  // lines are built again.
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::accounts) refreshCall_.schedule();
  });
  // Called directly, not scheduled, so items() and lines() are filled when the constructor
  // returns.
  refresh();
}

void RecentMovementsTable::refresh() {
  using namespace recent_movements_parts;
  refreshCall_.done();
  QLayout* column = body_->layout();
  kit::clearLayout(column);
  // Both lists hold plain pointers to widgets of the layout just cleared. They are emptied with
  // it, since fitCategoryColumn() walks tagBoxes_ at every resize.
  lines_.clear();
  tagBoxes_.clear();
  widestTag_ = 0;
  const std::vector<TransactionRowItem>& recent = store_.recent();
  // Takes the first kLines in the store's own order, without sorting: ten recent ones give six
  // lines, three give three. The minimum keeps the end iterator within the vector.
  items_.assign(recent.begin(),
                recent.begin() + static_cast<std::ptrdiff_t>(std::min(kLines, recent.size())));
  std::vector<kit::KitLabel*> dates;
  for (const TransactionRowItem& item : items_) {
    auto* content = new QWidget;
    QHBoxLayout* cells = columns(content);
    const QString date = QString::fromStdString(item.dateLabel);
    const QString payee = QString::fromStdString(item.payee);
    const QString category = QString::fromStdString(item.category);
    const QString account = QString::fromStdString(accountText(item, store_.accounts()));
    kit::KitLabel* dateLabel = cellLabel(date, Step::callout, ColorToken::inkSecondary, kDateWidth);
    dates.push_back(dateLabel);
    cells->addWidget(dateLabel);
    cells->addWidget(cellLabel(payee, Step::callout, ColorToken::ink, 0), 1);
    // The box has the column's width and the tag only its own, so the capsule stays short while
    // the columns after it line up.
    auto* tagBox = new QWidget;
    tagBox->setFixedWidth(kCategoryWidth);
    auto* tagLine = new QHBoxLayout(tagBox);
    tagLine->setContentsMargins(0, 0, 0, 0);
    auto* tag = new CategoryTag(category, item.tint);
    // The size hint depends on the name and the font, not on the present width, so it can be read
    // before anything is laid out.
    widestTag_ = std::max(widestTag_, tag->sizeHint().width());
    tagLine->addWidget(tag, 0, Qt::AlignLeft | Qt::AlignVCenter);
    tagLine->addStretch(1);
    cells->addWidget(tagBox);
    tagBoxes_.push_back(tagBox);
    cells->addWidget(cellLabel(account, Step::callout, ColorToken::inkSecondary, kAccountWidth));
    auto* amount = new kit::AmountText(item.amount, kit::AmountText::Size::small);
    amount->setFixedWidth(kAmountWidth);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cells->addWidget(amount);

    QStringList spoken{date, payee, category, account,
                       QString::fromStdString(sentenceAmount(item.amount, this))};
    // Empty parts go before the join, so a line without a category is not announced with two
    // commas in a row.
    spoken.removeAll(QString());
    // Copied for the handler: `item` belongs to items_, which the next refresh() overwrites.
    const Uuid id = item.id;
    auto* row = new PieceRow(content, spoken.join(QStringLiteral(", ")), [this, id] { open(id); });
    column->addWidget(new Divider);
    column->addWidget(row);
    lines_.push_back(row);
  }
  // The date column as wide as its longest date ("Dec 31, 2025"), never cut.
  int dateWidth = kDateWidth;
  for (const kit::KitLabel* label : dates)
    dateWidth = std::max(dateWidth, label->fontMetrics().horizontalAdvance(label->text()) + 1);
  // A second pass, because the widest date is known only after all are measured. Advances of 58
  // and 83 make every date cell 84 wide; 58 alone leaves it at 64.
  for (kit::KitLabel* label : dates) label->setFixedWidth(dateWidth);
  dateHeading_->setFixedWidth(dateWidth);
  // Comes after the date heading has its final width, which the calculation reads back through
  // minimumWidth().
  fitCategoryColumn();
}

void RecentMovementsTable::fitCategoryColumn() {
  // What a line leaves the payee and the category once the other columns
  // and the spaces between the five have theirs.
  const int shared = width() - 2 * PieceRow::kInset - dateHeading_->minimumWidth() - kAccountWidth -
                     kAmountWidth - 4 * kSpacing;
  // Never below kCategoryWidth, as std::clamp needs its upper bound at or above the lower one.
  // With a widest tag of 170, a `shared` of 260 gives a room of 180 and a column of 170; a
  // `shared` of 200 leaves 120, raised to 132, and the column stays at 132.
  const int room = std::max(kCategoryWidth, shared - kLeastPayeeWidth);
  const int column = std::clamp(widestTag_, kCategoryWidth, room);
  categoryHeading_->setFixedWidth(column);
  for (QWidget* box : tagBoxes_) box->setFixedWidth(column);
}

// Only the share of the width is worked out again; widestTag_ still holds from the last refresh().
void RecentMovementsTable::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitCategoryColumn();
}

// The continuation captures the navigator and not `this`, so it can run after the table has been
// deleted.
QFuture<void> RecentMovementsTable::open(const Uuid& transactionID) {
  // Delivered to the navigator, which outlives the overview.
  return deliverTo(&navigator_, Navigator::editTransaction(transactionID, store_),
                   [navigator = &navigator_](Navigator::DraftPointer draft) {
                     if (draft) navigator->setEditorDraft(std::move(draft));
                   });
}

bool RecentMovementsTable::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    // The event still goes on to QWidget, which has its own handling for a language change.
    refreshCall_.schedule();
  }
  return QWidget::event(event);
}

}  // namespace coffer
