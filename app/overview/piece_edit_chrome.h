// What lies over a piece while the panel is being customised: a dashed gold
// border, the round "Change" (indicator pieces only) and "Remove" buttons,
// and the resize handle in the bottom-trailing corner. The chrome is also
// the piece's drag source, carrying the piece's drag text, and a drop
// target for text: a dropped piece's identifier is handed to `drop` a
// moment later on this thread. For assistive technologies it is one element
// named after the piece's kind, offering "Move earlier" and "Move later".
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/reports/panel_layout.h"
#include "core/reports/panel_pieces.h"

class QAbstractButton;
class QMenu;
class QMimeData;

namespace coffer {

namespace kit {
class KitLabel;
}

// A widget that offers named actions to assistive technologies.
class NamedActionsWidget : public QWidget {
  Q_OBJECT

 public:
  using Actions = std::vector<std::pair<QString, std::function<void()>>>;
  explicit NamedActionsWidget(QWidget* parent = nullptr);
  // In the interface language.
  virtual Actions namedActions() = 0;
  // Runs the action of that name; whether there was one.
  bool runNamedAction(const QString& name);
};

// The round handle that resizes a piece: a pull of more than 60 points
// along an axis grows (right, down) or shrinks (left, up) it; a badge names
// the size the pull would give; its menu offers the four sizes.
class ResizeHandle : public NamedActionsWidget {
  Q_OBJECT

 public:
  static constexpr int kSide = 24;
  // The movement before a press becomes a pull.
  static constexpr int kPullStart = 4;

  using Resize = std::function<void(PieceSize)>;
  ResizeHandle(PieceSize size, Resize resize, QWidget* parent = nullptr);

  PieceSize size() const noexcept { return size_; }
  const std::optional<PieceSize>& pulled() const noexcept { return pulled_; }
  // Null until the first pull; shown while the pull proposes another size.
  kit::KitLabel* badge() const noexcept { return badge_; }
  bool isBadgeShown() const;

  // The gesture's steps, by translation from where the press began.
  void pullTo(QPointF translation);
  void endPull(QPointF translation);
  // The four sizes in their order, each calling resize.
  QMenu* sizeMenu();

  Actions namedActions() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void placeBadge();

  PieceSize size_;
  Resize resize_;
  std::optional<PieceSize> pulled_;
  std::optional<QPointF> pressedAt_;
  bool pulling_ = false;
  kit::KitLabel* badge_ = nullptr;
  QMenu* menu_ = nullptr;
};

class PieceEditChrome : public NamedActionsWidget {
  Q_OBJECT

 public:
  static constexpr int kInset = 12;
  static constexpr int kButtonSide = 24;

  struct Actions {
    std::function<void()> change;  // only used for indicator pieces
    std::function<void()> remove;
    std::function<void(std::int64_t)> moveBy;
    std::function<void(PieceSize)> resize;
    std::function<void(Uuid)> drop;
  };

  PieceEditChrome(PanelPiece piece, Actions actions, QWidget* parent = nullptr);

  const PanelPiece& piece() const noexcept { return piece_; }
  // Null for a piece without an indicator.
  QAbstractButton* changeButton() const noexcept { return change_; }
  QAbstractButton* removeButton() const noexcept { return remove_; }
  ResizeHandle* resizeHandle() const noexcept { return handle_; }

  // The drag's content: the piece's drag text as plain text.
  QMimeData* dragData() const;
  // What a drop of `data` does: refused (false) without text; otherwise
  // accepted, and a text naming another piece is handed to `drop` a moment
  // later.
  bool acceptDrop(const QMimeData* data);

  NamedActionsWidget::Actions namedActions() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void place();

  PanelPiece piece_;
  Actions actions_;
  QWidget* buttons_;
  QAbstractButton* change_ = nullptr;
  QAbstractButton* remove_;
  ResizeHandle* handle_;
  std::optional<QPoint> pressedAt_;
};

}  // namespace coffer
