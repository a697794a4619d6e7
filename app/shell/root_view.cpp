/*
 * Shows one of four faces in a window, chosen from the store's loading state, and keeps sheets,
 * write alerts, tool bar and amount privacy attached to it. Session changes lead to follow, which
 * builds the new face through makeFace, puts it in front and deletes the old one. The sheets and
 * the alert belong to the root and stay through a change of face. The tool bar comes from the
 * shell but lives in the surrounding main window, so placing it is tried both after a face change
 * and when the root is shown.
 */
#include "app/shell/root_view.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolBar>
#include <QVBoxLayout>

#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/model/load_failure.h"
#include "app/shell/lock_cover.h"
#include "app/shell/lock_gate.h"
#include "app/shell/root_sheets.h"
#include "app/shell/undo_toast.h"
#include "app/shell/write_failure_alert.h"
#include "services/settings/amount_privacy.h"

namespace coffer {

namespace {

constexpr int kFailureWidth = 480;
constexpr int kRetryMinimumHeight = 44;

// The page background, filling the face, with nothing on it.
QWidget* groundPage() {
  auto* page = new QWidget;
  page->setAutoFillBackground(true);
  return page;
}

}  // namespace

// The order of the tests decides when several flags are set: a failure wins over everything, and a
// store that is both fresh and loading gives the welcome face, not the blank one.
RootView::Face RootView::faceFor(bool didFailToLoad, bool isLoading, bool isFresh) noexcept {
  if (didFailToLoad) return Face::failure;
  if (isFresh) return Face::welcome;
  if (isLoading) return Face::blank;
  return Face::shell;
}

RootView::RootView(WindowObjects objects, BudgetScope& scope, const PlacePages& pages,
                   const SheetViews& views, LockGate& gate, WriteFailureAlerts& alerts,
                   Window window, QWidget* parent)
    : QWidget(parent),
      objects_(objects),
      scope_(scope),
      pages_(pages),
      gate_(gate),
      window_(std::move(window)) {
  setObjectName(QStringLiteral("rootView"));
  // Set before the sheets are built, because RootSheets takes its own copy of the objects and
  // would not see a lock added later.
  objects_.lock = &gate_.lock();
  faces_ = new QStackedLayout(this);
  faces_->setContentsMargins(0, 0, 0, 0);
  sheets_ = new RootSheets(*this, objects_, views, this);
  alert_ = alerts.attachWindow(this);
  connect(&objects_.store->sessionArea(), &SessionArea::changed, this,
          [this](SessionChange change) {
            if (change == SessionChange::didFailToLoad || change == SessionChange::isLoading ||
                change == SessionChange::isFresh)
              follow();
            // The keyring message exists only on the blank face. On the others the pointer is null
            // and the change needs no action, since makeFace reads the state when it builds the
            // page.
            if (change == SessionChange::isWaitingForKeyring && keyringWait_)
              keyringWait_->setVisible(objects_.store->isWaitingForKeyring());
          });
  follow();
}

RootView::~RootView() {
  // The shell goes before the sheets and the alert that lie over it.
  delete faceWidget_;
}

void RootView::follow() {
  const CofferStore& store = *objects_.store;
  const Face face = faceFor(store.didFailToLoad(), store.isLoading(), store.isFresh());
  // hasFace_ lets the first call through, when face_ does not yet describe anything on screen.
  // Later, a flag that changes without changing the face, such as loading ending after a failure,
  // keeps the page with its focus and contents.
  if (hasFace_ && face == face_) return;
  hasFace_ = true;
  face_ = face;
  QPointer<QWidget> old = faceWidget_;
  faceWidget_ = makeFace(face);
  // Set before the face is put in front, so amounts that should be hidden do not show first.
  kit::setHidesAmounts(faceWidget_, objects_.privacy != nullptr && objects_.privacy->isHidden());
  faces_->addWidget(faceWidget_);
  faces_->setCurrentWidget(faceWidget_);
  // The old page leaves only after the new one is current, so the stack is not left without a page
  // in between.
  if (old) {
    faces_->removeWidget(old);
    delete old;
  }
  placeToolBar();
  // Space (or Return, below) retries from the keyboard at once.
  if (retry_) retry_->setFocus();
}

QWidget* RootView::makeFace(Face face) {
  // These point into the previous face. Each case sets only its own, so a null pointer tells the
  // rest of the class that this part is not on screen: follow tests retry_ before focusing it, and
  // the session handler tests keyringWait_.
  shell_ = nullptr;
  toast_ = nullptr;
  retry_ = nullptr;
  keyringWait_ = nullptr;
  switch (face) {
    case Face::failure: {
      QWidget* page = groundPage();
      page->setObjectName(QStringLiteral("failureFace"));
      const LoadFailureText text = loadFailureText(objects_.store->loadFailure());
      auto* empty =
          new kit::EmptyState("exclamationmark.triangle", QString::fromStdString(text.title),
                              QString::fromStdString(text.message));
      // The whole window's message: centred, in a readable measure.
      empty->setFixedWidth(kFailureWidth);
      // No taller than its lines, so "Try again" sits right under them.
      empty->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
      empty->titleLabel()->setAlignment(Qt::AlignHCenter);
      empty->messageLabel()->setAlignment(Qt::AlignHCenter);
      auto* column = new QVBoxLayout(page);
      column->addStretch();
      // Between stretches rather than aligned, so the layout gives the
      // message the height its wrapped lines need.
      auto* centred = new QHBoxLayout;
      centred->addStretch();
      centred->addWidget(empty);
      centred->addStretch();
      column->addLayout(centred);
      // Without an offer of retry there is neither button nor shortcut, and retry_ stays null.
      if (text.offersRetry) {
        retry_ = new kit::PillButton(kit::interfaceText("Try again"), kit::PillButton::Kind::ink);
        retry_->setObjectName(QStringLiteral("failureRetry"));
        retry_->setAccessibleName(retry_->text());
        retry_->setMinimumHeight(kRetryMinimumHeight);
        connect(retry_, &QAbstractButton::clicked, this, [this] {
          // The window may supply its own way to reopen; the store's bootstrap is the fallback
          // when it has not.
          if (window_.retryOpening) {
            window_.retryOpening();
          } else {
            objects_.store->retryBootstrap();
          }
        });
        column->addWidget(retry_, 0, Qt::AlignHCenter);
        // Return and the keypad's Enter are separate keys in Qt, and a plain button answers to
        // Space only. The shortcuts belong to the page and work only while focus is inside it, so
        // they vanish with the face.
        for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
          auto* shortcut = new QShortcut(QKeySequence(key), page);
          shortcut->setContext(Qt::WidgetWithChildrenShortcut);
          connect(shortcut, &QShortcut::activated, retry_, &QAbstractButton::click);
        }
      }
      column->addStretch();
      return page;
    }
    case Face::blank: {
      QWidget* page = groundPage();
      page->setObjectName(QStringLiteral("blankFace"));
      // Blank while the data opens, unless the keyring keeps it waiting.
      auto* waiting = new kit::EmptyState(
          "key", kit::interfaceText("Waiting for your keyring"),
          kit::interfaceText("Tallyfern opens your data as soon as your keyring hands over its "
                             "key. On a busy computer this can take a minute."));
      waiting->setObjectName(QStringLiteral("keyringWait"));
      waiting->setFixedWidth(kFailureWidth);
      waiting->titleLabel()->setAlignment(Qt::AlignHCenter);
      waiting->messageLabel()->setAlignment(Qt::AlignHCenter);
      // Only the starting state; later changes come through the session handler in the
      // constructor.
      waiting->setVisible(objects_.store->isWaitingForKeyring());
      keyringWait_ = waiting;
      auto* column = new QVBoxLayout(page);
      column->addStretch();
      column->addWidget(waiting, 0, Qt::AlignHCenter);
      column->addStretch();
      return page;
    }
    case Face::welcome: {
      auto* welcome = new WelcomeView(*objects_.store, window_.sync, window_.syncServer,
                                      window_.spaces, window_.shell.defaults, window_.restoreSheet);
      welcome->setObjectName(QStringLiteral("welcomeFace"));
      return welcome;
    }
    case Face::shell:
      break;
  }
  shell_ = new Shell(*objects_.store, *objects_.navigator, scope_, pages_, window_.shell);
  // A child of the shell, so it is deleted together with it when the face changes.
  toast_ = new UndoToast(*objects_.store, shell_);
  return shell_;
}

// May be called at any time and repeatedly. It does nothing without a shell, before the root sits
// in a main window, or once the bar is already there.
void RootView::placeToolBar() {
  if (!shell_ || !shell_->toolBar()) return;
  auto* main = qobject_cast<QMainWindow*>(window());
  if (main == nullptr || shell_->toolBar()->parentWidget() == main) return;
  main->addToolBar(Qt::TopToolBarArea, shell_->toolBar());
  // Moving a widget to a new parent hides it, so the bar has to be shown explicitly.
  shell_->toolBar()->show();
}

// The flag goes in before the refresh, so that the figures are redrawn under the new setting.
void RootView::amountPrivacyChanged() {
  const bool hidden = objects_.privacy != nullptr && objects_.privacy->isHidden();
  if (faceWidget_) {
    kit::setHidesAmounts(faceWidget_, hidden);
    kit::refreshAmountFigures(faceWidget_);
  }
  sheets_->amountPrivacyChanged();
  // Sheets the pages show over the window around the root.
  if (QWidget* top = window(); top != this) kit::setHidesAmountsInSheets(*top, hidden, this);
}

void RootView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The root may have been built before it was put into its main window, in which case the earlier
  // attempt in follow found no place for the bar.
  placeToolBar();
  // The window is covered while the lock covers, whether or not the gate
  // follows the whole application.
  gate_.coverOf(window())->refresh();
}

}  // namespace coffer
