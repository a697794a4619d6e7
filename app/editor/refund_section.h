// The editor's refund choice: for money coming back, the earlier purchase it
// refunds, so that reports count it in that purchase's month. The sheet
// places it under "Refund":
//   new RefundSection(draft, store)
// and shows that section exactly while `isWanted()` (told by
// `wantedChanged`): an income, not split, with a category, that has at
// least one candidate. The candidates are the 30 newest purchases (money
// out, no transfers) filed under the draft's category, without the draft's
// own saved row; they are computed again only when the draft's kind, split,
// category or paying account, or the store's rows, change. The link stays
// in the draft when the section goes away.
#pragma once

#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/kit/transaction_row_item.h"

namespace coffer {

class CofferStore;

namespace kit {
class ChoiceMenu;
class KitLabel;
class MenuPicker;
}  // namespace kit

class RefundSection : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::size_t kCandidateLimit = 30;

  // The draft and the store outlive the section.
  RefundSection(TransactionDraft& draft, CofferStore& store, QWidget* parent = nullptr);

  bool isWanted() const noexcept { return !candidates_.empty(); }
  const std::vector<TransactionRowItem>& candidates() const noexcept { return candidates_; }
  // How many times the candidates were computed.
  std::int64_t computations() const noexcept { return computations_; }

  // "This refunds", its title shown: none, then each candidate.
  kit::ChoiceMenu* menu() const noexcept { return menu_; }
  kit::MenuPicker* picker() const noexcept;
  // Shown while the draft refunds something.
  kit::KitLabel* note() const noexcept { return note_; }

  // The candidates of a draft as the section offers them.
  static std::vector<TransactionRowItem> candidatesFor(const CofferStore& store,
                                                       const TransactionDraft& draft);
  // The candidate's label for an id among `candidates`; "Nothing in
  // particular" for none or any other id.
  static QString refundOptionName(const std::optional<Uuid>& option,
                                  const std::vector<TransactionRowItem>& candidates,
                                  bool hidesAmounts);
  // Date · payee · amount without its sign ("Hidden" while amounts are).
  static QString refundCandidateLabel(const TransactionRowItem& row, bool hidesAmounts);

 signals:
  void wantedChanged(bool wanted);

 protected:
  bool event(QEvent* event) override;

 private:
  struct Inputs {
    DraftShape shape = DraftShape::expense;
    bool isSplit = false;
    std::optional<Uuid> categoryID;
    std::optional<Uuid> primaryAccountID;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  Inputs inputs() const;
  // Computes the candidates again when the inputs changed, or always.
  void follow(bool always);
  void showNote();

  TransactionDraft& draft_;
  CofferStore& store_;
  std::optional<Inputs> inputs_;
  std::vector<TransactionRowItem> candidates_;
  std::int64_t computations_ = 0;
  kit::ChoiceMenu* menu_ = nullptr;
  QWidget* noteRow_ = nullptr;
  kit::KitLabel* note_ = nullptr;
};

}  // namespace coffer
