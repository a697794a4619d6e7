// The seeded rounds of the sync fault tests: changes on both devices, the
// server now and then emptied or a record cut short between rounds, faults
// and kills while they sync, and after each round the devices settled and
// compared.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/tests/support/fault_proxy.h"
#include "app/tests/support/sync_devices.h"
#include "app/tests/support/sync_fault_fixture.h"

namespace coffer::testing::sync_faults {

// The seeded rounds of changes on both devices: what each round does and
// what it found.
class Rounds {
 public:
  Rounds(SyncFaultsTest& test, std::uint32_t seed) : test_(test), random_(seed), seed_(seed) {}

  bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
  int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

  static std::vector<std::string> ids(SyncDevice& device, const std::string& table);

  void addAccounts(SyncDevice& device);
  void addTag(SyncDevice& device);
  void addTransaction(SyncDevice& device);
  void editTag(SyncDevice& device, const std::string& id);
  void editTransaction(SyncDevice& device, const std::string& id);
  static void remove(SyncDevice& device, const std::string& table, const std::string& id);

  // A few changes on the device: additions, edits and deletions.
  void change(SyncDevice& device);
  // A row both devices hold, edited on one and deleted on the other.
  void editWhileDeleted(SyncDevice& editor, SyncDevice& deleter);

  enum class Upset { byChance, empty, cutShort };

  // Between rounds, while both devices are quiet: now and then (or always,
  // as asked) the zone's records and log are emptied on the server (its
  // description kept), or one record file is cut short.
  void upsetServer(Upset upset = Upset::byChance);
  // Whether the devices hold the same rows and the same files, and pass
  // the ledger's checks; a failure names `where`.
  bool alike(Node& one, Node& other, const std::string& where);
  // Runs `count` rounds; false at the first that ends with the devices apart.
  // A new device started at the end gets everything the first holds.
  bool run(int count, double faultChance, bool kills);
  void print(const FaultCounts& counts) const;

 private:
  SyncFaultsTest& test_;
  std::mt19937 random_;
  std::uint32_t seed_;
  int next_ = 10;
  int round_ = 0;
  int passes_ = 0;
  int mostPasses_ = 0;
  int emptied_ = 0;
  int damaged_ = 0;
};

}  // namespace coffer::testing::sync_faults
