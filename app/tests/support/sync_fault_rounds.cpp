/*
 * Drives two devices through rounds of random ledger changes while requests fail and devices die,
 * then checks that they end up the same. run() sets up the shared accounts, and in each round
 * upsets the server, changes the ledgers, syncs under faults, settles and compares with alike();
 * at the end a new device has to catch up from the server. The random choices come from one
 * generator, so the order of the calls to chance() and pick() is part of what a seed means: adding
 * or moving one changes the rounds that follow.
 */
#include "app/tests/support/sync_fault_rounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <utility>

#include "app/tests/support/sync_fault_ledgers.h"
#include "db/access/connection.h"
#include "platform/http_client.h"

namespace coffer::testing::sync_faults {

// The order matters twice: set_intersection() in editWhileDeleted() needs sorted input, and a
// seeded pick must land on the same row in each run.
std::vector<std::string> Rounds::ids(SyncDevice& device, const std::string& table) {
  return device.database.writer().read([&](Connection& db) {
    std::vector<std::string> out;
    Statement rows = db.prepare("SELECT id FROM \"" + table + "\" ORDER BY id");
    while (rows.step()) out.push_back(rows.text(0));
    return out;
  });
}

// Ids 1 and 2 lie below the first value of `next_`, so no later row takes them. run() puts them on
// A alone and lets B receive them by sync, before either device writes entries that refer to them.
void Rounds::addAccounts(SyncDevice& device) {
  for (int n : {1, 2})
    device.exec(
        "INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt) "
        "VALUES ('" +
        uuid(n) + "', 'Account " + std::to_string(n) +
        "', 'cash', 'EUR', '2024-01-01', '2024-01-01 10:00:00.000', '2024-01-01 "
        "10:00:00.000')");
}

void Rounds::addTag(SyncDevice& device) {
  // One counter serves both devices, so rows added on either side get different ids.
  const int n = next_++;
  device.exec(insertTag(n, "tag " + std::to_string(n)));
}

void Rounds::addTransaction(SyncDevice& device) {
  const int n = next_++;
  const std::string tx = uuid(n), at = stamp(n);
  // Drawn once and used in both entries with opposite signs, so the transaction balances. The
  // amount is at least 1, which editTransaction() needs to tell the two sides apart.
  const std::string amount = std::to_string(1 + pick(9999));
  const auto entry = [&](int account, const std::string& sign) {
    return "INSERT INTO entry (id, transactionId, accountId, amountMinor, currency, createdAt, "
           "updatedAt) VALUES ('" +
           uuid(100000 + n * 2 + account) + "', '" + tx + "', '" + uuid(account) + "', " + sign +
           amount + ", 'EUR', '" + at + "', '" + at + "');";
  };
  device.exec(
      "INSERT INTO ledgerTransaction (id, date, status, memo, createdAt, updatedAt) VALUES ('" +
      tx + "', '2024-03-01', 'cleared', 'bought " + std::to_string(n) + "', '" + at + "', '" + at +
      "');" + entry(1, "") + entry(2, "-"));
}

void Rounds::editTag(SyncDevice& device, const std::string& id) {
  const int n = next_++;
  device.exec("UPDATE tag SET name = 'renamed " + std::to_string(n) + "', updatedAt = '" +
              stamp(n) + "' WHERE id = '" + id + "'");
}

void Rounds::editTransaction(SyncDevice& device, const std::string& id) {
  // A fresh number gives a stamp later than those of all earlier changes made here, on either
  // device.
  const int n = next_++;
  const std::string amount = std::to_string(1 + pick(9999)), at = stamp(n);
  // The side is chosen by the sign of the stored amount, not by the account, because receipts
  // debit account 1 where addTransaction() credits it. With a new amount of 37, entries of 500 and
  // -500 become 37 and -37 and still balance.
  device.exec("UPDATE ledgerTransaction SET memo = 'edited " + std::to_string(n) +
              "', updatedAt = '" + at + "' WHERE id = '" + id +
              "'; UPDATE entry SET amountMinor = CASE WHEN amountMinor > 0 THEN " + amount +
              " ELSE -" + amount + " END, updatedAt = '" + at + "' WHERE transactionId = '" + id +
              "'");
}

void Rounds::remove(SyncDevice& device, const std::string& table, const std::string& id) {
  device.exec("DELETE FROM \"" + table + "\" WHERE id = '" + id + "'");
}

void Rounds::change(SyncDevice& device) {
  for (int i = 0, n = 1 + pick(3); i < n; ++i) {
    if (chance(20)) {
      addAttachment(device, next_++);
      continue;
    }
    const bool onTags = chance(50);
    const std::string table = onTags ? "tag" : "ledgerTransaction";
    // Read again for each change, so a row deleted a step earlier cannot be picked.
    const auto present = ids(device, table);
    // An empty table can only be added to. Otherwise 0 and 1 add, 2 edits and 3 deletes, so
    // additions are twice as likely as deletions and the ledger tends to grow.
    const int what = present.empty() ? 0 : pick(4);
    if (what <= 1) {
      onTags ? addTag(device) : addTransaction(device);
    } else if (what == 2) {
      const std::string& id = present[static_cast<std::size_t>(pick(int(present.size())))];
      onTags ? editTag(device, id) : editTransaction(device, id);
    } else {
      remove(device, table, present[static_cast<std::size_t>(pick(int(present.size())))]);
    }
  }
}

// Makes a true conflict, as neither device has synced between the two changes. Which side wins is
// not checked, only that alike() later finds both devices agreeing. Without a common row nothing
// is changed.
void Rounds::editWhileDeleted(SyncDevice& editor, SyncDevice& deleter) {
  const bool onTags = chance(50);
  const std::string table = onTags ? "tag" : "ledgerTransaction";
  const auto mine = ids(editor, table), theirs = ids(deleter, table);
  std::vector<std::string> both;
  std::set_intersection(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                        std::back_inserter(both));
  if (both.empty()) return;
  const std::string& id = both[static_cast<std::size_t>(pick(int(both.size())))];
  onTags ? editTag(editor, id) : editTransaction(editor, id);
  remove(deleter, table, id);
}

void Rounds::upsetServer(Upset upset) {
  const auto zone = test_.zoneFolder();
  // By chance, 10 in 100 calls empty the folders; of the other 90, one in five cuts a record,
  // which makes 18, and 72 leave the server alone.
  if (upset == Upset::empty || (upset == Upset::byChance && chance(10))) {
    ++emptied_;
    for (const char* folder : {"records", "log"}) emptyServerFolder(zone / folder);
    return;
  }
  if (upset == Upset::byChance && !chance(20)) return;
  std::vector<std::filesystem::path> records;
  for (const auto& entry : std::filesystem::directory_iterator(zone / "records"))
    if (entry.is_regular_file()) records.push_back(entry.path());
  if (records.empty()) return;
  // A directory is listed in no fixed order, so without the sort the same pick could hit another
  // file.
  std::sort(records.begin(), records.end());
  const auto& victim = records[static_cast<std::size_t>(pick(int(records.size())))];
  // Half the time nothing is left of the file, otherwise its first half: 301 bytes become 150.
  std::filesystem::resize_file(victim, chance(50) ? 0 : std::filesystem::file_size(victim) / 2);
  ++damaged_;
}

bool Rounds::alike(Node& one, Node& other, const std::string& where) {
  const LedgerRows rowsA = ledgerRows(*one.device), rowsB = ledgerRows(*other.device);
  if (rowsA != rowsB) {
    ADD_FAILURE() << "the ledgers differ after " << where << difference(rowsA, rowsB);
    return false;
  }
  const auto filesA = attachmentFiles(*one.device), filesB = attachmentFiles(*other.device);
  if (filesA != filesB) {
    ADD_FAILURE() << "the files differ after " << where << fileDifference(filesA, filesB);
    return false;
  }
  // A file missing on both devices reads "(missing)" in both maps, so the comparison above lets it
  // through.
  for (const auto& [name, bytes] : filesA)
    if (bytes == "(missing)") {
      ADD_FAILURE() << "both lack the file " << name << " after " << where;
      return false;
    }
  for (Node* node : {&one, &other})
    if (const auto failure = auditFailure(*node->device); !failure.empty()) {
      ADD_FAILURE() << "a ledger fails its audit after " << where << failure;
      return false;
    }
  return true;
}

bool Rounds::run(int count, double faultChance, bool kills) {
  SyncDevice& a = *test_.a.device;
  test_.sealFiles();
  addAccounts(a);
  test_.startBoth();
  if (::testing::Test::HasFatalFailure()) return false;
  for (round_ = 1; round_ <= count; ++round_) {
    // Each run, however short, sees the server emptied and a record cut
    // short at least once.
    if (round_ > 1)
      upsetServer(round_ == 3 ? Upset::empty : round_ == 4 ? Upset::cutShort : Upset::byChance);
    Node* nodes[] = {&test_.a, &test_.b};
    if (chance(50)) std::swap(nodes[0], nodes[1]);
    change(*nodes[0]->device);
    if (chance(60)) change(*nodes[1]->device);
    if (chance(30)) editWhileDeleted(*nodes[0]->device, *nodes[1]->device);

    FaultPlan plan;
    // Gives each round its own plan that a rerun repeats: seed 1 uses 7920 for round 1 and 7921
    // for round 2. It is set anew each round because settle() clears it.
    plan.seed = seed_ * 7919u + static_cast<std::uint32_t>(round_);
    plan.chance = faultChance;
    test_.proxy->setPlan(plan);
    for (int sweep = 0; sweep < 2; ++sweep)
      for (Node* node : nodes) {
        if (kills && chance(20)) {
          // Counts down over the requests of this pass and kills at the one picked, from the 1st
          // to the 40th. A pass that sends fewer survives, and the rule is dropped below so that
          // it does not reach into the next pass.
          node->killWhen = [left = 1 + pick(40)](const HttpRequest&) mutable {
            return --left == 0;
          };
        }
        test_.pass(*node);
        node->killWhen = nullptr;
      }

    const int passes = test_.settle();
    passes_ += passes;
    mostPasses_ = std::max(mostPasses_, passes);
    const std::string where = "round " + std::to_string(round_) + " of seed " +
                              std::to_string(seed_) + "\n" + test_.standing();
    if (passes == 0) {
      ADD_FAILURE() << "the devices never settled after " << where;
      return false;
    }
    if (!alike(test_.a, test_.b, where)) return false;
  }
  // The new device may thus meet a server that has just lost records. Its ledger starts empty, so
  // what it shows afterwards came through sync.
  upsetServer();
  Node& newcomer = test_.addNewcomer();
  if (test_.settle() == 0) {
    ADD_FAILURE() << "a new device never settled\n" << test_.standing();
    return false;
  }
  return alike(test_.a, newcomer, "the new device's start");
}

void Rounds::print(const FaultCounts& counts) const {
  // After a full run `round_` stands one past the last round; after a failure it is the failing
  // round. Less one, it counts the rounds that passed: 4 when round 5 fails.
  std::printf("sync faults: seed %u, %d rounds, %llu requests, %llu faults (", seed_, round_ - 1,
              static_cast<unsigned long long>(counts.requests),
              static_cast<unsigned long long>(counts.totalFaults()));
  for (std::size_t k = 0; k < coffer::testing::kFaultKindCount; ++k)
    std::printf("%s%s %llu", k ? ", " : "", faultKindName(static_cast<FaultKind>(k)),
                static_cast<unsigned long long>(counts.faults[k]));
  std::printf(
      "), %d kills, %d passes to settle (at most %d in a round), the server emptied %d times "
      "and a record cut short %d times; A holds %lld tags, %lld transactions and %lld files\n",
      test_.a.kills + test_.b.kills, passes_, mostPasses_, emptied_, damaged_,
      static_cast<long long>(test_.a->count("SELECT count(*) FROM tag")),
      static_cast<long long>(test_.a->count("SELECT count(*) FROM ledgerTransaction")),
      static_cast<long long>(test_.a->count("SELECT count(*) FROM transactionAttachment")));
}

}  // namespace coffer::testing::sync_faults
