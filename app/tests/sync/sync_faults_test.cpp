// Two devices kept in step through Apache httpd with mod_dav behind a proxy
// that fails requests on a seeded plan, the devices sometimes killed part
// way through a sync and started again from their files. After every round
// the faults stop, both devices sync until quiet, and their ledgers must
// hold the same rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "app/sync/cloud_sync.h"
#include "app/tests/support/fault_proxy.h"
#include "app/tests/support/sync_devices.h"
#include "db/records/stored_row_checks.h"
#include "platform/cloud_record_codec.h"
#include "platform/http_client.h"
#include "platform/tests/dav_server.h"
#include "platform/tests/test_http.h"
#include "platform/webdav_backend.h"
#include "services/spaces/space_book.h"

namespace sync_faults_test {
namespace {

using namespace coffer;
using coffer::testing::DavServer;
using coffer::testing::Fault;
using coffer::testing::FaultCounts;
using coffer::testing::FaultKind;
using coffer::testing::FaultPlan;
using coffer::testing::FaultProxy;
using coffer::testing::ManualExecutor;
using coffer::testing::ProxiedRequest;
using coffer::testing::SyncDevice;

// Thrown where a device dies: nothing between the client and the test
// catches it, as nothing runs after a kill.
struct Killed {};

// A device with the curl client at a short time-out, which a test can make
// die at a request instead of sending it.
struct Node {
  std::shared_ptr<coffer::testing::TestHttp> http;
  // True for the request the device dies at.
  std::function<bool(const HttpRequest&)> killWhen;
  std::unique_ptr<SyncDevice> device;
  bool started = false;
  std::optional<std::string> stateAtKill;
  int kills = 0;

  SyncDevice* operator->() { return device.get(); }
};

std::string uuid(int n) {
  char id[40];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  return id;
}

// A time after every row's first stamp, later for a larger `n`.
std::string stamp(int n) {
  char text[40];
  std::snprintf(text, sizeof text, "2024-%02d-%02d %02d:%02d:%02d.000", 2 + n / (28 * 86400),
                1 + n / 86400 % 28, n / 3600 % 24, n / 60 % 60, n % 60);
  return text;
}

std::string insertTag(int n, const std::string& name) {
  return "INSERT INTO tag (id, name, createdAt, updatedAt) VALUES ('" + uuid(n) + "', '" + name +
         "', '2024-01-01 10:00:00.000', '2024-01-01 10:00:00.000')";
}

std::string logFileName(std::uint64_t n) {
  char text[32];
  std::snprintf(text, sizeof text, "%012llu.json", static_cast<unsigned long long>(n));
  return text;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

// Removes what a folder on the server holds, as a user emptying it would;
// the server's own property store stays.
void emptyServerFolder(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != ".DAV") std::filesystem::remove_all(entry.path());
}

std::filesystem::path attachmentsFolder(SyncDevice& device) {
  return SpaceBook::spaceFolder(device.home.path(), LedgerSpace::defaultID()) / "Attachments";
}

// A transaction with one receipt whose picture is on the device's disk.
void addAttachment(SyncDevice& device, int n) {
  const std::string name = "receipt-" + std::to_string(n) + ".jpg";
  std::filesystem::create_directories(attachmentsFolder(device));
  writeFile(attachmentsFolder(device) / name,
            "\xFF\xD8\xFF picture of receipt " + std::to_string(n) + std::string(200 + n % 7, 'r'));
  const std::string tx = uuid(500000 + n), at = stamp(n);
  std::string sql;
  for (int account : {1, 2})
    sql +=
        "INSERT OR IGNORE INTO account (id, name, type, currency, openingDate, createdAt, "
        "updatedAt) VALUES ('" +
        uuid(account) + "', 'Account " + std::to_string(account) +
        "', 'cash', 'EUR', '2024-01-01', '2024-01-01 10:00:00.000', '2024-01-01 "
        "10:00:00.000');";
  sql += "INSERT INTO ledgerTransaction (id, date, status, memo, createdAt, updatedAt) VALUES ('" +
         tx + "', '2024-03-02', 'cleared', 'with receipt', '" + at + "', '" + at + "');";
  for (int account : {1, 2})
    sql +=
        "INSERT INTO entry (id, transactionId, accountId, amountMinor, currency, createdAt, "
        "updatedAt) VALUES ('" +
        uuid(700000 + n * 2 + account) + "', '" + tx + "', '" + uuid(account) + "', " +
        (account == 1 ? "-" : "") + std::to_string(100 + n) + ", 'EUR', '" + at + "', '" + at +
        "');";
  sql +=
      "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
      "updatedAt) VALUES ('" +
      uuid(600000 + n) + "', '" + tx + "', '" + name + "', 'receipt', '" + at + "', '" + at + "')";
  device.exec(sql);
}

// The file of every attachment row as the device holds it on disk, by its
// name; "(missing)" for a file that is not there.
std::map<std::string, std::string> attachmentFiles(SyncDevice& device) {
  const auto names = device.database.writer().read([](Connection& db) {
    std::vector<std::string> out;
    Statement rows = db.prepare("SELECT fileName FROM transactionAttachment ORDER BY fileName");
    while (rows.step()) out.push_back(rows.text(0));
    return out;
  });
  std::map<std::string, std::string> files;
  for (const auto& name : names) {
    std::ifstream in(attachmentsFolder(device) / name, std::ios::binary);
    files[name] = in ? std::string(std::istreambuf_iterator<char>(in), {}) : "(missing)";
  }
  return files;
}

// The attachments one side holds, or holds otherwise, and the other not.
std::string fileDifference(const std::map<std::string, std::string>& a,
                           const std::map<std::string, std::string>& b) {
  std::string out;
  for (const auto& [name, bytes] : a)
    if (auto it = b.find(name); it == b.end() || it->second != bytes)
      out += "  " + name + (it == b.end() ? " only on A" : " differs") +
             (bytes == "(missing)" ? " (missing on A)" : "") + "\n";
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out += "  " + name + " only on B\n";
  return out;
}

const std::vector<std::string> kSyncedTables = {"account", "tag", "ledgerTransaction", "entry"};

// Every row of the synced tables, each as its columns' text.
using LedgerRows = std::map<std::string, std::vector<std::string>>;

LedgerRows ledgerRows(SyncDevice& device) {
  return device.database.writer().read([](Connection& db) {
    LedgerRows rows;
    for (const auto& table : kSyncedTables) {
      Statement all = db.prepare("SELECT * FROM \"" + table + "\" ORDER BY 1");
      auto& list = rows[table];
      while (all.step()) {
        std::string row;
        for (int i = 0; i < all.columnCount(); ++i)
          row += (i ? "|" : "") + all.optionalText(i).value_or("NULL");
        list.push_back(std::move(row));
      }
    }
    return rows;
  });
}

// The rows one side holds and the other does not, a few of each.
std::string difference(const LedgerRows& a, const LedgerRows& b) {
  std::string out;
  for (const auto& table : kSyncedTables) {
    const std::set<std::string> left(a.at(table).begin(), a.at(table).end());
    const std::set<std::string> right(b.at(table).begin(), b.at(table).end());
    int shown = 0;
    for (const auto& row : left)
      if (!right.count(row) && shown++ < 4) out += "  only on A: " + table + " " + row + "\n";
    shown = 0;
    for (const auto& row : right)
      if (!left.count(row) && shown++ < 4) out += "  only on B: " + table + " " + row + "\n";
  }
  return out;
}

// The ledger's own checks: the file, its foreign keys, every row as the
// readers read it, and every transaction balanced. Empty when all pass.
std::string auditFailure(SyncDevice& device) {
  return device.database.writer().read([](Connection& db) -> std::string {
    if (const auto integrity = db.queryText("PRAGMA integrity_check"); integrity != "ok")
      return "integrity: " + integrity.value_or("none");
    Statement keys = db.prepare("PRAGMA foreign_key_check");
    if (keys.step()) return "foreign key: " + keys.text(0) + " row " + keys.text(1);
    try {
      stored_rows::checkAll(db);
    } catch (const std::exception& error) {
      return std::string("rows: ") + error.what();
    }
    if (const auto unbalanced = stored_rows::firstUnbalanced(db))
      return "unbalanced transaction " + *unbalanced;
    return {};
  });
}

class SyncFaultsTest : public ::testing::Test {
 public:
  void SetUp() override {
    if (!DavServer::available()) GTEST_SKIP() << "Apache httpd with mod_dav is not installed";
    build();
  }

  // A new server, proxy and pair of devices.
  void build() {
    a = {};
    b = {};
    newcomer.reset();
    proxy.reset();
    server.reset();
    server = std::make_unique<DavServer>();
    proxy = std::make_unique<FaultProxy>(server->address());
    for (Node* node : {&a, &b}) makeDevice(*node);
  }

  void makeDevice(Node& node) {
    node.http = std::make_shared<coffer::testing::TestHttp>(std::chrono::milliseconds(1500));
    node.http->beforeSend = [&node](const HttpRequest& request) -> std::optional<HttpResponse> {
      if (!node.killWhen || !node.killWhen(request)) return std::nullopt;
      node.killWhen = nullptr;
      // What the device leaves on disk at the kill, before anything unwinds.
      node.stateAtKill = node.device->savedState();
      throw Killed{};
    };
    node.device = std::make_unique<SyncDevice>(executor, backendFor(node));
  }

  // Both devices keep their attachment files sealed, as the program does.
  void sealFiles() {
    a->useSealedFiles();
    b->useSealedFiles();
  }

  // A third device with an empty ledger, from now on among those that
  // settle; its files sealed as the first device's are.
  Node& addNewcomer() {
    newcomer = std::make_unique<Node>();
    makeDevice(*newcomer);
    if (a->sealed) (*newcomer)->useSealedFiles();
    return *newcomer;
  }

  std::vector<Node*> nodes() {
    std::vector<Node*> all{&a, &b};
    if (newcomer) all.push_back(newcomer.get());
    return all;
  }

  std::shared_ptr<WebDavBackend> backendFor(const Node& node) {
    return std::make_shared<WebDavBackend>(node.http, proxy->address(),
                                           coffer::testing::testSyncKey());
  }

  // Sends and fetches once; a device killed on the way starts again from
  // what it left on disk.
  void pass(Node& node) {
    try {
      if (!node.started) {
        node.started = true;
        node->start();
      } else {
        node->sync->queueOutbox(LedgerSpace::defaultID());
        node->sync->syncNow();
      }
    } catch (const Killed&) {
      ++node.kills;
      node->restart(backendFor(node), node.stateAtKill);
      node.started = false;
    }
  }

  static bool upToDate(Node& node) {
    return !node->reports.empty() && node->reports.back().get<CloudSyncReport::UpToDate>();
  }
  static std::int64_t outbox(Node& node) { return node->count("SELECT count(*) FROM syncOutbox"); }
  static bool quiet(Node& node) {
    return node.started && node->sync->engine() && upToDate(node) && outbox(node) == 0 &&
           node->sync->engine()->state().pendingRecordZoneChangeCount() == 0 &&
           node->sync->engine()->state().pendingDatabaseChanges().empty();
  }

  // Faults off, both devices sync until two passes in a row find both
  // quiet: the passes it took, or 0 when they never settled.
  int settle(int most = 12) {
    proxy->setPlan({});
    proxy->setRule(nullptr);
    for (Node* node : nodes()) node->killWhen = nullptr;
    int calm = 0;
    for (int passes = 1; passes <= most; ++passes) {
      executor.advance(std::chrono::hours(25));  // past every record held back
      bool all = true;
      for (Node* node : nodes()) {
        pass(*node);
        all = quiet(*node) && all;
      }
      calm = all ? calm + 1 : 0;
      if (calm == 2) return passes;
    }
    return 0;
  }

  // How each device stands, for a failure's message.
  std::string standing() {
    std::string out;
    for (Node* node : nodes()) {
      out += node == &a ? "A: " : node == &b ? "B: " : "C: ";
      out += upToDate(*node) ? "up to date" : "not up to date";
      out += ", outbox " + std::to_string(outbox(*node)) + "\n";
    }
    return out;
  }

  void startBoth() {
    pass(a);
    pass(b);
    ASSERT_GT(settle(), 0) << standing();
  }

  std::filesystem::path zoneFolder() const {
    return server->files() / "dav" / "zones" / LedgerSpace::defaultID().uuidString();
  }
  std::filesystem::path recordFile(const std::string& recordName) const {
    return zoneFolder() / "records" / (recordName + ".json");
  }
  // The highest log number written, by the files on the server.
  std::uint64_t lastLogNumber() const {
    std::uint64_t last = 0;
    for (const auto& entry : std::filesystem::directory_iterator(zoneFolder() / "log")) {
      const std::string name = entry.path().filename().string();
      if (name.size() == 17 && name.ends_with(".json"))
        last = std::max<std::uint64_t>(last, std::stoull(name.substr(0, 12)));
    }
    return last;
  }
  void writeLogEntry(std::uint64_t n, const std::string& recordName) {
    writeFile(zoneFolder() / "log" / logFileName(n), R"({"names":[")" + recordName + R"("]})");
  }

  ManualExecutor executor;
  std::unique_ptr<DavServer> server;
  std::unique_ptr<FaultProxy> proxy;
  Node a, b;
  std::unique_ptr<Node> newcomer;
};

// The seeded rounds of changes on both devices: what each round does and
// what it found.
class Rounds {
 public:
  Rounds(SyncFaultsTest& test, std::uint32_t seed) : test_(test), random_(seed), seed_(seed) {}

  bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }
  int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

  static std::vector<std::string> ids(SyncDevice& device, const std::string& table) {
    return device.database.writer().read([&](Connection& db) {
      std::vector<std::string> out;
      Statement rows = db.prepare("SELECT id FROM \"" + table + "\" ORDER BY id");
      while (rows.step()) out.push_back(rows.text(0));
      return out;
    });
  }

  void addAccounts(SyncDevice& device) {
    for (int n : {1, 2})
      device.exec(
          "INSERT INTO account (id, name, type, currency, openingDate, createdAt, updatedAt) "
          "VALUES ('" +
          uuid(n) + "', 'Account " + std::to_string(n) +
          "', 'cash', 'EUR', '2024-01-01', '2024-01-01 10:00:00.000', '2024-01-01 "
          "10:00:00.000')");
  }

  void addTag(SyncDevice& device) {
    const int n = next_++;
    device.exec(insertTag(n, "tag " + std::to_string(n)));
  }
  void addTransaction(SyncDevice& device) {
    const int n = next_++;
    const std::string tx = uuid(n), at = stamp(n);
    const std::string amount = std::to_string(1 + pick(9999));
    const auto entry = [&](int account, const std::string& sign) {
      return "INSERT INTO entry (id, transactionId, accountId, amountMinor, currency, createdAt, "
             "updatedAt) VALUES ('" +
             uuid(100000 + n * 2 + account) + "', '" + tx + "', '" + uuid(account) + "', " + sign +
             amount + ", 'EUR', '" + at + "', '" + at + "');";
    };
    device.exec(
        "INSERT INTO ledgerTransaction (id, date, status, memo, createdAt, updatedAt) VALUES ('" +
        tx + "', '2024-03-01', 'cleared', 'bought " + std::to_string(n) + "', '" + at + "', '" +
        at + "');" + entry(1, "") + entry(2, "-"));
  }
  void editTag(SyncDevice& device, const std::string& id) {
    const int n = next_++;
    device.exec("UPDATE tag SET name = 'renamed " + std::to_string(n) + "', updatedAt = '" +
                stamp(n) + "' WHERE id = '" + id + "'");
  }
  void editTransaction(SyncDevice& device, const std::string& id) {
    const int n = next_++;
    const std::string amount = std::to_string(1 + pick(9999)), at = stamp(n);
    device.exec("UPDATE ledgerTransaction SET memo = 'edited " + std::to_string(n) +
                "', updatedAt = '" + at + "' WHERE id = '" + id +
                "'; UPDATE entry SET amountMinor = CASE WHEN amountMinor > 0 THEN " + amount +
                " ELSE -" + amount + " END, updatedAt = '" + at + "' WHERE transactionId = '" + id +
                "'");
  }
  static void remove(SyncDevice& device, const std::string& table, const std::string& id) {
    device.exec("DELETE FROM \"" + table + "\" WHERE id = '" + id + "'");
  }

  // A few changes on the device: additions, edits and deletions.
  void change(SyncDevice& device) {
    for (int i = 0, n = 1 + pick(3); i < n; ++i) {
      if (chance(20)) {
        addAttachment(device, next_++);
        continue;
      }
      const bool onTags = chance(50);
      const std::string table = onTags ? "tag" : "ledgerTransaction";
      const auto present = ids(device, table);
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

  // A row both devices hold, edited on one and deleted on the other.
  void editWhileDeleted(SyncDevice& editor, SyncDevice& deleter) {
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

  enum class Upset { byChance, empty, cutShort };

  // Between rounds, while both devices are quiet: now and then (or always,
  // as asked) the zone's records and log are emptied on the server (its
  // description kept), or one record file is cut short.
  void upsetServer(Upset upset = Upset::byChance) {
    const auto zone = test_.zoneFolder();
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
    std::sort(records.begin(), records.end());
    const auto& victim = records[static_cast<std::size_t>(pick(int(records.size())))];
    std::filesystem::resize_file(victim, chance(50) ? 0 : std::filesystem::file_size(victim) / 2);
    ++damaged_;
  }

  // Whether the devices hold the same rows and the same files, and pass
  // the ledger's checks; a failure names `where`.
  bool alike(Node& one, Node& other, const std::string& where) {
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

  // Runs `count` rounds; false at the first that ends with the devices apart.
  // A new device started at the end gets everything the first holds.
  bool run(int count, double faultChance, bool kills) {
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
      plan.seed = seed_ * 7919u + static_cast<std::uint32_t>(round_);
      plan.chance = faultChance;
      test_.proxy->setPlan(plan);
      for (int sweep = 0; sweep < 2; ++sweep)
        for (Node* node : nodes) {
          if (kills && chance(20)) {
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
    upsetServer();
    Node& newcomer = test_.addNewcomer();
    if (test_.settle() == 0) {
      ADD_FAILURE() << "a new device never settled\n" << test_.standing();
      return false;
    }
    return alike(test_.a, newcomer, "the new device's start");
  }

  void print(const FaultCounts& counts) const {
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

int soakRounds(int fallback) {
  const char* text = std::getenv("COFFER_SYNC_SOAK_ROUNDS");
  const int rounds = text ? std::atoi(text) : 0;
  return rounds > 0 ? rounds : fallback;
}

// COFFER_SYNC_SOAK_SEED runs the soak on another seed.
std::uint32_t soakSeed(std::uint32_t fallback) {
  const char* text = std::getenv("COFFER_SYNC_SOAK_SEED");
  const long seed = text ? std::atol(text) : 0;
  return seed > 0 ? static_cast<std::uint32_t>(seed) : fallback;
}

// Each fault reaches the client as it should, and the server sees the
// request exactly when the fault comes after forwarding.
TEST_F(SyncFaultsTest, TheProxyAnswersEachFaultBeforeOrAfterTheServer) {
  HttpClientOptions options;
  options.httpsOnly = false;
  options.timeout = std::chrono::milliseconds(1500);
  CurlHttpClient client(options);
  int sent = 0;
  for (std::size_t k = 0; k < coffer::testing::kFaultKindCount; ++k)
    for (const bool after : {false, true}) {
      const Fault fault{static_cast<FaultKind>(k), after};
      const bool onlyAfter =
          fault.kind == FaultKind::truncated || fault.kind == FaultKind::wrongTag;
      if (onlyAfter && !after) continue;
      SCOPED_TRACE(std::string(faultKindName(fault.kind)) + (after ? " after" : " before"));
      proxy->setRule([fault](const ProxiedRequest&) { return fault; });
      const std::string name = "probe-" + std::to_string(++sent) + ".json";
      HttpRequest put;
      put.method = "PUT";
      put.address = proxy->address() + name;
      put.body = std::string(3000, 'p');
      switch (fault.kind) {
        case FaultKind::status500:
        case FaultKind::status507:
          EXPECT_EQ(client.send(put).status, fault.kind == FaultKind::status500 ? 500 : 507);
          break;
        case FaultKind::wrongTag: {
          const HttpResponse answer = client.send(put);
          EXPECT_EQ(answer.status, 201);
          EXPECT_TRUE(answer.header("etag").value_or("").starts_with("\"f4-bogus-"));
          break;
        }
        case FaultKind::reset:
        case FaultKind::truncated:
        case FaultKind::stall:
          EXPECT_THROW(client.send(put), HttpError);
          break;
      }
      EXPECT_EQ(std::filesystem::exists(server->files() / "dav" / name), after);
    }
  proxy->setRule(nullptr);
  HttpRequest get;
  get.address = proxy->address() + "probe-" + std::to_string(sent) + ".json";
  const HttpResponse answer = client.send(get);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, std::string(3000, 'p'));
  const FaultCounts counts = proxy->counts();
  EXPECT_EQ(counts.requests, static_cast<std::uint64_t>(sent) + 1);
  EXPECT_EQ(counts.of(FaultKind::stall), 2u);
  EXPECT_EQ(counts.of(FaultKind::truncated), 1u);
  EXPECT_EQ(counts.totalFaults(), static_cast<std::uint64_t>(sent));
}

// The rounds themselves, with no fault and no kill, settle with the
// ledgers alike.
TEST_F(SyncFaultsTest, RoundsWithoutFaultsSettleAlike) {
  Rounds rounds(*this, 20240601);
  EXPECT_TRUE(rounds.run(4, 0, false));
  EXPECT_EQ(proxy->counts().totalFaults(), 0u);
  EXPECT_EQ(a.kills + b.kills, 0);
  rounds.print(proxy->counts());
}

// Failed requests and kills lose no change and bring back no deleted row.
TEST_F(SyncFaultsTest, SeededFaultsAndKillsLoseNothing) {
  Rounds rounds(*this, soakSeed(20240602));
  EXPECT_TRUE(rounds.run(soakRounds(10), 0.06, true));
  rounds.print(proxy->counts());
  EXPECT_GT(proxy->counts().totalFaults(), 0u);
}

// One failed request between a record's upload and its log entry: the
// record still reaches the other device.
TEST_F(SyncFaultsTest, OneFailedRequestAfterAnUploadLosesNothing) {
  struct Case {
    const char* what;
    const char* method;
    // The target ends so; the GET of the record just put when empty.
    const char* targetEnd;
    Fault fault;
  };
  const Case cases[] = {
      {"LOCK of the log entry answered 500", "LOCK", ".json", {FaultKind::status500, false}},
      {"LOCK of the log entry answered 507", "LOCK", ".json", {FaultKind::status507, false}},
      {"LOCK taken, its answer cut short", "LOCK", ".json", {FaultKind::truncated, true}},
      {"LOCK taken, answered 500", "LOCK", ".json", {FaultKind::status500, true}},
      {"PROPFIND of log/ answered 500", "PROPFIND", "/log/", {FaultKind::status500, false}},
      {"read-back GET answered 507", "GET", "", {FaultKind::status507, true}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!std::exchange(first, false)) build();
    startBoth();
    a->exec(insertTag(1, "groceries"));
    proxy->setRule([c, done = false, lastPut = std::string()](
                       const ProxiedRequest& request) mutable -> std::optional<Fault> {
      if (request.method == "PUT") lastPut = request.target;
      if (done || request.method != c.method) return std::nullopt;
      const std::string_view end = c.targetEnd;
      const bool match =
          end.empty() ? request.target == lastPut && lastPut.find("/records/") != std::string::npos
                      : request.target.ends_with(end);
      if (!match) return std::nullopt;
      done = true;
      return c.fault;
    });
    pass(a);
    EXPECT_EQ(proxy->counts().of(c.fault.kind), 1u);
    EXPECT_GT(settle(), 0) << standing();
    EXPECT_EQ(b->tagNames(), std::vector<std::string>{"groceries"});
  }
}

// A device killed after a record's upload, before it locked the log entry:
// started again, it still gets the record to the other device.
TEST_F(SyncFaultsTest, AKillBetweenTheUploadAndTheLockLosesNothing) {
  startBoth();
  a->exec(insertTag(1, "groceries"));
  a.killWhen = [](const HttpRequest& request) { return request.method == "LOCK"; };
  pass(a);
  ASSERT_EQ(a.kills, 1);
  EXPECT_GT(settle(), 0) << standing();
  EXPECT_EQ(b->tagNames(), std::vector<std::string>{"groceries"});
}

// A stray log file with a huge number does not make the devices write
// where no reader looks.
TEST_F(SyncFaultsTest, AStrayLogNumberDoesNotStopTheExchange) {
  startBoth();
  writeFile(zoneFolder() / "log" / "1000000000000000.json", R"({"names":[]})");
  a->exec(insertTag(1, "groceries"));
  b->exec(insertTag(2, "rent"));
  EXPECT_GT(settle(), 0) << standing();
  EXPECT_EQ(a->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
  EXPECT_EQ(b->tagNames(), a->tagNames());
}

// A log number claimed and never written does not hold back a later entry
// until the claim's lock runs out.
TEST_F(SyncFaultsTest, AClaimedButUnwrittenLogNumberDoesNotHoldBackLaterEntries) {
  startBoth();
  a->exec(insertTag(1, "groceries"));
  pass(a);
  const std::uint64_t claimed = lastLogNumber() + 1;
  HttpClientOptions options;
  options.httpsOnly = false;
  CurlHttpClient direct(options);
  HttpRequest lock;
  lock.method = "LOCK";
  lock.address = server->address() + "zones/" + LedgerSpace::defaultID().uuidString() + "/log/" +
                 logFileName(claimed);
  lock.headers = {{"If-None-Match", "*"}, {"Timeout", "Second-3600"}};
  lock.headers.emplace_back("Content-Type", "application/xml");
  lock.body = R"(<?xml version="1.0"?><D:lockinfo xmlns:D="DAV:"><D:lockscope><D:exclusive/>)"
              R"(</D:lockscope><D:locktype><D:write/></D:locktype></D:lockinfo>)";
  const HttpResponse locked = direct.send(lock);
  ASSERT_TRUE(locked.status == 200 || locked.status == 201) << locked.status;

  b->exec(insertTag(2, "rent"));
  pass(b);
  ASSERT_TRUE(upToDate(b)) << standing();
  ASSERT_GT(lastLogNumber(), claimed);
  pass(a);
  pass(a);
  EXPECT_EQ(a->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
}

// A record file too big to read, named in the log, does not keep the other
// records from arriving.
TEST_F(SyncFaultsTest, AnOversizedRecordFileDoesNotStopTheOthers) {
  startBoth();
  a->exec(insertTag(1, "groceries"));
  pass(a);
  const std::string huge = "tag." + uuid(900);
  writeFile(recordFile(huge), std::string(CloudRecordCodec::kMaxStoredBytes + 1, 'x'));
  writeLogEntry(lastLogNumber() + 1, huge);
  a->exec(insertTag(2, "rent"));
  pass(a);
  EXPECT_GT(settle(), 0) << standing();
  EXPECT_EQ(b->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
}

// An old copy of a deleted record put back on the server, with a log entry
// naming it, does not bring the record back.
TEST_F(SyncFaultsTest, AReplayedRecordFileDoesNotUndoADeletion) {
  startBoth();
  a->exec(insertTag(1, "groceries"));
  a->exec(insertTag(2, "rent"));
  ASSERT_GT(settle(), 0) << standing();
  ASSERT_EQ(b->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
  const std::string name = "tag." + uuid(1);
  const auto aside = server->files() / "kept-aside.json";
  std::filesystem::copy_file(recordFile(name), aside);

  a->exec("DELETE FROM tag WHERE id = '" + uuid(1) + "'");
  ASSERT_GT(settle(), 0) << standing();
  ASSERT_EQ(b->tagNames(), std::vector<std::string>{"rent"});
  ASSERT_FALSE(std::filesystem::exists(recordFile(name)));

  std::filesystem::copy_file(aside, recordFile(name));
  writeLogEntry(lastLogNumber() + 1, name);
  EXPECT_GT(settle(), 0) << standing();
  EXPECT_EQ(a->tagNames(), std::vector<std::string>{"rent"});
  EXPECT_EQ(b->tagNames(), std::vector<std::string>{"rent"});
}

// One failed request around an attachment file's upload, or a kill there:
// the file still reaches the other device and a new one. A file whose
// answer was lost is sealed anew when sent again, so the server's copy
// differs from it; that copy counts as sent only once a log entry names it.
TEST_F(SyncFaultsTest, AFailedRequestAroundAnAttachmentFilesUploadLosesNoFile) {
  struct Case {
    const char* what;
    const char* method;  // of the request that fails, after the file's PUT
    Fault fault;
    bool kill = false;
  };
  const Case cases[] = {
      {"read-back answered 500", "GET", {FaultKind::status500, false}},
      {"read-back answered 507", "GET", {FaultKind::status507, false}},
      {"read-back cut short", "GET", {FaultKind::truncated, true}},
      {"read-back stalled", "GET", {FaultKind::stall, false}},
      {"upload stored, its answer cut short", "PUT", {FaultKind::truncated, true}},
      {"killed at the read-back", "GET", {}, true},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!std::exchange(first, false)) build();
    sealFiles();
    startBoth();
    addAttachment(*a.device, 1);
    const auto isFile = [](const std::string& target) {
      return target.find("/records/attachmentFile.") != std::string::npos;
    };
    if (c.kill) {
      a.killWhen = [isFile, put = false](const HttpRequest& request) mutable {
        const bool after = put && request.method == "GET" && isFile(request.address);
        put = put || (request.method == "PUT" && isFile(request.address));
        return after;
      };
    } else {
      proxy->setRule([c, isFile, done = false,
                      put = false](const ProxiedRequest& request) mutable -> std::optional<Fault> {
        if (done || !isFile(request.target)) return std::nullopt;
        const bool isPut = request.method == "PUT";
        if (isPut && std::string_view(c.method) != "PUT") {
          put = true;
          return std::nullopt;
        }
        if (request.method != c.method || (!isPut && !put)) return std::nullopt;
        done = true;
        return c.fault;
      });
    }
    pass(a);
    if (c.kill)
      EXPECT_EQ(a.kills, 1);
    else
      EXPECT_EQ(proxy->counts().totalFaults(), 1u);
    addNewcomer();
    ASSERT_GT(settle(), 0) << standing();
    EXPECT_EQ(attachmentFiles(*a.device).size(), 1u);
    for (Node* node : {&b, newcomer.get()})
      EXPECT_EQ(attachmentFiles(*node->device), attachmentFiles(*a.device))
          << fileDifference(attachmentFiles(*a.device), attachmentFiles(*node->device));
  }
}

// One device deletes an account while the other adds a transaction to it:
// the account cannot go where the transaction names it, so it stays, and
// both end with the account and the transaction, whichever syncs first.
TEST_F(SyncFaultsTest, AnAccountDeletedWhileTheOtherDeviceUsesItStaysOnBoth) {
  for (const bool deleterFirst : {true, false}) {
    SCOPED_TRACE(deleterFirst ? "the deletion sent first" : "the transaction sent first");
    if (!deleterFirst) build();
    Rounds rounds(*this, 7);
    rounds.addAccounts(*a.device);
    startBoth();
    Rounds::remove(*a.device, "account", uuid(2));
    rounds.addTransaction(*b.device);
    if (deleterFirst) {
      pass(a);
      pass(b);
    } else {
      pass(b);
      pass(a);
    }
    ASSERT_GT(settle(), 0) << standing();
    const LedgerRows rowsA = ledgerRows(*a.device), rowsB = ledgerRows(*b.device);
    EXPECT_EQ(rowsA, rowsB) << difference(rowsA, rowsB);
    EXPECT_EQ(a->count("SELECT count(*) FROM account WHERE id = '" + uuid(2) + "'"), 1);
    EXPECT_EQ(a->count("SELECT count(*) FROM ledgerTransaction"), 1);
    for (Node* node : {&a, &b}) EXPECT_EQ(auditFailure(*node->device), "");
  }
}

// The zone's records and log removed on the server, its description kept,
// while both devices were closed: they find the zone emptied, fill it again
// with what they hold and read it from its start, and a new device gets
// everything.
TEST_F(SyncFaultsTest, AnEmptiedServerIsFilledAgainFromTheDevices) {
  for (const bool foldersToo : {false, true}) {
    SCOPED_TRACE(foldersToo ? "the folders removed" : "the folders emptied");
    if (foldersToo) build();
    sealFiles();
    a->exec(insertTag(1, "groceries"));
    addAttachment(*a.device, 1);
    b->exec(insertTag(2, "rent"));
    startBoth();
    ASSERT_EQ(b->tagNames(), (std::vector<std::string>{"groceries", "rent"}));
    for (const char* folder : {"records", "log"}) {
      if (foldersToo)
        std::filesystem::remove_all(zoneFolder() / folder);
      else
        emptyServerFolder(zoneFolder() / folder);
    }
    for (Node* node : {&a, &b}) {
      node->device->restart(backendFor(*node), node->device->savedState());
      node->started = false;
    }
    a->exec(insertTag(3, "travel"));
    b->exec(insertTag(4, "books"));
    addNewcomer();
    ASSERT_GT(settle(), 0) << standing();
    const std::vector<std::string> all{"books", "groceries", "rent", "travel"};
    for (Node* node : nodes()) {
      EXPECT_EQ(node->device->tagNames(), all);
      EXPECT_EQ(attachmentFiles(*node->device), attachmentFiles(*a.device));
    }
    EXPECT_EQ(attachmentFiles(*a.device).size(), 1u);
  }
}

// A record file cut to nothing on the server: a device that holds the row
// sends it again, and a new device gets every record.
TEST_F(SyncFaultsTest, ADamagedRecordIsSentAgainByADeviceThatHoldsIt) {
  for (int n = 1; n <= 7; ++n) a->exec(insertTag(n, "tag " + std::to_string(n)));
  startBoth();
  const auto damaged = recordFile("tag." + uuid(4));
  ASSERT_TRUE(std::filesystem::exists(damaged));
  std::filesystem::resize_file(damaged, 0);
  addNewcomer();
  ASSERT_GT(settle(), 0) << standing();
  EXPECT_EQ(newcomer->device->tagNames().size(), 7u);
  EXPECT_EQ(newcomer->device->tagNames(), a->tagNames());
  EXPECT_GT(std::filesystem::file_size(damaged), 0u);
}

// A full server refuses an upload: the pass ends failed for lack of space,
// never up to date, and once there is room again everything goes out.
TEST_F(SyncFaultsTest, AFullServerIsReportedAsFullNotUpToDate) {
  struct Case {
    const char* what;
    const char* method;
    const char* targetPiece;
  };
  const Case cases[] = {
      {"a record's upload answered 507", "PUT", "/records/tag."},
      {"a log entry's claim answered 507", "LOCK", "/log/"},
      {"a file's upload answered 507", "PUT", "/records/attachmentFile."},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!std::exchange(first, false)) build();
    sealFiles();
    startBoth();
    a->exec(insertTag(1, "groceries"));
    addAttachment(*a.device, 1);
    proxy->setRule(
        [c, done = false](const ProxiedRequest& request) mutable -> std::optional<Fault> {
          if (done || request.method != c.method ||
              request.target.find(c.targetPiece) == std::string::npos)
            return std::nullopt;
          done = true;
          return Fault{FaultKind::status507, false};
        });
    pass(a);
    EXPECT_EQ(proxy->counts().of(FaultKind::status507), 1u);
    ASSERT_FALSE(a->reports.empty());
    EXPECT_EQ(a->reports.back(),
              CloudSyncReport(CloudSyncReport::Failed{CloudSyncReport::Reason::storageFull}));
    // Asked again before the refused record's turn has come: still not sent.
    proxy->setRule(nullptr);
    pass(a);
    EXPECT_FALSE(upToDate(a));
    ASSERT_GT(settle(), 0) << standing();
    EXPECT_EQ(b->tagNames(), std::vector<std::string>{"groceries"});
    EXPECT_EQ(attachmentFiles(*b.device), attachmentFiles(*a.device));
  }
}

}  // namespace
}  // namespace sync_faults_test
