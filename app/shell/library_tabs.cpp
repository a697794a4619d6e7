/*
 * Shows a group of places as tabs in a glass capsule, with an accent pill that slides to the tab
 * of the current destination. A click only tells the navigator; its destinationChanged signal
 * leads back to follow(), which moves the selection and starts the slide. The pill's position is
 * never stored: pillRect() works it out from the selection, the slide's starting rectangle and its
 * progress. Capsule and tabs both read it while painting, so each change of progress has to
 * repaint them all.
 */
#include "app/shell/library_tabs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/kit/glass.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/navigation/navigator.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::tokenColor;

QString libraryTabTitle(Destination place) { return QString::fromStdString(title(place)); }

QFont tabFont() {
  QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::callout);
  font.setWeight(QFont::Medium);
  return font;
}

// Mixes position and size alike: from x 10, width 60 to x 110, width 80, a t of 0.25 gives x 35,
// width 65.
QRectF between(const QRectF& from, const QRectF& to, double t) {
  const auto mix = [t](double a, double b) { return a + (b - a) * t; };
  return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
          mix(from.height(), to.height())};
}

// The capsule behind the tabs: the surface, the pill, the hairline edge.
class TabCapsule final : public QWidget {
 public:
  TabCapsule(const LibraryTabs& tabs, QWidget* parent) : QWidget(parent), tabs_(tabs) {
    setObjectName(QStringLiteral("libraryTabsCapsule"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    kit::paintGlassSurface(painter, kit::capsuleShape, rect(), look);
    // The tabs are children of the capsule, so the rectangle is already in its coordinates. It is
    // empty while no tab is selected, and then no pill is drawn.
    const QRectF pill = tabs_.pillRect();
    if (!pill.isEmpty())
      painter.fillPath(kit::capsuleShape(pill), tokenColor(ColorToken::accent, look));
  }

 private:
  const LibraryTabs& tabs_;
};

class LibraryTabAccessible final : public QAccessibleWidget {
 public:
  explicit LibraryTabAccessible(LibraryTab* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

  // The cast holds because the factory below makes this interface for a LibraryTab alone.
  LibraryTab* tab() const { return static_cast<LibraryTab*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return tab()->text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = tab()->isSelected();
    return state;
  }
  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      // Pressing through assistive technology emits clicked like a pointer press and so takes the
      // same way through the navigator.
      tab()->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

QAccessibleInterface* libraryTabAccessible(const QString& className, QObject* object) {
  // The comparison is with the full class name including the namespace; renaming either without
  // this text would silently drop the tab role. It also justifies the cast. Null leaves other
  // objects to Qt's other factories.
  if (className == QLatin1String("coffer::LibraryTab")) {
    return new LibraryTabAccessible(static_cast<LibraryTab*>(object));
  }
  return nullptr;
}

void installLibraryTabAccessibility() {
  // The initialiser of a local static runs once per process, so further rows of tabs install
  // nothing more.
  static const bool installed = [] {
    QAccessible::installFactory(libraryTabAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace

LibraryTab::LibraryTab(Destination place, LibraryTabs& tabs, QWidget* parent)
    : QAbstractButton(parent), place_(place), tabs_(tabs) {
  // The length is passed along with the data, so the text need not end in a null character.
  setObjectName(QString::fromUtf8(toText(place).data(), static_cast<int>(toText(place).size())));
  setText(libraryTabTitle(place));
  setAccessibleName(text());
  setFont(tabFont());
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LibraryTab::setSelected(bool selected) {
  // Stops an unchanged selection from being announced again: follow() calls this on all tabs each
  // time the selection moves.
  if (selected_ == selected) return;
  selected_ = selected;
  QAccessible::State changed;
  // The event's flags say which states changed, not their new values. `selected` is therefore set
  // when a tab loses the selection too; the reader fetches the value from state().
  changed.selected = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
  update();
}

QColor LibraryTab::labelColor() const {
  // This is the colour for the tab at rest. While the pill slides, paintEvent divides the label by
  // the pill's position instead.
  return tokenColor(selected_ ? ColorToken::onAccent : ColorToken::ink, kit::appearanceFor(this));
}

QSize LibraryTab::sizeHint() const {
  const QFontMetrics metrics(font());
  // The width depends on text and font, and the height grows beyond the minimum for a tall font.
  // With the fixed size policy the layout uses exactly this size.
  return {metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding,
          std::max(kMinimumHeight, metrics.height())};
}

QSize LibraryTab::minimumSizeHint() const { return sizeHint(); }

void LibraryTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QRectF box = rect();
  const QRectF label = box.adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0);
  constexpr int flags = Qt::AlignCenter | Qt::TextSingleLine;
  painter.setFont(font());
  // Over the pill (wherever it is while it slides) the label is drawn in
  // `onAccent`, elsewhere in `ink`.
  const QRectF pill = tabs_.pillRect().translated(-QPointF(pos()));
  // The pill above was shifted into the tab's own coordinates: a pill at x 100 in the capsule lies
  // at x 20 in a tab placed at x 80.
  QPainterPath whole;
  whole.addRect(box);
  // Only the part of the pill inside this tab counts. It is empty for a tab the pill does not
  // touch.
  const QPainterPath onPill = pill.isEmpty() ? QPainterPath() : kit::capsuleShape(pill) & whole;
  painter.save();
  // The two clips complement each other, so a half-covered label is drawn in two colours that meet
  // at the pill's edge. Each clip is undone by restore(), or it would cut the second label and the
  // focus ring.
  painter.setClipPath(whole.subtracted(onPill));
  painter.setPen(tokenColor(ColorToken::ink, look));
  painter.drawText(label, flags, text());
  painter.restore();
  if (!onPill.isEmpty()) {
    painter.save();
    painter.setClipPath(onPill);
    painter.setPen(tokenColor(ColorToken::onAccent, look));
    painter.drawText(label, flags, text());
    painter.restore();
  }
  if (hasFocus()) {
    // On a selected tab a ring in the accent would vanish against the pill, hence the other
    // colour.
    QPen ring(tokenColor(selected_ ? ColorToken::onAccent : ColorToken::accent, look), 2);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    // A pen 2 wide reaches 1 to each side of its path, so the inset of 1 keeps the ring within the
    // tab.
    painter.drawPath(kit::capsuleShape(box.adjusted(1, 1, -1, -1)));
  }
}

bool LibraryTab::hitButton(const QPoint& pos) const {
  // The corners outside the capsule do not react to the pointer.
  return kit::capsuleShape(QRectF(rect())).contains(QPointF(pos));
}

void LibraryTab::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    setText(libraryTabTitle(place_));
    setAccessibleName(text());
    // The new title can have another width, so the layout has to ask for the size hint again.
    updateGeometry();
  }
}

LibraryTabs::LibraryTabs(Navigator& navigator, std::span<const Destination> places, QWidget* parent)
    : QWidget(parent), navigator_(&navigator) {
  // Installed before the first tab exists, so that the factory is in place for all of them.
  installLibraryTabAccessibility();
  setObjectName(QStringLiteral("libraryTabs"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kMaximumHeight);
  auto* frame = new QHBoxLayout(this);
  frame->setContentsMargins(kHorizontalInset, 0, kHorizontalInset, 0);
  frame->setSpacing(0);
  capsule_ = new TabCapsule(*this, this);
  auto* row = new QHBoxLayout(capsule_);
  row->setContentsMargins(kCapsulePadding, kCapsulePadding, kCapsulePadding, kCapsulePadding);
  row->setSpacing(kSpacing);
  row->setAlignment(Qt::AlignVCenter);
  frame->addWidget(capsule_, 0, Qt::AlignLeft | Qt::AlignBottom);
  frame->addStretch(1);

  // The animation runs over a fraction and not over rectangles. The target is thus read afresh for
  // each frame, and the pill still arrives correctly if the tabs are laid out anew during a slide.
  slide_.setStartValue(0.0);
  slide_.setEndValue(1.0);
  connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    progress_ = value.toDouble();
    capsule_->update();
    for (LibraryTab* tab : tabs_) tab->update();
  });
  // A spring's curve ends within a thousandth of its travel: the pill
  // comes to rest on the tab itself.
  connect(&slide_, &QVariantAnimation::finished, this, [this] {
    progress_ = 1.0;
    capsule_->update();
    for (LibraryTab* tab : tabs_) tab->update();
  });
  connect(&navigator, &Navigator::destinationChanged, this, &LibraryTabs::follow);
  places_.assign(places.begin(), places.end());
  rebuild();
}

void LibraryTabs::setPlaces(std::span<const Destination> places) {
  // The same places in the same order keep their tabs and a running slide. The comparison with
  // both ends also notices a different length.
  if (std::equal(places.begin(), places.end(), places_.begin(), places_.end())) return;
  places_.assign(places.begin(), places.end());
  rebuild();
}

void LibraryTabs::rebuild() {
  // A tab may be replaced from inside its own click.
  for (LibraryTab* tab : tabs_) {
    // deleteLater acts only once control is back in the event loop; until then hiding and removing
    // the tab keep it off the screen and out of the new row's layout.
    tab->hide();
    capsule_->layout()->removeWidget(tab);
    tab->deleteLater();
  }
  tabs_.clear();
  for (const Destination place : places_) {
    auto* tab = new LibraryTab(place, *this, capsule_);
    connect(tab, &QAbstractButton::clicked, this, [this, place] {
      if (navigator_) navigator_->go(place);
    });
    capsule_->layout()->addWidget(tab);
    tabs_.push_back(tab);
  }
  // Another group's tabs start with the pill at rest.
  slide_.stop();
  progress_ = 1.0;
  // With no selection pillRect() is empty, so the follow() below places the pill directly and does
  // not slide it from a tab that is gone.
  selected_.reset();
  follow();
}

void LibraryTabs::follow() {
  std::optional<Destination> now;
  if (navigator_ &&
      std::find(places_.begin(), places_.end(), navigator_->destination()) != places_.end()) {
    now = navigator_->destination();
  }
  // A destination outside this group leaves `now` empty. Moving between two such destinations
  // changes nothing and ends here.
  if (now == selected_) return;
  // Has to be read before the selection and progress change. During a slide it gives the pill's
  // present position, so an interrupted slide goes on from there without a jump.
  const QRectF from = pillRect();
  selected_ = now;
  // An empty `now` equals no tab's place, so all tabs are deselected.
  for (LibraryTab* tab : tabs_) tab->setSelected(tab->place() == now);
  slide_.stop();
  progress_ = 1.0;
  // The pill slides only from one visible position to another. When it first appears, or while the
  // row is hidden, progress stays at 1 and it stands on its tab at once.
  if (now && !from.isEmpty() && isVisible()) {
    const kit::Motion::Animation animation = pillAnimation(kit::currentLook().reduceMotion);
    slideFrom_ = from;
    progress_ = 0.0;
    slide_.setEasingCurve(kit::Motion::easingCurve(animation));
    // Keeps the duration at 1 ms or more whatever the animation reports, so that the slide still
    // runs to its end and finished sets progress to 1.
    slide_.setDuration(std::max(1, animation.milliseconds()));
    slide_.start();
  }
  capsule_->update();
  for (LibraryTab* tab : tabs_) tab->update();
}

std::vector<LibraryTab*> LibraryTabs::tabs() const { return tabs_; }

LibraryTab* LibraryTabs::tab(Destination place) const {
  const auto found = std::find_if(tabs_.begin(), tabs_.end(),
                                  [place](const LibraryTab* tab) { return tab->place() == place; });
  return found == tabs_.end() ? nullptr : *found;
}

std::optional<Destination> LibraryTabs::selectedPlace() const { return selected_; }

QRectF LibraryTabs::tabRect(Destination place) const {
  // An unlisted place gives an empty rectangle, which the callers treat as no pill.
  const LibraryTab* found = tab(place);
  return found == nullptr ? QRectF() : QRectF(found->geometry());
}

QRectF LibraryTabs::pillRect() const {
  if (!selected_) return {};
  const QRectF target = tabRect(*selected_);
  // From 1 on the tab's own rectangle is returned, so a curve that runs past 1 does not carry the
  // pill beyond its tab.
  if (progress_ >= 1.0) return target;
  return between(slideFrom_, target, progress_);
}

bool LibraryTabs::isPillMoving() const { return slide_.state() == QAbstractAnimation::Running; }

kit::Motion::Animation LibraryTabs::pillAnimation(bool reduceMotion) {
  return kit::Motion::Resolver{reduceMotion}.animation(kit::Motion::Spring::snappy,
                                                       kit::Motion::Kind::travel);
}

}  // namespace coffer
