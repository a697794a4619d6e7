/*
 * Builds a checkable row whose checked state decides what is shown: one of two chevrons is
 * visible, and the accessible state is worked out from isOpen() at each query. The `toggled`
 * handler swaps the chevrons first and then reports the change, so a screen reader asking at that
 * moment meets a row already redrawn for its new state.
 */
#include "app/kit/disclosure_row.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <mutex>

#include "app/kit/kit_label.h"
#include "app/kit/type_ramp.h"

namespace coffer::kit {

namespace {

class DisclosureRowAccessible final : public QAccessibleWidget {
 public:
  explicit DisclosureRowAccessible(QWidget* row) : QAccessibleWidget(row, QAccessible::Button) {}
  // The row is reported as a leaf: the title is already its accessible name, so the title label
  // and chevrons are not offered as elements of their own.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    const auto* row = static_cast<const DisclosureRow*>(widget());
    s.expandable = true;
    s.expanded = row->isOpen();
    s.collapsed = !row->isOpen();
    return s;
  }
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction()) static_cast<DisclosureRow*>(widget())->click();
  }
};

// The name must match the meta-object's full name, namespace included. Renaming the class without
// changing this string would quietly lose the expanded state. Returning null leaves the object to
// other factories.
QAccessibleInterface* disclosureRowAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("coffer::kit::DisclosureRow")) return nullptr;
  auto* widget = qobject_cast<QWidget*>(object);
  return widget != nullptr ? new DisclosureRowAccessible(widget) : nullptr;
}

}  // namespace

DisclosureRow::DisclosureRow(const QString& title, QWidget* parent)
    : RowButton(parent),
      closed_(new SymbolMark("chevron.right", kChevronSide, ColorToken::inkSecondary, this)),
      open_(new SymbolMark("chevron.down", kChevronSide, ColorToken::inkSecondary, this)),
      title_(new KitLabel(title, TypeRamp::Step::bodyStrong, ColorToken::ink, this)) {
  // Factories are registered for the whole process, so a second row must not install this one
  // again.
  static std::once_flag installed;
  std::call_once(installed, [] { QAccessible::installFactory(disclosureRowAccessible); });
  setCheckable(true);
  setAccessibleName(title);
  // Clicks on the title fall through to the row, which does the toggling.
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(8, 6, 8, 6);
  line->setSpacing(8);
  line->addWidget(closed_);
  line->addWidget(open_);
  line->addWidget(title_, 1);
  open_->hide();
  connect(this, &QAbstractButton::toggled, this, [this](bool open) {
    closed_->setVisible(!open);
    open_->setVisible(open);
    // In this event a set flag means "this state changed", not "this state is now true". Both are
    // set because opening and closing always flip the pair.
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
  });
}

const char* DisclosureRow::chevronSymbol() const noexcept {
  return isOpen() ? "chevron.down" : "chevron.right";
}

}  // namespace coffer::kit
