/*
 * Lets one screen work as a sheet or as an embedded place, by writing settings as dynamic
 * properties on widgets and reading them up the parent chain. SheetFrameFollower and SheetStack
 * both read the presentation again when the screen is reparented or polished, and adapt the
 * minimum size or the layout. SheetStack moves its root widget between a stack of pages and its
 * plain column. It keeps one title per page, the root's first, and refreshBar derives the bar from
 * that list after each change. The remaining functions add a background, make a Done button and
 * reject the surrounding sheet.
 */
#include "app/kit/sheet_frame.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "core/support/app_language.h"

namespace coffer::kit {

namespace {

constexpr const char* kPresentationProperty = "kitScreenPresentation";
constexpr const char* kHidesAmountsProperty = "kitHidesAmounts";
constexpr const char* kSheetSizeProperty = "kitSheetSize";
constexpr const char* kFrameFollowerName = "sheetFrame";
constexpr const char* kLocaleProperty = "kitLocale";

// The nearest value written on the widget or one of its parents.
QVariant inheritedValue(const QWidget* widget, const char* name) {
  // The search begins at the widget itself, so its own value wins over a parent's, and a nearer
  // parent's over a farther one's.
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    const QVariant value = at->property(name);
    if (value.isValid()) return value;
  }
  return {};
}

// Keeps a screen's minimum frame in step with where it stands.
class SheetFrameFollower final : public QObject {
 public:
  // The screen is the parent as well as the watched object, so the follower is deleted along with
  // it.
  SheetFrameFollower(QWidget* screen, int minWidth, int minHeight)
      : QObject(screen), screen_(screen), minimum_(minWidth, minHeight) {
    setObjectName(QLatin1String(kFrameFollowerName));
    screen->installEventFilter(this);
    follow();
  }

  void setMinimum(QSize minimum) {
    minimum_ = minimum;
    follow();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Reparenting can place the screen under another written presentation, so the answer is looked
    // up again at these events and not kept.
    if (watched == screen_ && (event->type() == QEvent::ParentChange ||
                               event->type() == QEvent::Show || event->type() == QEvent::Polish)) {
      follow();
    }
    return false;
  }

 private:
  void follow() {
    const bool asSheet = screenPresentation(screen_) == ScreenPresentation::sheet;
    // A zero minimum lifts the limit set while the screen was a sheet.
    screen_->setMinimumSize(asSheet ? minimum_ : QSize(0, 0));
  }

  QWidget* screen_;
  QSize minimum_;
};

}  // namespace

void setScreenPresentation(QWidget* widget, ScreenPresentation presentation) {
  widget->setProperty(kPresentationProperty, static_cast<int>(presentation));
}

ScreenPresentation screenPresentation(const QWidget* widget) {
  const QVariant value = inheritedValue(widget, kPresentationProperty);
  // Only the exact value for place counts; a missing or different value reads as a sheet.
  return value.isValid() && value.toInt() == static_cast<int>(ScreenPresentation::place)
             ? ScreenPresentation::place
             : ScreenPresentation::sheet;
}

void setHidesAmounts(QWidget* widget, bool hidden) {
  widget->setProperty(kHidesAmountsProperty, hidden);
}

bool hidesAmounts(const QWidget* widget) {
  // When nothing was written the variant is invalid, and toBool gives false for it.
  return inheritedValue(widget, kHidesAmountsProperty).toBool();
}

void setEnvironmentLocale(QWidget* widget, const icu::Locale& locale) {
  // The byte array copies the name, so the property does not depend on how long the locale object
  // lives.
  widget->setProperty(kLocaleProperty, QByteArray(locale.getName()));
}

icu::Locale environmentLocale(const QWidget* widget) {
  const QVariant value = inheritedValue(widget, kLocaleProperty);
  if (!value.isValid()) return interfaceLocale();
  return icu::Locale(value.toByteArray().constData());
}

void setSheetSize(QWidget* screen, SheetSize size) {
  screen->setProperty(kSheetSizeProperty, static_cast<int>(size));
}

SheetSize sheetSize(const QWidget* screen) {
  // Read from the screen alone, not from its parents: a screen inside another does not take over
  // the outer one's size.
  const QVariant value = screen->property(kSheetSizeProperty);
  return value.isValid() ? static_cast<SheetSize>(value.toInt()) : SheetSize::managing;
}

void sheetFrame(QWidget* screen, int minWidth, int minHeight) {
  // A second call changes the existing follower's minimum, so a screen never has two competing
  // ones. The cast relies on the object name, which must stay reserved for followers among the
  // screen's direct children.
  if (auto* follower = screen->findChild<QObject*>(QLatin1String(kFrameFollowerName),
                                                   Qt::FindDirectChildrenOnly)) {
    static_cast<SheetFrameFollower*>(follower)->setMinimum({minWidth, minHeight});
    return;
  }
  new SheetFrameFollower(screen, minWidth, minHeight);
}

void sheetBackground(QWidget* widget) {
  // The object name marks a ground laid earlier, so repeated calls add only one.
  if (widget->findChild<QWidget*>(QStringLiteral("sheetBackground"), Qt::FindDirectChildrenOnly) ==
      nullptr) {
    auto* ground = new LaidGround(widget);
    ground->setObjectName(QStringLiteral("sheetBackground"));
  }
}

SheetStack::SheetStack(QWidget* content, QWidget* parent) : QWidget(parent), root_(content) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("sheetBar"));
  barRow_ = new QHBoxLayout(bar_);
  barRow_->setContentsMargins(16, 12, 16, 12);
  barRow_->setSpacing(8);
  back_ = new PillButton(interfaceText("Back"), PillButton::Kind::glass, bar_);
  back_->setAccessibleName(back_->text());
  connect(back_, &QAbstractButton::clicked, this, &SheetStack::pop);
  titleLabel_ = new KitLabel(QString(), TypeRamp::Step::title3, ColorToken::ink, bar_);
  titleLabel_->setHeading(true);
  titleLabel_->setElided(true);
  barRow_->addWidget(back_);
  barRow_->addWidget(titleLabel_, 1);
  pages_ = new QStackedWidget(this);
  column->addWidget(bar_);
  column->addWidget(pages_, 1);
  // Placed once, by follow(): every move of a full screen polishes it again.
  titles_.emplace_back();
  // The root's title entry has to exist by now, because the title functions use the front and back
  // of the list.
  follow();
}

QString SheetStack::title() const { return titles_.empty() ? QString() : titles_.front(); }

void SheetStack::setTitle(const QString& title) {
  titles_.front() = title;
  refreshBar();
}

QWidget* SheetStack::top() const {
  // Pushed pages are appended, so the last index is the top one.
  return hasOwnStack() ? pages_->widget(pages_->count() - 1) : root_;
}

void SheetStack::push(QWidget* page, const QString& title) {
  if (!hasOwnStack()) {
    // The embedder's stack, when it has one around this screen.
    if (SheetStack* outer = enclosing(parentWidget())) {
      outer->push(page, title);
    } else {
      // With no stack to show it, the page is disposed of, so the caller must not go on using it.
      page->deleteLater();
    }
    return;
  }
  pages_->addWidget(page);
  pages_->setCurrentWidget(page);
  titles_.push_back(title);
  refreshBar();
}

void SheetStack::pop() {
  // The last remaining title belongs to the root, which can't be popped.
  if (!hasOwnStack() || titles_.size() <= 1) return;
  QWidget* page = pages_->widget(pages_->count() - 1);
  // Removing a page from the stacked widget does not delete it, so that is asked for separately.
  pages_->removeWidget(page);
  page->deleteLater();
  titles_.pop_back();
  pages_->setCurrentIndex(pages_->count() - 1);
  refreshBar();
  // Deletion waits for the event loop, so the pointer is still valid for directly connected slots;
  // they must not keep it.
  emit popped(page);
}

void SheetStack::setTopTitle(const QString& title) {
  titles_.back() = title;
  refreshBar();
}

void SheetStack::addToolbarItem(QWidget* item, ToolbarPlacement placement) {
  if (item == nullptr) return;
  item->setParent(bar_);
  // Held as a guarded pointer, which turns null if the item is deleted elsewhere; readers of
  // toolbarItems must check for that.
  items_.emplace_back(item);
  switch (placement) {
    case ToolbarPlacement::cancellation:
      // Goes ahead of the back button, and ahead of cancellation items added earlier.
      barRow_->insertWidget(0, item);
      break;
    case ToolbarPlacement::primary:
    case ToolbarPlacement::confirmation:
      barRow_->addWidget(item);
      break;
  }
  refreshBar();
}

SheetStack* SheetStack::enclosing(const QWidget* widget) {
  for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
    if (auto* stack = qobject_cast<SheetStack*>(const_cast<QWidget*>(at))) return stack;
  }
  return nullptr;
}

bool SheetStack::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Polish) follow();
  return QWidget::event(event);
}

// As a sheet the content is the root page of the stack's own path; as a
// place it stands in the stack's column alone.
void SheetStack::follow() {
  // Runs again on each polish, so both branches below act only if the root is not yet where it
  // belongs; pushed pages survive a repeated call.
  presentation_ = screenPresentation(this);
  auto* column = static_cast<QVBoxLayout*>(layout());
  if (hasOwnStack()) {
    if (pages_->indexOf(root_) < 0) {
      column->removeWidget(root_);
      // The root goes to index 0, so that pages and titles share the same order.
      pages_->insertWidget(0, root_);
      pages_->setCurrentIndex(pages_->count() - 1);
    }
  } else if (pages_->indexOf(root_) >= 0 || column->indexOf(root_) < 0) {
    // A place keeps no path of its own.
    while (pages_->count() > 0) {
      // Pages are taken off from the top. The root is only detached, as it is placed in the column
      // next; the others are deleted.
      QWidget* page = pages_->widget(pages_->count() - 1);
      pages_->removeWidget(page);
      if (page != root_) page->deleteLater();
    }
    // Drops the titles of the removed pages and keeps the root's.
    titles_.resize(1);
    column->addWidget(root_, 1);
    // The stacked widget hides the pages that aren't current, so a root that lay under a pushed
    // page must be shown explicitly.
    root_->show();
  }
  pages_->setVisible(hasOwnStack());
  refreshBar();
}

void SheetStack::refreshBar() {
  bar_->setVisible(hasOwnStack());
  // One title means that only the root is there and there is nothing to go back to.
  back_->setVisible(hasOwnStack() && titles_.size() > 1);
  titleLabel_->setText(titles_.empty() ? QString() : titles_.back());
}

PillButton* SheetDoneButton::make(ScreenPresentation presentation, std::function<void()> dismiss,
                                  QWidget* parent) {
  if (presentation == ScreenPresentation::place) return nullptr;
  auto* done = new PillButton(interfaceText("Done"), PillButton::Kind::ink, parent);
  done->setAccessibleName(done->text());
  QObject::connect(done, &QAbstractButton::clicked, done, [dismiss = std::move(dismiss)] {
    // Calling an empty std::function throws, so a button made without a handler does nothing.
    if (dismiss) dismiss();
  });
  return done;
}

bool dismissSheet(const QWidget* widget) {
  if (widget == nullptr) return false;
  // Only a sheet: a window that embeds the screen as a place stays open.
  auto* sheet = qobject_cast<SheetHost*>(widget->window());
  if (sheet == nullptr) return false;
  // True tells the caller that a sheet was found and rejected.
  sheet->reject();
  return true;
}

}  // namespace coffer::kit
