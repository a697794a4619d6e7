#include "app/sync/sync_engine.h"

#include <algorithm>
#include <exception>
#include <future>

namespace coffer {

std::optional<RecordZoneChangeBatch> RecordZoneChangeBatch::make(
    const SendContext& context, const std::vector<PendingRecordZoneChange>& changes,
    const RecordProvider& provider) {
  RecordZoneChangeBatch batch;
  std::size_t taken = 0;
  for (const auto& change : changes) {
    if (taken == kMaxChanges) break;
    if (!context.contains(change)) continue;
    if (context.offered != nullptr && !context.offered->insert(change).second) continue;
    ++taken;
    if (change.kind == PendingRecordZoneChange::Kind::deleteRecord) {
      batch.recordIDsToDelete.push_back(change.id);
    } else if (auto record = provider(change.id)) {
      batch.recordsToSave.push_back(std::move(*record));
    }
  }
  if (taken == 0) return std::nullopt;
  return batch;
}

std::shared_ptr<SyncEngine> SyncEngine::make(SyncEngineConfiguration configuration) {
  std::shared_ptr<SyncEngine> engine(new SyncEngine(std::move(configuration)));
  std::weak_ptr<SyncEngine> weak = engine;
  engine->state_.onChange = [weak] {
    if (auto self = weak.lock(); self && self->configuration_.automaticallySync)
      self->scheduleSend(self->configuration_.sendDelay);
  };
  if (engine->configuration_.automaticallySync) {
    engine->scheduleFetch(std::chrono::milliseconds::zero());
    if (engine->state_.pendingRecordZoneChangeCount() > 0 ||
        !engine->state_.pendingDatabaseChanges().empty())
      engine->scheduleSend(engine->configuration_.sendDelay);
  }
  return engine;
}

SyncEngine::SyncEngine(SyncEngineConfiguration configuration)
    : configuration_(std::move(configuration)) {
  if (configuration_.state) state_ = std::move(*configuration_.state);
  configuration_.state.reset();
}

void SyncEngine::deliver(SyncEngineEvent::Value event) {
  if (cancelled_) return;
  configuration_.delegate->handleEvent(SyncEngineEvent{std::move(event)}, *this);
}

void SyncEngine::emitStateUpdate() {
  deliver(SyncEngineEvent::StateUpdate{state_.serialization()});
}

void SyncEngine::startAutomaticPass() {
  if (cancelled_) return;
  try {
    configuration_.delegate->automaticPassStarted(*this);
  } catch (const std::exception&) {
  }
}

void SyncEngine::endAutomaticPass(const std::exception* failure) {
  if (cancelled_) return;
  try {
    configuration_.delegate->automaticPassEnded(failure, *this);
  } catch (const std::exception&) {
    // A report that cannot be made leaves the one before.
  }
}

void SyncEngine::scheduleSend(std::chrono::milliseconds delay) {
  const std::uint64_t generation = ++sendGeneration_;
  std::weak_ptr<SyncEngine> weak = weak_from_this();
  configuration_.executor->post(
      [weak, generation] {
        auto self = weak.lock();
        if (!self || self->cancelled_ || generation != self->sendGeneration_) return;
        self->startAutomaticPass();
        try {
          self->sendChanges();
        } catch (const CloudError& error) {
          // A full server refusing a deletion (or its log entry) is asked
          // again too: deleting is what makes room.
          if (error.isTransient() || error.code() == CloudErrorCode::quotaExceeded)
            self->scheduleSend(self->configuration_.retryDelay);
          self->endAutomaticPass(&error);
          return;
        } catch (const std::exception& error) {
          // The next change or fetch tries again.
          self->endAutomaticPass(&error);
          return;
        }
        self->endAutomaticPass(nullptr);
      },
      delay);
}

void SyncEngine::scheduleFetch(std::chrono::milliseconds delay) {
  const std::uint64_t generation = ++fetchGeneration_;
  std::weak_ptr<SyncEngine> weak = weak_from_this();
  configuration_.executor->post(
      [weak, generation] {
        auto self = weak.lock();
        if (!self || self->cancelled_ || generation != self->fetchGeneration_) return;
        std::chrono::milliseconds next = self->configuration_.fetchInterval;
        self->startAutomaticPass();
        try {
          self->fetchChanges();
          self->endAutomaticPass(nullptr);
        } catch (const CloudError& error) {
          if (error.isTransient()) next = self->configuration_.retryDelay;
          self->endAutomaticPass(&error);
        } catch (const std::exception& error) {
          self->endAutomaticPass(&error);
        }
        if (!self->cancelled_) self->scheduleFetch(next);
      },
      delay);
}

void SyncEngine::sendDatabaseChanges() {
  const auto pending = state_.pendingDatabaseChanges();
  if (pending.empty()) return;
  SyncEngineEvent::SentDatabaseChanges sent;
  for (const auto& change : pending) {
    auto& list =
        change.kind == PendingDatabaseChange::Kind::saveZone ? sent.savedZones : sent.deletedZones;
    if (std::find(list.begin(), list.end(), change.zoneName) == list.end())
      list.push_back(change.zoneName);
  }
  if (!sent.savedZones.empty()) backend().saveZones(sent.savedZones);
  if (!sent.deletedZones.empty()) backend().deleteZones(sent.deletedZones);
  state_.remove(pending);
  for (const auto& zone : sent.savedZones) state_.zones_.insert(zone);
  for (const auto& zone : sent.deletedZones) {
    state_.zones_.erase(zone);
    state_.zoneTokens_.erase(zone);
  }
  deliver(std::move(sent));
}

std::optional<RecordZoneChangeBatch> SyncEngine::nextBatch(const SendContext& context) {
  if (cancelled_) return std::nullopt;
  auto batch = configuration_.delegate->nextRecordZoneChangeBatch(context, *this);
  if (cancelled_) return std::nullopt;
  return batch;
}

std::pair<SyncEngineEvent::SentRecordZoneChanges, std::optional<CloudError>>
SyncEngine::finishBatch(const RecordZoneChangeBatch& batch, std::vector<RecordSaveResult> results) {
  SyncEngineEvent::SentRecordZoneChanges sent;
  // What cut the send off: a server out of reach says more than one that
  // answered with a failure, which says more than the rest.
  std::optional<CloudError> cutOff;
  const auto rank = [](const CloudError& error) {
    if (error.code() == CloudErrorCode::networkFailure ||
        error.code() == CloudErrorCode::networkUnavailable)
      return 2;
    return error.code() == CloudErrorCode::serviceUnavailable ? 1 : 0;
  };
  const auto cutBy = [&](const CloudError& error) {
    if (!cutOff || rank(error) > rank(*cutOff)) cutOff = error;
  };
  if (!batch.recordsToSave.empty()) {
    std::vector<PendingRecordZoneChange> done;
    for (std::size_t i = 0; i < batch.recordsToSave.size(); ++i) {
      const CloudRecord& asked = batch.recordsToSave[i];
      if (i >= results.size()) {
        cutBy(CloudError(CloudErrorCode::networkFailure));
        continue;
      }
      if (auto* saved = std::get_if<CloudRecord>(&results[i])) {
        done.push_back(PendingRecordZoneChange::save(asked.id));
        if (saved->changeTag) sentTags_[saved->id] = *saved->changeTag;
        sentDeletions_.erase(saved->id);
        sent.savedRecords.push_back(std::move(*saved));
        continue;
      }
      auto& error = std::get<CloudError>(results[i]);
      if (error.isTransient()) {
        cutBy(error);
        continue;
      }
      done.push_back(PendingRecordZoneChange::save(asked.id));
      sent.failedRecordSaves.push_back({asked, std::move(error)});
    }
    state_.remove(done);
  }
  if (!batch.recordIDsToDelete.empty()) {
    RecordDeletions answer = backend().deleteRecords(batch.recordIDsToDelete);
    auto& deleted = answer.deleted;
    if (answer.stoppedBy)
      cutBy(*answer.stoppedBy);
    else if (deleted.size() < batch.recordIDsToDelete.size())
      cutBy(CloudError(CloudErrorCode::networkFailure));
    std::vector<PendingRecordZoneChange> done;
    for (const auto& id : deleted) {
      done.push_back(PendingRecordZoneChange::remove(id));
      sentTags_.erase(id);
      sentDeletions_.insert(id);
    }
    state_.remove(done);
    sent.deletedRecordIDs = std::move(deleted);
  }
  return {std::move(sent), cutOff};
}

void SyncEngine::sendChanges(const SendContext& context) {
  if (cancelled_ || sending_) return;
  auto keep = shared_from_this();
  sending_ = true;
  ++sendGeneration_;  // this send covers what a scheduled one would
  std::set<PendingRecordZoneChange> offered;
  SendContext scoped = context;
  scoped.offered = &offered;
  struct Finish {
    SyncEngine& engine;
    ~Finish() {
      engine.sending_ = false;
      try {
        engine.emitStateUpdate();
      } catch (...) {
        // Saving the state is best effort; the next update writes it.
      }
    }
  } finish{*this};
  sendDatabaseChanges();
  // The engine's own work overlaps the records under way: while one
  // batch's records are sent, the next batch is made (its records read and
  // sealed), and the one before is reported. The backend takes one call at
  // a time, and the delegate is called from this thread only.
  using Saving = std::future<std::vector<RecordSaveResult>>;
  using Batch = std::shared_ptr<const RecordZoneChangeBatch>;
  const auto made = [&]() -> Batch {
    auto batch = nextBatch(scoped);
    if (!batch) return nullptr;
    return std::make_shared<const RecordZoneChangeBatch>(std::move(*batch));
  };
  // The records under way belong to the sending thread too, so a send
  // outlives a failure here.
  const auto send = [this](const Batch& batch) {
    if (batch->recordsToSave.empty()) return Saving{};
    return std::async(std::launch::async,
                      [this, batch] { return backend().saveRecords(batch->recordsToSave); });
  };
  Batch batch = made();
  Saving saving;
  if (batch) saving = send(batch);
  while (batch) {
    Batch following;
    std::exception_ptr notMade;
    try {
      following = made();
    } catch (...) {
      notMade = std::current_exception();
    }
    auto [sent, cutOff] =
        finishBatch(*batch, saving.valid() ? saving.get() : std::vector<RecordSaveResult>{});
    // After a cut-off send nothing more leaves.
    if (!cutOff && !notMade && following) saving = send(following);
    if (!sent.savedRecords.empty() || !sent.deletedRecordIDs.empty() ||
        !sent.failedRecordSaves.empty())
      deliver(std::move(sent));
    if (cutOff) throw *cutOff;
    if (notMade) std::rethrow_exception(notMade);
    batch = std::move(following);
  }
}

void SyncEngine::fetchZone(const std::string& zone) {
  std::optional<std::string> token;
  if (auto it = state_.zoneTokens_.find(zone); it != state_.zoneTokens_.end()) token = it->second;
  ZoneChanges changes = backend().fetchZoneChanges(zone, token);
  while (!cancelled_) {
    // The next page is fetched while this one is handed over; the backend
    // takes one call at a time, so the delegate's own calls wait for it.
    // Leaving early waits for it too (the future's end).
    std::future<ZoneChanges> ahead;
    const bool more = changes.moreComing;
    if (more)
      ahead = std::async(std::launch::async, [this, zone, next = changes.token] {
        return backend().fetchZoneChanges(zone, next);
      });
    noteUnread(changes);
    std::erase_if(changes.modified, [&](const CloudRecord& record) {
      auto it = sentTags_.find(record.id);
      if (it == sentTags_.end()) return false;
      const bool own = record.changeTag == it->second;
      sentTags_.erase(it);
      return own;
    });
    std::erase_if(changes.deleted,
                  [&](const CloudRecordID& id) { return sentDeletions_.erase(id) > 0; });
    if (!changes.modified.empty() || !changes.deleted.empty() || !changes.unreadable.empty())
      deliver(SyncEngineEvent::FetchedRecordZoneChanges{
          std::move(changes.modified), std::move(changes.deleted), std::move(changes.unreadable)});
    if (cancelled_) return;
    state_.zoneTokens_[zone] = changes.token;
    if (!more) return;
    changes = ahead.get();
  }
}

void SyncEngine::forgetUnread(const std::string& zone) {
  std::erase_if(state_.unread_, [&](const auto& entry) { return entry.first.zoneName == zone; });
  std::erase_if(unreadRetryAt_, [&](const auto& entry) { return entry.first.zoneName == zone; });
}

void SyncEngine::noteUnread(const ZoneChanges& changes) {
  // A copy damaged on the server for good is read as far as it can be: the
  // devices that hold it send it again, and its next entry brings it.
  for (const auto* read : {&changes.deleted, &changes.unreadable}) {
    for (const auto& id : *read) {
      state_.unread_.erase(id);
      unreadRetryAt_.erase(id);
    }
  }
  for (const auto& record : changes.modified) {
    state_.unread_.erase(record.id);
    unreadRetryAt_.erase(record.id);
  }
  // Asked for again after a wait that doubles at every try, up to an hour.
  for (const auto& id : changes.unread) {
    int& tries = state_.unread_[id];
    tries = std::min(tries + 1, 1000);
    auto wait =
        std::chrono::duration_cast<SerialExecutor::Clock::duration>(configuration_.retryDelay);
    const auto longest =
        std::chrono::duration_cast<SerialExecutor::Clock::duration>(std::chrono::hours(1));
    for (int i = 1; i < tries && wait < longest; ++i) wait *= 2;
    unreadRetryAt_[id] = configuration_.executor->now() + std::min(wait, longest);
  }
}

void SyncEngine::fetchUnread(bool everyOne, const std::set<CloudRecordID>& before) {
  const auto now = configuration_.executor->now();
  std::vector<CloudRecordID> due;
  for (const auto& [id, tries] : state_.unread_) {
    // One this fetch could not read waits for a later one.
    if (before.count(id) == 0) continue;
    if (!everyOne) {
      const auto at = unreadRetryAt_.find(id);
      if (at != unreadRetryAt_.end() && at->second > now) continue;
    }
    // A zone no longer read is read again from its start.
    if (state_.zones_.count(id.zoneName) == 0) continue;
    due.push_back(id);
  }
  constexpr std::size_t kAtOnce = 200;
  for (std::size_t start = 0; start < due.size() && !cancelled_; start += kAtOnce) {
    const std::vector<CloudRecordID> ids(due.begin() + start,
                                         due.begin() + std::min(due.size(), start + kAtOnce));
    ZoneChanges changes = backend().fetchRecordsAgain(ids);
    noteUnread(changes);
    std::erase_if(changes.modified, [&](const CloudRecord& record) {
      auto it = sentTags_.find(record.id);
      return it != sentTags_.end() && record.changeTag == it->second;
    });
    if (!changes.modified.empty() || !changes.deleted.empty() || !changes.unreadable.empty())
      deliver(SyncEngineEvent::FetchedRecordZoneChanges{
          std::move(changes.modified), std::move(changes.deleted), std::move(changes.unreadable)});
  }
}

void SyncEngine::fetchChanges(bool everyUnread) {
  if (cancelled_ || fetching_) return;
  auto keep = shared_from_this();
  fetching_ = true;
  struct Finish {
    SyncEngine& engine;
    ~Finish() { engine.fetching_ = false; }
  } finish{*this};

  using Kind = SyncEngineEvent::AccountChange::Kind;
  std::optional<std::string> account;
  try {
    account = backend().accountID();
  } catch (const CloudError& error) {
    if (error.code() != CloudErrorCode::passwordRefused) throw;
    deliver(SyncEngineEvent::AccountChange{Kind::passwordRefused});
    return;
  }
  if (state_.accountID_ && account != state_.accountID_) {
    state_.accountID_ = account;
    deliver(SyncEngineEvent::AccountChange{account ? Kind::switchAccounts : Kind::signOut});
    return;
  }
  if (!account) throw CloudError(CloudErrorCode::notAuthenticated);
  if (!state_.accountID_) {
    state_.accountID_ = account;
    deliver(SyncEngineEvent::AccountChange{Kind::signIn});
    if (cancelled_) return;
  }

  std::set<CloudRecordID> unreadBefore;
  for (const auto& [id, tries] : state_.unread_) unreadBefore.insert(id);
  // A zone found emptied is made again by the backend: the second round
  // sees it reset and reads it from its start.
  if (!fetchDatabaseAndZones(false) && !cancelled_) fetchDatabaseAndZones(true);
  if (!cancelled_) fetchUnread(everyUnread, unreadBefore);
  // Every zone was read to its end: what was not seen again will not be.
  if (!cancelled_) {
    sentTags_.clear();
    sentDeletions_.clear();
  }
  emitStateUpdate();
}

bool SyncEngine::fetchDatabaseAndZones(bool lastTry) {
  DatabaseChanges database = backend().fetchDatabaseChanges(state_.databaseToken_);
  for (const auto& zone : database.modifiedZones) state_.zones_.insert(zone);
  for (const auto& deletion : database.deletedZones) {
    state_.zones_.erase(deletion.zoneName);
    state_.zoneTokens_.erase(deletion.zoneName);
    forgetUnread(deletion.zoneName);
  }
  if (!database.modifiedZones.empty() || !database.deletedZones.empty())
    deliver(SyncEngineEvent::FetchedDatabaseChanges{database.modifiedZones, database.deletedZones});
  if (cancelled_) return true;
  state_.databaseToken_ = database.token;

  bool whole = true;
  const std::vector<std::string> zones(state_.zones_.begin(), state_.zones_.end());
  for (const auto& zone : zones) {
    if (cancelled_) return true;
    if (state_.zones_.count(zone) == 0) continue;
    try {
      fetchZone(zone);
    } catch (const CloudError& error) {
      // A zone deleted since the listing is seen as such by the next fetch.
      if (error.code() == CloudErrorCode::zoneNotFound) continue;
      if (error.code() != CloudErrorCode::changeTokenExpired || lastTry) throw;
      state_.zoneTokens_.erase(zone);
      forgetUnread(zone);
      whole = false;
    }
  }
  return whole;
}

}  // namespace coffer
