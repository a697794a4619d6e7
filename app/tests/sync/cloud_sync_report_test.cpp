/*
 * Checks how failures are sorted for the user and how sync reports compare. Error codes go through
 * failureReason and must come out as the listed reason, while reports built by hand are compared
 * for the same case with equal and with different values. No cloud or ledger takes part.
 */
#include "app/sync/cloud_sync_report.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/cloud_backend.h"

namespace cloud_sync_report_test {
namespace {

using coffer::CloudError;
using coffer::CloudSyncReport;
using Reason = CloudSyncReport::Reason;

TEST(CloudSyncReport, FailureReasonFollowsTheCode) {
  const std::pair<std::int64_t, Reason> cases[] = {
      {3, Reason::offline},      {4, Reason::offline},       {9, Reason::noAccount},
      {25, Reason::storageFull}, {14, Reason::other},        {26, Reason::other},
      {6, Reason::serverFailed}, {15, Reason::serverFailed},
  };
  for (const auto& [code, reason] : cases)
    EXPECT_EQ(CloudSyncReport::failureReason(CloudError(code)), reason) << code;
  // An exception that is not a CloudError carries no cloud code, so it has to fall back to other.
  EXPECT_EQ(CloudSyncReport::failureReason(std::runtime_error("disk")), Reason::other);
}

TEST(CloudSyncReport, EqualByCaseAndValues) {
  const auto id = coffer::Uuid::random();
  using Arrived = CloudSyncReport::SpaceArrived;
  EXPECT_EQ(CloudSyncReport(Arrived{id, std::nullopt}), CloudSyncReport(Arrived{id, std::nullopt}));
  EXPECT_NE(CloudSyncReport(Arrived{id, "Home"}), CloudSyncReport(Arrived{id, std::nullopt}));
  EXPECT_EQ(CloudSyncReport(Arrived{id, "Home"}), CloudSyncReport(Arrived{id, "Home"}));
  const auto now = std::chrono::system_clock::now();
  // One clock reading serves both sides, so the added second is the sole difference.
  EXPECT_NE(CloudSyncReport(CloudSyncReport::UpToDate{now}),
            CloudSyncReport(CloudSyncReport::UpToDate{now + std::chrono::seconds(1)}));
}

}  // namespace
}  // namespace cloud_sync_report_test
