/*
 * Turns the session area's change signals into calls on the sync controller: the loading flag goes
 * through loading_, whose callback attaches once it is false, while a revision or generation calls
 * the controller directly.
 */
#include "app/model/sync_hooks.h"

#include "app/model/coffer_store.h"
#include "app/model/sync_controller.h"

namespace coffer {

SyncHooks::SyncHooks(CofferStore& store, SyncController& sync, std::weak_ptr<SpaceBook> spaces,
                     QObject* parent)
    : QObject(parent),
      store_(store),
      sync_(sync),
      spaces_(std::move(spaces)),
      loading_([this](const bool& isLoading, RunTicket) {
        if (isLoading) return;
        ++attaches_;
        sync_.attach(&store_, spaces_);
      }) {
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    switch (change) {
      case SessionChange::isLoading:
        loading_.update(store_.isLoading());
        break;
      case SessionChange::revision:
        ++pushes_;
        sync_.sendChanges();
        break;
      case SessionChange::generation:
        ++environmentChanges_;
        sync_.refresh();
        break;
      default:
        break;
    }
  });
  // Made in the body, since the callback adds to attaches_, which is declared, and so initialised,
  // after loading_.
  loading_.update(store_.isLoading());
}

}  // namespace coffer
