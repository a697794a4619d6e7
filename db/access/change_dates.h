// The dates of the writer's changes to some tables, commit by commit, for a
// reader that keeps figures by date between its reads: it learns from here
// the first date it must read again.
//
// A dated table's rows are dated by the text of one of their columns, old
// and new alike; a row whose value there is no text, a table dated without
// a column, and a table dropped date their change from the start (""). A
// commit's date is the least of its rows' dates. The writer's hooks record
// it before the commit shows to any reader, so a reader that asks from
// inside its snapshot hears of every commit the snapshot holds.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace coffer {

class ChangeDates {
 public:
  struct Table {
    std::string name;
    // None: every change dates from the start.
    std::optional<int> column;
  };

  // The commits that changed a dated table and have ended (committed or
  // not): every one of them shows to a read begun after this answer.
  std::uint64_t settled() const;
  // The least date of the dated commits after the first `since`; "" when
  // the record no longer reaches back that far; none when none came after.
  std::optional<std::string> earliestSince(std::uint64_t since) const;

  // The rest runs with the writer's lock held.
  // Whether `table` is dated.
  bool dates(const char* table) const;
  // Dates the changes of `table` from now on, by `column` (none: from the
  // start); a table dated before by another column dates from the start.
  void add(const Table& table);
  // The writer's pre-update hook.
  void onRow(sqlite3* db, int operation, const char* schema, const char* table);
  // A dated table dropped.
  void onDrop();
  // The date of the open transaction's changes so far, and the same taken
  // back to what it was at a savepoint rolled back to.
  const std::optional<std::string>& pending() const { return pending_; }
  void restore(std::optional<std::string> pending);
  // The commit hook and the rollback hook.
  void onCommit();
  void onRollback();
  // After the writer's transaction ended.
  void settle();

 private:
  // The most commits remembered; older ones date a reader's ask from the start.
  static constexpr std::size_t kRemembered = 4096;

  std::vector<Table> tables_;
  // The least date of the open transaction's changes.
  std::optional<std::string> pending_;

  mutable std::mutex lock_;
  // Each dated commit's number (from 1) and date, oldest first.
  std::deque<std::pair<std::uint64_t, std::string>> commits_;
  std::uint64_t recorded_ = 0, settled_ = 0, forgotten_ = 0;
};

}  // namespace coffer
