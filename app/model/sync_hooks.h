// What a main window tells the sync controller about the app model: once
// loading has finished (and at once for a window opened after it), the
// controller is attached to the app model and the list of spaces, which
// starts the engine when sync is on; every new revision offers the
// committed changes to the engine; every new generation (a replaced
// environment) points it at the newly opened ledger. The calls on changes
// are not tied to the window: they run to their end once started.
#pragma once

#include <QObject>
#include <memory>

#include "app/support/keyed_task.h"

namespace coffer {

class CofferStore;
class SpaceBook;
class SyncController;

class SyncHooks : public QObject {
  Q_OBJECT

 public:
  // `store` and `sync` outlive the hooks.
  SyncHooks(CofferStore& store, SyncController& sync, std::weak_ptr<SpaceBook> spaces,
            QObject* parent = nullptr);

  // How many times each call was made.
  int attaches() const noexcept { return attaches_; }
  int pushes() const noexcept { return pushes_; }
  int environmentChanges() const noexcept { return environmentChanges_; }

 private:
  CofferStore& store_;
  SyncController& sync_;
  std::weak_ptr<SpaceBook> spaces_;
  KeyedTask<bool> loading_;
  int attaches_ = 0;
  int pushes_ = 0;
  int environmentChanges_ = 0;
};

}  // namespace coffer
