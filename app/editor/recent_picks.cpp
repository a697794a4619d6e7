/*
 * Reads the recent accounts and payees on the store's pool and hands them back as a future, which
 * yields empty picks when there is nothing to read or the read fails.
 */
#include "app/editor/recent_picks.h"

#include <QtConcurrent/QtConcurrent>
#include <exception>
#include <string>

#include "app/model/coffer_store.h"
#include "app/support/error_type_name.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

constexpr const char* kRecentPicksLog = "editor";

}  // namespace

QFuture<RecentPicks> loadRecentPicks(CofferStore& store) {
  // A finished future lets callers continue the same way with or without a ledger.
  if (!store.environment()) return QtFuture::makeReadyFuture(RecentPicks{});
  // Copied before the task starts, so the worker uses its own environment and does not reach into
  // the store.
  AppEnvironment environment = *store.environment();
  return QtConcurrent::run(&store.pool(), [environment]() mutable {
    try {
      // Only the accounts and payees: the recent categories would group every
      // categorised entry for nothing.
      return RecentPicks{environment.usage.recentAccounts(RecentPicks::kLimit),
                         environment.usage.recentPayees(RecentPicks::kLimit)};
    } catch (const std::exception& error) {
      SystemLog::write(SystemLog::Level::error, kRecentPicksLog,
                       "recent picks read failed: " + errorTypeName(error));
      return RecentPicks{};
    }
  });
}

}  // namespace coffer
