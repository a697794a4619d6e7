/*
 * Draws the editing layer over a panel piece and turns pointer, menu, drag and assistive input
 * into calls of the callbacks it was given. The chrome owns the round buttons and the resize
 * handle, and the handle reports a new size through the chrome's `resize` action. Neither changes
 * the piece itself: `size_` and `piece_` keep what the constructor received. A pull runs press,
 * move, release through pullTo and endPull, while a press on the chrome's own surface becomes a
 * drag whose text another chrome reads in acceptDrop.
 */
#include "app/overview/piece_edit_chrome.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"

namespace coffer {

namespace {

using kit::ColorToken;

// Exposes a widget's named actions to assistive technologies. The names are already in the
// interface language and also serve as the keys, so localizedActionName hands them back unchanged.
// The list is built anew for each query, and doAction finds its action by comparing text.
class NamedActionsAccessible final : public QAccessibleWidget {
 public:
  NamedActionsAccessible(NamedActionsWidget* widget, QAccessible::Role role)
      : QAccessibleWidget(widget, role) {}
  QStringList actionNames() const override {
    QStringList names;
    for (const auto& [name, action] : owner()->namedActions()) names << name;
    return names;
  }
  QString localizedActionName(const QString& name) const override { return name; }
  void doAction(const QString& name) override { owner()->runNamedAction(name); }
  QString text(QAccessible::Text t) const override {
    // The handle's value is the title of its present size, so the size can be read out without
    // seeing the piece.
    if (t == QAccessible::Value && qobject_cast<ResizeHandle*>(widget()))
      return kit::interfaceText(pieceSizeTitleKey(static_cast<ResizeHandle*>(widget())->size()));
    return QAccessibleWidget::text(t);
  }

 private:
  // The cast holds because the factory below creates this object only for two subclasses of
  // NamedActionsWidget.
  NamedActionsWidget* owner() const { return static_cast<NamedActionsWidget*>(widget()); }
};

// Qt offers objects of other classes here too; null leaves those to the other factories and Qt's
// defaults.
QAccessibleInterface* namedActionsFactory(const QString&, QObject* object) {
  if (auto* handle = qobject_cast<ResizeHandle*>(object))
    return new NamedActionsAccessible(handle, QAccessible::Button);
  if (auto* chrome = qobject_cast<PieceEditChrome*>(object))
    return new NamedActionsAccessible(chrome, QAccessible::Grouping);
  return nullptr;
}

void installNamedActions() {
  // The initialiser of the static runs once, so the factory is installed with the first such
  // widget and later ones add nothing.
  static const bool installed = [] {
    QAccessible::installFactory(namedActionsFactory);
    return true;
  }();
  (void)installed;
}

void paintGoldCircle(QPainter& painter, const QWidget* widget, const std::string& symbol,
                     double symbolSide) {
  painter.setRenderHint(QPainter::Antialiasing);
  const auto look = kit::appearanceFor(widget);
  const QRectF circle(QPointF(0, 0), QSizeF(widget->width(), widget->height()));
  QPainterPath path;
  path.addEllipse(circle);
  painter.fillPath(path, kit::tokenColor(ColorToken::gold, look));
  // Centres the symbol: in a widget 24 points wide a side of 12 puts its corner at 6, 6.
  const QRectF mark(circle.center() - QPointF(symbolSide / 2, symbolSide / 2),
                    QSizeF(symbolSide, symbolSide));
  kit::SymbolCatalog::paint(painter, symbol, mark, kit::tokenColor(ColorToken::inkOnGold, look));
}

// A gold circle with a symbol; the circle is the hit area, and the text is
// its tooltip and accessible name.
class CircleButton final : public QAbstractButton {
 public:
  CircleButton(std::string symbol, const QString& text, QWidget* parent)
      : QAbstractButton(parent), symbol_(std::move(symbol)) {
    setFixedSize(PieceEditChrome::kButtonSide, PieceEditChrome::kButtonSide);
    setText(text);
    setToolTip(text);
    setAccessibleName(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    paintGoldCircle(painter, this, symbol_, 12);
  }
  // Compares squared distances, so no root is needed. At width 24 the limit is 576 / 4 = 144; the
  // corner 0, 0 lies at 144 + 144 = 288 and misses.
  bool hitButton(const QPoint& pos) const override {
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= width() * width() / 4.0;
  }

 private:
  std::string symbol_;
};

}  // namespace

NamedActionsWidget::NamedActionsWidget(QWidget* parent) : QWidget(parent) { installNamedActions(); }

// Runs the first action whose name matches exactly; an unknown name does nothing and gives false.
bool NamedActionsWidget::runNamedAction(const QString& name) {
  for (auto& [actionName, action] : namedActions()) {
    if (actionName == name) {
      action();
      return true;
    }
  }
  return false;
}

ResizeHandle::ResizeHandle(PieceSize size, Resize resize, QWidget* parent)
    : NamedActionsWidget(parent), size_(size), resize_(std::move(resize)) {
  setObjectName(QStringLiteral("resizeHandle"));
  setFixedSize(kSide, kSide);
  setToolTip(kit::interfaceText("Drag to change the size"));
  setAccessibleName(kit::interfaceText("Size"));
  setCursor(Qt::CrossCursor);
}

bool ResizeHandle::isBadgeShown() const { return badge_ != nullptr && !badge_->isHidden(); }

// Each call starts from the unchanged `size_` and the whole translation, so the steps of a pull do
// not add up and moving back withdraws the proposal.
void ResizeHandle::pullTo(QPointF translation) {
  pulled_ = proposedPieceSize(size_, translation.x(), translation.y());
  const bool show = *pulled_ != size_;
  // The badge is made on first need as a sibling of the handle, because a child would be clipped
  // to the handle's 24 points. A handle without a parent gets none, though `pulled_` is still set.
  if (show && badge_ == nullptr && parentWidget() != nullptr) {
    badge_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::caption, ColorToken::onAccent,
                               parentWidget());
    badge_->setObjectName(QStringLiteral("sizeBadge"));
    QFont font = badge_->font();
    font.setWeight(QFont::DemiBold);
    badge_->setFont(font);
    badge_->setContentsMargins(8, 2, 8, 2);
    badge_->setAutoFillBackground(false);
    badge_->setStyleSheet(QStringLiteral("border-radius: 9px;"));
  }
  if (badge_ == nullptr) return;
  if (show) {
    badge_->setText(kit::interfaceText(pieceSizeTitleKey(*pulled_)));
    // The colour is looked up on each showing, so the badge follows a change of appearance between
    // pulls.
    QPalette palette = badge_->palette();
    palette.setColor(QPalette::Window,
                     kit::tokenColor(ColorToken::accent, kit::appearanceFor(this)));
    badge_->setPalette(palette);
    badge_->setAutoFillBackground(true);
    badge_->adjustSize();
    placeBadge();
    badge_->raise();
  }
  badge_->setVisible(show);
}

void ResizeHandle::placeBadge() {
  if (badge_ == nullptr) return;
  // Its top-trailing corner 32 points left of and above the handle's.
  const QPoint handleTopRight = geometry().topRight();
  badge_->move(handleTopRight.x() - 32 - badge_->width(), handleTopRight.y() - 32);
}

// Works the size out again from the release position instead of reading `pulled_`. The proposal is
// cleared and the badge hidden before `resize_` runs, so the callback finds neither. A pull back
// to the present size reports nothing.
void ResizeHandle::endPull(QPointF translation) {
  const PieceSize proposed = proposedPieceSize(size_, translation.x(), translation.y());
  pulled_.reset();
  if (badge_ != nullptr) badge_->hide();
  if (proposed != size_ && resize_) resize_(proposed);
}

// Built once and owned by the handle, so its texts stay those of the first opening. Choosing the
// present size does nothing.
QMenu* ResizeHandle::sizeMenu() {
  if (menu_ == nullptr) {
    menu_ = new QMenu(this);
    for (PieceSize size : pieceSizeAllCases) {
      QAction* action = menu_->addAction(kit::interfaceText(pieceSizeTitleKey(size)));
      connect(action, &QAction::triggered, this, [this, size] {
        if (size != size_ && resize_) resize_(size);
      });
    }
  }
  return menu_;
}

// Both actions read `size_` when they run, not when the list is made. They capture the handle and
// must not outlive it.
NamedActionsWidget::Actions ResizeHandle::namedActions() {
  return {{kit::interfaceText("Wider or narrower"),
           [this] {
             if (resize_) resize_(widerOrNarrower(size_));
           }},
          {kit::interfaceText("Taller or shorter"), [this] {
             if (resize_) resize_(tallerOrShorter(size_));
           }}};
}

void ResizeHandle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintGoldCircle(painter, this, "arrow.up.left.and.arrow.down.right", 11);
}

// Accepting the press keeps it from reaching the chrome beneath, which would otherwise arm a drag
// of the whole piece. Global coordinates keep the translation right even if the handle moves under
// the pointer.
void ResizeHandle::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  pressedAt_ = event->globalPosition();
  pulling_ = false;
  event->accept();
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedAt_) return QWidget::mouseMoveEvent(event);
  const QPointF translation = event->globalPosition() - *pressedAt_;
  // Moving 2 across and 1 down gives 3 and is still a press; 2 and 2 gives 4 and starts the pull.
  // Once started, a return towards the origin no longer stops it.
  if (!pulling_ && translation.manhattanLength() < kPullStart) return;
  pulling_ = true;
  pullTo(translation);
  event->accept();
}

void ResizeHandle::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressedAt_) return QWidget::mouseReleaseEvent(event);
  const QPointF translation = event->globalPosition() - *pressedAt_;
  pressedAt_.reset();
  // A press that never became a pull ends here without proposing a size.
  if (pulling_) endPull(translation);
  pulling_ = false;
  event->accept();
}

void ResizeHandle::contextMenuEvent(QContextMenuEvent* event) {
  sizeMenu()->popup(event->globalPos());
  event->accept();
}

PieceEditChrome::PieceEditChrome(PanelPiece piece, Actions actions, QWidget* parent)
    : NamedActionsWidget(parent), piece_(std::move(piece)), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("pieceEditChrome"));
  setAccessibleName(kit::interfaceText(pieceTitleKey(piece_.kind)));
  setAcceptDrops(true);
  setAttribute(Qt::WA_NoSystemBackground);
  buttons_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  if (piece_.indicator) {
    change_ = new CircleButton("slider.horizontal.3", kit::interfaceText("Change"), buttons_);
    row->addWidget(change_);
    connect(change_, &QAbstractButton::clicked, this, [this] {
      if (actions_.change) actions_.change();
    });
  }
  remove_ = new CircleButton("minus", kit::interfaceText("Remove"), buttons_);
  row->addWidget(remove_);
  connect(remove_, &QAbstractButton::clicked, this, [this] {
    if (actions_.remove) actions_.remove();
  });
  // No layout places this row, so it must take its size here before place() reads its width: two
  // buttons give 24 + 4 + 24 = 52.
  buttons_->adjustSize();
  handle_ = new ResizeHandle(
      pieceSize(piece_.columns, piece_.rows),
      [this](PieceSize size) {
        if (actions_.resize) actions_.resize(size);
      },
      this);
  // place() uses both the button row and the handle, so it has to come after they are made.
  place();
}

// The caller owns the result; mouseMoveEvent passes it on to the QDrag.
QMimeData* PieceEditChrome::dragData() const {
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(panelPieceDragText(piece_.id)));
  return data;
}

bool PieceEditChrome::acceptDrop(const QMimeData* data) {
  if (data == nullptr || !data->hasText()) return false;
  const std::optional<Uuid> dropped = droppedPanelPiece(data->text().toStdString(), piece_.id);
  if (dropped && actions_.drop) {
    // Handed over once the drop has finished, as the platform hands over a
    // loaded item.
    QTimer::singleShot(0, this, [this, id = *dropped] {
      if (actions_.drop) actions_.drop(id);
    });
  }
  return true;
}

NamedActionsWidget::Actions PieceEditChrome::namedActions() {
  return {{kit::interfaceText("Move earlier"),
           [this] {
             if (actions_.moveBy) actions_.moveBy(-1);
           }},
          {kit::interfaceText("Move later"), [this] {
             if (actions_.moveBy) actions_.moveBy(1);
           }}};
}

void PieceEditChrome::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(kit::tokenColor(ColorToken::gold, kit::appearanceFor(this)), 1.5);
  // Dashes are measured in pen widths, so dividing by 1.5 gives 6 points drawn and 4 left open.
  pen.setDashPattern({6 / 1.5, 4 / 1.5});
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // Inset by half the pen's width, so the stroke is not cut off at the widget's edge.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 24, 24);
}

void PieceEditChrome::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

// In a chrome of 300 by 200 the handle goes to 264, 164, and a button row 52 wide to 236, 12.
void PieceEditChrome::place() {
  buttons_->move(width() - kInset - buttons_->width(), kInset);
  handle_->move(width() - kInset - handle_->width(), height() - kInset - handle_->height());
}

// Presses of other buttons are swallowed too, but only the left one arms a drag.
void PieceEditChrome::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressedAt_ = event->position().toPoint();
  event->accept();
}

void PieceEditChrome::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - *pressedAt_).manhattanLength() <
      QApplication::startDragDistance())
    return;
  // Cleared before exec, which runs its own event loop and may take the release, so that a later
  // move cannot start a second drag from the old press.
  pressedAt_.reset();
  QPointer<PieceEditChrome> self(this);
  auto* drag = new QDrag(this);
  drag->setMimeData(dragData());
  // The picture is half the piece's width, with 1 as the least so that a tiny widget still gives a
  // valid width.
  drag->setPixmap(grab().scaledToWidth(std::max(1, width() / 2)));
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void PieceEditChrome::dragEnterEvent(QDragEnterEvent* event) {
  // Without acceptance here Qt sends this widget no further moves and no drop for the drag.
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void PieceEditChrome::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasText()) return;
  // The drag also permits copying; the move is set here so that the pointer shows one.
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void PieceEditChrome::dropEvent(QDropEvent* event) {
  if (!acceptDrop(event->mimeData())) return event->ignore();
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

}  // namespace coffer
