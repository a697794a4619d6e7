/*
 * Turns one grouped row into either a payee card or a price card, with the wording worked out by
 * free functions that need no widget. Both constructors move the row into the object first and
 * build everything from that copy, on the same glass frame. Figures that are not measured get no
 * widget, so their pointers stay null. Nothing updates a card later; new data means a new card.
 */
#include "app/lists/payee_card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>
#include <utility>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/model/display_labels.h"

namespace coffer {

namespace payee_cards {

QString monogram(const std::optional<std::string>& label) {
  const QString text = label ? QString::fromStdString(*label) : QString();
  QString letters;
  int words = 0;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    // The counter is tested before it grows, so the third word ends the loop: "corner bakery shop"
    // gives "CB".
    if (words++ == 2) break;
    // Cuts at a grapheme boundary and not after one QChar, so a letter with a combining accent or
    // a surrogate pair stays whole. If no boundary is found, one QChar is taken.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    const qsizetype end = graphemes.toNextBoundary();
    letters += word.left(end > 0 ? end : 1);
  }
  return letters.toUpper();
}

QString visitsLine(const GroupedRow& row) {
  // The plural form is picked by the count, so in English 1 gives "1 visit" and 3 gives "3
  // visits".
  QString line = kit::interfaceText("{count, plural, one {# visit} other {# visits}}",
                                    {{"count", row.count()}});
  if (const auto cadence = row.cadence().measured()) {
    line += QStringLiteral(" \u00B7 ") +
            kit::interfaceText("{count, plural, one {every # day} other {every # days}}",
                               {{"count", cadence->value}});
  }
  return line;
}

QString changeText(std::int64_t basisPoints) {
  // Less than one whole percent would be cut to 0 by the division below, so it is shown as "=".
  // Beyond that, 1250 becomes 12 and -199 becomes -1.
  if (basisPoints > -100 && basisPoints < 100) return QStringLiteral("=");
  return QString::fromStdString(kit::wholePercentText(basisPoints / 100, true));
}

// Starts at the same 100 where changeText() stops writing "=", so an "=" is never coloured as a
// rise.
bool isRise(std::int64_t basisPoints) { return basisPoints >= 100; }

}  // namespace payee_cards

namespace {

constexpr int kMonogramSide = 36;
constexpr double kMonogramRadius = 11;
constexpr double kMonogramOpacity = 0.08;
constexpr double kUsualRadius = 12;
constexpr double kUsualOpacity = 0.05;

// A widget on a rounded rectangle of the ink at a low opacity.
class InkWash final : public QWidget {
 public:
  InkWash(double radius, double opacity, QWidget* parent = nullptr)
      : QWidget(parent), radius_(radius), opacity_(opacity) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is looked up at each paint and not stored, so a repaint after a change of
    // appearance uses the new ink.
    QColor wash = kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this));
    // Replaces whatever alpha the token carries; 0.08 leaves the ink at 8 percent.
    wash.setAlphaF(opacity_);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.fillPath(shape, wash);
  }

 private:
  double radius_;
  double opacity_;
};

kit::KitLabel* cardCaption(const QString& text) {
  return new kit::KitLabel(text, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
}

// An absent label becomes an empty string, so callers need no check of their own.
QString labelOf(const GroupedRow& row) {
  return row.key.label ? QString::fromStdString(*row.key.label) : QString();
}

// The shared frame: the content on a clear glass card padded 16.
QVBoxLayout* cardColumn(QWidget* card) {
  // The card's own layout has no margins, so the glass fills it and the padding comes from the
  // glass alone. Callers add their content to the returned column, which is packed to the top when
  // the card is stretched taller.
  auto* glass = new kit::GlassCard(kit::GlassTone::clear, 16);
  auto* outer = new QVBoxLayout(card);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(glass);
  auto* column = new QVBoxLayout;
  column->setSpacing(8);
  column->setAlignment(Qt::AlignTop);
  glass->setContentLayout(column);
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return column;
}

void strong(kit::KitLabel* label) {
  // Starts from the label's current font and changes only the weight, so the size from its type
  // step is kept.
  QFont font = label->font();
  font.setWeight(QFont::DemiBold);
  label->setFont(font);
}

}  // namespace

// The parameter is moved from in the initialiser list, so the body must read the member and never
// the parameter.
PayeeCard::PayeeCard(GroupedRow row, std::function<void()> open, QWidget* parent)
    : QWidget(parent), row_(std::move(row)) {
  setObjectName(QStringLiteral("payeeCard"));
  QVBoxLayout* column = cardColumn(this);

  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  auto* mark = new InkWash(kMonogramRadius, kMonogramOpacity);
  mark->setFixedSize(kMonogramSide, kMonogramSide);
  auto* markLayout = new QVBoxLayout(mark);
  markLayout->setContentsMargins(0, 0, 0, 0);
  monogram_ = new kit::KitLabel(payee_cards::monogram(row_.key.label), kit::TypeRamp::Step::callout,
                                kit::ColorToken::ink);
  // The label comes from data, so it is set as plain text and characters that look like markup are
  // shown as written.
  monogram_->setTextFormat(Qt::PlainText);
  monogram_->setAlignment(Qt::AlignCenter);
  strong(monogram_);
  markLayout->addWidget(monogram_);
  head->addWidget(mark, 0, Qt::AlignTop);

  auto* names = new QVBoxLayout;
  names->setSpacing(2);
  name_ = new kit::KitLabel(labelOf(row_), kit::TypeRamp::Step::bodyStrong, kit::ColorToken::ink);
  name_->setTextFormat(Qt::PlainText);
  name_->setElided(true);
  names->addWidget(name_);
  // Without a first visit the line is left out and the name stands alone.
  if (const auto first = row_.statistics.firstSeen()) {
    const std::string month =
        monthTitle(YearMonth{first->value.year, first->value.month}, kit::environmentLocale(this));
    seenSince_ = cardCaption(kit::interfaceText("Seen since {month}", {{"month", month}}));
    names->addWidget(seenSince_);
  }
  // The stretch gives spare width to the names, so a long name is elided and the total stays at
  // the right edge.
  head->addLayout(names, 1);
  head->addSpacing(8);
  auto* totals = new QVBoxLayout;
  totals->setSpacing(2);
  total_ = new kit::AmountText(row_.total.value, kit::AmountText::Size::medium);
  totals->addWidget(total_, 0, Qt::AlignRight);
  totals->addWidget(cardCaption(kit::interfaceText("in all")), 0, Qt::AlignRight);
  head->addLayout(totals);
  column->addLayout(head);

  visits_ = cardCaption(payee_cards::visitsLine(row_));
  column->addWidget(visits_);

  // The whole box depends on a measured median; without one neither the caption nor an amount
  // appears.
  if (const auto median = row_.median().measured()) {
    auto* box = new InkWash(kUsualRadius, kUsualOpacity);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(8, 8, 8, 8);
    line->addWidget(new kit::KitLabel(kit::interfaceText("Usual visit"),
                                      kit::TypeRamp::Step::callout, kit::ColorToken::inkSecondary));
    line->addStretch(1);
    usual_ = new kit::AmountText(median->value, kit::AmountText::Size::small);
    line->addWidget(usual_);
    column->addWidget(box);
  }

  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  auto* see = new kit::PillButton(kit::interfaceText("See visits"), kit::PillButton::Kind::glass);
  // Names the payee as well, since the visible text is the same on every card and a screen reader
  // could not tell the buttons apart.
  see->setAccessibleName(see->text() + QStringLiteral(": ") + labelOf(row_));
  // The callback is moved into the connection and may be empty, in which case a click does
  // nothing.
  connect(see, &QAbstractButton::clicked, this, [open = std::move(open)] {
    if (open) open();
  });
  actions->addWidget(see);
  see_ = see;
  column->addLayout(actions);
  setAccessibleName(labelOf(row_));
}

// As in the payee card, the row is moved into the member first, and the body reads only that.
PriceMover::PriceMover(GroupedRow row, QWidget* parent) : QWidget(parent), row_(std::move(row)) {
  setObjectName(QStringLiteral("priceMover"));
  QVBoxLayout* column = cardColumn(this);
  auto* head = new QHBoxLayout;
  auto* name = new kit::KitLabel(labelOf(row_), kit::TypeRamp::Step::callout, kit::ColorToken::ink);
  name->setTextFormat(Qt::PlainText);
  name->setElided(true);
  strong(name);
  head->addWidget(name, 1);
  head->addSpacing(8);
  // A change that is not measured leaves the name alone in the head line.
  if (const auto change = row_.change.measured()) {
    change_ = new kit::KitLabel(
        payee_cards::changeText(change->value), kit::TypeRamp::Step::caption,
        payee_cards::isRise(change->value) ? kit::ColorToken::negative : kit::ColorToken::positive);
    strong(change_);
    head->addWidget(change_);
  }
  column->addLayout(head);
  // Independent of the change above: either figure can be present without the other.
  if (const auto median = row_.median().measured()) {
    median_ = new kit::AmountText(median->value, kit::AmountText::Size::large);
    column->addWidget(median_);
  }
  purchases_ = cardCaption(kit::interfaceText(
      "{count, plural, one {# purchase} other {# purchases}}", {{"count", row_.count()}}));
  column->addWidget(purchases_);
  setAccessibleName(labelOf(row_));
}

}  // namespace coffer
