// The list of spaces as the windows see it, on the user-interface thread:
// the application's one SpaceBook, told to every view through a signal when
// its list changes (whichever thread changed it), and switching spaces
// without blocking that thread.
//
// SpaceBook::switchTo writes the list and reopens the app model as one
// step, and when the reopening fails it writes the earlier space back and
// reopens that before the failure comes out. It runs here on a worker, and
// each reopening is handed to the app model on the user-interface thread,
// the worker waiting for it. Switches run one after another.
#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <memory>
#include <string_view>

#include "core/ledger/ledger_space.h"

namespace coffer {

class CofferStore;
class SpaceBook;

class SpaceBookModel : public QObject {
  Q_OBJECT

 public:
  // Becomes the book's observer.
  explicit SpaceBookModel(std::shared_ptr<SpaceBook> book, QObject* parent = nullptr);
  ~SpaceBookModel() override;

  SpaceBook& book() const noexcept { return *book_; }
  const std::shared_ptr<SpaceBook>& sharedBook() const noexcept { return book_; }
  SpaceList list() const;

  // Whether a switch started here has not ended yet.
  bool isSwitching() const noexcept { return running_ > 0; }

  // Makes `space` current and reopens `store` on its ledger. Finished at
  // once, doing nothing, when it is current already, unless the example is
  // shown: then the example is left for that space, current or not. A
  // failure is the future's exception, the earlier space then current and
  // open again.
  QFuture<void> switchTo(const LedgerSpace& space, CofferStore& store);
  // Takes `space` off the list, reopens `store` when it was the open one,
  // then deletes its files. Runs after the switches and removals before it.
  // A refusal or failure is the future's exception.
  QFuture<void> remove(const LedgerSpace& space, CofferStore& store);
  // A new space named `name` at the end of the list, or a new name for a
  // listed one: the changed list is written, then published. A refusal
  // (SpaceList::Refusal) or a failed write is thrown with nothing changed.
  LedgerSpace add(std::string_view name);
  void rename(const Uuid& id, std::string_view name);

 signals:
  void listChanged();
  void switchingChanged();

 private:
  struct Relay;
  // Runs `body` on a worker with the reopening of `store` it may call.
  QFuture<void> change(CofferStore& store,
                       std::function<void(SpaceBook&, const std::function<void()>&)> body);

  std::shared_ptr<SpaceBook> book_;
  std::shared_ptr<Relay> relay_;
  int running_ = 0;
};

}  // namespace coffer
