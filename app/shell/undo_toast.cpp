/*
 * Shows the store's undo offer as a banner that slides up from the bottom of the window, and gives
 * the offer up when the window goes away or the program quits. The offer lives in the store:
 * follow() compares its id with the one shown and starts a move, whose steps pass through
 * presence_ into place(). The button, Ctrl+Z and the accessible action all end in undo(), which
 * leaves hiding the banner to the store's next change signal. UndoSettling works on the same store
 * without touching the banner.
 */
#include "app/shell/undo_toast.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>

#include "app/kit/glass.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"

namespace coffer {

namespace {

constexpr int kLeadingPadding = 16;
constexpr int kTrailingPadding = 12;
constexpr int kSpacing = 12;

QString undoTitle() { return kit::interfaceText("Undo"); }

// The keypad flag is ignored, but the other modifiers must be exactly Ctrl, so Ctrl+Shift+Z does
// not match.
bool isUndoKey(const QKeyEvent& key) {
  return key.key() == Qt::Key_Z && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The banner is one element: its text, and Undo as its action.
class ToastAccessible final : public QAccessibleWidget {
 public:
  explicit ToastAccessible(UndoToast* toast)
      : QAccessibleWidget(toast, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return toast()->message();
    return QAccessibleWidget::text(t);
  }
  // No children are reported, so the label and the button are not announced a second time beside
  // the banner's own name and action.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QStringList actionNames() const override { return {undoTitle()}; }
  void doAction(const QString& name) override {
    if (name == undoTitle()) toast()->undo();
  }

 private:
  UndoToast* toast() const { return static_cast<UndoToast*>(widget()); }
};

QAccessibleInterface* toastAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("coffer::UndoToast"))
    return new ToastAccessible(static_cast<UndoToast*>(object));
  return nullptr;
}

void installToastAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(toastAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

UndoToast::UndoToast(CofferStore& store, QWidget* window, kit::Density density)
    : QWidget(window), store_(store), window_(window), density_(density) {
  installToastAccessibility();
  setMinimumHeight(kMinimumHeight);
  // Mouse events that the banner leaves unhandled end here and do not reach the window's content
  // beneath.
  setAttribute(Qt::WA_NoMousePropagation);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kLeadingPadding, 0, kTrailingPadding, 0);
  row->setSpacing(kSpacing);
  message_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::body, kit::ColorToken::onToast);
  message_->setElided(true);
  row->addWidget(message_, 1, Qt::AlignVCenter);
  // The gold of the button is the same in every look, as the banner's fill
  // is dark in every look.
  auto* button = new kit::PillButton(undoTitle(), kit::PillButton::Kind::plain);
  button->setLabelToken(kit::ColorToken::gold);
  connect(button, &QAbstractButton::clicked, this, &UndoToast::undo);
  button_ = button;
  row->addWidget(button_, 0, Qt::AlignVCenter);

  opacity_ = new QGraphicsOpacityEffect(this);
  setGraphicsEffect(opacity_);

  shortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), window, nullptr, nullptr,
                            Qt::WindowShortcut);
  // The shortcut covers the whole window, so it is enabled only while there is an offer; otherwise
  // it would claim Ctrl+Z there all the time.
  shortcut_->setEnabled(false);
  connect(shortcut_, &QShortcut::activated, this, &UndoToast::undo);

  connect(&motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    presence_ = value.toDouble();
    place();
  });
  // shown_ is already empty when a departure ends and set when an arrival does, so only the
  // departure hides the widget.
  connect(&motion_, &QVariantAnimation::finished, this, [this] {
    if (!shown_) hide();
  });
  connect(&store_.writesArea(), &WritesArea::changed, this, [this](WritesChange change) {
    if (change == WritesChange::undoOffer) follow();
  });
  window->installEventFilter(this);
  // Floating bars and focused text fields get their events directly, not through the window, so
  // the filter has to sit on the application as well.
  qApp->installEventFilter(this);
  hide();
  // Picks up an offer made before the banner existed. It must come after hide(), which would
  // otherwise take away a banner just shown.
  follow();
}

int UndoToast::sideMargin(kit::Density density) noexcept {
  return density == kit::Density::compact ? 24 : 20;
}

void UndoToast::setDensity(kit::Density density) {
  density_ = density;
  message_->setDensity(density);
  place();
}

QString UndoToast::message() const { return message_->text(); }

bool UndoToast::isMoving() const { return motion_.state() == QAbstractAnimation::Running; }

QRect UndoToast::restingGeometry() const {
  if (!window_) return {};
  const QSize natural = sizeHint();
  const int height = std::max(kMinimumHeight, natural.height());
  // With a margin of 20, a window 400 wide leaves 360: a banner that wants 500 gets 360 and its
  // text is elided, one that wants 250 keeps it. The max stops a tiny window from giving a
  // negative width.
  const int available = std::max(0, window_->width() - 2 * sideMargin(density_));
  const int width = std::min(natural.width(), available);
  const int left = (window_->width() - width) / 2;
  // A bar floating along the window's bottom (the ledger's selection bar)
  // keeps its buttons: the banner rests above it.
  int bottom = window_->height() - kBottomMargin;
  for (const kit::FloatingChrome* chrome : window_->findChildren<kit::FloatingChrome*>()) {
    if (chrome->edge() != kit::VerticalEdge::bottom || !chrome->isVisibleTo(window_)) continue;
    const QRect bar(chrome->mapTo(window_.data(), QPoint(0, 0)), chrome->size());
    // A bar wholly to one side of the banner or above it does not push it. The test uses the
    // bottom as raised so far, not the starting one.
    if (bar.right() < left || bar.left() > left + width || bar.bottom() < bottom - height) continue;
    bottom = std::min(bottom, bar.top() - kChromeGap);
  }
  return {left, bottom - height, width, height};
}

// One value drives both offset and opacity: at 0.25 the banner sits three quarters of kTravel
// below its rest and is a quarter opaque. The rest is worked out anew each time, so a move under
// way follows a resized window.
void UndoToast::place() {
  const int below = static_cast<int>((1.0 - presence_) * kTravel);
  setGeometry(restingGeometry().translated(0, below));
  opacity_->setOpacity(presence_);
}

// Ids are compared, so a repeated signal for the same offer does not restart the move. When the
// offer goes, the text is left as it is and stays readable while the banner fades.
void UndoToast::follow() {
  const std::optional<UndoOffer>& offer = store_.undoOffer();
  const std::optional<Uuid> id = offer ? std::optional<Uuid>(offer->id) : std::nullopt;
  if (id == shown_) return;
  shown_ = id;
  shortcut_->setEnabled(offer.has_value());
  if (offer) {
    message_->setText(QString::fromStdString(offer->title()));
    show();
    raise();
  }
  animate(offer.has_value());
}

void UndoToast::animate(bool arriving) {
  motion_.stop();
  // Nothing travels with reduced motion, nor in a window not on screen.
  if (kit::currentLook().reduceMotion || !window_ || !window_->isVisible()) {
    presence_ = arriving ? 1 : 0;
    place();
    if (!arriving) hide();
    return;
  }
  const kit::Motion::Animation travel = kit::Motion::Resolver{false}.animation(
      kit::Motion::Spring::smooth, kit::Motion::Kind::travel);
  // A new offer comes in from below, also when it replaces one on screen.
  motion_.setStartValue(arriving ? 0.0 : presence_);
  motion_.setEndValue(arriving ? 1.0 : 0.0);
  motion_.setDuration(travel.milliseconds());
  motion_.setEasingCurve(kit::Motion::easingCurve(travel));
  // The first position is applied before the animation starts, as the widget may already be
  // visible with the geometry of the last move. A departure begins at the current presence_, so a
  // banner half way in turns back from there without a jump.
  presence_ = motion_.startValue().toDouble();
  place();
  motion_.start();
}

void UndoToast::undo() {
  // The button can still be clicked while the banner fades out, when the offer is already gone.
  if (!store_.undoOffer()) return;
  store_.undo();
}

void UndoToast::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kit::tokenColor(kit::ColorToken::toast, kit::appearanceFor(this)));
  painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
}

// As an application filter this sees the events of other widgets too, the banner's own included;
// those fail the cast to FloatingChrome, so the moves made by place() do not set it off again.
bool UndoToast::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == window_ && type == QEvent::Resize) {
    place();
  } else if (shown_ &&
             (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Move ||
              type == QEvent::Resize) &&
             qobject_cast<kit::FloatingChrome*>(watched) != nullptr && window_ &&
             static_cast<QWidget*>(watched)->window() == window_->window()) {
    place();
  } else if (event->type() == QEvent::ShortcutOverride && shown_ && window_) {
    // While the banner is up, Ctrl+Z is its own: a focused text field does
    // not take it for its own undo.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget != nullptr && widget->window() == window_->window() &&
        isUndoKey(*static_cast<QKeyEvent*>(event))) {
      // Left ignored, the key counts as unclaimed and Qt goes on to try shortcuts, where shortcut_
      // is waiting. Returning true keeps the text field from seeing the event and accepting it.
      event->ignore();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

UndoSettling::UndoSettling(CofferStore& store, QWidget* window)
    : QObject(window), store_(store), window_(window) {
  window->installEventFilter(this);
  connect(qApp, &QCoreApplication::aboutToQuit, this, &UndoSettling::settleBeforeQuit);
}

void UndoSettling::settleBeforeQuit() {
  // The main event loop has ended: the settling's answer needs one.
  const QFuture<void> settled = store_.dismissUndoOffer();
  QElapsedTimer waited;
  waited.start();
  // Runs events in slices of up to 10 ms until the store has finished; the time limit keeps a
  // settling that never ends from holding up the quit.
  while (!settled.isFinished() && waited.elapsed() < kQuitWaitMilliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool UndoSettling::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    switch (event->type()) {
      // Closing hides the window; a close that is refused keeps the offer.
      case QEvent::Hide:
        settle();
        break;
      case QEvent::WindowStateChange:
        // The same event comes for maximising and restoring, which must leave the offer alone.
        if (window_->isMinimized()) settle();
        break;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

// The future is dropped, since the running event loop lets the work finish; only quitting has to
// wait for it.
void UndoSettling::settle() { store_.dismissUndoOffer(); }

}  // namespace coffer
