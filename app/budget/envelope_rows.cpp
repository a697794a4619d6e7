/*
 * Works out the figures of envelopes and groups and paints the list's rows. The delegate gets its
 * row from the index's model through EnvelopeRowSource, lays a focus or hover wash and then paints
 * either a group or an envelope. Both kinds place their amounts with envelope_grid::columns, and
 * the header widget uses the same widths, inset and gap, so headings and figures line up. Texts
 * are measured with the fonts they are drawn in, which the delegate makes once and keeps.
 */
#include "app/budget/envelope_rows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/money/amount_text.h"

namespace coffer {

using kit::ColorToken;

namespace envelope_grid {

// Laid out from the right: the three amount columns have fixed widths and the category gets what
// is left. In a row that is too narrow the category shrinks to zero width, never below, while the
// amounts keep theirs.
Columns columns(const QRectF& row) {
  const QRectF content = row.adjusted(kRowInset, 0, -kRowInset, 0);
  Columns c;
  c.available =
      QRectF(content.right() - kAvailableWidth, content.top(), kAvailableWidth, content.height());
  c.spent = QRectF(c.available.left() - kColumnGap - kSpentWidth, content.top(), kSpentWidth,
                   content.height());
  c.assigned = QRectF(c.spent.left() - kColumnGap - kAssignedWidth, content.top(), kAssignedWidth,
                      content.height());
  c.category =
      QRectF(content.left(), content.top(),
             std::max(0.0, c.assigned.left() - kColumnGap - content.left()), content.height());
  return c;
}

}  // namespace envelope_grid

namespace {

// 1500 carried over, 20000 assigned and 23000 spent leave -1500. The result takes the currency of
// the assigned amount.
Money availableOf(const BudgetCategoryState& state) {
  return Money(
      subtractedMinorUnits(addedMinorUnits(state.carriedOver.minorUnits, state.assigned.minorUnits),
                           state.spent.minorUnits),
      state.assigned.currency);
}

// Turns a failed sum into no value, so the painter leaves that one column blank instead of letting
// the exception out of a paint event.
std::optional<Money> summed(const std::vector<Money>& amounts, const CurrencyCode& expected) {
  try {
    return Money::sum(amounts, expected);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

}  // namespace

EnvelopeFigures envelopeFigures(const BudgetCategoryState& state) {
  const Money available = availableOf(state);
  // Stays empty when nothing is held; the row then has no bar at all, which differs from a share
  // of 0, an empty bar.
  std::optional<std::int64_t> share;
  const std::int64_t held =
      addedMinorUnits(state.carriedOver.minorUnits, state.assigned.minorUnits);
  // Rules out a division by zero and a share of a negative holding, which would have no meaning on
  // a bar.
  if (held > 0) {
    // Basis points, cut off toward zero: 2500 spent of 4000 is 6250, and 1 of 3 is 3333. The
    // product is formed in 128 bits because a large amount times 10000 can overflow 64. The share
    // is not capped, so 15000 spent of 10000 gives 15000, and a negative spent amount gives a
    // negative share.
    share = static_cast<std::int64_t>(static_cast<__int128>(state.spent.minorUnits) * 10000 / held);
  }
  return {available, available.minorUnits < 0, share};
}

// Caps the upper end only; a negative share passes through and is clamped where the bar is
// painted.
std::int64_t barBasisPoints(std::int64_t spentShare) noexcept {
  return std::min<std::int64_t>(spentShare, 10000);
}

GroupTotals groupTotals(const EnvelopeGroup& group) {
  // An empty group has no currency to sum in, and front() on an empty vector is undefined.
  if (group.states.empty()) return {};
  // The first state sets the currency that the sums are asked to be in.
  const CurrencyCode& currency = group.states.front().assigned.currency;
  std::vector<Money> assigned, spent, available;
  for (const BudgetCategoryState& state : group.states) {
    assigned.push_back(state.assigned);
    spent.push_back(state.spent);
    // Overspent envelopes go in with their minus sign, so 500 and -200 make 300: a group can look
    // healthy while one of its envelopes is over.
    available.push_back(availableOf(state));
  }
  // The columns are summed separately, so one can fail while the others still show.
  return {summed(assigned, currency), summed(spent, currency), summed(available, currency)};
}

// Zero counts as not negative and stays in the ink colour. The last value goes on to drawAmount as
// its problem flag, so the text and the fill turn together.
PillLook availablePillLook(const Money& money) {
  const bool negative = money.minorUnits < 0;
  return {negative ? ColorToken::negative : ColorToken::ink, 0.08, negative};
}

EnvelopeColumns::EnvelopeColumns(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("envelopeColumns"));
  auto* row = new QHBoxLayout(this);
  // The same inset and gap as envelope_grid::columns; a change in one place only would push the
  // headings off their columns.
  row->setContentsMargins(static_cast<int>(envelope_grid::kRowInset), 8,
                          static_cast<int>(envelope_grid::kRowInset), 8);
  row->setSpacing(static_cast<int>(envelope_grid::kColumnGap));
  // A width of 0 marks the column that stretches, as the category does in the rows.
  const struct {
    const char* key;
    int width;
  } columns[] = {{"Category", 0},
                 {"Assigned", static_cast<int>(envelope_grid::kAssignedWidth)},
                 {"Spent", static_cast<int>(envelope_grid::kSpentWidth)},
                 {"Available", static_cast<int>(envelope_grid::kAvailableWidth)}};
  for (const auto& column : columns) {
    auto* label = new kit::KitLabel(kit::interfaceText(column.key), kit::TypeRamp::Step::caption,
                                    ColorToken::inkSecondary);
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    if (column.width > 0) {
      // A fixed width with right alignment ends the heading on the edge where the amounts below
      // end.
      label->setFixedWidth(column.width);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      row->addWidget(label);
    } else {
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      row->addWidget(label, 1);
    }
    labels_.push_back(label);
  }
  // The header is not read out: each amount says what it is.
  setAccessibleName(QString());
  // Mouse events go through to whatever lies below the header.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The metrics must stay declared after the fonts: members are initialised in order of declaration,
// and each metrics object is built from its font. They are used both to lay out a row and to
// shorten its text.
struct EnvelopeRowDelegate::Fonts {
  QFont title = kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong);
  QFont name = kit::TypeRamp::font(kit::TypeRamp::Step::body);
  QFont caption = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
  // The caption font made heavier. The weight changes the width of the text, so the marker needs
  // metrics of its own.
  QFont marker = [] {
    QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
    font.setWeight(QFont::DemiBold);
    return font;
  }();
  QFont amount = kit::TypeRamp::font(kit::TypeRamp::Step::amountSmall);
  QFontMetricsF titleMetrics{title}, nameMetrics{name}, captionMetrics{caption},
      markerMetrics{marker}, amountMetrics{amount};
};

EnvelopeRowDelegate::EnvelopeRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), fonts_(std::make_unique<Fonts>()) {}

// Defined here, where Fonts is complete, as the unique_ptr needs the full type to delete it.
EnvelopeRowDelegate::~EnvelopeRowDelegate() = default;

namespace {

constexpr double kEnvelopePadding = 8;
constexpr double kLineGap = 4;
constexpr double kIconGap = 8;
constexpr double kPillInsetX = 8;
constexpr double kPillInsetY = 2;

double iconSide() { return kit::CategoryIconCircle::metrics(kit::kDefaultDensity).side; }

// Used both for measuring the pill and for drawing its text, so the two cannot differ. A hidden
// amount still depends on its currency.
QString amountShown(const Money& money, bool hidden, const std::string& locale) {
  if (hidden) return QString::fromStdString(hiddenAmountText(money.currency, locale));
  return kit::drawableAmountText(QString::fromStdString(formatted(money, locale)));
}

}  // namespace

// The space for the bar is always counted, even for a row that has none, so all envelope rows are
// equally tall and the list can add up its height without looking at their figures. With an icon
// of 32 and a text block of 28 the row is 32 + 16 = 48 high.
int EnvelopeRowDelegate::envelopeRowHeight() const {
  const Fonts& f = *fonts_;
  const double text = std::ceil(f.nameMetrics.height()) + kLineGap + kit::ProgressBar::kHeight;
  return static_cast<int>(std::ceil(std::max(iconSide(), text) + 2 * kEnvelopePadding));
}

// Pure geometry, no painting. The available text must be the very string that is drawn later,
// since the pill's width comes from it.
EnvelopeRowDelegate::EnvelopeParts EnvelopeRowDelegate::envelopeParts(
    const EnvelopeListRow& row, const QRectF& rect, const QString& nameText,
    const QString& availableText) const {
  const Fonts& f = *fonts_;
  const envelope_grid::Columns c = envelope_grid::columns(rect);
  EnvelopeParts parts;
  // The indent moves the icon and the text but not the amounts, which stay in their columns for
  // grouped and plain rows alike.
  const double shift = row.indented ? envelope_grid::kIndent : 0;
  const double side = iconSide();
  parts.icon = QRectF(c.category.left() + shift, rect.center().y() - side / 2, side, side);
  const double textLeft = parts.icon.right() + kIconGap;
  const double textWidth = std::max(0.0, c.category.right() - textLeft);
  const double nameHeight = std::ceil(f.nameMetrics.height());
  const bool hasBar = row.state && envelopeFigures(*row.state).spentShare.has_value();
  // Name and bar are centred as one block; without a bar the name alone sits in the middle.
  const double block = nameHeight + (hasBar ? kLineGap + kit::ProgressBar::kHeight : 0);
  const double top = rect.center().y() - block / 2;
  const bool over = row.state && envelopeFigures(*row.state).isOverspent;
  const QString marker = over ? kit::interfaceText("· over") : QString();
  const double markerWidth = over ? std::ceil(f.markerMetrics.horizontalAdvance(marker)) : 0;
  // The marker's space is taken off first, so a long name is shortened and the marker stays whole:
  // with 100 for the text and a marker of 30, the name gets at most 66. A short name keeps its
  // natural width and the marker follows right after it.
  const double nameWidth = std::min(std::ceil(f.nameMetrics.horizontalAdvance(nameText)),
                                    std::max(0.0, textWidth - (over ? kLineGap + markerWidth : 0)));
  parts.name = QRectF(textLeft, top, nameWidth, nameHeight);
  if (over) parts.marker = QRectF(parts.name.right() + kLineGap, top, markerWidth, nameHeight);
  if (hasBar) {
    parts.bar =
        QRectF(textLeft, parts.name.bottom() + kLineGap,
               std::min(textWidth, envelope_grid::kBarMaximumWidth), kit::ProgressBar::kHeight);
  }
  parts.assigned = c.assigned;
  parts.spent = c.spent;
  parts.available = c.available;
  // The pill hugs its text and ends at the column's right edge, but never grows wider than the
  // column: a text 50 wide makes a pill of 66.
  const double pillWidth =
      std::min(c.available.width(),
               std::ceil(f.amountMetrics.horizontalAdvance(availableText)) + 2 * kPillInsetX);
  const double pillHeight = std::ceil(f.amountMetrics.height()) + 2 * kPillInsetY;
  parts.pill = QRectF(c.available.right() - pillWidth, rect.center().y() - pillHeight / 2,
                      pillWidth, pillHeight);
  return parts;
}

QSize EnvelopeRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  // The row interface is a second base beside Qt's model class, so it takes a dynamic_cast to
  // reach it. A model without it gets the envelope height for every row.
  const auto* source = dynamic_cast<const EnvelopeRowSource*>(index.model());
  const bool group =
      source != nullptr && source->envelopeRow(index.row()).kind == EnvelopeListRow::Kind::group;
  return {option.rect.width(), group ? envelope_grid::kGroupRowHeight : envelopeRowHeight()};
}

void EnvelopeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const auto* source = dynamic_cast<const EnvelopeRowSource*>(index.model());
  // An index from a model that does not offer envelope rows, such as a standard proxy, paints
  // nothing. This return comes before save(), so save and restore stay paired.
  if (source == nullptr) return;
  const EnvelopeListRow& row = source->envelopeRow(index.row());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const QRectF rect(option.rect);
  QPainterPath wash;
  // One pixel inside the row on each side, so the washes of neighbouring rows do not touch.
  wash.addRoundedRect(rect.adjusted(1, 1, -1, -1), 10, 10);
  // Focus wins over hover, so a row never gets both washes.
  const bool current = (option.state & QStyle::State_HasFocus) != 0;
  if (current) {
    painter->fillPath(wash, kit::tokenColor(ColorToken::accentWash, look));
  } else if ((option.state & QStyle::State_MouseOver) != 0 &&
             row.kind == EnvelopeListRow::Kind::envelope) {
    // Only envelope rows react to the pointer; a group row shows no hover wash although it can be
    // clicked.
    QColor ink = kit::tokenColor(ColorToken::ink, look);
    ink.setAlphaF(0.05);
    painter->fillPath(wash, ink);
  }
  if (row.kind == EnvelopeListRow::Kind::group) {
    paintGroup(*painter, option, row);
  } else {
    paintEnvelope(*painter, option, row);
  }
  painter->restore();
}

namespace {

// Leaves its font and colour set on the painter, so whoever draws other text afterwards must set
// both again.
void drawAmount(QPainter& painter, const QRectF& box, const QFont& font, const Money& money,
                bool problem, bool hidden, const std::string& locale,
                const kit::KitAppearance& look) {
  painter.setFont(font);
  painter.setPen(kit::tokenColor(kit::amountFigureColor(money, false, problem, hidden), look));
  painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                   amountShown(money, hidden, locale));
}

void drawPill(QPainter& painter, const QRectF& pill, const QFont& font, const Money& money,
              bool hidden, const std::string& locale, const kit::KitAppearance& look) {
  const PillLook pillLook = availablePillLook(money);
  QColor fill = kit::tokenColor(pillLook.fill, look);
  fill.setAlphaF(pillLook.fillOpacity);
  QPainterPath capsule;
  // A radius of half the height gives fully round ends.
  capsule.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  painter.fillPath(capsule, fill);
  // Takes off the same side inset that was added when the pill was measured, which leaves exactly
  // the width of the text.
  drawAmount(painter, pill.adjusted(kPillInsetX, 0, -kPillInsetX, 0), font, money,
             pillLook.isProblem, hidden, locale, look);
}

}  // namespace

void EnvelopeRowDelegate::paintGroup(QPainter& painter, const QStyleOptionViewItem& option,
                                     const EnvelopeListRow& row) const {
  const Fonts& f = *fonts_;
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const bool hidden = kit::hidesAmounts(option.widget);
  const std::string locale = kit::environmentLocale(option.widget).getName();
  const envelope_grid::Columns c = envelope_grid::columns(QRectF(option.rect));
  // The chevron is as tall as a caption line and so follows the type size.
  const double chevron = std::ceil(f.captionMetrics.height());
  QRectF chevronBox(c.category.left(), c.category.center().y() - chevron / 2, chevron, chevron);
  painter.save();
  // The origin moves to the chevron's centre so that it turns in place: at 0 degrees it points
  // right, at 90 it points down for an open group. The save and restore around it keep the turn
  // away from the title and the amounts.
  painter.translate(chevronBox.center());
  if (row.isOpen) painter.rotate(90);
  kit::SymbolCatalog::paint(painter, "chevron.right",
                            QRectF(-chevron / 2, -chevron / 2, chevron, chevron),
                            kit::tokenColor(ColorToken::inkSecondary, look));
  painter.restore();
  const double titleLeft = chevronBox.right() + 4;
  const QString count =
      kit::interfaceText("· {count, plural, one {# category} other {# categories}}",
                         {{"count", static_cast<std::int64_t>(row.group.states.size())}});
  const double countWidth = std::ceil(f.captionMetrics.horizontalAdvance(count));
  // The count is never shortened; the title gives way. With the column ending at 300, the title
  // starting at 40 and a count of 80, the title has 300 - 40 - 4 - 80 = 176.
  const double titleRoom = std::max(0.0, c.category.right() - titleLeft - 4 - countWidth);
  const QString title =
      f.titleMetrics.elidedText(QString::fromStdString(row.group.title), Qt::ElideRight, titleRoom);
  const double titleWidth = std::ceil(f.titleMetrics.horizontalAdvance(title));
  painter.setFont(f.title);
  painter.setPen(kit::tokenColor(ColorToken::ink, look));
  // The extra pixel is slack, so that rounding does not clip the last letter.
  painter.drawText(QRectF(titleLeft, c.category.top(), titleWidth + 1, c.category.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
  painter.setFont(f.caption);
  painter.setPen(kit::tokenColor(ColorToken::inkSecondary, look));
  painter.drawText(
      QRectF(titleLeft + titleWidth + 4, c.category.top(), countWidth + 1, c.category.height()),
      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, count);
  // Computed from the states in the group, which are those the filter kept, so with a filter on
  // these are not the totals of the whole parent category.
  const GroupTotals totals = groupTotals(row.group);
  if (totals.assigned)
    drawAmount(painter, c.assigned, f.amount, *totals.assigned, false, hidden, locale, look);
  if (totals.spent)
    drawAmount(painter, c.spent, f.amount, *totals.spent, false, hidden, locale, look);
  // Sized by the same rule as the pill in envelopeParts, so that group and envelope pills match.
  if (totals.available) {
    const QString text = amountShown(*totals.available, hidden, locale);
    const double pillWidth = std::min(
        c.available.width(), std::ceil(f.amountMetrics.horizontalAdvance(text)) + 2 * kPillInsetX);
    const double pillHeight = std::ceil(f.amountMetrics.height()) + 2 * kPillInsetY;
    drawPill(painter,
             QRectF(c.available.right() - pillWidth, c.available.center().y() - pillHeight / 2,
                    pillWidth, pillHeight),
             f.amount, *totals.available, hidden, locale, look);
  }
}

void EnvelopeRowDelegate::paintEnvelope(QPainter& painter, const QStyleOptionViewItem& option,
                                        const EnvelopeListRow& row) const {
  // A row without a state has no figures to paint.
  if (!row.state) return;
  const Fonts& f = *fonts_;
  const BudgetCategoryState& state = *row.state;
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const bool hidden = kit::hidesAmounts(option.widget);
  const std::string locale = kit::environmentLocale(option.widget).getName();
  const EnvelopeFigures figures = envelopeFigures(state);
  const QString name = QString::fromStdString(state.name);
  // The available amount is passed as it will be shown, hidden or not, so the pill fits the
  // replacement text too.
  const EnvelopeParts parts =
      envelopeParts(row, QRectF(option.rect), name, amountShown(figures.available, hidden, locale));
  kit::CategoryIconCircle::paint(painter, parts.icon, row.symbol,
                                 kit::tokenColor(ColorToken::inkSecondary, look), false,
                                 kit::kDefaultDensity, look);
  painter.setFont(f.name);
  painter.setPen(kit::tokenColor(ColorToken::ink, look));
  // Box and shortening both allow one pixel more than the measured width; otherwise a name that
  // just fits could end in dots.
  painter.drawText(parts.name.adjusted(0, 0, 1, 0),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   f.nameMetrics.elidedText(name, Qt::ElideRight, parts.name.width() + 1));
  // The same condition under which envelopeParts made room for the marker.
  if (figures.isOverspent) {
    painter.setFont(f.marker);
    painter.setPen(kit::tokenColor(ColorToken::negative, look));
    painter.drawText(parts.marker.adjusted(0, 0, 1, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     kit::interfaceText("· over"));
  }
  if (figures.spentShare) {
    // A share of 12500 is capped to 10000 and fills the bar; a share of -300 gives -0.03, which
    // the clamp raises to 0.
    const double fraction =
        std::clamp(static_cast<double>(barBasisPoints(*figures.spentShare)) / 10000.0, 0.0, 1.0);
    QPainterPath track;
    track.addRoundedRect(parts.bar, parts.bar.height() / 2, parts.bar.height() / 2);
    QColor trackColor = kit::tokenColor(ColorToken::ink, look);
    trackColor.setAlphaF(0.08);
    painter.fillPath(track, trackColor);
    if (fraction > 0) {
      QRectF filled = parts.bar;
      // The filled part is at least as wide as it is high, so its round ends keep their shape: on
      // a bar 6 high and 120 wide, one percent would be 1.2 and is drawn as 6.
      filled.setWidth(std::max(parts.bar.height(), parts.bar.width() * fraction));
      QPainterPath fill;
      fill.addRoundedRect(filled, filled.height() / 2, filled.height() / 2);
      // The colour follows the available amount, not the share: a bar filled by spending exactly
      // what is held stays teal.
      painter.fillPath(
          fill,
          kit::tokenColor(figures.isOverspent ? ColorToken::negative : ColorToken::teal, look));
    }
  }
  // Assigned and spent are never marked as a problem; overspending shows in the marker, the bar
  // and the pill.
  drawAmount(painter, parts.assigned, f.amount, state.assigned, false, hidden, locale, look);
  drawAmount(painter, parts.spent, f.amount, state.spent, false, hidden, locale, look);
  drawPill(painter, parts.pill, f.amount, figures.available, hidden, locale, look);
}

}  // namespace coffer
