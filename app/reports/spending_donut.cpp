/*
 * Paints spending as a ring and lets the pointer or the keys pick one slice. The whole selection
 * is one number, selectedOffset_, a position along the running sum of the amounts: offsetAt
 * derives it from a point, keyPressEvent from a slice, and selectedSlice turns it back into an
 * index. Changes to it go through setSelectedOffset, which tells the feedback and rebuilds the
 * centre button. DonutRing only paints, reading the donut's slices by reference; its mouse and
 * resize events are handled in the donut's eventFilter.
 */
#include "app/reports/spending_donut.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/pressable.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/reports/chart_draw_in.h"
#include "app/reports/month_axis_label.h"

namespace coffer {

namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr int kCentreSpacing = 2;
constexpr int kCentreSideMargin = 8;

double sliceAmount(const CategorySpend& slice) { return plottedAmount(slice.total); }

// The ring, painted: each slice a sector from the top, clockwise, its share
// of the turn less the angular inset, its corners rounded.
class DonutRing final : public QWidget {
 public:
  explicit DonutRing(const std::vector<CategorySpend>& slices) : slices_(slices) {
    // Without tracking, Qt sends move events only while a button is held, and the donut's event
    // filter would miss plain hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
  }

  // Progress scales the outer radius in paintEvent, and everything else in the ring follows from
  // that. At 0 nothing is painted.
  void setProgress(double progress) {
    progress_ = progress;
    update();
  }
  double progress() const noexcept { return progress_; }

  // The ring's full outer radius and centre.
  double radius() const { return std::min(width(), height()) / 2.0; }
  QPointF centre() const { return QRectF(rect()).center(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    double sum = 0;
    for (const CategorySpend& slice : slices_) sum += std::max(sliceAmount(slice), 0.0);
    if (sum <= 0 || progress_ <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    const double outer = radius() * progress_;
    const double inner = outer * SpendingDonut::kInnerRadius;
    // At radius 100 the ring runs from 62 to 100, so the corner is 4 and the paths lie at 66 and
    // 96. A ring thinner than 8 gets a smaller corner, half its thickness, and then the two paths
    // meet with no band left between them; this happens early in the draw-in.
    const double corner = std::min(SpendingDonut::kCornerRadius, (outer - inner) / 2);
    // Drawn inset by the corner and stroked back out with round joins.
    const double outerPath = outer - corner;
    const double innerPath = inner + corner;
    if (outerPath <= innerPath) return;
    double start = 0;
    for (const CategorySpend& slice : slices_) {
      const double share = std::max(sliceAmount(slice), 0.0) / sum;
      const double sweep = share * kFullTurn;
      // Dividing a length by the radius gives an angle. Each side gives up half the gap plus the
      // stroke's reach: (1 + 4) / 96 = 0.052 radians outside and 5 / 66 = 0.076 inside. The
      // separate inner angle keeps the gap about equally wide along its length instead of
      // narrowing towards the centre.
      const double inset = (SpendingDonut::kAngularInset / 2 + corner) / outerPath;
      const double innerInset = (SpendingDonut::kAngularInset / 2 + corner) / innerPath;
      const double from = start + std::min(inset, sweep / 2);
      const double to = start + sweep - std::min(inset, sweep / 2);
      const double innerFrom = start + std::min(innerInset, sweep / 2);
      const double innerTo = start + sweep - std::min(innerInset, sweep / 2);
      // Advanced before the skip below, so a slice too thin to draw still takes up its stretch and
      // later sectors keep their places. At radius 100 that concerns slices under about 1.7 % of
      // the sum.
      start += sweep;
      if (to <= from) continue;
      const QColor colour = kit::paletteColor(slice.colorIndex, look);
      // A pen twice the corner wide reaches one corner to each side of the path, which brings the
      // sector back to its full radii and rounds its corners.
      painter.setPen(QPen(colour, corner * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.setBrush(colour);
      painter.drawPath(sector(outerPath, innerPath, from, to, innerFrom, innerTo));
    }
  }

 private:
  // Angles from the top, clockwise, in radians; Qt's arcs run from three
  // o'clock, counter-clockwise, in degrees.
  QPainterPath sector(double outer, double inner, double from, double to, double innerFrom,
                      double innerTo) const {
    // The top, angle 0, becomes 90 degrees, and a quarter turn clockwise becomes 0, which is Qt's
    // three o'clock.
    const auto degrees = [](double angle) { return 90.0 - angle * 180.0 / std::numbers::pi; };
    const QPointF c = centre();
    const QRectF outerBox(c.x() - outer, c.y() - outer, outer * 2, outer * 2);
    const QRectF innerBox(c.x() - inner, c.y() - inner, inner * 2, inner * 2);
    QPainterPath path;
    path.arcMoveTo(outerBox, degrees(from));
    // The negative sweep runs clockwise along the outer edge. The inner arc then runs back with a
    // positive sweep; arcTo draws the first straight side on the way to it, and closeSubpath draws
    // the second.
    path.arcTo(outerBox, degrees(from), -(to - from) * 180.0 / std::numbers::pi);
    if (innerTo > innerFrom) {
      path.arcTo(innerBox, degrees(innerTo), (innerTo - innerFrom) * 180.0 / std::numbers::pi);
    } else {
      // The larger inner inset can use up a narrow slice's inner edge while its outer edge still
      // has some length. Both inner angles then sit at the middle, and the sector narrows to a
      // single point there.
      const double middle = (innerFrom + innerTo) / 2;
      path.lineTo(c.x() + inner * std::sin(middle), c.y() - inner * std::cos(middle));
    }
    path.closeSubpath();
    return path;
  }

  // Refers to the vector owned by the SpendingDonut. setSlices assigns into that same vector, so
  // the ring needs only an update() to show new data.
  const std::vector<CategorySpend>& slices_;
  double progress_ = 0;
};

}  // namespace

std::optional<std::size_t> selectedSlice(const std::vector<CategorySpend>& slices,
                                         std::optional<double> offset) {
  if (!offset || slices.empty()) return std::nullopt;
  double sum = 0;
  for (std::size_t i = 0; i < slices.size(); ++i) {
    sum += sliceAmount(slices[i]);
    // For amounts 50, 30 and 20, an offset of 50 still selects the first slice, 65 the second and
    // 120 the last. A value exactly on a boundary belongs to the earlier slice.
    if (*offset <= sum) return i;
  }
  return slices.size() - 1;
}

SpendingDonut::SpendingDonut(std::vector<CategorySpend> slices, QVariant replayOn,
                             std::function<void(const Uuid&)> drillDown, kit::Density density,
                             kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      slices_(std::move(slices)),
      replayOn_(std::move(replayOn)),
      drillDown_(std::move(drillDown)),
      density_(density),
      feedback_(feedback ? *feedback : silentChartFeedback()) {
  // slices_ is already filled by the initialiser list here, and the ring keeps a reference to it,
  // so it must be given the member and not the parameter.
  auto* ring = new DonutRing(slices_);
  ring_ = ring;
  ring_->installEventFilter(this);
  drawIn_ = new ChartDrawIn(
      kDrawInIndex, replayOn_, [ring](double progress) { ring->setProgress(progress); }, ring_,
      this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(drawIn_);
  // The arrow, Escape and Return keys reach keyPressEvent only while the donut has the focus,
  // which it can take by Tab or by click.
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(static_cast<int>(chartHeight()));
  refreshAccessibility();
}

SpendingDonut::~SpendingDonut() = default;

double SpendingDonut::chartHeight() const noexcept { return MonthChart::chartHeight(density_); }

void SpendingDonut::setSlices(std::vector<CategorySpend> slices) {
  if (slices == slices_) return;
  slices_ = std::move(slices);
  // The selected offset is kept and read against the new slices. An offset of 60 selects the
  // second of 50, 30 and 20, but the first once the amounts are 70 and 30; hence the centre is
  // rebuilt too.
  ring_->update();
  refreshCentre();
  refreshAccessibility();
}

void SpendingDonut::setReplayOn(const QVariant& replayOn) {
  // The key is stored and the selection dropped only if drawIn_ answers true; otherwise the
  // current selection survives the call.
  if (!drawIn_->setReplayOn(replayOn)) return;
  replayOn_ = replayOn;
  setSelectedOffset(std::nullopt);
}

void SpendingDonut::setSelectedOffset(std::optional<double> offset) {
  if (offset == selectedOffset_) return;
  selectedOffset_ = offset;
  const std::optional<CategorySpend> slice = selected();
  // The feedback is given the category and not the offset, so pointer moves within one slice
  // repeat the same id. The centre, in contrast, is rebuilt on each change of offset.
  feedback_.update(slice ? std::optional(slice->categoryID) : std::nullopt);
  refreshCentre();
}

std::optional<CategorySpend> SpendingDonut::selected() const {
  const std::optional<std::size_t> index = selectedSlice(slices_, selectedOffset_);
  if (!index) return std::nullopt;
  // Returned as a copy, so the result stays valid when setSlices replaces the vector.
  return slices_[*index];
}

std::optional<double> SpendingDonut::offsetAt(const QPointF& point) const {
  double sum = 0;
  for (const CategorySpend& slice : slices_) sum += sliceAmount(slice);
  if (slices_.empty() || sum <= 0) return std::nullopt;
  const auto* ring = static_cast<const DonutRing*>(ring_);
  const QPointF d = point - ring->centre();
  // Only the outer edge counts: a point in the hole still selects by its angle. The full radius is
  // used even while the ring is drawing in.
  if (std::hypot(d.x(), d.y()) > ring->radius()) return std::nullopt;
  // Swapping the arguments and negating y, which grows downwards, measures from the top,
  // clockwise. With a sum of 100, a point straight to the right gives a quarter turn and 25; one
  // to the left gives -90 degrees, is lifted to 270 and yields 75.
  double angle = std::atan2(d.x(), -d.y());
  if (angle < 0) angle += kFullTurn;
  return angle / kFullTurn * sum;
}

std::vector<MarkAccessibility> SpendingDonut::sectorAccessibility() const {
  std::vector<MarkAccessibility> sectors;
  const icu::Locale locale = kit::environmentLocale(this);
  const bool hidden = hidesAmounts();
  for (const CategorySpend& slice : slices_) {
    sectors.push_back(
        {QString::fromStdString(slice.name), markValueText(slice.total, hidden, locale)});
  }
  return sectors;
}

bool SpendingDonut::hidesAmounts() const { return kit::hidesAmounts(this); }

void SpendingDonut::refreshAccessibility() {
  QStringList sectors;
  for (const MarkAccessibility& sector : sectorAccessibility()) {
    sectors << sector.label + QStringLiteral(": ") + sector.value;
  }
  // The sectors are painted and not widgets of their own, so the ring's description lists them in
  // one string, as "name: value; name: value".
  ring_->setAccessibleDescription(sectors.join(QStringLiteral("; ")));
}

void SpendingDonut::refreshCentre() {
  const std::optional<CategorySpend> slice = selected();
  // The old button is destroyed, not reused, so a pointer obtained from centre() must not be kept
  // across a change of selection or slices.
  delete centre_;
  centre_ = nullptr;
  if (!slice) return;
  centre_ = new kit::PressableArea(ring_);
  centre_->setAccessibleName(QString::fromStdString(slice->name));
  auto* stack = new QVBoxLayout(centre_);
  stack->setContentsMargins(kCentreSideMargin, 0, kCentreSideMargin, 0);
  stack->setSpacing(kCentreSpacing);
  auto* name = new kit::KitLabel(QString::fromStdString(slice->name), kit::TypeRamp::Step::caption,
                                 kit::ColorToken::inkSecondary);
  name->setElided(true);
  name->setAlignment(Qt::AlignCenter);
  stack->addWidget(name, 0, Qt::AlignHCenter);
  auto* amount = new kit::AmountText(slice->total, kit::AmountText::Size::small);
  amount->setAlignment(Qt::AlignCenter);
  stack->addWidget(amount, 0, Qt::AlignHCenter);
  const Uuid id = slice->categoryID;
  connect(centre_, &QAbstractButton::clicked, this, [this, id] {
    if (drillDown_) drillDown_(id);
  });
  // Placed once its labels exist, since the size hint depends on them. The explicit show() is
  // needed because Qt does not show a child that is added to an already visible parent.
  placeCentre();
  centre_->show();
}

void SpendingDonut::placeCentre() {
  if (!centre_) return;
  const auto* ring = static_cast<const DonutRing*>(ring_);
  // Inside the hole.
  const int room = static_cast<int>(ring->radius() * kInnerRadius * 2 * 0.9);
  QSize size = centre_->sizeHint().boundedTo(QSize(room, room));
  // At radius 100 the room is 100 * 0.62 * 2 * 0.9 = 111 pixels. The width is raised to the
  // minimum hint where that is larger, but not beyond the room.
  size.setWidth(std::max(size.width(), std::min(room, centre_->minimumSizeHint().width())));
  const QPointF c = ring->centre();
  centre_->setGeometry(QRect(QPoint(static_cast<int>(c.x() - size.width() / 2.0),
                                    static_cast<int>(c.y() - size.height() / 2.0)),
                             size));
}

bool SpendingDonut::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ring_) {
    switch (event->type()) {
      case QEvent::MouseMove:
        // The position is in the ring's own coordinates, as offsetAt expects. In the corners of
        // the widget, outside the circle, it yields none and so clears the selection.
        setSelectedOffset(offsetAt(static_cast<QMouseEvent*>(event)->position()));
        break;
      case QEvent::Leave:
        setSelectedOffset(std::nullopt);
        break;
      case QEvent::Resize:
        // The centre is in no layout of the ring, so it has to be moved by hand whenever the
        // ring's size changes.
        placeCentre();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void SpendingDonut::keyPressEvent(QKeyEvent* event) {
  const std::optional<std::size_t> current = selectedSlice(slices_, selectedOffset_);
  const auto selectIndex = [this](std::size_t index) {
    // The middle of the slice's stretch of the ring.
    double before = 0;
    for (std::size_t i = 0; i < index; ++i) before += sliceAmount(slices_[i]);
    // With 50, 30 and 20 the second slice gives 50 + 15 = 65. Its starting point, 50, would select
    // the first slice instead.
    setSelectedOffset(before + sliceAmount(slices_[index]) / 2);
  };
  switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Left:
      if (!slices_.empty()) {
        const bool forward = event->key() == Qt::Key_Right;
        // With nothing selected, Right begins at the first slice and Left at the last. From a
        // selection the steps stop at either end and do not wrap round.
        std::size_t next = forward ? 0 : slices_.size() - 1;
        if (current) {
          next = forward ? std::min(*current + 1, slices_.size() - 1)
                         : (*current == 0 ? 0 : *current - 1);
        }
        selectIndex(next);
      }
      event->accept();
      return;
    case Qt::Key_Escape:
      // Escape is consumed only when there is a selection to clear; otherwise it goes on to the
      // base class, so that a parent may act on it.
      if (selectedOffset_) {
        setSelectedOffset(std::nullopt);
        event->accept();
        return;
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (centre_) {
        // Goes through the button's own click, so the keyboard and the mouse open the category
        // along the same path.
        centre_->click();
        event->accept();
        return;
      }
      break;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

bool SpendingDonut::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // The description contains the amounts or their hidden form, so it is rebuilt when the figures
  // refresh. The base class handles the event first, and its answer is returned unchanged.
  if (event->type() == kit::amountFiguresRefreshEvent()) refreshAccessibility();
  return handled;
}

}  // namespace coffer
