/*
 * Sorts an exception into one of the few reasons a failed sync can give: its type is tested first,
 * then the code of a CloudError, and whatever has no case of its own becomes Reason::other.
 */
#include "app/sync/cloud_sync_report.h"

#include "platform/cloud_backend.h"

namespace coffer {

CloudSyncReport::Reason CloudSyncReport::failureReason(const std::exception& error) noexcept {
  // The pointer form of dynamic_cast gives null on a mismatch instead of throwing.
  const auto* cloud = dynamic_cast<const CloudError*>(&error);
  if (cloud == nullptr) return Reason::other;
  switch (cloud->code()) {
    case CloudErrorCode::networkUnavailable:
    case CloudErrorCode::networkFailure:
      return Reason::offline;
    case CloudErrorCode::notAuthenticated:
    case CloudErrorCode::passwordRefused:
      return Reason::noAccount;
    case CloudErrorCode::quotaExceeded:
      return Reason::storageFull;
    case CloudErrorCode::serviceUnavailable:
    case CloudErrorCode::serverRejectedRequest:
      return Reason::serverFailed;
    default:
      return Reason::other;
  }
}

}  // namespace coffer
