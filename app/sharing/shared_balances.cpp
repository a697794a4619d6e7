/*
 * Draws what people owe: a card with the totals of one currency and a list with one tile per
 * person. In the list, setPeople hands the people to the model, which turns each into a
 * PersonLine; the delegate then measures and paints straight from those lines, while data() serves
 * the name, the accessible text and the row key. The height of a row comes from tileHeight and the
 * places inside it from parts, so a change of spacing has to be made in both. Whether amounts are
 * hidden is held as a flag in the model for the accessible text, but asked of the widget at each
 * paint.
 */
#include "app/sharing/shared_balances.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/sharing/shared_balance_texts.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/checked_int.h"

namespace coffer {

using kit::AmountText;
using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace {

// The spacing of a row's lines, between a figure and its direction, and
// between the name and the figures.
constexpr double kPersonLineSpacing = 4;
constexpr double kPersonFigureSpacing = 8;
constexpr double kPersonColumnGap = 20;

// A function of its own because the base kit::Card takes its content before the body of the card's
// constructor runs. The layout is added there later, through content().
QWidget* totalsContent() {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("sharedTotalsContent"));
  return content;
}

// A caption beside its figure, both centred on the line.
QHBoxLayout* captionedFigure(KitLabel* caption, AmountText* figure) {
  auto* pair = new QHBoxLayout;
  pair->setSpacing(4);
  pair->addWidget(caption, 0, Qt::AlignVCenter);
  pair->addWidget(figure, 0, Qt::AlignVCenter);
  return pair;
}

}  // namespace

SharedTotalsCard::SharedTotalsCard(StoreSharing::SharedTotals totals, QWidget* parent)
    : kit::Card(totalsContent(), kit::kDefaultDensity, kit::Elevation::card, parent),
      totals_(std::move(totals)) {
  setObjectName(QStringLiteral("sharedTotalsCard"));
  // Reads totals_ and not the parameter, which has already been moved from. The subtraction is
  // done in 128 bits, as in totalsHeadline, so that both see the same sign.
  const Money net(saturatedInt64(static_cast<__int128>(totals_.owedToYou.minorUnits) -
                                 totals_.youOwe.minorUnits),
                  totals_.currency);
  headline_ = new KitLabel(QString::fromStdString(totalsHeadline(totals_.owedToYou.minorUnits,
                                                                 totals_.youOwe.minorUnits)),
                           Step::callout, ColorToken::inkSecondary);
  // The figure carries no sign, so the headline alone tells the direction: 5000 owed to the user
  // against 8000 owed by them shows 3000 under "What you owe, all told".
  net_ = new AmountText(magnitudeOf(net), AmountText::Size::hero);
  owedCaption_ =
      new KitLabel(kit::interfaceText("They owe you"), Step::caption, ColorToken::inkSecondary);
  owed_ = new AmountText(totals_.owedToYou, AmountText::Size::small);
  oweCaption_ =
      new KitLabel(kit::interfaceText("You owe"), Step::caption, ColorToken::inkSecondary);
  owe_ = new AmountText(totals_.youOwe, AmountText::Size::small);

  // The labels and figures were made without a parent. Joining a layout that is installed on
  // content() makes them its children, and Qt then deletes them with it.
  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  column->addWidget(headline_, 0, Qt::AlignLeft);
  column->addWidget(net_, 0, Qt::AlignLeft);
  auto* pairs = new QHBoxLayout;
  pairs->setSpacing(24);
  pairs->addLayout(captionedFigure(owedCaption_, owed_));
  pairs->addLayout(captionedFigure(oweCaption_, owe_));
  // Takes up the spare width, so both pairs stay at the left.
  pairs->addStretch(1);
  column->addLayout(pairs);
}

void SharedPeopleModel::setPeople(const std::vector<StoreSharing::SharedPerson>& people) {
  std::vector<PersonLine> lines;
  lines.reserve(people.size());
  for (const StoreSharing::SharedPerson& person : people)
    lines.push_back(personLine(person.id(), person.name, person.balances));
  setLines(std::move(lines));
}

void SharedPeopleModel::setLines(std::vector<PersonLine> lines) {
  // Rows are keyed by the id and not by the name, so two people with the same name remain two
  // rows.
  replaceRows(lines_, std::move(lines), [](const PersonLine& line) { return line.id; });
}

void SharedPeopleModel::setHidesAmounts(bool hidden) {
  if (hidden == hidesAmounts_) return;
  hidesAmounts_ = hidden;
  // The lines themselves stay as they are, but the accessible text of every row depends on the
  // flag, so each row is marked as changed.
  announceChanged(std::vector<bool>(lines_.size(), true));
}

int SharedPeopleModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is itself a row, and rows of a flat list have no children.
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant SharedPeopleModel::data(const QModelIndex& index, int role) const {
  // Guards the unchecked subscript below against an index that is out of range or belongs to
  // another model.
  if (!index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const PersonLine& line = lines_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(line.name);
    // Reads "Ana, Owes you, €5.00" for one figure and "Ana, Owes you, €5.00, You owe them, $2.00"
    // for two. A line made by personLine has its direction either under the name or beside the
    // figures, so it is not spoken twice. Hiding amounts replaces the figures only; the directions
    // are still read out.
    case Qt::AccessibleTextRole: {
      const std::string locale = interfaceLocale().getName();
      std::string text = line.name;
      if (line.status) text += ", " + *line.status;
      for (const PersonLine::Figure& figure : line.figures) {
        if (!figure.status.empty()) text += ", " + figure.status;
        text += ", " + (hidesAmounts_ ? localizedInAppLanguage("Hidden")
                                      : formatted(figure.amount, locale));
      }
      return QString::fromStdString(text);
    }
    case kit::kRowKeyRole:
      return QString::fromStdString(line.id.uuidString());
    default:
      return {};
  }
}

// The fonts and their measures, taken once when the delegate is made and shared by measuring and
// painting. Members are initialised in the order they are declared, so the fonts have to stand
// before the metrics and heights built from them.
struct PersonRowDelegate::Fonts {
  QFont name = kit::TypeRamp::style(Step::bodyStrong, kit::kDefaultDensity).font;
  QFont caption = kit::TypeRamp::style(Step::caption, kit::kDefaultDensity).font;
  QFont amount = kit::TypeRamp::style(Step::amountMedium, kit::kDefaultDensity).font;
  QFontMetricsF nameMetrics{name}, captionMetrics{caption}, amountMetrics{amount};
  // The name and the direction under it stand in lines as high as a label's.
  int nameHeight = labelHeight(name);
  int captionHeight = labelHeight(caption);
  static int labelHeight(const QFont& font) {
    // The rectangle is far larger than the sample, so it does not limit the measured height.
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::TextSingleLine,
                      QStringLiteral("Ag"))
        .height();
  }
  // A figure's line: the figure and the caption beside it, centred on it.
  double figureLine() const {
    return std::max(std::ceil(amountMetrics.ascent() + amountMetrics.descent()),
                    captionMetrics.height());
  }
};

PersonRowDelegate::PersonRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), fonts_(std::make_unique<Fonts>()) {}

// Defined here, where Fonts is complete, because the unique_ptr needs the full type to delete it.
PersonRowDelegate::~PersonRowDelegate() = default;

// The gap is taken from the top of the row's own rectangle, and sizeHint adds the same amount. A
// tile of 48 asks for 48 in the first row and 60 in a later one, and is 48 high in both.
QRect PersonRowDelegate::tileRect(const QRect& rowRect, int row) {
  return rowRect.adjusted(0, row > 0 ? kGap : 0, 0, 0);
}

// The taller of the two columns decides: the name with its status on the left, the stacked figures
// on the right. Three figure lines of 20 need 3 * 20 + 2 * 4 = 68, and the insets make it 76. The
// inner maximum keeps a person without figures from getting a negative spacing.
int PersonRowDelegate::tileHeight(const PersonLine& line) const {
  const Fonts& f = *fonts_;
  double leading = f.nameHeight;
  if (line.status) leading += kPersonLineSpacing + f.captionHeight;
  const auto count = static_cast<double>(line.figures.size());
  const double trailing = count * f.figureLine() + std::max(0.0, count - 1) * kPersonLineSpacing;
  return static_cast<int>(std::ceil(std::max(leading, trailing))) + 2 * kInset;
}

// Needs one text in figureTexts for each figure of the line, in the same order. The texts are
// passed in because a hidden amount and a shown one differ in width.
PersonRowDelegate::Parts PersonRowDelegate::parts(const PersonLine& line, const QRectF& tile,
                                                  const QStringList& figureTexts) const {
  const Fonts& f = *fonts_;
  Parts parts;
  const QRectF content = tile.adjusted(kInset, kInset, -kInset, -kInset);
  double trailingWidth = 0;
  double y = content.top();
  for (std::size_t i = 0; i < line.figures.size(); ++i) {
    const double figureWidth = std::ceil(f.amountMetrics.horizontalAdvance(figureTexts[i]));
    const QRectF figure(content.right() - figureWidth, y, figureWidth, f.figureLine());
    QRectF status;
    double width = figureWidth;
    if (!line.figures[i].status.empty()) {
      const double statusWidth = std::ceil(
          f.captionMetrics.horizontalAdvance(QString::fromStdString(line.figures[i].status)));
      // Laid out from the right edge inwards. With the content ending at 300, a figure 60 wide
      // starts at 240 and a status 50 wide at 240 - 8 - 50 = 182, so the line takes 118.
      status = QRectF(figure.left() - kPersonFigureSpacing - statusWidth, y, statusWidth,
                      figure.height());
      width += kPersonFigureSpacing + statusWidth;
    }
    parts.figures.push_back(figure);
    // A figure without a status still adds an empty rectangle, which keeps both lists on the same
    // index; paint skips the empty ones.
    parts.statuses.push_back(status);
    trailingWidth = std::max(trailingWidth, width);
    y += f.figureLine() + kPersonLineSpacing;
  }
  // The widest figure line sets the room left for the name: with content 300 wide and a line of
  // 118, that is 300 - 118 - 20 = 162. In a very narrow tile it stops at zero, and without figures
  // no gap is taken off.
  const double nameWidth =
      std::max(0.0, content.width() - trailingWidth - (trailingWidth > 0 ? kPersonColumnGap : 0));
  parts.name = QRectF(content.left(), content.top(), nameWidth, f.nameHeight);
  if (line.status) {
    parts.status = QRectF(content.left(), parts.name.bottom() + kPersonLineSpacing, nameWidth,
                          f.captionHeight);
  }
  return parts;
}

QSize PersonRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  // The cast is unchecked, so the delegate may only serve a view that has a SharedPeopleModel set
  // directly. A proxy model in between would break it, here and in paint.
  const auto& lines = static_cast<const SharedPeopleModel*>(index.model())->lines();
  const PersonLine& line = lines[static_cast<std::size_t>(index.row())];
  return {option.rect.width(), tileHeight(line) + (index.row() > 0 ? kGap : 0)};
}

void PersonRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const Fonts& f = *fonts_;
  const auto& lines = static_cast<const SharedPeopleModel*>(index.model())->lines();
  const PersonLine& line = lines[static_cast<std::size_t>(index.row())];
  const auto* view = qobject_cast<const SharedPeopleList*>(option.widget);
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const bool hidden = kit::hidesAmounts(option.widget);
  const std::string locale = kit::environmentLocale(option.widget).getName();
  QStringList figureTexts;
  for (const PersonLine::Figure& figure : line.figures) {
    // The text is settled before the layout, so that parts measures exactly what is drawn. The
    // hidden form still depends on the currency.
    figureTexts << (hidden
                        ? QString::fromStdString(hiddenAmountText(figure.amount.currency, locale))
                        : kit::drawableAmountText(
                              QString::fromStdString(formatted(figure.amount, locale))));
  }
  const QRectF tile = tileRect(option.rect, index.row());
  const Parts drawn = parts(line, tile, figureTexts);
  auto color = [&look](ColorToken token) { return kit::tokenColor(token, look); };
  // There is no save() in this method: the restore() at the end answers the one in beginTilePaint.
  // A return between the two would leave the painter's state unbalanced.
  kit::beginTilePaint(*painter, view, index, tile, color(ColorToken::accentWash));
  kit::drawTileLine(*painter, drawn.name, f.name, f.nameMetrics, color(ColorToken::ink),
                    QString::fromStdString(line.name), Qt::AlignLeft);
  if (line.status) {
    kit::drawTileLine(*painter, drawn.status, f.caption, f.captionMetrics,
                      color(ColorToken::inkSecondary), QString::fromStdString(*line.status),
                      Qt::AlignLeft);
  }
  for (std::size_t i = 0; i < line.figures.size(); ++i) {
    if (!drawn.statuses[i].isEmpty()) {
      kit::drawTileLine(*painter, drawn.statuses[i], f.caption, f.captionMetrics,
                        color(ColorToken::inkSecondary),
                        QString::fromStdString(line.figures[i].status), Qt::AlignLeft);
    }
    const ColorToken ink = kit::amountFigureColor(line.figures[i].amount, false, false, hidden);
    painter->setFont(f.amount);
    painter->setPen(color(ink));
    painter->drawText(drawn.figures[i], Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                      figureTexts[i]);
  }
  painter->restore();
}

// The model and the delegate get the list as their parent and are deleted with it. The callback
// may be empty; openAt then does nothing.
SharedPeopleList::SharedPeopleList(std::function<void(const Uuid&)> open, QWidget* parent)
    : kit::TileList(parent),
      model_(new SharedPeopleModel(this)),
      delegate_(new PersonRowDelegate(this)),
      open_(std::move(open)) {
  setObjectName(QStringLiteral("sharedPeopleList"));
  setRows(model_, delegate_);
}

void SharedPeopleList::setPeople(const std::vector<StoreSharing::SharedPerson>& people) {
  // Set before the people, so that new rows already answer with the right accessible text when
  // they are announced.
  model_->setHidesAmounts(kit::hidesAmounts(this));
  model_->setPeople(people);
}

bool SharedPeopleList::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent()) {
    // Two steps are needed: the flag brings the accessible texts up to date, and the repaint lets
    // the delegate ask again whether the figures are hidden.
    model_->setHidesAmounts(kit::hidesAmounts(this));
    viewport()->update();
  }
  return QListView::event(event);
}

QRect SharedPeopleList::tileRect(const QRect& rowRect, int row) const {
  // Uses the delegate's own calculation, so the view and the painter agree on where a tile lies
  // and the gap above it stays outside.
  return PersonRowDelegate::tileRect(rowRect, row);
}

void SharedPeopleList::openAt(const QModelIndex& index) {
  if (!index.isValid() || !open_) return;
  // Copied before the call: if the callback leads to setPeople, the lines are replaced and a
  // reference into them would dangle.
  const Uuid id = model_->lines()[static_cast<std::size_t>(index.row())].id;
  open_(id);
}

}  // namespace coffer
