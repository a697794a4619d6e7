/*
 * Builds the accessible tree of a widget that paints its own pieces. The factory gives such a
 * widget a PaintedRoot, which makes a PaintedChild for a piece when it is first asked for and
 * registers it with Qt. A child holds no piece data, just the widget and a path of indexes, and
 * pieceAt looks the piece up again for each question. Children reach their parent and their own
 * children through the root, whose id map keeps one interface per path.
 */
#include "app/kit/painted_accessibility.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <optional>

namespace coffer::kit {

namespace {

using PiecePath = std::vector<int>;

// PaintedPieces is no QObject, so qobject_cast cannot find it; dynamic_cast crosses from the
// widget to its other base and gives null for a widget without pieces.
const PaintedPieces* piecesOf(const QWidget* widget) {
  return dynamic_cast<const PaintedPieces*>(widget);
}

// Walks one level per index: {2, 0} is the first child of the widget's third piece. A null widget,
// an empty path or an index past the end of its level gives nullopt, which is how callers learn
// that a piece has gone.
std::optional<PaintedPiece> pieceAt(const QWidget* widget, const PiecePath& path) {
  const PaintedPieces* pieces = widget != nullptr ? piecesOf(widget) : nullptr;
  if (pieces == nullptr || path.empty()) return std::nullopt;
  std::vector<PaintedPiece> level = pieces->accessiblePieces();
  for (std::size_t depth = 0;; ++depth) {
    const int index = path[depth];
    if (index < 0 || static_cast<std::size_t>(index) >= level.size()) return std::nullopt;
    // Moved out of `level` first, so that its children can replace the vector it came from.
    PaintedPiece piece = std::move(level[static_cast<std::size_t>(index)]);
    if (depth + 1 == path.size()) return piece;
    level = std::move(piece.children);
  }
}

QRect globalRect(const QWidget& widget, const QRect& rect) {
  const QRect local = rect.isEmpty() ? widget.rect() : rect;
  return QRect(widget.mapToGlobal(local.topLeft()), local.size());
}

class PaintedRoot;

PaintedRoot* rootOf(QWidget* widget);

// One piece, found again by its path on every question.
class PaintedChild final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The path names a position and not a particular piece: if the widget reorders its list, the
  // same interface then answers for whatever stands there now.
  PaintedChild(QWidget* owner, PiecePath path) : owner_(owner), path_(std::move(path)) {}

  QWidget* owner() const { return owner_.data(); }
  const PiecePath& path() const noexcept { return path_; }

  // Turns false once the widget is destroyed, since the QPointer is then null, or once its list no
  // longer reaches this path.
  bool isValid() const override { return pieceAt(owner_, path_).has_value(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return owner_ != nullptr && owner_->window() != nullptr ? owner_->window()->windowHandle()
                                                            : nullptr;
  }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  int childCount() const override {
    const auto piece = pieceAt(owner_, path_);
    return piece ? static_cast<int>(piece->children.size()) : 0;
  }
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QString text(QAccessible::Text t) const override {
    const auto piece = pieceAt(owner_, path_);
    if (!piece) return {};
    switch (t) {
      case QAccessible::Name:
        return piece->name;
      case QAccessible::Value:
        return piece->value;
      case QAccessible::Description:
        return piece->description;
      default:
        return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const auto piece = pieceAt(owner_, path_);
    return piece ? globalRect(*owner_, piece->rect) : QRect();
  }
  QAccessible::Role role() const override {
    const auto piece = pieceAt(owner_, path_);
    return piece ? piece->role : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    const auto piece = pieceAt(owner_, path_);
    if (!piece) {
      state.invalid = true;
      return state;
    }
    state.invisible = !owner_->isVisible();
    state.disabled = piece->disabled;
    state.focused = piece->focused;
    state.selected = piece->selected;
    // The keyboard focus belongs to the widget, so a piece counts as focusable whenever its widget
    // accepts focus.
    state.focusable = owner_->focusPolicy() != Qt::NoFocus;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    const auto piece = pieceAt(owner_, path_);
    if (type == QAccessible::ActionInterface && piece && (piece->increase || piece->decrease)) {
      // The cast matters because the result travels as void*: the action interface is the second
      // base, and a plain `this` would carry the address of the wrong one.
      return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
  }

  QStringList actionNames() const override {
    const auto piece = pieceAt(owner_, path_);
    QStringList names;
    if (piece && piece->increase) names << increaseAction();
    if (piece && piece->decrease) names << decreaseAction();
    return names;
  }
  void doAction(const QString& name) override {
    const auto piece = pieceAt(owner_, path_);
    // Looked up afresh, so an action asked for after its piece went or became disabled does
    // nothing.
    if (!piece || piece->disabled) return;
    if (name == increaseAction() && piece->increase) piece->increase();
    if (name == decreaseAction() && piece->decrease) piece->decrease();
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QWidget> owner_;
  PiecePath path_;
};

// The widget itself: its pieces are its children, each made once and kept
// until the widget goes.
class PaintedRoot final : public QAccessibleWidget {
 public:
  PaintedRoot(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
  ~PaintedRoot() override {
    // The ids are given back only while the application object exists; the registry owns the
    // interfaces, so they are deleted by id and not by pointer.
    if (QCoreApplication::instance() == nullptr) return;
    for (const auto& [path, id] : ids_) QAccessible::deleteAccessibleInterface(id);
  }

  // The interface of the piece at `path`; null when there is none.
  QAccessibleInterface* pieceInterface(const PiecePath& path) const {
    // Existence is checked before the map: if a list shrinks from five pieces to three, {4} gives
    // null although its id stays, and the same interface serves again when the list grows back.
    if (!pieceAt(widget(), path)) return nullptr;
    if (const auto found = ids_.find(path); found != ids_.end()) {
      return QAccessible::accessibleInterface(found->second);
    }
    auto* made = new PaintedChild(widget(), path);
    // Registering hands the interface to Qt's registry and must happen once per interface, which
    // the lookup above ensures.
    ids_.emplace(path, QAccessible::registerAccessibleInterface(made));
    return made;
  }

  // piecesOf needs no null check in this class, because the factory makes a PaintedRoot only for a
  // widget that has pieces.
  int childCount() const override {
    return static_cast<int>(piecesOf(widget())->accessiblePieces().size());
  }
  QAccessibleInterface* child(int index) const override { return pieceInterface({index}); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* piece = dynamic_cast<const PaintedChild*>(child);
    // Only direct children have an index here; a deeper piece such as {2, 0} gives -1 and is
    // indexed by its parent {2}.
    if (piece == nullptr || piece->owner() != widget() || piece->path().size() != 1) return -1;
    return piece->path().front();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    const std::vector<PaintedPiece> pieces = piecesOf(widget())->accessiblePieces();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      // The first match wins where rectangles overlap. Only the top level is searched; the piece
      // found searches its own children in its childAt.
      if (pieces[i].rect.contains(local)) return pieceInterface({static_cast<int>(i)});
    }
    return nullptr;
  }
  // Follows the focused flags down from the top, taking the first focused piece on each level, and
  // returns the deepest: a focused third piece whose first child is also focused gives {2, 0}. A
  // focused child under an unfocused parent is not reached.
  QAccessibleInterface* focusChild() const override {
    PiecePath path;
    std::vector<PaintedPiece> level = piecesOf(widget())->accessiblePieces();
    for (bool deeper = true; deeper;) {
      deeper = false;
      for (std::size_t i = 0; i < level.size(); ++i) {
        if (!level[i].focused) continue;
        path.push_back(static_cast<int>(i));
        level = std::move(level[i].children);
        deeper = true;
        break;
      }
    }
    return path.empty() ? nullptr : pieceInterface(path);
  }

 private:
  // Mutable because Qt asks for children through const methods, and the first request for a path
  // adds its entry.
  mutable std::map<PiecePath, QAccessible::Id> ids_;
};

// Qt returns the widget's existing interface or has the factory make one. The result is null for a
// null widget or when the interface is of another kind, so callers check it.
PaintedRoot* rootOf(QWidget* widget) {
  return widget != nullptr
             ? dynamic_cast<PaintedRoot*>(QAccessible::queryAccessibleInterface(widget))
             : nullptr;
}

QAccessibleInterface* PaintedChild::parent() const {
  PaintedRoot* root = rootOf(owner_);
  if (root == nullptr || path_.size() <= 1) return root;
  // Dropping the last index gives the parent, so {2, 0} leads to {2}; a path of one index belongs
  // to the root, handled above.
  return root->pieceInterface(PiecePath(path_.begin(), path_.end() - 1));
}

QAccessibleInterface* PaintedChild::child(int index) const {
  PaintedRoot* root = rootOf(owner_);
  if (root == nullptr) return nullptr;
  PiecePath path = path_;
  path.push_back(index);
  return root->pieceInterface(path);
}

int PaintedChild::indexOfChild(const QAccessibleInterface* child) const {
  const auto* piece = dynamic_cast<const PaintedChild*>(child);
  // The length is compared before the prefix, so std::equal cannot read past the shorter path. For
  // the piece {2}, {2, 0} has index 0 and {1, 0} gives -1.
  if (piece == nullptr || piece->owner() != owner_ || piece->path().size() != path_.size() + 1 ||
      !std::equal(path_.begin(), path_.end(), piece->path().begin())) {
    return -1;
  }
  return piece->path().back();
}

QAccessibleInterface* PaintedChild::childAt(int x, int y) const {
  const auto piece = pieceAt(owner_, path_);
  if (!piece) return nullptr;
  // Piece rectangles are in the widget's coordinates at every depth, so the point is mapped
  // through the widget and never offset by the parent piece.
  const QPoint local = owner_->mapFromGlobal(QPoint(x, y));
  for (std::size_t i = 0; i < piece->children.size(); ++i) {
    if (piece->children[i].rect.contains(local)) return child(static_cast<int>(i));
  }
  return nullptr;
}

// Null tells Qt that this factory does not serve the object, which leaves it to other factories.
QAccessibleInterface* paintedPiecesFactory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  const PaintedPieces* pieces = widget != nullptr ? piecesOf(widget) : nullptr;
  return pieces != nullptr ? new PaintedRoot(widget, pieces->accessibleRole()) : nullptr;
}

}  // namespace

PaintedPieces::PaintedPieces(QAccessible::Role role) : role_(role) {
  // The static's initialiser runs once per process, so the first painted widget installs the
  // factory and later ones skip it.
  static const bool installed = [] {
    QAccessible::installFactory(paintedPiecesFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace coffer::kit
