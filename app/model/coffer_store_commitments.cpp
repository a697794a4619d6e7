#include "app/model/coffer_store.h"
#include "core/rules/commitment_lists.h"

namespace coffer {

std::vector<ScheduledTransaction> CofferStore::dueCommitments() const {
  return CommitmentLists::due(schedules(), today_);
}

std::vector<ScheduledTransaction> CofferStore::upcomingCommitments(std::int64_t days) const {
  return CommitmentLists::upcoming(schedules(), today_, days);
}

std::vector<ScheduledTransaction> CofferStore::laterCommitments() const {
  return CommitmentLists::later(schedules(), today_);
}

std::vector<ScheduledTransaction> CofferStore::incomeCommitments() const {
  return CommitmentLists::income(schedules(), today_);
}

std::vector<ScheduledTransaction> CofferStore::inactiveCommitments() const {
  return CommitmentLists::inactive(schedules(), today_);
}

}  // namespace coffer
