/*
 * Turns an amount into styled pieces of text, measures them and paints them, at rest or while the
 * figure changes. The setters of AmountText store their value and end in refresh(), which rebuilds
 * pieces_ from the amount, the locale, the look and the hidden flag; size hints and painting then
 * work from pieces_ through the glyph layout of figureLayoutOf. An animated setMoney keeps the
 * former pieces in previous_ while roll_ runs, so that paintEvent can draw both figures.
 * refreshAmountFigures does the same for a whole widget tree, formatting the figures first and
 * sending its event afterwards.
 */
#include "app/kit/amount_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/money/amount_text.h"

namespace coffer::kit {

namespace {

using Step = TypeRamp::Step;

Step amountFigureStep(AmountText::Size size) {
  switch (size) {
    case AmountText::Size::band:
      return Step::amountBand;
    case AmountText::Size::hero:
      return Step::amountHero;
    case AmountText::Size::large:
      return Step::amountLarge;
    case AmountText::Size::medium:
      return Step::amountMedium;
    case AmountText::Size::small:
      return Step::amountSmall;
  }
  // Reached only by a value outside the enumeration. The switch has no default, so a compiler can
  // warn about a size added without a case.
  return Step::amountMedium;
}

// The step of the cents and the currency; none for sizes without small parts.
std::optional<Step> amountSmallPartStep(AmountText::Size size) {
  // The result also decides how refresh() builds the figure: with a step it splits the amount into
  // runs, with none it makes a single piece.
  if (size == AmountText::Size::band) return Step::display;
  if (size == AmountText::Size::hero) return Step::amountLarge;
  return std::nullopt;
}

QString amountQText(const std::string& text) { return QString::fromStdString(text); }

// One user-perceived character of a laid-out figure, its origin on the
// baseline in unscaled points.
struct FigureGlyph {
  QString text;
  QFont font;
  ColorToken color;
  // The sum of the advances of the glyphs before it, so a scaled drawing must scale it too.
  double x = 0;
};

// The ascent and descent are the largest of all pieces, so small cents and large units share one
// baseline and one line height.
struct FigureLayout {
  std::vector<FigureGlyph> glyphs;
  double width = 0;
  double ascent = 0;
  double descent = 0;
};

constexpr char16_t kMinusSign = 0x2212;

// The advance of a figure's text: the bundled faces lack the minus sign,
// which is drawn in the room of their plus sign.
double figureAdvance(const QFontMetricsF& metrics, QString text) {
  // The parameter is a copy because replace() changes it in place; the caller's text keeps its
  // minus sign.
  return metrics.horizontalAdvance(text.replace(QChar(kMinusSign), QChar(u'+')));
}

// Draws a glyph's text with its baseline origin at `at`; the minus sign as a
// bar as long as the face's plus sign is wide, at the plus sign's height,
// as thick as its hyphen.
void drawFigureText(QPainter& painter, const QPointF& at, const QString& text) {
  // Only a text that is the minus sign and nothing else gets the bar. A sign inside a longer text
  // would go to drawText, which is why figureLayoutOf always splits it off.
  if (text != QString(QChar(kMinusSign))) {
    painter.drawText(at, text);
    return;
  }
  QPainterPath plus;
  plus.addText(at, painter.font(), QStringLiteral("+"));
  QPainterPath hyphen;
  hyphen.addText(at, painter.font(), QStringLiteral("-"));
  const QRectF across = plus.boundingRect();
  // At small sizes the hyphen may be thinner than one unit; the bar never is.
  const double thickness = std::max(1.0, hyphen.boundingRect().height());
  const QRectF bar(across.left(), across.center().y() - thickness / 2, across.width(), thickness);
  painter.save();
  const QTransform device = painter.deviceTransform();
  // Transform types are ordered by complexity, so this catches rotation, shear and projection. The
  // bar's edges then no longer run along the pixel rows, and rounding them to pixels would
  // misplace it.
  if (device.type() > QTransform::TxScale) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(bar, painter.pen().color());
  } else {
    // On whole device pixels: an antialiased edge would show every hundredth
    // of a pixel the figure's origin moves by. Mapped back through the
    // painter's transform, which holds the device's offset too.
    const QRectF drawn = device.mapRect(bar);
    const int left = static_cast<int>(std::lround(drawn.left()));
    // At least one pixel wide even when both edges round to the same column: 10.4 and 10.45 both
    // give 10, so the right edge becomes 11.
    const int right = std::max(left + 1, static_cast<int>(std::lround(drawn.right())));
    const int height = std::max(1, static_cast<int>(std::lround(drawn.height())));
    // Worked out from the centre and the rounded height, not by rounding both edges, so the
    // thickness stays the same wherever the figure stands. A centre at 30.2 with height 1 gives
    // 29.7, so the bar fills row 30.
    const int top = static_cast<int>(std::lround(drawn.center().y() - height / 2.0));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(device.inverted().mapRect(QRectF(left, top, right - left, height)),
                     painter.pen().color());
  }
  painter.restore();
}

// One glyph per piece (the minus sign always one of its own), or per
// user-perceived character for the roll.
FigureLayout figureLayoutOf(const std::vector<AmountText::Piece>& pieces, bool perCharacter) {
  FigureLayout layout;
  // Places each text at the width reached so far and then widens the layout by its advance, so
  // pieces must be added in reading order. Empty texts, such as the one before a leading sign,
  // make no glyph.
  const auto add = [&layout](const QString& text, const AmountText::Piece& piece,
                             const QFontMetricsF& metrics) {
    if (text.isEmpty()) return;
    layout.glyphs.push_back({text, piece.font, piece.color, layout.width});
    layout.width += figureAdvance(metrics, text);
  };
  for (const auto& piece : pieces) {
    const QFontMetricsF metrics(piece.font);
    layout.ascent = std::max(layout.ascent, metrics.ascent());
    layout.descent = std::max(layout.descent, metrics.descent());
    if (!perCharacter) {
      // Cuts the piece around each minus sign. For "−12.50" the sign is found at 0: the empty text
      // before it is dropped, the sign is added, start becomes 1, and the rest "12.50" is added
      // after the loop.
      qsizetype start = 0;
      for (qsizetype at = piece.text.indexOf(QChar(kMinusSign)); at != -1;
           at = piece.text.indexOf(QChar(kMinusSign), start)) {
        add(piece.text.mid(start, at - start), piece, metrics);
        add(QString(QChar(kMinusSign)), piece, metrics);
        start = at + 1;
      }
      add(piece.text.mid(start), piece, metrics);
      continue;
    }
    // Grapheme boundaries keep a combined character whole, where cutting by QChar could split a
    // surrogate pair or part a mark from its letter. The finder starts at 0 and returns -1 past
    // the end.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece.text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
      add(piece.text.mid(start, end - start), piece, metrics);
      start = end;
    }
  }
  return layout;
}

// Where a figure of `width` × `scale` starts in `box` for the alignment.
double figureOriginX(const QRectF& box, double width, double scale, Qt::Alignment alignment) {
  // The scaled width may exceed the box. A right-aligned figure 120 wide in a box of 100 starts 20
  // left of it, and the clip set in paintEvent cuts the overhang.
  const double drawn = width * scale;
  if (alignment & Qt::AlignRight) return box.right() - drawn;
  if (alignment & Qt::AlignHCenter) return box.center().x() - drawn / 2;
  return box.left();
}

// Centres the line from ascent to descent, not the baseline. With an ascent of 30, a descent of 10
// and the centre at 50, the baseline is 60 and the line spans 30 to 70.
double figureBaselineY(const QRectF& box, const FigureLayout& layout, double scale) {
  return box.center().y() + (layout.ascent - layout.descent) * scale / 2;
}

}  // namespace

std::vector<StyledAmountRun> AmountParts::styled(const Money& money, bool explicitPlus,
                                                 const QFont& minorFont,
                                                 std::optional<ColorToken> minorColor,
                                                 std::string_view localeID) {
  using Kind = coffer::AmountParts::Kind;
  const auto runs = coffer::AmountParts::runs(money, localeID, explicitPlus);
  std::vector<StyledAmountRun> styledRuns;
  styledRuns.reserve(runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Kind kind = runs[i].kind;
    // A literal is small only next to the currency, like a space between digits and currency.
    // Looking at both neighbours covers currencies written before and after the number; the index
    // checks guard the first and last run.
    const bool touchesCurrency = (i > 0 && runs[i - 1].kind == Kind::currency) ||
                                 (i + 1 < runs.size() && runs[i + 1].kind == Kind::currency);
    const bool small =
        kind == Kind::minor || kind == Kind::currency || (kind == Kind::literal && touchesCurrency);
    // Font and colour stay empty for the large runs, and refresh() fills them with the figure's
    // own.
    StyledAmountRun run{amountQText(runs[i].text), std::nullopt, std::nullopt};
    if (small) {
      run.font = minorFont;
      run.color = minorColor;
    }
    styledRuns.push_back(std::move(run));
  }
  return styledRuns;
}

QString drawableAmountText(QString text) { return figureAmountText(std::move(text)); }

// Stops at the first sign it meets, so a later hyphen stays: "-5 A-B" becomes "−5 A-B". The
// function can't tell a sign from another hyphen, so refresh() calls it only for amounts below
// zero.
QString figureAmountText(QString text) {
  for (QChar& character : text) {
    if (character == u'-' || character == QChar(kMinusSign)) {
      character = QChar(kMinusSign);
      break;
    }
  }
  return text;
}

ColorToken amountFigureColor(const Money& money, bool isSigned, bool isProblem,
                             bool hidden) noexcept {
  // The order is the precedence. Hidden comes first, so that a masked figure doesn't give away by
  // its colour that it is a gain or a problem. A signed zero is neither and takes the ink.
  if (hidden) return ColorToken::inkSecondary;
  if (isProblem) return ColorToken::negative;
  if (isSigned && money.minorUnits > 0) return ColorToken::positive;
  return ColorToken::ink;
}

QEvent::Type amountFiguresRefreshEvent() {
  // Registered once, at the first call. The number is handed out at run time, so receivers compare
  // an event's type with this function's result and not with a constant.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

namespace {

// Held weakly: a view may destroy widgets that are still to be visited.
template <class Widget>
std::vector<QPointer<Widget>> heldWeakly(const QList<Widget*>& found) {
  return {found.begin(), found.end()};
}

}  // namespace

void refreshAmountFigures(QWidget* root) {
  // A view that hears of it may make its content again and destroy widgets
  // met later on the way: each one gone is skipped, and the widgets made in
  // their place read the flag as they are made.
  const QPointer<QWidget> top(root);
  // Both lists are taken before any figure or view is told, since the tree may change on the way.
  // findChildren leaves out the root itself, hence its separate handling below. The root must not
  // be null.
  const auto figures = heldWeakly(root->findChildren<AmountText*>());
  const auto widgets = heldWeakly(root->findChildren<QWidget*>());
  if (auto* figure = qobject_cast<AmountText*>(root)) figure->refresh();
  for (const QPointer<AmountText>& figure : figures) {
    if (figure) figure->refresh();
  }
  // Views that draw amounts themselves (painted rows) or change with the
  // flag hear of it; every one repaints.
  QEvent change(amountFiguresRefreshEvent());
  // sendEvent delivers at once and takes no ownership, so one event on the stack serves every
  // receiver.
  if (top) QCoreApplication::sendEvent(top, &change);
  for (const QPointer<QWidget>& widget : widgets) {
    if (widget) QCoreApplication::sendEvent(widget, &change);
  }
  if (top) top->update();
}

std::optional<double> AmountText::shrinkFactor(Size size) noexcept {
  switch (size) {
    case Size::band:
    case Size::hero:
      return 0.6;
    case Size::large:
      return 0.7;
    case Size::medium:
    case Size::small:
      return std::nullopt;
  }
  return std::nullopt;
}

AmountText::AmountText(Money money, Size size, bool isSigned, bool isProblem, QWidget* parent)
    : QLabel(parent),
      money_(std::move(money)),
      size_(size),
      signed_(isSigned),
      problem_(isProblem) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // In a row the figure keeps its width before its neighbours do.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // Gives the label its pieces, text and size hint before a layout first asks for them.
  refresh();
}

AmountText::~AmountText() = default;

void AmountText::setMoney(const Money& money, std::optional<Motion::Animation> animation) {
  if (money == money_) return;
  // Copied before refresh(), which overwrites pieces_ with the new figure.
  std::vector<Piece> before = pieces_;
  money_ = money;
  refresh();
  // A figure that isn't on screen has nobody to roll for and changes at once.
  if (!animation || animation->milliseconds() <= 0 || !isVisible()) return;
  previous_ = std::move(before);
  // Read once at the start, so a roll keeps its manner to the end even if the setting changes
  // meanwhile.
  crossFade_ = currentLook().reduceMotion;
  // Made at the first animated change and reused afterwards; the figure owns it as its parent.
  if (roll_ == nullptr) {
    roll_ = new QVariantAnimation(this);
    roll_->setStartValue(0.0);
    roll_->setEndValue(1.0);
    connect(roll_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(roll_, &QVariantAnimation::finished, this, [this] {
      previous_.clear();
      update();
    });
  }
  // start() does nothing on a running animation, so an earlier roll is stopped first and the new
  // one begins at 0. Stopping midway doesn't emit finished, so previous_, just set above, isn't
  // cleared.
  roll_->stop();
  roll_->setDuration(animation->milliseconds());
  roll_->setEasingCurve(easingCurve(*animation));
  roll_->start();
}

void AmountText::setSigned(bool isSigned) {
  signed_ = isSigned;
  refresh();
}

void AmountText::setProblem(bool isProblem) {
  problem_ = isProblem;
  refresh();
}

void AmountText::setDensity(Density density) {
  density_ = density;
  refresh();
}

void AmountText::setTextScale(double scale) {
  textScale_ = scale;
  refresh();
}

void AmountText::setLook(const Look& look) {
  if (look == look_) return;
  look_ = look;
  refresh();
}

std::optional<double> AmountText::shrinkLimit() const noexcept {
  // The look's own limit wins over the size's. With neither, the figure has no limit and is cut
  // instead of shrunk.
  return look_.shrinkTo ? look_.shrinkTo : shrinkFactor(size_);
}

bool AmountText::masked() const { return hidesAmounts(this) && !look_.shownWhileHidden; }

void AmountText::refresh() {
  const std::string locale = environmentLocale(this).getName();
  const bool hidden = masked();
  // Remembers which form the pieces were built in; paintEvent compares it with the current flag.
  hiddenShown_ = hidden;
  const bool gain = signed_ && money_.minorUnits > 0;
  // A colour from the look gives way while the figure is masked, which keeps the secondary ink.
  figureColor_ =
      look_.color && !hidden ? *look_.color : amountFigureColor(money_, signed_, problem_, hidden);
  const QFont figureFont = TypeRamp::style(amountFigureStep(size_), density_, textScale_).font;
  const QString plain = amountQText(formatted(money_, locale, signed_));

  pieces_.clear();
  const auto smallStep = look_.smallParts ? amountSmallPartStep(size_) : std::nullopt;
  if (hidden) {
    // Built from the currency and the locale only, so the mask can't vary with the amount.
    pieces_.push_back(
        {amountQText(hiddenAmountText(money_.currency, locale)), figureFont, figureColor_});
  } else if (smallStep) {
    const QFont minorFont = TypeRamp::style(*smallStep, density_, textScale_).font;
    std::optional<ColorToken> minorColor;
    // Only a plain figure has dimmed small parts. A problem, a gain or a colour from the look runs
    // through the whole figure, since an empty minorColor falls back to figureColor_.
    if (!problem_ && !gain && !look_.color) minorColor = ColorToken::inkSecondary;
    // Starts as true for zero and above, so a hyphen in such a figure is never taken for a sign.
    // Below zero, the first run with a sign is rewritten and the later runs are left alone.
    bool signShown = money_.minorUnits >= 0;
    for (auto& run : AmountParts::styled(money_, signed_, minorFont, minorColor, locale)) {
      QString text = run.text;
      if (!signShown && (text.contains(QChar(u'-')) || text.contains(QChar(kMinusSign)))) {
        text = figureAmountText(text);
        signShown = true;
      }
      pieces_.push_back({text, run.font.value_or(figureFont), run.color.value_or(figureColor_)});
    }
  } else {
    pieces_.push_back(
        {money_.minorUnits < 0 ? figureAmountText(plain) : plain, figureFont, figureColor_});
  }

  QString shown;
  for (const Piece& piece : pieces_) shown += piece.text;
  // Keeps the label's own text equal to what is drawn, although paintEvent does the drawing.
  setText(shown);
  // The full figure is read out, never the masked or the styled text.
  setAccessibleName(hidden ? interfaceText("Hidden") : plain);
  // The new pieces may be wider or narrower, so the layout has to ask for the size hints again.
  updateGeometry();
  update();
}

double AmountText::naturalWidth(const std::vector<Piece>& pieces) const {
  double width = 0;
  for (const Piece& piece : pieces) width += figureAdvance(QFontMetricsF(piece.font), piece.text);
  return width;
}

double AmountText::drawnScale() const {
  const double width = naturalWidth(pieces_);
  const double available = contentsRect().width();
  const auto factor = shrinkLimit();
  if (!factor || width <= available || width <= 0) return 1.0;
  // Shrinks just enough to fit, but not below the limit. With a limit of 0.6, a width of 200 in
  // 150 gives 0.75; a width of 300 in 150 would need 0.5, stays at 0.6 and is still 180 wide.
  return std::max(*factor, available / width);
}

bool AmountText::isRolling() const {
  return roll_ != nullptr && roll_->state() == QAbstractAnimation::Running;
}

QSize AmountText::sizeHint() const {
  const FigureLayout layout = figureLayoutOf(pieces_, false);
  const QMargins margins = contentsMargins();
  // Rounded up: a width of 83.2 cut to 83 would make the figure shrink or be elided in the very
  // room it asked for.
  return {static_cast<int>(std::ceil(layout.width)) + margins.left() + margins.right(),
          static_cast<int>(std::ceil(layout.ascent + layout.descent)) + margins.top() +
              margins.bottom()};
}

QSize AmountText::minimumSizeHint() const {
  QSize hint = sizeHint();
  // The margins don't shrink, so they are taken off before scaling and added back after. A content
  // of 101 at 0.6 gives 60.6, rounded up to 61. Without a limit the minimum is the full hint.
  if (const auto factor = shrinkLimit()) {
    const QMargins margins = contentsMargins();
    const int content = hint.width() - margins.left() - margins.right();
    hint.setWidth(static_cast<int>(std::ceil(content * *factor)) + margins.left() +
                  margins.right());
  }
  return hint;
}

void AmountText::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  // The locale and the hidden flag depend on where the figure stands, so a new parent can change
  // both.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::LanguageChange) refresh();
}

void AmountText::paintPieces(QPainter& painter, const std::vector<Piece>& pieces,
                             double opacity) const {
  const QRectF box = contentsRect();
  const KitAppearance look = appearanceFor(this);
  const FigureLayout layout = figureLayoutOf(pieces, false);
  const auto factor = shrinkLimit();
  painter.save();
  painter.setOpacity(opacity);
  // Figures of several pieces come only from the band and hero sizes, which have a shrink limit,
  // so a figure without one has a single piece to elide.
  if (!factor && layout.width > box.width() && pieces.size() == 1) {
    // A figure that may not shrink is cut.
    const Piece& piece = pieces.front();
    painter.setFont(piece.font);
    painter.setPen(tokenColor(piece.color, look));
    const QString cut =
        QFontMetricsF(piece.font)
            .elidedText(drawableAmountText(piece.text), Qt::ElideRight, box.width());
    painter.drawText(box, static_cast<int>(alignment()) | Qt::TextSingleLine, cut);
    painter.restore();
    return;
  }
  double scale = 1.0;
  if (factor && layout.width > box.width() && layout.width > 0)
    scale = std::max(*factor, box.width() / layout.width);
  // Moved before it is scaled: the origin is already in the widget's points, while the glyph
  // positions that follow are unscaled.
  painter.translate(figureOriginX(box, layout.width, scale, alignment()),
                    figureBaselineY(box, layout, scale));
  painter.scale(scale, scale);
  for (const FigureGlyph& glyph : layout.glyphs) {
    painter.setFont(glyph.font);
    painter.setPen(tokenColor(glyph.color, look));
    drawFigureText(painter, QPointF(glyph.x, 0), glyph.text);
  }
  painter.restore();
}

// The digits that changed roll upward out of sight while the new ones roll
// in from below; characters that stay glide to their new place.
void AmountText::paintRoll(QPainter& painter, double progress) const {
  const QRectF box = contentsRect();
  const KitAppearance look = appearanceFor(this);
  const auto factor = shrinkLimit();
  // Each figure has a scale of its own, as a longer amount may have to shrink where the shorter
  // one fitted.
  auto scaleOf = [&](const FigureLayout& layout) {
    if (!factor || layout.width <= box.width() || layout.width <= 0) return 1.0;
    return std::max(*factor, box.width() / layout.width);
  };
  const FigureLayout before = figureLayoutOf(previous_, true);
  const FigureLayout after = figureLayoutOf(pieces_, true);
  const double beforeScale = scaleOf(before);
  const double afterScale = scaleOf(after);
  const QPointF beforeOrigin(figureOriginX(box, before.width, beforeScale, alignment()),
                             figureBaselineY(box, before, beforeScale));
  const QPointF afterOrigin(figureOriginX(box, after.width, afterScale, alignment()),
                            figureBaselineY(box, after, afterScale));
  // One full line height, enough to carry a digit out of the line or into it.
  const double travel = (after.ascent + after.descent) * afterScale;

  auto draw = [&](const FigureGlyph& glyph, QPointF origin, double scale, double dy,
                  double opacity) {
    painter.save();
    painter.setOpacity(opacity);
    // The move comes before the scaling here, so the glyph's offset is scaled by hand.
    painter.translate(origin.x() + glyph.x * scale, origin.y() + dy);
    painter.scale(scale, scale);
    painter.setFont(glyph.font);
    painter.setPen(tokenColor(glyph.color, look));
    drawFigureText(painter, QPointF(0, 0), glyph.text);
    painter.restore();
  };

  // Matched from the end, where the units and cents stay put.
  const std::size_t count = std::max(before.glyphs.size(), after.glyphs.size());
  // From "9.50" to "10.50", the "0", "5" and "." at the end match and glide, "9" rolls out as "0"
  // rolls in, and "1" has no partner and only rolls in.
  for (std::size_t k = 0; k < count; ++k) {
    const FigureGlyph* old =
        k < before.glyphs.size() ? &before.glyphs[before.glyphs.size() - 1 - k] : nullptr;
    const FigureGlyph* now =
        k < after.glyphs.size() ? &after.glyphs[after.glyphs.size() - 1 - k] : nullptr;
    // The font counts as well, so a digit that changes between large and small rolls. The colour
    // doesn't: a gliding character takes its new colour at once.
    if (old != nullptr && now != nullptr && old->text == now->text && old->font == now->font) {
      const QPointF from = beforeOrigin + QPointF(old->x * beforeScale, 0);
      const QPointF to = afterOrigin + QPointF(now->x * afterScale, 0);
      const QPointF at = from + (to - from) * progress;
      const double scale = beforeScale + (afterScale - beforeScale) * progress;
      // The glyph's x is 0 because the point between the two places already includes it.
      draw(FigureGlyph{now->text, now->font, now->color, 0}, at, scale, 0, 1.0);
      continue;
    }
    // At a progress of 0.25 the old character is a quarter of the travel up at opacity 0.75, and
    // the new one three quarters below its place at 0.25.
    if (old != nullptr) draw(*old, beforeOrigin, beforeScale, -travel * progress, 1.0 - progress);
    if (now != nullptr) draw(*now, afterOrigin, afterScale, travel * (1.0 - progress), progress);
  }
}

void AmountText::paintEvent(QPaintEvent*) {
  // Done before any piece is drawn. refresh() asks for another paint, but hiddenShown_ then
  // matches the flag, so it doesn't repeat.
  if (masked() != hiddenShown_) refresh();
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Cuts the digits that roll above and below the line, and a figure still too wide at its
  // smallest scale.
  painter.setClipRect(contentsRect());
  if (isRolling() && !previous_.empty()) {
    const double progress = roll_->currentValue().toDouble();
    if (crossFade_) {
      paintPieces(painter, previous_, 1.0 - progress);
      paintPieces(painter, pieces_, progress);
    } else {
      paintRoll(painter, progress);
    }
    return;
  }
  paintPieces(painter, pieces_, 1.0);
}

}  // namespace coffer::kit
