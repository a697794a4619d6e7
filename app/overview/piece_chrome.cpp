/*
 * Supplies the small parts that pieces are dressed with: finely tuned labels, a link with a
 * chevron, and a pill that compares two amounts. A tuned label lays its changes over the font of
 * its base class, so it applies them again after that class has handled an event that may restyle
 * it. A comparison runs from a whole percentage through differenceLook, which picks words and
 * colour, to the pill, which keeps the result for measuring, announcing and painting. Link and
 * pill build their words again when the language changes.
 */
#include "app/overview/piece_chrome.h"

#include <unicode/unistr.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <limits>
#include <utility>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

// Compared with a percentage already cut to a whole number: 1049 against 1000 is 4.9 %, becomes 4
// and still counts as usual, while 1050 gives 5 and does not.
constexpr std::int64_t kAsUsualLimit = 4;

// Clamps to the 64-bit range; a bare cast would keep only the low bits and could even turn the
// sign around.
std::int64_t held(__int128 value) noexcept {
  if (value > std::numeric_limits<std::int64_t>::max()) {
    return std::numeric_limits<std::int64_t>::max();
  }
  if (value < std::numeric_limits<std::int64_t>::min()) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace

PieceText::PieceText(const QString& text, kit::TypeRamp::Step step, kit::ColorToken token,
                     Tuning tuning, QWidget* parent)
    : kit::KitLabel(text, step, token, parent), tuning_(std::move(tuning)) {
  tune();
}

void PieceText::setTuning(const Tuning& tuning) {
  if (tuning_ == tuning) return;
  tuning_ = tuning;
  // tune() cannot take away a weight or tracking that the new tuning lacks, so the base look is
  // renewed before it runs.
  refreshLook();
  tune();
}

void PieceText::setTone(kit::ColorToken token) {
  setToken(token);
  tune();
}

void PieceText::showEvent(QShowEvent* event) {
  // The base class goes first so that the tuning has the last word on the font.
  kit::KitLabel::showEvent(event);
  tune();
}

void PieceText::changeEvent(QEvent* event) {
  kit::KitLabel::changeEvent(event);
  if (event->type() == QEvent::ParentChange) tune();
}

// Weight and tracking are written only when the tuning has them, but strike-out is written either
// way and so can be switched off here. The font is set only if the result differs from the present
// one.
void PieceText::tune() {
  QFont tuned = font();
  if (tuning_.weight) tuned.setWeight(*tuning_.weight);
  if (tuning_.tracking != 0) tuned.setLetterSpacing(QFont::AbsoluteSpacing, tuning_.tracking);
  tuned.setStrikeOut(tuning_.strikeOut);
  if (tuned != font()) setFont(tuned);
}

QString eyebrowText(const QString& text) {
  icu::UnicodeString upper = icu::UnicodeString::fromUTF8(text.toStdString());
  // Case rules depend on the language: a Turkish locale raises i to a dotted capital. The result
  // can also be longer than the input, as ß becomes SS.
  upper.toUpper(interfaceLocale());
  std::string out;
  upper.toUTF8String(out);
  return QString::fromStdString(out);
}

PieceEyebrow::PieceEyebrow(const QString& text, QWidget* parent)
    : PieceText(eyebrowText(text), kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary,
                {.weight = QFont::DemiBold, .tracking = kTracking}, parent) {}

// The title is a function, not a string, so that retitle() can ask for it again in a new language.
// An empty function gives an empty title, and an empty action a link that does nothing of its own
// when pressed.
PieceLink::PieceLink(std::function<QString()> title, std::function<void()> action, QWidget* parent)
    : kit::RowButton(parent), titleText_(std::move(title)) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kSpacing);
  title_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::callout, kit::ColorToken::ink, this);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(title_, 0, Qt::AlignVCenter);
  auto* chevron =
      new kit::SymbolMark("chevron.right", kChevronSide, kit::ColorToken::inkSecondary, this);
  chevron->setAccessibleName(QString());
  chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(chevron, 0, Qt::AlignVCenter);
  if (action) connect(this, &QAbstractButton::clicked, this, std::move(action));
  retitle();
}

// Label, button text and announced name change together; the size hint is the layout's, so the
// surrounding layout has to ask for it again.
void PieceLink::retitle() {
  const QString text = titleText_ ? titleText_() : QString();
  title_->setText(text);
  setText(text);
  setAccessibleName(text);
  updateGeometry();
}

QSize PieceLink::sizeHint() const { return layout()->sizeHint(); }
QSize PieceLink::minimumSizeHint() const { return layout()->minimumSize(); }

void PieceLink::changeEvent(QEvent* event) {
  kit::RowButton::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retitle();
}

std::int64_t differencePercent(const Money& value, const Money& against) noexcept {
  // Worked in 128 bits, because the difference of two 64-bit amounts, times 100, can overflow 64.
  // Only minor units are compared, not currencies. 11500 against 10000 gives 150000 / 10000 = 15.
  const __int128 change =
      (static_cast<__int128>(value.minorUnits) - static_cast<__int128>(against.minorUnits)) * 100;
  __int128 divisor = static_cast<__int128>(against.minorUnits);
  // Dividing by the magnitude keeps the sign for the direction: -50 against -100 is 5000 / 100 =
  // 50, a rise. A zero base counts as 1, so 3 against 0 gives 300 rather than a division by zero.
  if (divisor < 0) divisor = -divisor;
  if (divisor < 1) divisor = 1;
  // Division of __int128 truncates toward zero.
  return held(change / divisor);
}

std::string differencePercentText(std::int64_t percent) {
  return kit::wholePercentText(percent, true);
}

DifferenceLook differenceLook(const Money& value, const Money& against, bool moreIsWorse,
                              const std::optional<std::string>& labelKey) {
  const std::int64_t percent = differencePercent(value, against);
  if (percent >= -kAsUsualLimit && percent <= kAsUsualLimit) {
    // The label is left out here, whatever labelKey holds.
    return {kit::interfaceText("As usual"), kit::ColorToken::inkSecondary, true};
  }
  // Zero has already returned above, so the sign is definite. When more is worse, 15 is shown as
  // negative and -15 as positive; otherwise the two swap.
  const bool worse = (percent > 0) == moreIsWorse;
  const std::string figure = differencePercentText(percent);
  QString text = QString::fromStdString(figure);
  if (labelKey) {
    // The label is translated first and then placed by a translated pattern, so a language can
    // choose the order of the two.
    text = kit::interfaceText(
        "{percent} {label}",
        {{"percent", figure}, {"label", kit::interfaceText(*labelKey).toStdString()}});
  }
  return {text, worse ? kit::ColorToken::negative : kit::ColorToken::positive, false};
}

QFont pillFont() {
  QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
  font.setWeight(QFont::DemiBold);
  return font;
}

std::string sentenceAmount(const Money& amount, const QWidget* widget) {
  const std::string locale = kit::environmentLocale(widget).getName();
  // Tested before any formatting: the hidden text is made from the currency and locale alone, and
  // the figure does not enter it.
  if (kit::hidesAmounts(widget)) return hiddenAmountText(amount.currency, locale);
  return kit::drawableAmountText(QString::fromStdString(formatted(amount, locale))).toStdString();
}

Difference::Difference(Money value, Money against, bool moreIsWorse,
                       std::optional<std::string> labelKey, QWidget* parent)
    : QWidget(parent),
      value_(std::move(value)),
      against_(std::move(against)),
      moreIsWorse_(moreIsWorse),
      labelKey_(std::move(labelKey)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // Measuring and painting both use the widget's font, so the text fits the size asked for.
  setFont(pillFont());
  relook();
}

void Difference::relook() {
  // Must come first, as the announced name, the size hint and the painting all read look_.
  look_ = differenceLook(value_, against_, moreIsWorse_, labelKey_);
  setAccessibleName(look_.text);
  updateGeometry();
  update();
}

QSize Difference::sizeHint() const {
  const QFontMetricsF metrics(font());
  // Rounded up so that a fraction is not cut off: a text 52.3 wide counts as 53, plus the inset on
  // both sides.
  return {static_cast<int>(std::ceil(metrics.horizontalAdvance(look_.text))) + 2 * kHorizontalInset,
          static_cast<int>(std::ceil(metrics.height())) + 2 * kVerticalInset};
}

QSize Difference::minimumSizeHint() const { return sizeHint(); }

void Difference::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = kit::tokenColor(look_.color, kit::appearanceFor(this));
  QColor fill = color;
  // The fill is the text's own colour thinned out; both are looked up at each painting and so
  // follow the appearance.
  fill.setAlphaF(static_cast<float>(color.alphaF() * kFillOpacity));
  painter.fillPath(kit::capsuleShape(QRectF(rect())), fill);
  painter.setPen(color);
  painter.setFont(font());
  painter.drawText(
      QRectF(rect()).adjusted(kHorizontalInset, kVerticalInset, -kHorizontalInset, -kVerticalInset),
      Qt::AlignCenter | Qt::TextSingleLine, look_.text);
}

void Difference::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) relook();
}

}  // namespace coffer
