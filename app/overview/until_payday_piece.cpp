/*
 * Draws the days left as an arc, with the count and a sentence inside the ring. A PaydayRing never
 * changes its figures: UntilPaydayPiece makes a new one in rebuild(), at once for new figures or a
 * new day, and through rebuildCall_ after a language change or the amount-figures event. Showing
 * the piece also compares the present hiding of amounts with the one it was built under. At each
 * paint the ring fits its text to its size, the count first and the sentence in what remains.
 */
#include "app/overview/until_payday_piece.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/overview/piece_chrome.h"

namespace coffer {

namespace until_payday_parts {

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

// The largest scale down to `smallest` at which `text` fits `width` on one
// line.
double singleLineScale(const QFont& font, const QString& text, double width, double smallest) {
  const double natural = QFontMetricsF(font).horizontalAdvance(text);
  if (natural <= width || natural <= 0) return 1.0;
  // Text 120 wide in a width of 90 gives 0.75. Where the result is held at `smallest` the text is
  // still too wide, which is why paintEvent() also elides the count.
  return std::max(smallest, width / natural);
}

QFont scaled(QFont font, double scale) {
  // Qt reports a pixel size of -1 for a font set in points, so the unit in use is the one scaled.
  // Pixel sizes are whole and at least 1, as Qt rejects 0; 13 pixels at 0.95 and at 0.9 both
  // become 12.
  if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * scale))));
  } else {
    font.setPointSizeF(font.pointSizeF() * scale);
  }
  return font;
}

// Shared by measuring and drawing: with different flags the lines could break elsewhere than
// measured.
constexpr int kWrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// The height the text takes wrapped to `width`, and its number of lines.
std::pair<double, int> wrapped(const QFont& font, const QString& text, double width) {
  const QFontMetricsF metrics(font);
  // The height of 1e6 is just a box tall enough not to limit the wrapping.
  const double height = metrics.boundingRect(QRectF(0, 0, width, 1e6), kWrapFlags, text).height();
  // Rounded because the measured height need not be an exact multiple of the line spacing: 29.4 at
  // a spacing of 15 counts as 2 lines.
  const int lines = static_cast<int>(std::lround(height / metrics.lineSpacing()));
  return {height, std::max(1, lines)};
}

}  // namespace until_payday_parts

// Measured against the length of the month `today` lies in, even if the days run into the next: 10
// days in a 30-day month fill a third and 45 fill the ring. At 0 days kSmallestFraction still
// leaves a piece of arc.
double PaydayRing::fraction(std::int64_t days, const CalendarDate& today) noexcept {
  const double monthDays = static_cast<double>(YearMonth::of(today).lastDay().day);
  const double ratio = static_cast<double>(days) / std::max(1.0, monthDays);
  return std::clamp(ratio, kSmallestFraction, 1.0);
}

PaydayRing::PaydayRing(UntilPayday left, CalendarDate today, QWidget* parent)
    : QWidget(parent), left_(std::move(left)), today_(today) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // Composed once, in the language of this moment; a later change reaches it only through a new
  // ring.
  setAccessibleName(countText() + QStringLiteral(", ") + sentence());
}

kit::ColorToken PaydayRing::arcToken() const noexcept {
  // An empty perDay chooses this colour and also the sentence about commitments, so the two agree.
  return left_.perDay ? kit::ColorToken::teal : kit::ColorToken::negative;
}

QString PaydayRing::countText() const {
  return kit::interfaceText("{count} days", {{"count", std::to_string(left_.days)}});
}

QString PaydayRing::sentence() const {
  if (!left_.perDay) {
    return kit::interfaceText("What is committed takes more than the accounts hold.");
  }
  return kit::interfaceText("you can spend {amount} a day",
                            {{"amount", sentenceAmount(*left_.perDay, this)}});
}

QSize PaydayRing::sizeHint() const { return {160, 160}; }
QSize PaydayRing::minimumSizeHint() const { return {96, 96}; }

void PaydayRing::paintEvent(QPaintEvent*) {
  using namespace until_payday_parts;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance appearance = kit::appearanceFor(this);
  const QRectF gauge = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
  const double side = std::min(gauge.width(), gauge.height());
  // At this size the circle's diameter would be zero or negative, so nothing is drawn.
  if (side <= kLineWidth) return;
  const QPointF centre = gauge.center();
  // A pen draws half its width on either side of the path. With a side of 100 and a line of 10, a
  // circle of 90 brings the outer edge to exactly 100.
  const double diameter = side - kLineWidth;
  const QRectF circle(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);

  QPen track(withOpacity(kit::tokenColor(kit::ColorToken::ink, appearance), kTrackOpacity),
             kLineWidth, Qt::SolidLine, Qt::FlatCap);
  painter.setPen(track);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(circle);
  // Drawn after the track so that it lies on top. Its span is counted in sixteenths of a degree: a
  // fraction of 0.25 becomes -1,440, a quarter turn clockwise.
  QPen arc(kit::tokenColor(arcToken(), appearance), kLineWidth, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(arc);
  // From the top, clockwise: Qt's angles turn the other way.
  painter.drawArc(circle, 90 * 16, -static_cast<int>(std::lround(fraction() * 360 * 16)));

  const double square = kTextSquare * side;
  const QRectF block(centre.x() - square / 2, centre.y() - square / 2, square, square);
  const QFont countBase = kit::TypeRamp::font(kit::TypeRamp::Step::amountLarge);
  const QString count = countText();
  const QFont countFont =
      scaled(countBase, singleLineScale(countBase, count, square, kCountShrink));
  const QFontMetricsF countMetrics(countFont);
  const double countHeight = countMetrics.height();

  const QFont sentenceBase = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
  const QString words = sentence();
  // What the count leaves of the square under a gap of 4. The same 4 returns in `top` and
  // `wordsBox`, so the three change together.
  const double room = std::max(0.0, square - countHeight - 4);
  QFont sentenceFont = sentenceBase;
  double sentenceHeight = 0;
  // Shrinks in steps of 0.05 until both the line count and the height fit. The 1e-9 lets the last
  // step run although repeated subtraction is not exact. If no step fits, the smallest font tried
  // stays.
  for (double scale = 1.0; scale >= kSentenceShrink - 1e-9; scale -= 0.05) {
    sentenceFont = scaled(sentenceBase, scale);
    const auto [height, lines] = wrapped(sentenceFont, words, square);
    sentenceHeight = height;
    if (lines <= kSentenceLines && height <= room) break;
  }
  const double lineSpacing = QFontMetricsF(sentenceFont).lineSpacing();
  // For a sentence that did not fit, the box is cut to the permitted lines and the room; the clip
  // below hides what passes it.
  sentenceHeight = std::min({sentenceHeight, lineSpacing * kSentenceLines, room});

  // Count, gap and sentence are centred as one block, so a short sentence moves the count down
  // towards the middle.
  const double top = centre.y() - (countHeight + 4 + sentenceHeight) / 2;
  painter.setFont(countFont);
  painter.setPen(kit::tokenColor(kit::ColorToken::ink, appearance));
  painter.drawText(QRectF(block.left(), top, square, countHeight),
                   Qt::AlignCenter | Qt::TextSingleLine,
                   countMetrics.elidedText(count, Qt::ElideRight, square));
  painter.setFont(sentenceFont);
  painter.setPen(kit::tokenColor(kit::ColorToken::inkSecondary, appearance));
  painter.save();
  const QRectF wordsBox(block.left(), top + countHeight + 4, square, sentenceHeight);
  // drawText() does not clip to its rectangle by itself. save() and restore() keep the clip to
  // this one text.
  painter.setClipRect(wordsBox);
  painter.drawText(wordsBox, kWrapFlags, words);
  painter.restore();
}

// Without figures the title is the month's one, so it can change when figures with a payday
// arrive; rebuild() sets it again for that reason.
const char* UntilPaydayPiece::titleKey(const std::optional<UntilPayday>& left) noexcept {
  return left && left->payday ? "Until the next income" : "Until the month ends";
}

// The base class is initialised before the members, so titleKey(left) still reads the figures
// before left_ takes them by move.
UntilPaydayPiece::UntilPaydayPiece(std::optional<UntilPayday> left, bool isLoaded,
                                   CalendarDate today, Navigator&, QWidget* parent)
    : PieceCard({.title = kit::interfaceText(titleKey(left)), .tone = kit::GlassTone::clear},
                parent),
      left_(std::move(left)),
      isLoaded_(isLoaded),
      today_(today),
      holder_(new QWidget) {
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setBody(holder_);
  rebuild();
}

void UntilPaydayPiece::setFigures(std::optional<UntilPayday> left, bool isLoaded) {
  if (left == left_ && isLoaded == isLoaded_) return;
  left_ = std::move(left);
  isLoaded_ = isLoaded;
  rebuild();
}

void UntilPaydayPiece::setToday(CalendarDate today) {
  if (today == today_) return;
  // The ring measures its arc against the month of this day, so it has to be made again even with
  // the same figures.
  today_ = today;
  rebuild();
}

void UntilPaydayPiece::rebuild() {
  rebuildCall_.done();
  titleLabel()->setText(kit::interfaceText(titleKey(left_)));
  setAccessibleName(titleLabel()->text());
  // Takes the ring, spinner or label inside it along, so the three pointers to them are cleared
  // before the new content is filled.
  delete content_;
  content_ = new QWidget;
  spinner_ = nullptr;
  failed_ = nullptr;
  ring_ = nullptr;
  // Remembers the setting this content was built under, for showEvent() to compare.
  builtHidden_ = kit::hidesAmounts(this);
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Figures are shown whenever present, whatever isLoaded_ says; the flag only decides between
  // waiting and failure when there are none.
  if (left_) {
    state_ = State::shown;
    ring_ = new PaydayRing(*left_, today_);
    column->addWidget(ring_, 1);
  } else {
    state_ = isLoaded_ ? State::failed : State::loading;
    // Together with the stretch at the end this centres the spinner or the message vertically.
    column->addStretch(1);
    if (state_ == State::loading) {
      spinner_ = new kit::BusyIndicator(titleLabel()->text());
      column->addWidget(spinner_, 0, Qt::AlignHCenter);
    } else {
      failed_ = new kit::KitLabel(kit::interfaceText("Could not be worked out"),
                                  kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
      failed_->setWordWrap(true);
      failed_->setAlignment(Qt::AlignHCenter);
      column->addWidget(failed_);
    }
    column->addStretch(1);
  }
  holder_->layout()->addWidget(content_);
}

bool UntilPaydayPiece::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    rebuildCall_.schedule();
  }
  return PieceCard::event(event);
}

void UntilPaydayPiece::showEvent(QShowEvent* event) {
  // Rebuilds directly instead of scheduling, so the content already matches the setting when the
  // base class handles the show event.
  if (builtHidden_ != kit::hidesAmounts(this)) rebuild();
  PieceCard::showEvent(event);
}

}  // namespace coffer
