// The payees screen: while it lists none, a line on where payees come
// from; the pairs of payees
// that may be one and the same ("Possible duplicates", each merged in one
// tap either way after a confirmation, or answered "Not the same payee"),
// and every payee, ticked for merging several at once in the merge sheet or
// opened in the payee editor. Shown as a sheet or as a place; it draws from
// the app model, which it asks for every write. The pairs are worked out
// again only when the payees or the declined pairs change.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/commitments/confirms_removal.h"
#include "app/kit/sheet_host.h"
#include "core/categories/payee.h"
#include "core/categories/payee_duplicates.h"

namespace coffer {

class CofferStore;
class PayeePairRows;
class PayeeRows;

namespace kit {
class KitLabel;
class PillButton;
class SheetStack;
}  // namespace kit

namespace list_screens {
class ListPage;
class ListSection;
class ScreenActions;
}  // namespace list_screens

class PayeeListView : public QWidget {
  Q_OBJECT

 public:
  // The one-tap merge of a pair waiting for its confirmation.
  struct PendingMerge {
    Uuid keep;
    Uuid other;
    friend bool operator==(const PendingMerge&, const PendingMerge&) = default;
  };

  explicit PayeeListView(CofferStore& store, QWidget* parent = nullptr);
  ~PayeeListView() override;

  const std::vector<PayeeDuplicatePair>& pairs() const noexcept { return pairs_; }
  const std::set<Uuid>& selection() const noexcept { return selection_; }
  void toggle(const Uuid& id);
  const std::optional<PendingMerge>& joining() const noexcept { return joining_; }
  // A keep button: asks to merge `other` into `keep`.
  void askToJoin(PendingMerge merge);
  QFuture<void> join(PendingMerge merge);
  // "Not the same payee": records the pair's keys, one after the other.
  QFuture<void> decline(const PayeeDuplicatePair& pair);

  kit::SheetHost* edit(const Payee& payee);
  kit::SheetHost* createPayee();
  kit::SheetHost* mergeSelection();

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::KitLabel* intro() const noexcept { return intro_; }
  list_screens::ListSection* duplicatesSection() const noexcept { return duplicates_; }
  PayeePairRows* pairRows() const noexcept { return pairRows_; }
  list_screens::ListSection* payeesSection() const noexcept { return all_; }
  PayeeRows* rows() const noexcept { return rows_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  kit::PillButton* mergeButton() const noexcept { return merge_; }
  kit::PillButton* newButton() const noexcept { return new_; }
  kit::SheetHost* openSheet() const noexcept { return sheet_; }
  ConfirmsRemoval<PendingMerge>& confirmation() noexcept { return *confirmation_; }

  static constexpr int kMinimumWidth = 440;
  static constexpr int kMinimumHeight = 560;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void findPairs();
  void refreshPairs();
  void refreshRows();
  void refreshActions();
  QString nameOf(const Uuid& id) const;
  kit::SheetHost* hold(kit::SheetHost* sheet);

  CofferStore& store_;
  std::set<Uuid> selection_;
  std::optional<PendingMerge> joining_;
  std::vector<PayeeDuplicatePair> pairs_;
  QPointer<kit::SheetHost> sheet_;
  std::unique_ptr<ConfirmsRemoval<PendingMerge>> confirmation_;

  kit::SheetStack* stack_ = nullptr;
  std::unique_ptr<list_screens::ScreenActions> actions_;
  list_screens::ListPage* page_ = nullptr;
  kit::KitLabel* intro_ = nullptr;
  list_screens::ListSection* duplicates_ = nullptr;
  PayeePairRows* pairRows_ = nullptr;
  list_screens::ListSection* all_ = nullptr;
  PayeeRows* rows_ = nullptr;
  kit::PillButton* done_ = nullptr;
  kit::PillButton* merge_ = nullptr;
  kit::PillButton* new_ = nullptr;
};

}  // namespace coffer
