// Accessible children for the pieces a widget paints itself (the points of
// a chart, the steppers of a list's rows): the widget derives from
// PaintedPieces and lists its pieces; assistive technologies then see each
// piece, and the pieces it holds, as an element of its own, read live from
// the widget on every question.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

namespace coffer::kit {

struct PaintedPiece {
  QAccessible::Role role = QAccessible::StaticText;
  QString name;
  QString value;
  QString description;
  // In the widget's coordinates; empty for the widget's whole rectangle.
  QRect rect;
  bool focused = false;
  bool selected = false;
  bool disabled = false;
  // An adjustable piece: the increase and decrease actions.
  std::function<void()> increase;
  std::function<void()> decrease;
  std::vector<PaintedPiece> children;
};

class PaintedPieces {
 public:
  // Derived by a widget, whose accessible interface takes `role` and holds
  // the pieces as children in place of its child widgets.
  explicit PaintedPieces(QAccessible::Role role);
  virtual ~PaintedPieces() = default;
  PaintedPieces(const PaintedPieces&) = delete;
  PaintedPieces& operator=(const PaintedPieces&) = delete;

  virtual std::vector<PaintedPiece> accessiblePieces() const = 0;
  QAccessible::Role accessibleRole() const noexcept { return role_; }

 private:
  QAccessible::Role role_;
};

}  // namespace coffer::kit
