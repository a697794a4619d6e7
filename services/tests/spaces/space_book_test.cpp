/*
 * Tests SpaceBook, which keeps the list of ledger spaces in "spaces.json" and a folder with an
 * encrypted database for each space. The fixture gives each test a temporary data folder, an
 * in-memory key store and a log sink that collects messages. makeSpace() puts a space's own id
 * into its database as a marker, and the callback from reopener() reads the marker back, so a test
 * can see which database a switch or removal really opened. Most checks compare the book in memory
 * with the list on disk, because the two must agree after success and after failure.
 */
#include "services/spaces/space_book.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/support/app_language.h"
#include "db/access/app_database.h"
#include "db/keys/database_key_store.h"
#include "db/tests/support/cipher_test_support.h"
#include "platform/memory_secret_store.h"
#include "platform/system_log.h"

namespace coffer {
namespace space_book_test {
namespace {

namespace fs = std::filesystem;

const Uuid kDefault = LedgerSpace::defaultID();
// These three ids differ only in the last digit, so their text order is A, B, C. The adoption test
// depends on that order.
const Uuid kA = *Uuid::parse("6F1E2D3C-0000-4000-8000-00000000000A");
const Uuid kB = *Uuid::parse("6F1E2D3C-0000-4000-8000-00000000000B");
const Uuid kC = *Uuid::parse("6F1E2D3C-0000-4000-8000-00000000000C");

// lstat looks at a symbolic link itself and not at its target. The mask drops the file type bits
// and keeps the permissions, so a regular file's 0100600 becomes 0600. If lstat fails, the
// expectation is recorded and the zeroed struct gives 0.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A file that cannot be opened gives an empty string, which storedList() then fails to parse with
// an exception.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SpaceBookTest : public ::testing::Test {
 protected:
  SpaceBookTest() {
    // The sink holds a pointer to this fixture and outlives the constructor, so it has to be taken
    // out again before the fixture goes.
    SystemLog::setSink(
        [this](SystemLog::Level, std::string_view category, std::string_view message) {
          logged.push_back(std::string(category) + ": " + std::string(message));
        });
  }
  // The sink and the published language belong to the process, not to the fixture. Left in place,
  // the sink would write into a destroyed vector and the Spanish of the adoption test would change
  // the names later tests expect.
  ~SpaceBookTest() override {
    SystemLog::setSink({});
    publishLanguage(AppLanguage::system);
  }

  fs::path app() const { return dataHome / "Coffer"; }
  // Goes round SpaceBook::write() so that malformed text can reach the reader. The stream is a
  // temporary and closes at the end of its statement, so the text is on disk when the function
  // returns.
  void writeList(const std::string& text) {
    fs::create_directories(app());
    std::ofstream(app() / "spaces.json", std::ios::binary) << text;
  }
  nlohmann::json storedList() const {
    return nlohmann::json::parse(readFile(app() / "spaces.json"));
  }

  // The encrypted database of a space, opened with the key from the store,
  // as the app model opens it.
  AppDatabase openSpace(const Uuid& id) {
    // All spaces share the one key held in the fixture's store, created at the first call. With a
    // second store the databases made earlier could not be opened.
    const fs::path file = SpaceBook::spaceFolder(dataHome, id) / "coffer.sqlite";
    return AppDatabase::open(file.string(), DatabaseKeyStore::loadOrCreate(keys));
  }
  // Makes a space's database holding its own marker.
  void makeSpace(const Uuid& id) {
    AppDatabase database = openSpace(id);
    database.writer().write([&](Connection& db) {
      db.exec("CREATE TABLE marker (id TEXT)");
      db.exec("INSERT INTO marker VALUES ('" + id.uuidString() + "')");
    });
  }
  // The app model's reopening: opens the space "spaces.json" names as
  // current and reads its marker.
  SpaceBook::Reopen reopener() {
    // Takes the current space from the disk and not from the book, so it opens the right database
    // only if the new list was written before the callback ran.
    return [this] {
      const Uuid current = SpaceBook::loadSpaces(dataHome).current();
      // The earlier database is let go before the next is opened. If opening or reading then
      // throws, opened stays empty and no marker is added, which is how the failure tests tell a
      // failed attempt from a good one.
      opened.reset();
      AppDatabase database = openSpace(current);
      reopenedMarkers.push_back(database.writer().read(
          [](Connection& db) { return db.queryText("SELECT id FROM marker").value_or(""); }));
      opened.emplace(database);
    };
  }

  // The order of these members matters: dataHome is built from folder, and opened is destroyed
  // before folder, so the database is closed before its files are removed.
  testing::TempFolder folder;
  fs::path dataHome = fs::path(folder.file("data"));
  MemorySecretStore keys;
  std::optional<AppDatabase> opened;
  std::vector<std::string> reopenedMarkers;
  std::vector<std::string> logged;
};

TEST_F(SpaceBookTest, AFreshInstallationHasTheDefaultSpaceInAPrivateAppFolder) {
  SpaceBook book(dataHome);
  EXPECT_EQ(book.list(), SpaceList::initial());
  EXPECT_EQ(SpaceBook::displayName(book.list().currentSpace()), "Personal");
  // Reading the list and the removed spaces makes no folder.
  EXPECT_TRUE(SpaceBook::removedSpaces(dataHome).empty());
  EXPECT_FALSE(fs::exists(app()));
  // Up to here nothing may have touched the disk. spaceFolder() makes the folder it returns, so
  // the check that the app folder is absent has to stand before this line.
  EXPECT_EQ(SpaceBook::spaceFolder(dataHome, kDefault), app());
  EXPECT_EQ(SpaceBook::spaceFolder(dataHome, kA), app() / "Spaces" / kA.uuidString());
  EXPECT_EQ(modeOf(app()), 0700u);
  EXPECT_EQ(modeOf(app() / "Spaces" / kA.uuidString()), 0700u);
  EXPECT_TRUE(logged.empty());

  SpaceList list({{kDefault, std::nullopt}, {kA, "Home"}}, kA);
  SpaceBook::write(dataHome, list);
  EXPECT_EQ(modeOf(app() / "spaces.json"), 0600u);
  // Compared as parsed JSON, so spacing and the order of keys do not count. The space without a
  // name must have no "name" key at all, not a null one.
  EXPECT_EQ(storedList(),
            nlohmann::json::parse(R"({"current":"6F1E2D3C-0000-4000-8000-00000000000A",
    "spaces":[{"id":"00000000-0000-4000-8000-000000000001"},
              {"id":"6F1E2D3C-0000-4000-8000-00000000000A","name":"Home"}]})"));
  EXPECT_EQ(SpaceBook::loadSpaces(dataHome), list);
}

TEST_F(SpaceBookTest, ReadsTheListLenientlyAndLogsOnlyAFileThatIsNotAnObject) {
  struct Case {
    const char* text;
    SpaceList expected;
    bool logs;
  };
  const SpaceList standard = SpaceList::initial();
  // An object with unusable entries is read without a word and loses only those entries. Text that
  // is no JSON, no object or not valid UTF-8, as with the lone byte ff, gives the initial list and
  // exactly one log line. An id in lower case is the same space as in upper case.
  for (const Case& c : {
           Case{"{}", standard, false},
           Case{"[]", standard, true},
           Case{"not json", standard, true},
           Case{"{\"spaces\": [{\"id\": \"\xff\"}]}", standard, true},
           // The current space names no listed space: the first one is current.
           Case{R"({"spaces":[{"id":"6f1e2d3c-0000-4000-8000-00000000000a","name":"Home"},
                              {"id":"6F1E2D3C-0000-4000-8000-00000000000B"}],
                   "current":"6F1E2D3C-0000-4000-8000-00000000000C"})",
                SpaceList({{kA, "Home"}, {kB, std::nullopt}}, kA), false},
           // Entries that are not spaces, or whose id would reach outside, go.
           Case{R"({"spaces":[{"id":"../../../etc"},{"id":5},{"name":"x"},7,
                              {"id":"6F1E2D3C-0000-4000-8000-00000000000B","name":"B"}],
                   "current":"6F1E2D3C-0000-4000-8000-00000000000B"})",
                SpaceList({{kB, "B"}}, kB), false},
       }) {
    SCOPED_TRACE(c.text);
    logged.clear();
    writeList(c.text);
    EXPECT_EQ(SpaceBook::loadSpaces(dataHome), c.expected);
    EXPECT_EQ(logged, c.logs
                          ? std::vector<std::string>{"spaces: space list unreadable: DecodingError"}
                          : std::vector<std::string>{});
  }
}

TEST_F(SpaceBookTest, AdoptsSpaceFoldersOnDiskInTheOrderOfTheirNames) {
  writeList(R"({"spaces":[{"id":"6F1E2D3C-0000-4000-8000-00000000000B","name":"B"}]})");
  // The folders are made in the order C, A, B, while the list names only B. B must therefore stay
  // first and A and C follow by name, whatever order the directory is read in.
  for (const std::string& name : {kC.uuidString(), kA.uuidString(), kB.uuidString(),
                                  std::string("not-a-space"), std::string("..")}) {
    fs::create_directories(app() / "Spaces" / name);
  }
  // Neither of these two may be adopted: the first has a valid id for its name but is a plain
  // file, the second is a folder whose name is not in the upper-case form.
  std::ofstream(app() / "Spaces" / "6F1E2D3C-0000-4000-8000-0000000000FF") << "a file";
  fs::create_directories(app() / "Spaces" / "6f1e2d3c-0000-4000-8000-0000000000ee");

  const SpaceList loaded = SpaceBook::loadSpaces(dataHome);
  EXPECT_EQ(loaded, SpaceList({{kB, "B"}, {kA, std::nullopt}, {kC, std::nullopt}}, kB));
  EXPECT_EQ(SpaceBook::displayName(loaded.spaces()[1]), "Recovered space");
  // The list holds no name for a recovered space. Its label is made when asked for, so the same
  // entry changes with the language.
  publishLanguage(AppLanguage::spanish);
  EXPECT_EQ(SpaceBook::displayName(loaded.spaces()[1]), "Espacio recuperado");
}

TEST_F(SpaceBookTest, SwitchingWritesTheListAndReopensOnTheNewSpace) {
  makeSpace(kDefault);
  makeSpace(kA);
  SpaceBook::write(dataHome, SpaceList({{kDefault, std::nullopt}, {kA, "A"}}, kDefault));
  SpaceBook book(dataHome);
  std::vector<Uuid> announced;
  book.onChange([&](const SpaceList& l) { announced.push_back(l.current()); });

  // Switching to the space already open does not call the callback and, as the single announcement
  // below shows, tells no listener.
  book.switchTo(kDefault, reopener());
  EXPECT_TRUE(reopenedMarkers.empty());

  book.switchTo(kA, reopener());
  EXPECT_EQ(book.list().current(), kA);
  EXPECT_EQ(storedList()["current"], kA.uuidString());
  EXPECT_EQ(reopenedMarkers, std::vector<std::string>{kA.uuidString()});
  EXPECT_EQ(announced, std::vector<Uuid>{kA});

  // An unlisted space changes nothing, yet the list is written and the
  // same space reopened.
  fs::remove(app() / "spaces.json");
  book.switchTo(kC, reopener());
  EXPECT_EQ(book.list().current(), kA);
  EXPECT_EQ(storedList()["current"], kA.uuidString());
  EXPECT_EQ(reopenedMarkers.back(), kA.uuidString());
}

TEST_F(SpaceBookTest, AFailedReopenGoesBackToTheEarlierSpaceKeepingArrivals) {
  makeSpace(kDefault);
  fs::create_directories(app() / "Spaces" / kA.uuidString());
  std::ofstream(app() / "Spaces" / kA.uuidString() / "coffer.sqlite") << "not a database at all";
  SpaceBook::write(dataHome, SpaceList({{kDefault, std::nullopt}, {kA, "A"}}, kDefault));
  SpaceBook book(dataHome);

  SpaceBook::Reopen reopen = reopener();
  bool arrived = false;
  // The callback runs twice: first on A, whose file is no database, so it throws, then on the
  // default space to go back. The flag keeps the arrival to the first run. It happens in the
  // middle of the switch, so restoring a copy of the earlier list would lose B.
  EXPECT_ANY_THROW(book.switchTo(kA, [&] {
    if (!arrived) {
      arrived = true;
      book.noteArrival(kB, "From elsewhere");
    }
    reopen();
  }));
  const SpaceList expected({{kDefault, std::nullopt}, {kA, "A"}, {kB, "From elsewhere"}}, kDefault);
  EXPECT_EQ(book.list(), expected);
  EXPECT_EQ(SpaceBook::loadSpaces(dataHome), expected);
  // One marker only: the failed attempt on A added none, and the return to the default space added
  // its own.
  EXPECT_EQ(reopenedMarkers, std::vector<std::string>{kDefault.uuidString()});
  ASSERT_TRUE(opened.has_value());
}

TEST_F(SpaceBookTest, SwitchesRunOneAtATime) {
  SpaceBook::write(dataHome, SpaceList({{kDefault, std::nullopt}, {kA, "A"}, {kB, "B"}}, kDefault));
  SpaceBook book(dataHome);
  std::atomic<int> inside{0};
  std::atomic<bool> overlapped{false};
  // Two callbacks running together would raise inside to 2. The sleep holds each one open long
  // enough for an overlap to show among the 20 switches of the four threads.
  auto reopen = [&] {
    if (++inside > 1) overlapped = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    --inside;
  };
  std::vector<std::thread> threads;
  for (const Uuid& id : {kA, kB, kDefault, kB}) {
    threads.emplace_back([&, id] {
      // Odd rounds go to A and even ones to the thread's own space, so the threads keep pulling
      // the current space back and forth.
      for (int i = 0; i < 5; ++i) book.switchTo(i % 2 ? kA : id, reopen);
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(SpaceBook::loadSpaces(dataHome), book.list());
}

TEST_F(SpaceBookTest, RemovingRefusesTheLastAndUnknownSpacesWithTheirSentences) {
  SpaceBook book(dataHome);
  auto refusal = [&](const Uuid& id) {
    try {
      book.remove(id, reopener());
    } catch (const std::exception& error) {
      return SpaceBook::refusalMessage(error);
    }
    return std::string("no refusal");
  };
  EXPECT_EQ(refusal(kDefault), "The last space cannot be deleted.");
  SpaceBook::write(dataHome, SpaceList({{kDefault, std::nullopt}, {kA, "A"}}, kDefault));
  // A second book, made after the write, starts with two spaces. That way the refusal is for the
  // unknown id and not for the last space.
  SpaceBook other(dataHome);
  try {
    other.remove(kC, reopener());
    FAIL();
  } catch (const SpaceList::Refusal& error) {
    EXPECT_EQ(SpaceBook::refusalMessage(error), "The space could not be changed.");
  }
  EXPECT_EQ(SpaceBook::refusalMessage(std::runtime_error("other")),
            "The space could not be changed.");
  EXPECT_EQ(SpaceBook::refusalMessage(SpaceList::Refusal(SpaceList::Refusal::NameTaken{})),
            "There is already a space with that name.");
  EXPECT_TRUE(reopenedMarkers.empty());
}

TEST_F(SpaceBookTest, RemovingTheOpenSpaceReopensAndDeletesOnlyItsFiles) {
  makeSpace(kDefault);
  makeSpace(kA);
  makeSpace(kB);
  SpaceBook::write(dataHome, SpaceList({{kDefault, std::nullopt}, {kA, "A"}, {kB, "B"}}, kA));
  SpaceBook book(dataHome);

  // A is the open space, so its removal has to choose another, here the first one left, and reopen
  // on it before A's files go.
  book.remove(kA, reopener());
  EXPECT_EQ(book.list(), SpaceList({{kDefault, std::nullopt}, {kB, "B"}}, kDefault));
  EXPECT_EQ(SpaceBook::loadSpaces(dataHome), book.list());
  EXPECT_EQ(reopenedMarkers, std::vector<std::string>{kDefault.uuidString()});
  EXPECT_FALSE(fs::exists(app() / "Spaces" / kA.uuidString()));
  EXPECT_TRUE(fs::exists(app() / "Spaces" / kB.uuidString() / "coffer.sqlite"));

  // The default space: exactly its five items go.
  opened.reset();
  fs::create_directories(app() / "Attachments" / "x");
  fs::create_directories(app() / "Backups");
  // This file lies beside the default space's files in the app folder but is not one of them, so
  // it must survive.
  std::ofstream(app() / "sync-state.json") << "{}";
  book.switchTo(kB, reopener());
  book.remove(kDefault, reopener());
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(app())) left.push_back(entry.path().filename());
  // A directory is read in no fixed order. Sorting is by bytes, which puts the capital of "Spaces"
  // before the lower-case names.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Spaces", "removed-spaces.json", "spaces.json",
                                            "sync-state.json"}));
  EXPECT_EQ(book.list(), SpaceList({{kB, "B"}}, kB));
}

TEST_F(SpaceBookTest, ARemovedSpaceDoesNotComeBackByArrivalOrFromAFolder) {
  makeSpace(kDefault);
  makeSpace(kA);
  SpaceBook::write(dataHome, SpaceList({{kDefault, std::nullopt}, {kA, "A"}}, kDefault));
  SpaceBook book(dataHome);
  book.remove(kA, reopener());
  EXPECT_TRUE(reopenedMarkers.empty());  // not the open space

  // The removal is remembered in "removed-spaces.json". Without that record this arrival would
  // list A again, and the folder made next would be adopted as a recovered space.
  book.noteArrival(kA, "A");
  fs::create_directories(app() / "Spaces" / kA.uuidString());
  EXPECT_EQ(book.list(), SpaceList({{kDefault, std::nullopt}}, kDefault));
  EXPECT_EQ(SpaceBook::loadSpaces(dataHome), book.list());
  EXPECT_EQ(SpaceBook::removedSpaces(dataHome), std::vector<Uuid>{kA});
  EXPECT_EQ(modeOf(app() / "removed-spaces.json"), 0600u);
}

TEST_F(SpaceBookTest, AFailedReopenAfterRemovingKeepsTheSpaceAndItsFiles) {
  makeSpace(kA);
  fs::create_directories(app());
  std::ofstream(app() / "coffer.sqlite") << "not a database at all";
  SpaceBook::write(dataHome, SpaceList({{kDefault, std::nullopt}, {kA, "A"}}, kA));
  SpaceBook book(dataHome);
  // Removing A means opening the default space, whose file is no database. The book must go back
  // to A, reopen it and record no removal, since A's files are still needed.
  EXPECT_ANY_THROW(book.remove(kA, reopener()));
  EXPECT_EQ(book.list(), SpaceList({{kDefault, std::nullopt}, {kA, "A"}}, kA));
  EXPECT_EQ(SpaceBook::loadSpaces(dataHome), book.list());
  EXPECT_TRUE(fs::exists(app() / "Spaces" / kA.uuidString() / "coffer.sqlite"));
  EXPECT_TRUE(SpaceBook::removedSpaces(dataHome).empty());
  EXPECT_EQ(reopenedMarkers, std::vector<std::string>{kA.uuidString()});
}

TEST_F(SpaceBookTest, ArrivalsAddOrNameSpacesAndWriteOnlyAChange) {
  SpaceBook book(dataHome);
  int changes = 0;
  book.onChange([&](const SpaceList&) { ++changes; });

  book.noteArrival(kDefault, "");
  EXPECT_FALSE(fs::exists(app() / "spaces.json"));
  book.noteArrival(kA, std::nullopt);
  EXPECT_EQ(SpaceBook::displayName(book.list().spaces().back()), "Recovered space");
  book.noteArrival(kA, "Work");
  book.noteArrival(kA, "");
  // Only two of the four arrivals change the list: A is added, then gets the name "Work". The
  // others must not call the listener.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(SpaceBook::loadSpaces(dataHome),
            SpaceList({{kDefault, std::nullopt}, {kA, "Work"}}, kDefault));

  // A list that cannot be written still changes in memory.
  fs::remove(app() / "spaces.json");
  // A folder under the file's name makes the write fail without relying on permissions.
  fs::create_directory(app() / "spaces.json");
  book.noteArrival(kB, "B");
  EXPECT_EQ(book.list().spaces().size(), 3u);
}

TEST_F(SpaceBookTest, ForgettingAllDeletesTheListAndTheSpaceFolders) {
  makeSpace(kA);
  SpaceBook::write(dataHome, SpaceList({{kDefault, std::nullopt}, {kA, "A"}}, kDefault));
  SpaceBook::forgetAll(dataHome);
  EXPECT_FALSE(fs::exists(app() / "spaces.json"));
  EXPECT_FALSE(fs::exists(app() / "Spaces"));
  // The initial list comes back only because the space folders went too. A folder left behind for
  // A would be adopted here.
  EXPECT_EQ(SpaceBook::loadSpaces(dataHome), SpaceList::initial());
  SpaceBook::forgetAll(dataHome);  // nothing there is no failure
}

}  // namespace
}  // namespace space_book_test
}  // namespace coffer
