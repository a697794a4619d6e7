/*
 * Presents several kit widgets to assistive technologies as single elements.
 * contentAccessibleInterface picks an interface by the class name it is given and casts the object
 * to match. The progress bar and the hero balance get classes that read their texts and actions
 * from the widget at each call, so nothing is cached here. The remaining pieces differ by role
 * alone, and their texts come from QAccessibleWidget.
 */
#include "app/kit/content_accessibility.h"

#include <QAccessibleWidget>

#include "app/kit/hero_balance.h"
#include "app/kit/progress_bar.h"

namespace coffer::kit {

namespace {

// One element named by its widget, with no children to read.
class CombinedAccessible : public QAccessibleWidget {
 public:
  CombinedAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
  // QAccessibleWidget would list the child widgets, so the count, the lookup and the index have to
  // deny them together.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

class ProgressAccessible : public CombinedAccessible {
 public:
  explicit ProgressAccessible(ProgressBar* bar)
      : CombinedAccessible(bar, QAccessible::ProgressBar) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) {
      return QString::fromStdString(
          progressPercentText(static_cast<ProgressBar*>(widget())->basisPoints()));
    }
    return CombinedAccessible::text(t);
  }
};

class HeroAccessible : public CombinedAccessible {
 public:
  // The role is settled once, here, while the hint and the actions ask for the tap at each call.
  explicit HeroAccessible(HeroBalance* hero)
      : CombinedAccessible(hero, hero->tap() ? QAccessible::Button : QAccessible::StaticText) {}

  HeroBalance* hero() const { return static_cast<HeroBalance*>(widget()); }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return hero()->accessibleSummary();
    if (t == QAccessible::Help) return hero()->tap() ? hero()->tap()->hint : QString();
    return CombinedAccessible::text(t);
  }
  QStringList actionNames() const override {
    QStringList names;
    if (hero()->tap()) names << pressAction();
    names << hero()->hideAmountsActionName();
    return names;
  }
  // The hide action's name is both its key and its shown text, so it passes unchanged; Qt
  // translates the press action.
  QString localizedActionName(const QString& name) const override {
    return name == pressAction() ? QAccessibleWidget::localizedActionName(name) : name;
  }
  // An unknown name, or a press without a tap or with an empty action, does nothing.
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      if (hero()->tap() && hero()->tap()->action) hero()->tap()->action();
    } else if (name == hero()->hideAmountsActionName()) {
      hero()->toggleHiddenAmounts();
    }
  }
};

}  // namespace

// The casts rest on the name being that of the object's class or of one of its bases.
QAccessibleInterface* contentAccessibleInterface(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (className == QLatin1String("coffer::kit::ProgressBar")) {
    return new ProgressAccessible(static_cast<ProgressBar*>(widget));
  }
  if (className == QLatin1String("coffer::kit::HeroBalance")) {
    return new HeroAccessible(static_cast<HeroBalance*>(widget));
  }
  if (className == QLatin1String("coffer::kit::EmptyState") ||
      className == QLatin1String("coffer::kit::UnconvertibleNotice")) {
    return new CombinedAccessible(widget, QAccessible::StaticText);
  }
  if (className == QLatin1String("coffer::kit::DeltaPill")) {
    return new CombinedAccessible(widget, QAccessible::StaticText);
  }
  if (className == QLatin1String("coffer::kit::Sparkline")) {
    return new CombinedAccessible(widget, QAccessible::Chart);
  }
  return nullptr;
}

}  // namespace coffer::kit
