/*
 * Lays a child widget over one window and decides, from the lock's state, whether it shows the
 * lock screen, the privacy cover or nothing. State flows in through `refresh`, which reads the
 * lock behind the gate, hides or restores the window's other direct children, and sets up the
 * password row. A typed password flows out through `submit` to the gate's `unlock`. The list of
 * hidden children is shared by `hideContent`, `coverLateContent` and `showContent`: the first two
 * add to it, the last shows those widgets again and empties it.
 */
#include "app/shell/lock_cover.h"

#include <openssl/crypto.h>

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/kit/design_tokens.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/marks.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/shell/lock_gate.h"

namespace coffer {

namespace {

// The product's mark, 64 points square, in the ink colour.
class LockCoverMark final : public QWidget {
 public:
  explicit LockCoverMark(QWidget* parent) : QWidget(parent) { setFixedSize(64, 64); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path = kit::TallyfernMark{}.path(QRectF(rect()));
    // With odd-even filling an area enclosed by two outlines stays empty, so an inner outline
    // comes out as a hole instead of being painted over.
    path.setFillRule(Qt::OddEvenFill);
    painter.fillPath(path, kit::tokenColor(kit::ColorToken::ink, kit::appearanceFor(this)));
  }
};

// The lock symbol of the privacy cover, centred.
class LockCoverSymbol final : public QWidget {
 public:
  explicit LockCoverSymbol(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The box is 48 points square, so half of it is taken off the centre: in a cover 200 wide it
    // runs from 76 to 124.
    const QRectF box(QPointF(width() / 2.0 - 24, height() / 2.0 - 24), QSizeF(48, 48));
    kit::SymbolCatalog::paint(
        painter, "lock.fill", box,
        kit::tokenColor(kit::ColorToken::inkTertiary, kit::appearanceFor(this)));
  }
};

}  // namespace

// Builds both pages once; later state changes only switch the page and the visibility of its
// parts. As a child of the window, the cover is destroyed along with it.
LockCover::LockCover(LockGate& gate, QWidget* window) : QWidget(window), gate_(gate) {
  setObjectName(QStringLiteral("lockCover"));
  // A child widget paints no background by default, so without this the window would show through
  // around the page. The colour follows the window's appearance as it is at construction.
  setAutoFillBackground(true);
  QPalette ground = palette();
  ground.setColor(QPalette::Window,
                  kit::tokenColor(kit::ColorToken::ground, kit::appearanceFor(window)));
  setPalette(ground);

  pages_ = new QStackedLayout(this);
  lockScreen_ = new QWidget(this);
  auto* column = new QVBoxLayout(lockScreen_);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(24);
  column->addStretch();
  column->addWidget(new LockCoverMark(lockScreen_), 0, Qt::AlignHCenter);
  auto* names = new QVBoxLayout;
  names->setSpacing(4);
  auto* product = new kit::KitLabel(QStringLiteral("Tallyfern"), kit::TypeRamp::Step::title1,
                                    kit::ColorToken::ink, lockScreen_);
  product->setHeading(true);
  product->setAlignment(Qt::AlignHCenter);
  tagline_ =
      new kit::KitLabel(kit::interfaceText("Your money, in balance."), kit::TypeRamp::Step::callout,
                        kit::ColorToken::inkSecondary, lockScreen_);
  tagline_->setAlignment(Qt::AlignHCenter);
  names->addWidget(product);
  names->addWidget(tagline_);
  column->addLayout(names);

  password_ = new QLineEdit(lockScreen_);
  password_->setEchoMode(QLineEdit::Password);
  password_->setPlaceholderText(kit::interfaceText("Password"));
  password_->setAccessibleName(kit::interfaceText("Password"));
  password_->setMaximumWidth(280);
  column->addWidget(password_, 0, Qt::AlignHCenter);
  unlock_ =
      new kit::PillButton(kit::interfaceText("Unlock"), kit::PillButton::Kind::ink, lockScreen_);
  unlock_->setAccessibleName(kit::interfaceText("Unlock"));
  column->addWidget(unlock_, 0, Qt::AlignHCenter);
  progress_ = new QProgressBar(lockScreen_);
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setMaximumWidth(160);
  column->addWidget(progress_, 0, Qt::AlignHCenter);
  message_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::body, kit::ColorToken::inkSecondary,
                               lockScreen_);
  // The text can come from the authentication stack, so plain text keeps any markup in it from
  // being interpreted.
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignHCenter);
  message_->setContentsMargins(48, 0, 48, 0);
  column->addWidget(message_);
  column->addStretch();

  privacyCover_ = new LockCoverSymbol(this);
  privacyCover_->setAccessibleName(QString());
  pages_->addWidget(lockScreen_);
  pages_->addWidget(privacyCover_);

  connect(unlock_, &QAbstractButton::clicked, this, &LockCover::submit);
  // Return in the field and a click on the button take the same path, so the state check in
  // `submit` covers both.
  connect(password_, &QLineEdit::returnPressed, this, &LockCover::submit);
  // No layout manages the cover within the window, so it watches the window's resize events to
  // keep its size.
  window->installEventFilter(this);
  setGeometry(window->rect());
  // A cover made while the lock already covers has to appear at once, without waiting for the next
  // change of the lock.
  refresh();
}

// Refits the cover when the window is resized, and raises it in case a sibling has come above it.
// The event is passed on, so the window still handles its own resize.
bool LockCover::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
    raise();
  }
  return QWidget::eventFilter(watched, event);
}

// Brings the cover in line with the lock and can be called any number of times in the same state.
// The privacy cover is the case where the lock covers while it is unlocked; whenever it covers and
// is not unlocked, the lock screen is shown.
void LockCover::refresh() {
  const AppLock& lock = gate_.lock();
  const bool locked = !lock.isUnlocked();
  // The cover's own visibility is settled before the content is touched: `coverLateContent` does
  // nothing while the cover is hidden, so the children shown again by `showContent` are not taken
  // for late arrivals.
  setVisible(lock.isCovering());
  if (!lock.isCovering()) {
    showContent();
    wasLocked_ = false;
    return;
  }
  hideContent();
  raise();
  pages_->setCurrentWidget(locked ? lockScreen_ : privacyCover_);
  // While an attempt runs, the field stays in place but is disabled, and the button gives way to
  // the progress indicator. When the lock is unavailable, both field and button go and its message
  // takes their place.
  const bool authenticating = std::holds_alternative<AppLock::Authenticating>(lock.state());
  const auto* unavailable = std::get_if<AppLock::Unavailable>(&lock.state());
  password_->setVisible(!unavailable);
  password_->setEnabled(!authenticating);
  unlock_->setVisible(!unavailable && !authenticating);
  progress_->setVisible(authenticating);
  if (unavailable) {
    message_->setText(QString::fromStdString(unavailable->message));
  } else {
    message_->setText(gate_.messages().join(QLatin1Char('\n')));
  }
  message_->setVisible(!message_->text().isEmpty());
  // The prompt comes up by itself each time the lock engages.
  if (locked && !wasLocked_ && !unavailable) password_->setFocus(Qt::OtherFocusReason);
  // Remembered so that only the step from not locked to locked moves the focus; a refresh for a
  // new message leaves it where the user put it.
  wasLocked_ = locked;
}

// Only children that are not hidden yet are taken. With A and B showing and C hidden, the first
// call records A and B, a second call adds nothing, and `showContent` brings back A and B but
// leaves C hidden.
void LockCover::hideContent() {
  QWidget* window = parentWidget();
  if (window == nullptr) return;
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child == this || child->isWindow() || child->isHidden()) continue;
    child->hide();
    hiddenContent_.emplace_back(child);
  }
}

void LockCover::coverLateContent(QWidget* child) {
  if (!isVisible() || child == this || child->parentWidget() != parentWidget() || child->isWindow())
    return;
  raise();
  // Hidden once its own showing has ended.
  QMetaObject::invokeMethod(
      this,
      [this, late = QPointer<QWidget>(child)] {
        // The call runs on a later turn of the event loop, so everything is asked again: the child
        // may have been deleted or hidden, or the cover lifted, in which case hiding it would
        // leave it out of the open window.
        if (!late || !isVisible() || late->isHidden()) return;
        late->hide();
        hiddenContent_.emplace_back(late);
      },
      Qt::QueuedConnection);
}

// A child deleted while it was hidden has turned into a null pointer and is skipped. Clearing the
// list keeps a later lift from showing widgets that were hidden for other reasons since.
void LockCover::showContent() {
  for (const QPointer<QWidget>& child : hiddenContent_)
    if (child) child->show();
  hiddenContent_.clear();
}

bool LockCover::isShowingLockScreen() const {
  return isVisible() && pages_->currentWidget() == lockScreen_;
}

bool LockCover::isShowingPrivacyCover() const {
  return isVisible() && pages_->currentWidget() == privacyCover_;
}

// `isVisible` also takes the parents into account, so the result is empty when the cover is hidden
// or the privacy page is in front, even if the label still holds text.
QString LockCover::message() const { return message_->isVisible() ? message_->text() : QString(); }

// Hands the typed password to the gate. In any state but `Locked`, such as an attempt under way,
// it returns before reading the field, so what was typed stays there.
void LockCover::submit() {
  if (!std::holds_alternative<AppLock::Locked>(gate_.lock().state())) return;
  QString typed = password_->text();
  // The field is emptied as soon as its text is read, so a failed attempt starts again from an
  // empty field.
  password_->clear();
  QByteArray bytes = typed.toUtf8();
  typed.fill(QChar(0));
  SecretBytes password(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                 static_cast<std::size_t>(bytes.size())));
  // The span above points into `bytes`, so the wipe has to come after `password` is built.
  // `OPENSSL_cleanse` is used because a plain memory fill of a buffer about to be dropped may be
  // optimized away.
  OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
  (void)gate_.unlock(std::move(password));
}

}  // namespace coffer
