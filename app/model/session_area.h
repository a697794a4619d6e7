// The app model's area of the session: the first load (running, failed and
// why, a fresh ledger) and the two counters reads are keyed on. The revision
// advances once every loaded field of a reload is stored, the generation
// with each new environment. The store holds the environment and tells each
// assignment of one here.
#pragma once

#include <QObject>
#include <cstdint>

#include "app/model/load_failure.h"
#include "app/model/store_area.h"

namespace coffer {

enum class SessionChange {
  environment,
  isLoading,
  isWaitingForKeyring,
  didFailToLoad,
  loadFailure,
  isFresh,
  revision,
  generation
};

class SessionArea final : public QObject {
  Q_OBJECT

 public:
  using Change = SessionChange;

  COFFER_AREA_FIELD(bool, didFailToLoad, setDidFailToLoad, = false)
  // Why the last load failed; none while it did not.
  COFFER_AREA_FIELD(LoadFailure, loadFailure, setLoadFailure, = LoadFailure::none)
  COFFER_AREA_FIELD(bool, isLoading, setIsLoading, = true)
  // The first load has waited a while for the keyring to answer.
  COFFER_AREA_FIELD(bool, isWaitingForKeyring, setIsWaitingForKeyring, = false)
  COFFER_AREA_FIELD(bool, isFresh, setIsFresh, = false)

 public:
  std::int64_t revision() const noexcept { return revision_; }
  std::int64_t generation() const noexcept { return generation_; }
  void advanceRevision();
  void advanceGeneration();
  // The store installed or took away the open space's environment.
  void tellEnvironmentAssigned();

 signals:
  void changed(coffer::SessionChange change);

 private:
  std::int64_t revision_ = 0;
  std::int64_t generation_ = 0;
};

}  // namespace coffer
