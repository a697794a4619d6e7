/*
 * Keeps the key and ticket each run receives, then asks the tickets later whether they are still
 * current. Repeating the held key starts nothing, while another key, a cancel or the end of the
 * task makes the earlier ticket stale. The record is read straight after update(), so the run has
 * to be called inside it.
 */
#include "app/support/keyed_task.h"

#include <gtest/gtest.h>

#include <vector>

namespace coffer {
namespace keyed_task_test {
namespace {

// Each run's key and ticket, as the task handed them over.
struct Recorded {
  std::vector<int> keys;
  std::vector<RunTicket> tickets;
};

TEST(KeyedTaskTest, ADifferentKeyStartsARunAndSupersedesTheOneBefore) {
  Recorded recorded;
  KeyedTask<int> task([&](const int& key, RunTicket ticket) {
    recorded.keys.push_back(key);
    recorded.tickets.push_back(ticket);
  });
  EXPECT_TRUE(task.update(1));
  EXPECT_FALSE(task.update(1));
  EXPECT_TRUE(task.update(2));
  // Going back to an earlier key is a change too.
  EXPECT_TRUE(task.update(1));
  EXPECT_EQ(recorded.keys, (std::vector<int>{1, 2, 1}));
  EXPECT_FALSE(recorded.tickets[0].isCurrent());
  EXPECT_FALSE(recorded.tickets[1].isCurrent());
  EXPECT_TRUE(recorded.tickets[2].isCurrent());
}

TEST(KeyedTaskTest, CancellingSupersedesTheRunAndTheSameKeyStartsAgain) {
  Recorded recorded;
  KeyedTask<int> task([&](const int& key, RunTicket ticket) {
    recorded.keys.push_back(key);
    recorded.tickets.push_back(ticket);
  });
  task.update(7);
  task.cancel();
  EXPECT_FALSE(recorded.tickets.back().isCurrent());
  // With the key gone, 7 counts as a change again.
  EXPECT_FALSE(task.key());
  EXPECT_TRUE(task.update(7));
  EXPECT_TRUE(recorded.tickets.back().isCurrent());
}

TEST(KeyedTaskTest, ARunOutlivingItsTaskIsSupersededAndATicketOfNoTaskIsCurrent) {
  // Declared outside the block so that the ticket can be asked after its task is destroyed.
  RunTicket kept;
  {
    KeyedTask<int> task([&](const int&, RunTicket ticket) { kept = ticket; });
    task.update(1);
    EXPECT_TRUE(kept.isCurrent());
  }
  EXPECT_FALSE(kept.isCurrent());
  EXPECT_TRUE(RunTicket().isCurrent());
}

}  // namespace
}  // namespace keyed_task_test
}  // namespace coffer
