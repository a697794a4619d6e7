// The sheet "Choose a transaction to join": after starting a join from one
// transaction (the anchor), the user picks its partner among the recent
// rows, or searches the whole ledger by payee, category or description. It
// joins nothing: the pair goes to `onPicked`, anchor first, and the sheet
// closes. The whole ledger is read the first time a query is typed; a read
// that fails is said so and tried again at the next change of the query.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/ledger/join_partners.h"
#include "app/support/keyed_task.h"
#include "core/support/uuid.h"

class QLineEdit;
class QListView;
class QStackedWidget;

namespace coffer {

class CofferStore;

namespace kit {
class KitLabel;
class PillButton;
class SheetStack;
class TransactionRowModel;
}  // namespace kit

class MergePartnerPicker : public QWidget {
  Q_OBJECT

 public:
  MergePartnerPicker(CofferStore& store, Uuid anchorID,
                     std::function<void(std::vector<Uuid>)> onPicked,
                     kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);
  ~MergePartnerPicker() override;

  // The rows offered now, in order.
  std::vector<TransactionRowItem> candidates() const;
  // Picks the row with this identifier among the candidates.
  void pick(const Uuid& id);

  bool hasReadEverything() const noexcept { return everything_.has_value(); }
  bool isReading() const noexcept { return reading_; }
  bool readFailed() const noexcept { return readFailed_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* searchField() const noexcept { return search_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  QListView* list() const noexcept { return list_; }
  kit::KitLabel* emptyLabel() const noexcept { return empty_; }
  kit::KitLabel* failureLabel() const noexcept { return failure_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void queryChanged();
  void readEverything();
  void applyQuery();

  CofferStore& store_;
  Uuid anchorID_;
  std::function<void(std::vector<Uuid>)> onPicked_;
  JoinPartnerIndex recent_;
  std::optional<JoinPartnerIndex> everything_;
  bool reading_ = false;
  bool readFailed_ = false;
  bool queryWasEmpty_ = true;
  bool shownOnce_ = false;
  // The whole-ledger read: a late answer of a superseded run is dropped.
  KeyedTask<int> reads_;
  int readNumber_ = 0;

  kit::SheetStack* stack_;
  QLineEdit* search_;
  kit::PillButton* cancel_;
  QStackedWidget* pages_;
  QListView* list_;
  kit::TransactionRowModel* model_;
  kit::KitLabel* empty_;
  kit::KitLabel* failure_;
};

}  // namespace coffer
