// The editor's kind section: "Expense", "Income" and "Transfer" side by
// side, one of them chosen, announced together as "Expense or income".
// Choosing one sets the draft's shape and nothing else; the choice follows
// the draft.
#pragma once

#include <QWidget>
#include <vector>

#include "app/drafts/transaction_draft.h"

class QAbstractButton;

namespace coffer {

namespace kit {
class SegmentedChoice;
}

class KindSection : public QWidget {
  Q_OBJECT

 public:
  // The draft outlives the section.
  explicit KindSection(TransactionDraft& draft, QWidget* parent = nullptr);

  // In the order of the shapes.
  const std::vector<QAbstractButton*>& options() const noexcept;

 private:
  void showShape();

  TransactionDraft& draft_;
  kit::SegmentedChoice* choice_;
};

}  // namespace coffer
