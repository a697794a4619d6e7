// The rows of the payee pairs that may be one and the same, painted by a
// delegate: on each pair's tile the reason in `caption`, then its three
// actions, one a line ("Keep A, merge B", "Keep B, merge A", "Not the same
// payee"). A press on an action, or Return, Enter or Space on the action the
// keyboard stands on (Up and Down walk the actions of every pair), hands the
// pair and the action to the screen. The list is as tall as its rows, so the
// page scrolls rather than the list.
#pragma once

#include <QListView>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "core/categories/payee_duplicates.h"

namespace coffer {

namespace payee_pair_rows {
class Model;
}

class PayeePairRows : public QListView {
  Q_OBJECT

 public:
  enum class Action { keepFirst, keepSecond, decline };
  static constexpr int kActionCount = 3;

  struct Row {
    PayeeDuplicatePair pair;
    QString reason;
    QString keepFirst;   // "Keep <first>, merge <second>"
    QString keepSecond;  // "Keep <second>, merge <first>"
    QString decline;
    friend bool operator==(const Row&, const Row&) = default;
  };

  explicit PayeePairRows(std::function<void(const PayeeDuplicatePair&, Action)> act,
                         QWidget* parent = nullptr);

  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const;

  // The action the keyboard stands on in the current row.
  Action currentAction() const noexcept { return action_; }
  // Where an action of a row takes the pointer, in the viewport.
  QRect actionRect(const QModelIndex& index, Action action) const;
  static QString actionText(const Row& row, Action action);
  int rowHeight() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void step(int by);

  payee_pair_rows::Model* model_;
  std::function<void(const PayeeDuplicatePair&, Action)> act_;
  Action action_ = Action::keepFirst;
};

}  // namespace coffer
