// What the sync engine tells its owner, the sync controller, about how sync
// is going. Reports are made on the engine's executor and handed on at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <variant>

#include "core/support/uuid.h"

namespace coffer {

struct CloudSyncReport {
  // serverFailed: the server was reached and answered with an error, broke
  // its answer off or stalled.
  enum class Reason { noAccount, storageFull, offline, serverFailed, other };

  // A requested sync sent and then fetched everything without error, or an
  // automatic send or fetch went through with nothing left to send.
  struct UpToDate {
    std::chrono::system_clock::time_point at;
    bool operator==(const UpToDate&) const = default;
  };
  // The send or the fetch of a requested sync failed, or fetched changes
  // could not be applied even after starting over.
  struct Failed {
    Reason reason = Reason::other;
    bool operator==(const Failed&) const = default;
  };
  // The cloud holds a space's zone (no name), or its space record (its name,
  // when that is text).
  struct SpaceArrived {
    Uuid id;
    std::optional<std::string> name;
    bool operator==(const SpaceArrived&) const = default;
  };
  struct Syncing {
    bool operator==(const Syncing&) const = default;
  };
  // The account signed out or changed; the engine was stopped.
  struct AccountGone {
    bool operator==(const AccountGone&) const = default;
  };
  // The server refused the password (HTTP 401); the engine was stopped with
  // its saved state kept.
  struct PasswordRefused {
    bool operator==(const PasswordRefused&) const = default;
  };
  // A space's zone was deleted or purged in the cloud; the engine was stopped.
  struct RemovedFromCloud {
    bool operator==(const RemovedFromCloud&) const = default;
  };
  // Records the server keeps refusing: they wait, retried ever more rarely,
  // and hold no place among those being sent.
  struct RecordsHeldBack {
    std::int64_t count = 0;
    bool operator==(const RecordsHeldBack&) const = default;
  };

  // Everything was sent, but changes the server listed could not be read
  // (their answers cut short or not decoded): they are asked for again.
  struct Unread {
    std::int64_t count = 0;
    bool operator==(const Unread&) const = default;
  };

  using Value = std::variant<UpToDate, Failed, SpaceArrived, Syncing, AccountGone, RemovedFromCloud,
                             RecordsHeldBack, Unread, PasswordRefused>;
  Value value;

  template <class Case>
  CloudSyncReport(Case c) : value(std::move(c)) {}  // NOLINT: a case is its report

  template <class Case>
  const Case* get() const noexcept {
    return std::get_if<Case>(&value);
  }
  bool operator==(const CloudSyncReport&) const = default;

  // The reason of a failed pass: codes 3 and 4 offline, 9 noAccount, 25
  // storageFull; any other code, and any error that is not a CloudError, other.
  static Reason failureReason(const std::exception& error) noexcept;
};

}  // namespace coffer
