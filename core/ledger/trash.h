// What it takes to undo a deletion or a merge of transactions while the undo
// is offered. The records live in memory only; the transactions repository
// makes them and takes them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/ledger/ledger_transaction.h"
#include "core/support/error.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

// One transaction moved to the trash.
struct TrashedTransaction {
  Uuid id;
  // The deletion time exactly as written into the row and read back; the
  // transaction is restored or deleted for good only while its row carries it.
  std::string stamp;

  // {"id", "stamp"}.
  nlohmann::json toJson() const;
  static TrashedTransaction fromJson(const nlohmann::json& j);

  friend bool operator==(const TrashedTransaction&, const TrashedTransaction&) = default;
};

struct TransactionMergeUndo {
  // An attachment, receipt or receipt line that the merge moved from a
  // consumed transaction to the survivor.
  struct Moved {
    Uuid id;
    Uuid from;
    // Its place among `from`'s receipts or receipt lines; absent for attachments.
    std::optional<std::int64_t> sortOrder;

    // {"id", "from", "sortOrder"}; "sortOrder" is left out when absent.
    nlohmann::json toJson() const;
    static Moved fromJson(const nlohmann::json& j);

    friend bool operator==(const Moved&, const Moved&) = default;
  };

  // The survivor as it was before the merge, whole.
  LedgerTransaction survivor;
  // The tags the survivor carried before the merge.
  std::vector<Uuid> survivorTags;
  // The consumed transactions, in merge order.
  std::vector<Uuid> consumed;
  std::vector<Moved> attachments;
  std::vector<Moved> receipts;
  std::vector<Moved> lines;
  // The deletion time written into every consumed transaction's row.
  std::string stamp;
  // The repository's fingerprint of the survivor's stored state right after
  // the merge; compared as exact text.
  std::string survivorState;

  // Keyed by field name; every key is required.
  nlohmann::json toJson() const;
  static TransactionMergeUndo fromJson(const nlohmann::json& j);

  friend bool operator==(const TransactionMergeUndo&, const TransactionMergeUndo&) = default;
};

// What a merge returns: the joined transaction as stored and how to undo it.
struct TransactionMergeOutcome {
  LedgerTransaction merged;
  TransactionMergeUndo undo;

  friend bool operator==(const TransactionMergeOutcome&, const TransactionMergeOutcome&) = default;
};

struct TransactionUndoErrorCases {
  // The transaction is no longer in the trash with the recorded stamp.
  struct NotTrashed {
    static constexpr const char* description = "transaction is no longer in the trash";
    Uuid id;
    bool operator==(const NotTrashed&) const = default;
  };
  // The joined or the consumed transactions changed after the merge; the
  // survivor's identifier.
  struct MergeChangedSince {
    static constexpr const char* description = "merge changed since";
    Uuid id;
    bool operator==(const MergeChangedSince&) const = default;
  };
};

class TransactionUndoError final : public CaseError<TransactionUndoErrorCases::NotTrashed,
                                                    TransactionUndoErrorCases::MergeChangedSince>,
                                   public TransactionUndoErrorCases {
 public:
  using CaseError::CaseError;
};

}  // namespace coffer

template <>
struct std::hash<coffer::TrashedTransaction> {
  std::size_t operator()(const coffer::TrashedTransaction& t) const noexcept {
    return coffer::hashing::of(t.id, t.stamp);
  }
};

template <>
struct std::hash<coffer::TransactionMergeUndo::Moved> {
  std::size_t operator()(const coffer::TransactionMergeUndo::Moved& m) const noexcept {
    return coffer::hashing::of(m.id, m.from, m.sortOrder);
  }
};

template <>
struct std::hash<coffer::TransactionMergeUndo> {
  std::size_t operator()(const coffer::TransactionMergeUndo& u) const noexcept {
    using coffer::hashing::ofRange;
    return coffer::hashing::of(u.survivor, ofRange(u.survivorTags), ofRange(u.consumed),
                               ofRange(u.attachments), ofRange(u.receipts), ofRange(u.lines),
                               u.stamp, u.survivorState);
  }
};

template <>
struct std::hash<coffer::TransactionMergeOutcome> {
  std::size_t operator()(const coffer::TransactionMergeOutcome& o) const noexcept {
    return coffer::hashing::of(o.merged, o.undo);
  }
};
