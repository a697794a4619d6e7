// The one pending offer to take back a deletion or a join, shown by the undo
// banner for a few seconds.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/ledger/trash.h"
#include "core/support/uuid.h"

namespace coffer {

struct AppEnvironment;

struct UndoOffer {
  using Deleted = std::vector<TrashedTransaction>;
  using Merged = TransactionMergeUndo;
  using Kind = std::variant<Deleted, Merged>;

  static constexpr std::chrono::seconds kDeletedLifetime{6};
  static constexpr std::chrono::seconds kMergedLifetime{20};

  Uuid id;
  Kind kind;
  // The space the offer was made in: taking it back or ending it writes
  // there, whatever space is open by then.
  std::shared_ptr<const AppEnvironment> environment;

  // The banner's text in the interface language.
  std::string title() const;

  // By id and kind; the space is not compared.
  friend bool operator==(const UndoOffer& a, const UndoOffer& b) {
    return a.id == b.id && a.kind == b.kind;
  }
};

}  // namespace coffer
