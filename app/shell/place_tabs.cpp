/*
 * Draws the main places as a row of text buttons and moves one accent pill between them. A click
 * only asks the navigator to go somewhere; the highlight changes when the navigator's
 * destinationChanged signal comes back to follow, so a navigation from elsewhere moves the pill in
 * the same way. The strip paints the pill on its own surface, and the tabs, being its children,
 * paint their text over it. An accessibility interface reports the highlight as the selected
 * state.
 */
#include "app/shell/place_tabs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/navigation/navigator.h"

namespace coffer {

namespace {

// The order here is the order of the tabs from the start of the row. The constructor uses the same
// index for this array and for tabs_, so both must keep the same size.
constexpr std::array<Destination, 6> kMainPlaces = {
    Destination::dashboard, Destination::accounts,    Destination::transactions,
    Destination::budget,    Destination::commitments, Destination::reports};
constexpr std::array<Destination, 6> kLibraryPlaces = {Destination::categories, Destination::payees,
                                                       Destination::products,   Destination::tags,
                                                       Destination::rules,      Destination::rates};

QFont placeTabFont() {
  QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::callout);
  font.setWeight(QFont::Medium);
  return font;
}

// A tab is a button named after its place, selected while it carries the
// pill.
class PlaceTabAccessible final : public QAccessibleWidget {
 public:
  explicit PlaceTabAccessible(PlaceTab* tab) : QAccessibleWidget(tab, QAccessible::Button) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<PlaceTab*>(widget())->text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.selected = static_cast<PlaceTab*>(widget())->isHighlighted();
    return state;
  }
  QStringList actionNames() const override {
    // Press is listed ahead of the actions the base class offers, and doAction handles it itself.
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      // Goes through the button's own click, so assistive technology takes the same clicked signal
      // and navigation as the mouse.
      static_cast<PlaceTab*>(widget())->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }
};

// Qt asks the installed factories by class name, which for a Q_OBJECT class includes its
// namespace. Null means this factory does not serve the class, and Qt goes on looking. Renaming
// the class or moving it to another namespace means changing this string too, or tabs fall back to
// the generic interface without any error.
QAccessibleInterface* placeTabAccessibleFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("coffer::PlaceTab")) {
    return new PlaceTabAccessible(static_cast<PlaceTab*>(object));
  }
  return nullptr;
}

// The static local runs the installation once per process, however many tabs are built.
void installPlaceTabAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(placeTabAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

std::span<const Destination> mainPlaces() { return kMainPlaces; }
std::span<const Destination> libraryPlaces() { return kLibraryPlaces; }

bool isLibraryPlace(Destination place) {
  return std::find(kLibraryPlaces.begin(), kLibraryPlaces.end(), place) != kLibraryPlaces.end();
}

PlaceTab::PlaceTab(Destination place, QWidget* parent) : QAbstractButton(parent), place_(place) {
  installPlaceTabAccessibility();
  setFont(placeTabFont());
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  refreshTitle();
}

// The size hint is measured from the text and the size policy is fixed, so the layout must be told
// to ask again whenever the title changes, for example after a change of language.
void PlaceTab::refreshTitle() {
  const QString text = QString::fromStdString(title(place_));
  setText(text);
  setAccessibleName(text);
  updateGeometry();
}

// An unchanged value returns early, so screen readers hear of real changes only. In the event, the
// selected bit says which state changed, not its new value; a reader gets that from state(), which
// is why highlighted_ is written before the event is sent.
void PlaceTab::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  QAccessible::State changed;
  changed.selected = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
  update();
}

QColor PlaceTab::textColor() const {
  return kit::tokenColor(highlighted_ ? kit::ColorToken::onAccent : kit::ColorToken::ink,
                         kit::appearanceFor(this));
}

// Padding counts on both sides: a title 50 pixels wide gives 50 + 2 * 12 = 74. The height is the
// font's own once that exceeds 26, so large text is not cut.
QSize PlaceTab::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding,
          std::max(kMinimumHeight, metrics.height())};
}

QSize PlaceTab::minimumSizeHint() const { return sizeHint(); }

// Draws no background, since anything filled here would hide the pill that the strip has painted
// below. Only the focus outline and the title are added.
void PlaceTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (hasFocus()) {
    kit::strokeInside(painter, kit::capsuleShape, QRectF(rect()),
                      kit::tokenColor(kit::ColorToken::accent, kit::appearanceFor(this)));
  }
  painter.setPen(textColor());
  painter.setFont(font());
  painter.drawText(QRectF(rect()).adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0),
                   Qt::AlignCenter | Qt::TextSingleLine, text());
}

// Only the capsule takes clicks; the corners of the rectangle outside its rounded ends do not.
bool PlaceTab::hitButton(const QPoint& pos) const {
  return kit::capsuleShape(QRectF(rect())).contains(QPointF(pos));
}

PlaceTabs::PlaceTabs(Navigator& navigator, QWidget* parent)
    : QWidget(parent), navigator_(navigator) {
  setObjectName(QStringLiteral("placeTabs"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  row->setSpacing(kSpacing);
  for (std::size_t i = 0; i < kMainPlaces.size(); ++i) {
    const Destination place = kMainPlaces[i];
    auto* tab = new PlaceTab(place, this);
    tabs_[i] = tab;
    row->addWidget(tab, 0, Qt::AlignVCenter);
    connect(tab, &QAbstractButton::clicked, this, [this, place] { navigator_.go(place); });
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    pill_ = value.toRectF();
    update();
  });
  connect(&navigator_, &Navigator::destinationChanged, this, &PlaceTabs::follow);
  highlighted_ = highlightedPlace(navigator_.destination());
  // An empty optional equals no place, so with nothing highlighted this clears the tabs one and
  // all.
  for (PlaceTab* tab : tabs_) tab->setHighlighted(highlighted_ == tab->place());
}

// Banks, for instance, gives accounts, so going from accounts to banks leaves the pill where it
// is. A destination added to the enum needs a case here, otherwise it reaches the last return and
// highlights no tab.
std::optional<Destination> PlaceTabs::highlightedPlace(Destination current) {
  switch (current) {
    case Destination::dashboard:
    case Destination::accounts:
    case Destination::transactions:
    case Destination::budget:
    case Destination::commitments:
    case Destination::reports:
      return current;
    case Destination::banks:
    case Destination::investments:
    case Destination::debts:
    case Destination::shared:
      return Destination::accounts;
    case Destination::taxes:
    case Destination::documents:
      return Destination::reports;
    case Destination::categories:
    case Destination::payees:
    case Destination::products:
    case Destination::tags:
    case Destination::rules:
    case Destination::rates:
    case Destination::settings:
    case Destination::more:
      return std::nullopt;
  }
  return std::nullopt;
}

PlaceTab* PlaceTabs::tab(Destination place) const {
  for (PlaceTab* tab : tabs_) {
    if (tab->place() == place) return tab;
  }
  return nullptr;
}

kit::Motion::Animation PlaceTabs::pillMotion(bool reduceMotion) {
  return kit::Motion::Resolver{reduceMotion}.animation(kit::Motion::Spring::snappy,
                                                       kit::Motion::Kind::travel);
}

// Tab geometry is in the strip's coordinates, the same that paintEvent draws in, so no mapping is
// needed.
QRectF PlaceTabs::targetPill() const {
  if (!highlighted_) return {};
  const PlaceTab* carrier = tab(*highlighted_);
  return carrier != nullptr ? QRectF(carrier->geometry()) : QRectF();
}

// The pill slides only between two tabs of a visible strip; if either side has no tab, it appears
// or vanishes at once.
void PlaceTabs::follow() {
  const std::optional<Destination> next = highlightedPlace(navigator_.destination());
  if (next == highlighted_) return;
  const bool slides = highlighted_.has_value() && next.has_value() && isVisible();
  // Read before the animation stops and before highlighted_ changes, because pillRect depends on
  // both. If a slide is interrupted halfway, the next one therefore starts from where the pill is
  // drawn at that moment and does not jump.
  const QRectF from = pillRect();
  slide_.stop();
  highlighted_ = next;
  for (PlaceTab* tab : tabs_) tab->setHighlighted(highlighted_ == tab->place());
  const QRectF target = targetPill();
  if (!slides || from.isEmpty()) {
    update();
    return;
  }
  const kit::Motion::Animation motion = pillMotion(kit::currentLook().reduceMotion);
  // Once the animation is running, pillRect returns pill_, so it must already hold the starting
  // rectangle rather than one left from an earlier slide.
  pill_ = from;
  slide_.setStartValue(from);
  slide_.setEndValue(target);
  // Keeps the duration at one millisecond or more: a motion of 0 becomes 1.
  slide_.setDuration(std::max(1, motion.milliseconds()));
  slide_.setEasingCurve(kit::Motion::easingCurve(motion));
  slide_.start();
}

QRectF PlaceTabs::pillRect() const {
  // A pill at rest follows its tab wherever the layout puts it.
  return slide_.state() == QAbstractAnimation::Running ? pill_ : targetPill();
}

void PlaceTabs::paintEvent(QPaintEvent*) {
  const QRectF pill = pillRect();
  if (pill.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(kit::capsuleShape(pill),
                   kit::tokenColor(kit::ColorToken::accent, kit::appearanceFor(this)));
}

void PlaceTabs::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) {
    for (PlaceTab* tab : tabs_) tab->refreshTitle();
  }
}

}  // namespace coffer
