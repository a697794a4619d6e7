// The sheet that merges several payees into one: the ticked payees that
// still exist, in the app model's order, one chosen to keep (the first at
// first); "Merge" moves everything of the others to it in one write. The
// sheet stays disabled while the write runs and closes, telling `onFinish`,
// only once the merge went through; a failed merge is shown by the store's
// alert and the sheet stays open with its choice.
#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "core/categories/payee.h"

namespace coffer {

class CofferStore;
class CategoryPickRow;

namespace kit {
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

class MergePayeesSheet : public QWidget {
  Q_OBJECT

 public:
  MergePayeesSheet(CofferStore& store, std::set<Uuid> ids, std::function<void()> onFinish,
                   QWidget* parent = nullptr);

  // The store's payees among `ids`, in the store's order.
  std::vector<Payee> candidates() const;
  const std::optional<Uuid>& keepID() const noexcept { return keepID_; }
  void setKeepID(std::optional<Uuid> id);
  // `ids` without the kept one.
  std::vector<Uuid> merged() const;
  bool isMerging() const noexcept { return merging_; }

  // "Merge".
  QFuture<void> merge();

  kit::SheetStack* stack() const noexcept { return stack_; }
  // One row per candidate, the kept one marked.
  const std::vector<CategoryPickRow*>& choices() const noexcept { return choices_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* mergeButton() const noexcept { return merge_; }

  static constexpr int kMinimumWidth = 400;
  static constexpr int kMinimumHeight = 340;

 private:
  void rebuild();
  void refresh();

  CofferStore& store_;
  std::set<Uuid> ids_;
  std::function<void()> onFinish_;
  std::optional<Uuid> keepID_;
  bool merging_ = false;
  bool done_ = false;

  kit::SheetStack* stack_ = nullptr;
  QWidget* choiceRows_ = nullptr;
  std::vector<CategoryPickRow*> choices_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* merge_ = nullptr;
};

// Presents the sheet over `presenter`'s window in the shared sheet chrome.
kit::SheetHost* presentMergePayees(QWidget* presenter, CofferStore& store, std::set<Uuid> ids,
                                   std::function<void()> onFinish);

}  // namespace coffer
