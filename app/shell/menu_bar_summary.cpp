/*
 * Shows today's spending from the system tray, in a small popup with two actions and in a matching
 * context menu. `MenuBarExtra` owns the popup, the menu and the tray icon, and `MenuBarSummary` is
 * the popup's content. Changes of the store and of the lock, and each opening of the popup, end in
 * `MenuBarSummary::refresh`, which reads everything anew instead of tracking differences. Both
 * ways to hide the amounts go through `toggleAmounts`, so popup and menu share one setting.
 */
#include "app/shell/menu_bar_summary.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/card.h"
#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/marks.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/unconvertible_notice.h"
#include "app/model/coffer_store.h"
#include "app/shell/lock_gate.h"
#include "core/support/interface_texts.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"

namespace coffer {

namespace {

using kit::ColorToken;
using Ramp = kit::TypeRamp::Step;

constexpr int kIconSide = 18;
constexpr int kMargin = 16;
constexpr int kPartSpacing = 16;
constexpr int kSummarySpacing = 4;
constexpr double kActionRadius = 10;

// The title names what a click will do, not the present state: hidden amounts give "Show amounts".
QString privacyTitle(const AmountPrivacy& privacy) {
  return kit::interfaceText(privacy.isHidden() ? "Show amounts" : "Hide amounts");
}

class SummaryLockMark final : public QWidget {
 public:
  explicit SummaryLockMark(QWidget* parent) : QWidget(parent) { setFixedSize(14, 14); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::SymbolCatalog::paint(painter, "lock.fill", QRectF(rect()),
                              kit::tokenColor(ColorToken::inkSecondary, kit::appearanceFor(this)));
  }
};

}  // namespace

// Falls back in steps so that there is an amount to show at any time: the day's expense if the
// summary is loaded, else zero in the base currency, else zero in euros while no environment is
// known either.
Money summarySpentToday(const CofferStore& store) {
  if (store.todaySummary()) return store.todaySummary()->expense;
  if (store.environment()) return Money{0, store.environment()->baseCurrency};
  return Money{0, CurrencyCode::eur()};
}

// Tells "not loaded yet" from "loaded and empty". A day whose summary is empty but which has
// unconvertible currencies counts as recorded, since the notice below the caption lists them.
std::string summaryCaption(const CofferStore& store) {
  const auto& today = store.todaySummary();
  if (!today) return localizedInAppLanguage("Loading…");
  if (today->isEmpty() && store.unconvertibleToday().empty())
    return localizedInAppLanguage("Nothing recorded today");
  return localizedInAppLanguage("Recorded so far");
}

// Drawn once, on the first call, and kept for the life of the process. Pixmaps need the
// application object, so the first call has to come after it exists.
const QIcon& menuBarIcon() {
  static const QIcon icon = [] {
    QPixmap picture(kIconSide * 2, kIconSide * 2);
    // The picture has 36 by 36 pixels, but with a ratio of 2 the painter works in 18 by 18 points,
    // so the path is laid out at the icon's nominal size and stays sharp on dense screens.
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path =
        kit::TallyfernMark{kit::TallyfernMark::Cut::bold}.path(QRectF(0, 0, kIconSide, kIconSide));
    path.setFillRule(Qt::OddEvenFill);
    painter.fillPath(path, Qt::black);
    // The painter has to let go of the pixmap before an icon is made from it.
    painter.end();
    QIcon made(picture);
    // As a mask only the shape counts: a platform that supports this colours the icon to suit its
    // bar, so the black is not a final colour.
    made.setIsMask(true);
    return made;
  }();
  return icon;
}

// Takes the first top-level widget of plain window type that is not hidden, which leaves out
// dialogs, the tray popup and menus. A minimized window does not count as hidden, so it is
// restored rather than a second one opened. `openNew` runs only when no window was found, and may
// be empty.
void bringMainWindowForward(const std::function<void()>& openNew) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowType() != Qt::Window || window->isHidden()) continue;
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
    return;
  }
  if (openNew) openNew();
}

MenuBarAction::MenuBarAction(const QString& title, QWidget* parent)
    : kit::PressableArea(parent), title_(title) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(8, 4, 8, 4);
  label_ = new kit::KitLabel(title, Ramp::body, ColorToken::ink, this);
  line->addWidget(label_, 1);
  setAccessibleName(title);
  const kit::Motion::Animation& ease = kit::Motion::quickEase();
  fade_.setEasingCurve(kit::Motion::easingCurve(ease));
  fade_.setDuration(ease.milliseconds());
  // The animation only writes `fill_`; the painting reads it, so each step needs an update to
  // become visible.
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    fill_ = value.toDouble();
    update();
  });
}

void MenuBarAction::fadeTo(double opacity) {
  fade_.stop();
  fade_.setStartValue(fill_);
  fade_.setEndValue(opacity);
  fade_.start();
}

// The title is also the accessible name, so both change together and a screen reader announces the
// current one.
void MenuBarAction::setTitle(const QString& title) {
  title_ = title;
  label_->setText(title);
  setAccessibleName(title);
}

void MenuBarAction::enterEvent(QEnterEvent* event) {
  hovering_ = true;
  fadeTo(1);
  kit::PressableArea::enterEvent(event);
}

void MenuBarAction::leaveEvent(QEvent* event) {
  hovering_ = false;
  fadeTo(0);
  kit::PressableArea::leaveEvent(event);
}

void MenuBarAction::paintEvent(QPaintEvent* event) {
  // Keyboard focus shows the full background at once, whatever the fade is doing; the fade answers
  // to the pointer alone.
  const double opacity = hasFocus() ? 1.0 : fill_;
  if (opacity > 0) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::tokenColor(ColorToken::surface2, kit::appearanceFor(this)));
    painter.drawRoundedRect(QRectF(rect()), kActionRadius, kActionRadius);
  }
  // The base class paints last so that the background just drawn lies beneath whatever it adds.
  kit::PressableArea::paintEvent(event);
}

// Builds both the locked line and the figures up front; `refresh` later decides which of them is
// seen. The closing call to `refresh` fills in the caption and the notice, which are created
// empty.
MenuBarSummary::MenuBarSummary(CofferStore& store, AppLock& lock, AmountPrivacy& privacy,
                               std::function<void()> openMainWindow, QWidget* parent)
    : QWidget(parent), store_(store), lock_(lock), privacy_(privacy) {
  setObjectName(QStringLiteral("menuBarSummary"));
  // The margins of 16 on either side are added to the content width, so `kWidth` is what the text
  // itself gets.
  setFixedWidth(kWidth + 2 * kMargin);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column->setSpacing(kPartSpacing);

  locked_ = new QWidget(this);
  auto* lockLine = new QHBoxLayout(locked_);
  lockLine->setContentsMargins(0, 0, 0, 0);
  lockLine->setSpacing(6);
  lockLine->addWidget(new SummaryLockMark(locked_), 0, Qt::AlignTop);
  auto* lockText = new kit::KitLabel(kit::interfaceText("Locked. Open Tallyfern to unlock it."),
                                     Ramp::body, ColorToken::inkSecondary, locked_);
  lockText->setWordWrap(true);
  lockLine->addWidget(lockText, 1);
  column->addWidget(locked_);

  figures_ = new QWidget(this);
  auto* figureColumn = new QVBoxLayout(figures_);
  figureColumn->setContentsMargins(0, 0, 0, 0);
  figureColumn->setSpacing(kSummarySpacing);
  figureColumn->addWidget(new kit::SectionLabel(kit::interfaceText("Spent today"), figures_));
  amount_ = new kit::AmountText(summarySpentToday(store), kit::AmountText::Size::medium, false,
                                false, figures_);
  figureColumn->addWidget(amount_);
  caption_ = new kit::KitLabel(QString(), Ramp::caption, ColorToken::inkSecondary, figures_);
  caption_->setWordWrap(true);
  figureColumn->addWidget(caption_);
  notice_ = new kit::UnconvertibleNotice({}, figures_);
  notice_->messageLabel()->setWordWrap(true);
  figureColumn->addWidget(notice_);
  column->addWidget(figures_);

  auto* actions = new QVBoxLayout;
  actions->setSpacing(kSummarySpacing);
  open_ = new MenuBarAction(kit::interfaceText("Open Tallyfern"), this);
  privacyAction_ = new MenuBarAction(privacyTitle(privacy), this);
  actions->addWidget(open_);
  actions->addWidget(privacyAction_);
  column->addLayout(actions);
  connect(open_, &QAbstractButton::clicked, this,
          [open = std::move(openMainWindow)] { bringMainWindowForward(open); });
  connect(privacyAction_, &QAbstractButton::clicked, this, &MenuBarSummary::toggleAmounts);
  // The budget area reports other changes as well; only the two that feed the amount, the caption
  // and the notice are worth a new layout.
  connect(&store_.budgetArea(), &BudgetArea::changed, this, [this](BudgetChange change) {
    if (change == BudgetChange::todaySummary || change == BudgetChange::unconvertibleToday)
      refresh();
  });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::environment) refresh();
  });
  refresh();
}

// Refreshes and signals after a failed save too, because the switch itself has happened and the
// display has to match it.
void MenuBarSummary::toggleAmounts() {
  try {
    privacy_.toggle();
  } catch (const std::exception&) {
    // The new value took effect; only storing it failed.
  }
  refresh();
  emit amountsToggled();
}

// Brings everything shown in line with the lock, the privacy setting and the store. While locked,
// the figures and the privacy action are hidden and the locked line takes their place; the action
// to open the app stays in both cases.
void MenuBarSummary::refresh() {
  const bool unlocked = lock_.isUnlocked();
  locked_->setVisible(!unlocked);
  figures_->setVisible(unlocked);
  privacyAction_->setVisible(unlocked);
  privacyAction_->setTitle(privacyTitle(privacy_));
  // The hiding flag is set before the figures are refreshed below, so that they are redrawn under
  // the new setting.
  kit::setHidesAmounts(this, privacy_.isHidden());
  amount_->setMoney(summarySpentToday(store_));
  caption_->setText(QString::fromStdString(summaryCaption(store_)));
  notice_->setCurrencies(store_.unconvertibleToday());
  kit::refreshAmountFigures(this);
  // Comes after all texts and visibilities are set, since each of them can change the number of
  // wrapped lines.
  fitHeight();
  adjustSize();
}

void MenuBarSummary::fitHeight() {
  // The width is fixed: the height is what the wrapped lines need in it.
  layout()->activate();
  if (!layout()->hasHeightForWidth()) return;
  // Measured at the whole width of the summary, margins included, which is the same value the
  // constructor fixed.
  const int needed = layout()->totalHeightForWidth(kWidth + 2 * kMargin);
  // The height is fixed only when it differs. Setting it can ask for a new layout, and `event`
  // answers such a request by calling this method again, so the test is what ends the round.
  if (needed != maximumHeight() || needed != minimumHeight()) setFixedHeight(needed);
}

bool MenuBarSummary::event(QEvent* event) {
  // The base class goes first so that the layout has dealt with the request before the height is
  // measured.
  const bool handled = QWidget::event(event);
  // A line measured again once drawn (its font resolved on show, a text
  // wrapped anew) changes the height the summary needs.
  if (event->type() == QEvent::LayoutRequest) fitHeight();
  return handled;
}

// Popup and menu are made even without a system tray; only the icon depends on one.
// `openMainWindow` is copied into both the summary and the menu action, so each can open a window
// independently of the other.
MenuBarExtra::MenuBarExtra(CofferStore& store, AppLock& lock, AmountPrivacy& privacy,
                           std::function<void()> openMainWindow, QObject* parent)
    : QObject(parent), lock_(lock), privacy_(privacy) {
  popup_ = std::make_unique<QWidget>(nullptr, Qt::Popup | Qt::FramelessWindowHint);
  popup_->setObjectName(QStringLiteral("menuBarPopup"));
  auto* layout = new QVBoxLayout(popup_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  // The popup takes the summary's height as its lines come and go.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  summary_ = new MenuBarSummary(store, lock, privacy, openMainWindow, popup_.get());
  layout->addWidget(summary_);
  // The summary connected its own handler to this click first, and Qt calls handlers in the order
  // of connection, so the window is brought forward before the popup closes.
  connect(summary_->openAction(), &QAbstractButton::clicked, popup_.get(), &QWidget::hide);

  menu_ = std::make_unique<QMenu>();
  QAction* open = menu_->addAction(kit::interfaceText("Open Tallyfern"));
  connect(open, &QAction::triggered, this,
          [openMainWindow] { bringMainWindowForward(openMainWindow); });
  QAction* hide = menu_->addAction(privacyTitle(privacy));
  hide->setObjectName(QStringLiteral("privacy"));
  // The menu uses the summary's slot although the popup may be closed: it toggles, refreshes the
  // figures and emits the signal just as the button does.
  connect(hide, &QAction::triggered, summary_, &MenuBarSummary::toggleAmounts);
  // The privacy title and the lock may have changed since the menu was last open, so its entries
  // are set again just before it appears.
  connect(menu_.get(), &QMenu::aboutToShow, this, &MenuBarExtra::refreshMenu);

  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_ = std::make_unique<QSystemTrayIcon>(menuBarIcon());
    tray_->setToolTip(QStringLiteral("Tallyfern"));
    tray_->setContextMenu(menu_.get());
    connect(tray_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              // Only a plain click opens the popup. The context click is left to the menu set
              // above, so the two do not open together.
              if (reason == QSystemTrayIcon::Trigger) showPopup(QCursor::pos());
            });
    tray_->show();
  }
}

MenuBarExtra::~MenuBarExtra() = default;

void MenuBarExtra::refresh() {
  summary_->refresh();
  refreshMenu();
}

// The gate's signal covers the lock's state, its cover and its messages, so locking swaps the
// figures for the locked line even in an open popup.
void MenuBarExtra::followLockGate(LockGate& gate) {
  connect(&gate, &LockGate::changed, this, &MenuBarExtra::refresh);
}

// Finds the actions by position, so the order in the constructor matters: 0 opens the app, 1
// toggles the amounts. An action added before them would receive the wrong title.
void MenuBarExtra::refreshMenu() {
  const QList<QAction*> actions = menu_->actions();
  actions.at(0)->setText(kit::interfaceText("Open Tallyfern"));
  actions.at(1)->setText(privacyTitle(privacy_));
  actions.at(1)->setVisible(lock_.isUnlocked());
}

// Opens the popup at the given point and keeps it on that point's screen. The content is refreshed
// first because the popup's size depends on it. When no screen contains the point, the position is
// used as it is.
void MenuBarExtra::showPopup(const QPoint& where) {
  summary_->refresh();
  popup_->adjustSize();
  QRect frame(where, popup_->sizeHint());
  if (QScreen* screen = QGuiApplication::screenAt(where)) {
    const QRect area = screen->availableGeometry();
    // With a work area of 1920 by 1040 from the origin, a click at (1900, 1030) and a popup of 300
    // by 200, the right edge would be 2199 and is moved to 1919, which puts the left edge at 1620.
    if (frame.right() > area.right()) frame.moveRight(area.right());
    // Flips the popup above the click instead of only pushing it up: in the same example the
    // bottom would be 1229, beyond 1039, so it moves to 1030 and the top lands at 831.
    if (frame.bottom() > area.bottom()) frame.moveBottom(where.y());
    // Checked last, because the flip can push a tall popup past the upper edge; its top is then
    // the part kept in view.
    if (frame.top() < area.top()) frame.moveTop(area.top());
  }
  popup_->move(frame.topLeft());
  popup_->show();
}

}  // namespace coffer
