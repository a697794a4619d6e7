// Writing, reading and importing portable copies, and judging passphrases.
#include "db/files/portable_backup.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/access/app_database.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/page_codec.h"
#include "db/files/step_hook_internal.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/foreign_sql_support.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/tests/file_modes.h"

namespace coffer {
namespace portable_backup_test {
namespace {

using namespace coffer::testing;
namespace fs = std::filesystem;
using Failure = PortableBackup::Failure;

constexpr const char* kPassphrase = "mango-river-7-kettle";
// Attachment names are a lower-case UUID, a dot and a short extension. Sorted, the receipt (0a4b)
// comes before the invoice (9f8e), the order the expected lists rely on.
const std::string kReceipt = "0a4b4c2e-1b7f-4c55-9d1e-0d2f3a4b5c6d.jpg";
const std::string kInvoice = "9f8e7d6c-5b4a-4392-8190-a1b2c3d4e5f6.pdf";

DatabaseKey deviceKey(std::uint8_t seed) {
  auto bytes = keyBytes(seed);
  return DatabaseKey::fromBytes(bytes);
}

// Runs SQL on a copy, opened with its passphrase.
void doctorCopy(const std::string& path, const std::string& sql) {
  CipherKey key = CipherKey::passphrase(kPassphrase);
  // Opened without AppDatabase, so no migration runs on the copy, and closed on return, before the
  // copy is read again.
  Database db = openDatabase(path, &key);
  exec(db.get(), sql);
}

// Looks at one level and matches anywhere in the name: the piece "copy" finds copy.tallyfern as
// well as copy.tallyfern.partial. Throws if the folder is missing, unlike fileNames below.
std::vector<std::string> entriesContaining(const fs::path& folder, const std::string& piece) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    auto name = entry.path().filename().string();
    if (name.find(piece) != std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> fileNames(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// While it lives, every write the engine makes to a file whose path holds
// `piece` fails as on a full disk.
class FullDisk {
 public:
  // Replaces entries in the system call table of SQLite's unix VFS, which the whole process
  // shares. Two objects alive at once would share one aim, and the first one destroyed would undo
  // the calls for both, so keep to one at a time.
  explicit FullDisk(std::string piece) {
    aimedAt() = std::move(piece);
    unix_ = sqlite3_vfs_find("unix");
    set("write", reinterpret_cast<sqlite3_syscall_ptr>(&fullWrite));
    set("pwrite", reinterpret_cast<sqlite3_syscall_ptr>(&fullPwrite));
    set("pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&fullPwrite64));
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  ~FullDisk() {
    // A null call puts back SQLite's default for that name. Left in place, the replacements would
    // outlast the test.
    for (const char* name : replaced_) unix_->xSetSystemCall(unix_, name, nullptr);
  }

 private:
  // Static because the replacements are plain C function pointers, with no argument through which
  // an object could reach them.
  static std::string& aimedAt() {
    static std::string piece;
    return piece;
  }
  static bool aimed(int fd) {
    std::error_code error;
    // SQLite passes a descriptor and no path; on Linux the link /proc/self/fd/N gives the path of
    // the open file. If the link cannot be read, the write goes through. The error_code overload
    // keeps a file system error from being thrown through SQLite's C code.
    auto target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return !error && target.string().find(aimedAt()) != std::string::npos;
  }
  static ssize_t fullWrite(int fd, const void* bytes, size_t size) {
    // The comma expression sets errno and returns -1, as a failed write does. SQLite turns ENOSPC
    // into SQLITE_FULL rather than a general I/O error.
    if (aimed(fd)) return errno = ENOSPC, -1;
    return ::write(fd, bytes, size);
  }
  static ssize_t fullPwrite(int fd, const void* bytes, size_t size, off_t offset) {
    if (aimed(fd)) return errno = ENOSPC, -1;
    return ::pwrite(fd, bytes, size, offset);
  }
  static ssize_t fullPwrite64(int fd, const void* bytes, size_t size, off64_t offset) {
    if (aimed(fd)) return errno = ENOSPC, -1;
    return ::pwrite64(fd, bytes, size, offset);
  }
  void set(const char* name, sqlite3_syscall_ptr call) {
    // SQLite lists pwrite and pwrite64 even when it was built without them, then with a null call.
    // Those are passed over, since the engine does not use them.
    if (unix_->xGetSystemCall(unix_, name) == nullptr) return;
    ASSERT_EQ(unix_->xSetSystemCall(unix_, name, call), SQLITE_OK) << name;
    replaced_.push_back(name);
  }

  sqlite3_vfs* unix_;
  std::vector<const char*> replaced_;
};

// The cases cover three grounds for refusal: too few different characters once case, accents and
// spaces are set aside; a run along a keyboard row, the digits or the alphabet; and a common word
// once digits are taken out. password2024x passes because it leaves passwordx, while pass12word34
// leaves password.
TEST(PortablePassphraseTest, JudgesSimplePassphrases) {
  struct Case {
    const char* passphrase;
    bool tooSimple;
  };
  const std::vector<Case> cases = {
      {"abab abab abab", true},       // four different characters
      {"AbCd aBcD dcba DDDD", true},  // case and spaces add none
      {"áàâä ÁÀ aaaa bcd", true},     // accents fold to plain letters
      {"qwertyuiop", true},           // top letter row
      {"9876543210", true},           // digits backwards
      {"xyzabcdefg", true},           // the alphabet, wrapping round
      {"password2024", true},         // a common word and digits
      {"password2024x", false},       // one more letter after the digits
      {"pass12word34", true},         // digits mixed in, letters alone the word
      {"mango-river-7-kettle", false},
      {"k7m-p2x-q9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PortableBackup::isTooSimple(c.passphrase), c.tooSimple) << c.passphrase;
  }
}

TEST(PortablePassphraseTest, SuggestsFourGroupsFromTheAlphabet) {
  for (int i = 0; i < 50; ++i) {
    const std::string suggestion = PortableBackup::suggestedPassphrase();
    // Four groups of four letters and three hyphens make 19. The hyphens stand at 4, 9 and 14,
    // where at % 5 is 4.
    ASSERT_EQ(suggestion.size(), 19u);
    for (std::size_t at = 0; at < suggestion.size(); ++at) {
      if (at % 5 == 4) {
        EXPECT_EQ(suggestion[at], '-');
      } else {
        EXPECT_NE(PortableBackup::passphraseAlphabet.find(suggestion[at]), std::string_view::npos);
      }
    }
  }
  auto fixed = [] {
    std::uint64_t state = 7;
    // state is captured by value, so each call of fixed starts again from 7 and the suggestion can
    // be compared with a literal.
    return PortableBackup::suggestedPassphrase([state]() mutable {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return state;
    });
  };
  // A fixed generator gives a fixed suggestion: each letter is the high half of
  // its draw times 31 (none of these draws is rejected).
  EXPECT_EQ(fixed(), "s87j-jepk-9yqu-gwhb");
  // A draw whose low half falls under the rejection threshold is drawn again:
  // with only such draws first, the result is the first acceptable one.
  std::vector<std::uint64_t> draws = {0, 0, 0, ~std::uint64_t{0}};
  // The index stops at the last draw, so after three rejected zeros the remaining calls get 2^64 -
  // 1. That times 31 is 31 * 2^64 - 31, whose high half is 30: the last of 31 letters counted from
  // 0, which the expected group shows to be 9.
  std::size_t next = 0;
  auto group =
      PortableBackup::passphraseGroup([&] { return draws[std::min(next++, draws.size() - 1)]; });
  EXPECT_EQ(group, "9999");
}

// Gives each test a source ledger that stays open, with two accounts, three transfers of which one
// is deleted, and attachment rows for the other two. live and liveAttachments are mere paths until
// a test or an import creates them.
class PortableBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(attachments);
    writeFileBytes((attachments / kReceipt).string(), {0xff, 0xd8, 0xff, 0x00, 0x01});
    writeFileBytes((attachments / kInvoice).string(), {'%', 'P', 'D', 'F'});
    // In the folder but in no ledger row: writing a copy takes it along, importing that copy
    // leaves it out.
    writeFileBytes((attachments / "unreferenced.png").string(), {9, 9});
    // Neither a subfolder nor a symbolic link may end up in a copy; the expected contents list
    // just the three regular files.
    fs::create_directory(attachments / "a-folder");
    fs::create_symlink("/etc/hostname", attachments / "a-link");
    AppDatabase db = AppDatabase::open(sourcePath, key);
    db.writer().write([&](Connection& c) {
      Account cash = makeAccount("Cash");
      Account bank = makeAccount("Bank");
      seedAccount(c, cash);
      seedAccount(c, bank);
      for (int i = 0; i < 3; ++i) {
        auto transaction = makeTransfer(cash.id, bank.id, 100 + i, CalendarDate{2024, 3, 1});
        seedTransaction(c, transaction);
        // The third transfer is marked deleted, so the summary counts two transactions although
        // three rows exist.
        if (i == 2) {
          c.prepare("UPDATE ledgerTransaction SET deletedAt = createdAt WHERE id = ?")
              .bind(1, transaction.id.uuidString())
              .run();
        }
        if (i < 2) {
          c.prepare(
               "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
               "updatedAt) VALUES (?, ?, ?, 'receipt', '2024-03-01 00:00:00.000', "
               "'2024-03-01 00:00:00.000')")
              .bindAll(Uuid::random().uuidString(), transaction.id.uuidString(),
                       i == 0 ? kReceipt : kInvoice)
              .run();
        }
      }
    });
    source.emplace(std::move(db));
  }

  PortableBackup::Summary writeCopy() {
    return PortableBackup::write(*source, attachments, copy, kPassphrase,
                                 PortableBackup::platformName, createdAt);
  }

  // The order of the members matters. The paths below are built from folder, so it comes first; it
  // is also destroyed last, after source has closed the database inside it.
  TempFolder folder;
  DatabaseKey key = deviceKey(3);
  std::string sourcePath = folder.file("source.sqlite");
  fs::path attachments = folder.file("Attachments");
  std::string copy = folder.file("copy.tallyfern");
  std::string live = folder.file("coffer.sqlite");
  fs::path liveAttachments = folder.file("Live Attachments");
  // A count of microseconds whose last six digits are the fraction of a second: the manifest has
  // to hold 1700000123.456789, with nothing rounded off.
  Timestamp createdAt = Timestamp(std::chrono::microseconds(1700000123456789));
  std::optional<AppDatabase> source;
};

TEST_F(PortableBackupTest, WritesACopyThatOpensWithItsPassphrase) {
  auto summary = writeCopy();
  EXPECT_EQ(summary, (PortableBackup::Summary{2, 2, 3, createdAt, std::string("Linux")}));
  EXPECT_EQ(PortableBackup::inspect(copy, kPassphrase), summary);
  EXPECT_FALSE(fs::exists(copy + ".partial"));
  EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  CipherKey passphrase = CipherKey::passphrase(kPassphrase);
  Database db = openDatabase(copy, &passphrase, SQLITE_OPEN_READONLY);
  EXPECT_EQ(
      rows(db.get(), "SELECT key, value FROM portableManifest ORDER BY key"),
      (std::vector<std::string>{"createdAt|1700000123.456789", "format|1", "platform|Linux"}));
  EXPECT_EQ(rows(db.get(), "SELECT name, hex(bytes) FROM portableAttachment ORDER BY name"),
            (std::vector<std::string>{kReceipt + "|FFD8FF0001", kInvoice + "|25504446",
                                      "unreferenced.png|0909"}));
}

// The import's staging entries beside the live file, with their modes and
// whether each is a folder, as they are while the candidate is checked.
fs::path gStagingFolder;
// Global, like the folder above, because the hook is a plain function. The folder has to be set
// before the hook can run, and the map cleared before each import.
std::map<std::string, std::pair<mode_t, bool>> gStagingModes;

void recordStagingModes(std::string_view step) {
  // Once an import is over its .incoming- entries are gone, as other tests check, so their modes
  // have to be read in the middle of it.
  if (step != "check") return;
  for (const auto& entry : fs::recursive_directory_iterator(gStagingFolder)) {
    const std::string name = fs::relative(entry.path(), gStagingFolder).string();
    if (name.find(".incoming-") != std::string::npos) {
      gStagingModes[name] = {fileMode(entry.path()), entry.is_directory()};
    }
  }
}

TEST_F(PortableBackupTest, EveryFileItMakesIsTheOwnersAloneWhateverTheUmask) {
  gStagingFolder = folder.file("");
  detail::ScopedStepHook hook(detail::StepSite::restore, recordStagingModes);
  for (mode_t mask : kTypicalUmasks) {
    SCOPED_TRACE(mask);
    ScopedUmask umask(mask);
    // The copy and the live files are removed in each round, so the modes seen belong to files
    // newly made under this umask, not to ones kept from the round before.
    fs::remove(copy);
    writeCopy();
    EXPECT_EQ(fileMode(copy), 0600u);

    gStagingModes.clear();
    fs::remove(live);
    fs::remove_all(liveAttachments);
    PortableBackup::restore(copy, kPassphrase, live, key, liveAttachments);
    // The re-keyed file, the folder of unpacked files and the copy checked.
    ASSERT_EQ(gStagingModes.size(), 5u);
    // Two of the five are the receipt and the invoice inside the staging folder, which the
    // recursive walk reaches. A folder needs the execute bit to be entered, hence 0700 for it and
    // 0600 for the files.
    for (const auto& [name, seen] : gStagingModes) {
      EXPECT_EQ(seen.first, seen.second ? 0700u : 0600u) << name;
    }
    EXPECT_EQ(fileMode(live), 0600u);
    EXPECT_EQ(fileMode(liveAttachments), 0700u);
    for (const auto& name : {kReceipt, kInvoice})
      EXPECT_EQ(fileMode(liveAttachments / name), 0600u);
  }
}

TEST_F(PortableBackupTest, RefusesWeakPassphrasesBeforeTouchingAnything) {
  // Nine characters are too few. The qwertyuiop below has ten and is refused for being a keyboard
  // row instead.
  auto tooShort = testing::thrownFailure<Failure>(
      [&] { PortableBackup::write(*source, attachments, copy, "k7m-p2x-q", "Linux", createdAt); });
  EXPECT_EQ(tooShort, Failure(Failure::PassphraseTooShort{}));
  auto tooSimple = testing::thrownFailure<Failure>(
      [&] { PortableBackup::write(*source, attachments, copy, "qwertyuiop", "Linux", createdAt); });
  EXPECT_EQ(tooSimple, Failure(Failure::PassphraseTooSimple{}));
  // The piece matches the .partial name as well, so an unfinished copy left behind would show too.
  EXPECT_TRUE(entriesContaining(folder.file(""), "copy").empty());
}

TEST_F(PortableBackupTest, ACopyWithoutAttachmentsHasNone) {
  auto summary =
      PortableBackup::write(*source, std::nullopt, copy, kPassphrase, "Linux", createdAt);
  EXPECT_EQ(summary.photographs, 0);
}

TEST_F(PortableBackupTest, InspectingRefusesWhatIsNotACopy) {
  writeCopy();
  { AppDatabase ledger = AppDatabase::open(folder.file("rolling.sqlite"), key); }
  writeFileBytes(folder.file("photo.jpg"), std::vector<std::uint8_t>(9000, 0x42));
  // Files that no passphrase ever sealed: a short text, a longer one.
  const std::string csv = "Date,Payee,Amount\n2026-03-01,Corner shop,-12.50\n";
  writeFileBytes(folder.file("short.csv"), std::vector<std::uint8_t>(csv.begin(), csv.end()));
  std::string statement;
  while (statement.size() < 3 * kCipherPageSize) statement += csv;
  writeFileBytes(folder.file("long.csv"),
                 std::vector<std::uint8_t>(statement.begin(), statement.end()));
  // Random bytes look sealed under some other passphrase: a page of them,
  // or less than a page more than a copy could hold, is no copy; enough
  // whole pages of them cannot be told from a copy under another passphrase.
  const auto noise = [](std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // A fixed seed gives the same bytes on each run. The top byte is taken because the low bits of
    // such a generator repeat after short periods.
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : bytes) {
      state = state * 1664525u + 1013904223u;
      byte = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
  };
  writeFileBytes(folder.file("noise.bin"), noise(kCipherPageSize));
  writeFileBytes(folder.file("uneven-noise.bin"), noise(12 * kCipherPageSize + 100));
  writeFileBytes(folder.file("page-noise.bin"), noise(12 * kCipherPageSize));
  {
    // The passphrase opens this database, but the two portable tables are missing. That makes it
    // no copy, rather than a damaged one.
    CipherKey passphrase = CipherKey::passphrase(kPassphrase);
    Database db = openDatabase(folder.file("tablesless.sqlite"), &passphrase);
    exec(db.get(), "CREATE TABLE account(id); CREATE TABLE ledgerTransaction(deletedAt)");
  }
  {
    Database plain = openDatabase(folder.file("plain.sqlite"), nullptr);
    exec(plain.get(), "CREATE TABLE account(id)");
  }
  struct Case {
    std::string path;
    std::string passphrase;
    Failure expected;
  };
  // The cases separate what cannot be a copy from what looks like a sealed database that the
  // passphrase does not open. rolling.sqlite is of the second kind: a real ledger, sealed with the
  // device key. folder.file("") is the folder itself, and an empty passphrase is just a wrong one.
  const std::vector<Case> cases = {
      {folder.file("missing.tallyfern"), kPassphrase, Failure(Failure::NotAPortableBackup{})},
      {copy, "another passphrase!", Failure(Failure::WrongPassphrase{})},
      {copy, "", Failure(Failure::WrongPassphrase{})},
      {folder.file("rolling.sqlite"), kPassphrase, Failure(Failure::WrongPassphrase{})},
      {folder.file("photo.jpg"), kPassphrase, Failure(Failure::NotAPortableBackup{})},
      {folder.file("short.csv"), kPassphrase, Failure(Failure::NotAPortableBackup{})},
      {folder.file("long.csv"), kPassphrase, Failure(Failure::NotAPortableBackup{})},
      {folder.file("noise.bin"), kPassphrase, Failure(Failure::NotAPortableBackup{})},
      {folder.file("uneven-noise.bin"), kPassphrase, Failure(Failure::NotAPortableBackup{})},
      {folder.file("page-noise.bin"), kPassphrase, Failure(Failure::WrongPassphrase{})},
      {folder.file(""), kPassphrase, Failure(Failure::NotAPortableBackup{})},
      {folder.file("tablesless.sqlite"), kPassphrase, Failure(Failure::NotAPortableBackup{})},
      {folder.file("plain.sqlite"), kPassphrase, Failure(Failure::NotAPortableBackup{})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(
        testing::thrownFailure<Failure>([&] { PortableBackup::inspect(c.path, c.passphrase); }),
        c.expected);
  }

  // Comes after the cases because it changes the copy they read. A migration this build does not
  // know marks the file of a later build, which gets a failure of its own instead of
  // NotAPortableBackup.
  doctorCopy(copy, "INSERT INTO migration VALUES ('v999_future')");
  EXPECT_EQ(testing::thrownFailure<Failure>([&] { PortableBackup::inspect(copy, kPassphrase); }),
            Failure(Failure::NewerThanThisApp{}));
}

TEST_F(PortableBackupTest, AnUnreadableCreationTimeIsNone) {
  writeCopy();
  // strtod would skip the leading space, stop before the s and accept inf, so the reader has to be
  // stricter than that.
  for (const char* value : {"'soon'", "' 1700000000.5'", "'1700000000.5s'", "'inf'", "NULL"}) {
    SCOPED_TRACE(value);
    doctorCopy(copy, "DELETE FROM portableManifest WHERE key = 'createdAt'");
    // NULL means no row at all: the old row is deleted and nothing is put in its place.
    if (std::string(value) != "NULL") {
      doctorCopy(copy,
                 std::string("INSERT INTO portableManifest VALUES ('createdAt', ") + value + ")");
    }
    auto summary = PortableBackup::inspect(copy, kPassphrase);
    EXPECT_EQ(summary.createdAt, std::nullopt);
    EXPECT_EQ(summary.accounts, 2);
  }
}

TEST_F(PortableBackupTest, ImportsTheLedgerAndTheFilesItRefersTo) {
  writeCopy();
  { AppDatabase previous = AppDatabase::open(live, key); }
  fs::create_directory(liveAttachments);
  writeFileBytes((liveAttachments / "previous.jpg").string(), {1});

  auto restored = PortableBackup::restore(copy, kPassphrase, live, key, liveAttachments);
  EXPECT_EQ(restored.summary.accounts, 2);
  EXPECT_EQ(restored.summary.transactions, 2);
  EXPECT_TRUE(restored.summary.displacedPath);
  ASSERT_TRUE(restored.summary.displacedFilesPath);
  EXPECT_EQ(fileNames(*restored.summary.displacedFilesPath),
            std::vector<std::string>{"previous.jpg"});
  EXPECT_EQ(restored.attachmentsNotRestored, 0);
  // unreferenced.png is in the copy, but no ledger row names it, so it is not unpacked.
  EXPECT_EQ(fileNames(liveAttachments), (std::vector<std::string>{kReceipt, kInvoice}));
  EXPECT_EQ(fileBytes((liveAttachments / kInvoice).string()),
            (std::vector<std::uint8_t>{'%', 'P', 'D', 'F'}));
  EXPECT_TRUE(entriesContaining(folder.file(""), ".incoming-").empty());

  // Opening with the device key shows that the ledger was re-keyed from the passphrase. The two
  // tables that serve the copy must not reach the live file.
  AppDatabase imported = AppDatabase::open(live, key);
  auto portableTables = imported.writer().read([](Connection& c) {
    return c.queryInt64(
        "SELECT count(*) FROM sqlite_master WHERE name IN ('portableManifest', "
        "'portableAttachment')");
  });
  EXPECT_EQ(portableTables, 0);
}

// File names, sizes and counts in a copy are outside input: only safe
// names are written, only inside the staging folder, and every referenced
// file left behind is counted.
TEST_F(PortableBackupTest, SkipsUnsafeNamesAndOversizedFilesAndCountsThem) {
  writeCopy();
  const std::vector<std::string> unsafe = {
      "0A4B4C2E-1B7F-4C55-9D1E-0D2F3A4B5C6D.jpg",     // upper-case identifier
      "0a4b4c2e-1b7f-4c55-9d1e-0d2f3a4b5c6e.tar.gz",  // a second dot
      "0a4b4c2e-1b7f-4c55-9d1e-0d2f3a4b5c6f.jpegxl",  // six-character extension
      "0a4b4c2e-1b7f-4c55-9d1e-0d2f3a4b5c70.",        // empty extension
      "not-a-uuid.jpg",
  };
  // Names no ledger row may hold (its readers refuse them): in the copy's
  // files only.
  const std::vector<std::string> unreferenced = {"../escaped.jpg", "/tmp/escaped.jpg", ""};
  // Two acceptable names whose files differ by one byte: exact is at the limit of 40 MiB, or
  // 41943040 bytes, and is restored; over is one byte larger and is skipped.
  const std::string exact = "11111111-2222-4333-8444-555555555555.bin";
  const std::string over = "11111111-2222-4333-8444-555555555556.bin";
  constexpr std::int64_t limit = 40 * 1024 * 1024;
  std::string sql = "BEGIN;";
  for (const auto& list : {unsafe, unreferenced}) {
    for (const auto& name : list)
      sql += "INSERT INTO portableAttachment VALUES ('" + name + "', x'00');";
  }
  sql += "INSERT INTO portableAttachment VALUES ('" + exact + "', zeroblob(" +
         std::to_string(limit) + "));";
  sql += "INSERT INTO portableAttachment VALUES ('" + over + "', zeroblob(" +
         std::to_string(limit + 1) + "));";
  int index = 0;
  const auto rowID = [&index] {
    // Pads to the twelve digits of a UUID's last group: 1 becomes 000000000001. The subtraction is
    // unsigned, so the number must not exceed twelve digits; eight rows are made here.
    std::string digits = std::to_string(++index);
    return "00000000-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits;
  };
  for (const auto& name : {unsafe, std::vector<std::string>{exact, over}}) {
    for (const auto& fileName : name) {
      sql +=
          "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
          "updatedAt) SELECT '" +
          rowID() + "', id, '" + fileName +
          "', 'receipt', createdAt, updatedAt FROM ledgerTransaction LIMIT 1;";
    }
  }
  // A referenced file the copy does not hold.
  sql +=
      "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
      "updatedAt) SELECT '" +
      rowID() +
      "', id, '22222222-2222-4333-8444-555555555555.jpg', 'receipt', "
      "createdAt, updatedAt FROM ledgerTransaction LIMIT 1;";
  sql += "COMMIT;";
  doctorCopy(copy, sql);

  auto restored = PortableBackup::restore(copy, kPassphrase, live, key, liveAttachments);
  EXPECT_EQ(fileNames(liveAttachments), (std::vector<std::string>{kReceipt, exact, kInvoice}));
  EXPECT_EQ(fs::file_size(liveAttachments / exact), static_cast<std::uintmax_t>(limit));
  // Seven in all: the five unsafe names, the file one byte over the limit and the one the copy
  // does not hold. The unreferenced names do not count, since no row asks for them.
  EXPECT_EQ(restored.attachmentsNotRestored, static_cast<std::int64_t>(unsafe.size()) + 2);
  // ../escaped.jpg would have landed here, one level above a staging folder that lies beside the
  // live file.
  EXPECT_FALSE(fs::exists(folder.file("escaped.jpg")));
  EXPECT_TRUE(entriesContaining(folder.file(""), ".incoming-").empty());
}

TEST_F(PortableBackupTest, WithoutAnAttachmentsFolderOnlyTheLedgerIsRestored) {
  writeCopy();
  auto restored = PortableBackup::restore(copy, kPassphrase, live, key, std::nullopt);
  EXPECT_EQ(restored.summary.accounts, 2);
  EXPECT_EQ(restored.summary.displacedFilesPath, std::nullopt);
  // Both referenced files are in the copy, but there is nowhere to put them, so both are counted.
  EXPECT_EQ(restored.attachmentsNotRestored, 2);
  EXPECT_TRUE(entriesContaining(folder.file(""), ".incoming-").empty());
}

TEST_F(PortableBackupTest, NothingToUnpackLeavesTheAttachmentsFolderAlone) {
  PortableBackup::write(*source, std::nullopt, copy, kPassphrase, "Linux", createdAt);
  fs::create_directory(liveAttachments);
  writeFileBytes((liveAttachments / "previous.jpg").string(), {1});
  auto restored = PortableBackup::restore(copy, kPassphrase, live, key, liveAttachments);
  // With no file to unpack, the present folder is not set aside for an empty one. The two files
  // the ledger names are counted as not restored instead.
  EXPECT_EQ(restored.summary.displacedFilesPath, std::nullopt);
  EXPECT_EQ(restored.attachmentsNotRestored, 2);
  EXPECT_EQ(fileNames(liveAttachments), std::vector<std::string>{"previous.jpg"});
}

TEST_F(PortableBackupTest, RefusesACopyWhoseSchemaThisBuildDoesNotMake) {
  writeCopy();
  { AppDatabase previous = AppDatabase::open(live, key); }
  const auto liveBytes = fileBytes(live);
  // The first three add an object, the fourth leaves the tables alone but drops a migration from
  // their record, and the last changes a column list. A check by name alone could miss the second.
  const std::vector<std::string> doctored = {
      "CREATE TRIGGER wipe AFTER INSERT ON account BEGIN DELETE FROM entry; END",
      // A trigger may share its name with one of the copy's own tables.
      "CREATE TRIGGER portableManifest AFTER INSERT ON account BEGIN DELETE FROM entry; END",
      "CREATE VIEW portableView AS SELECT 1",
      "DELETE FROM migration WHERE identifier = 'v005_reconciliation'",
      // The two tables of a copy are checked too.
      "ALTER TABLE portableAttachment ADD COLUMN size INTEGER DEFAULT 0",
  };
  const auto pristine = fileBytes(copy);
  for (const auto& sql : doctored) {
    SCOPED_TRACE(sql);
    // Starts from the untouched bytes, so the changes do not pile up and each refusal has one
    // cause.
    writeFileBytes(copy, pristine);
    doctorCopy(copy, sql);
    EXPECT_EQ(testing::thrownFailure<Failure>(
                  [&] { PortableBackup::restore(copy, kPassphrase, live, key, liveAttachments); }),
              Failure(Failure::NotAPortableBackup{}));
    EXPECT_EQ(fileBytes(live), liveBytes);
    EXPECT_FALSE(fs::exists(liveAttachments));
    EXPECT_TRUE(entriesContaining(folder.file(""), ".incoming-").empty());
  }

  writeFileBytes(copy, pristine);
  EXPECT_EQ(testing::thrownFailure<Failure>([&] {
              PortableBackup::restore(copy, "wrong passphrase!", live, key, liveAttachments);
            }),
            Failure(Failure::WrongPassphrase{}));
  EXPECT_EQ(fileBytes(live), liveBytes);
  EXPECT_TRUE(entriesContaining(folder.file(""), ".incoming-").empty());
}

TEST_F(PortableBackupTest, AcceptsACopyOfAnEarlierBuild) {
  {
    CipherKey passphrase = CipherKey::passphrase(kPassphrase);
    sqlite3* raw = nullptr;
    // No copy exists at this path yet, so the file is created here. Stopping the migrator at 12
    // gives an older schema, and the two tables of a copy are then added by hand.
    ASSERT_EQ(CipherLayer::open(copy, &passphrase, kReadWriteCreate, &raw), SQLITE_OK);
    Connection older(raw);
    AppDatabase::migrator().apply(older, 12);
    older.exec(
        "CREATE TABLE portableManifest (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
        "CREATE TABLE portableAttachment (name TEXT PRIMARY KEY NOT NULL, bytes BLOB NOT NULL);");
  }
  auto restored = PortableBackup::restore(copy, kPassphrase, live, key, liveAttachments);
  EXPECT_EQ(restored.summary.accounts, 0);
  AppDatabase imported = AppDatabase::open(live, key);
  // The remaining migrations have run by now, in the import or in the open just above; this check
  // does not tell which.
  EXPECT_EQ(imported.writer().read(
                [](Connection& c) { return c.queryInt64("SELECT count(*) FROM migration"); }),
            static_cast<std::int64_t>(AppDatabase::migrator().migrations().size()));
}

// A copy whose stored table text carries statements of its own is refused
// for its schema before anything of it runs: the unrelated file it aims at
// keeps its rows and no file appears.
TEST_F(PortableBackupTest, ACraftedCopyRunsNoSqlOfItsOwn) {
  writeCopy();
  { AppDatabase previous = AppDatabase::open(live, key); }
  const auto liveBytes = fileBytes(live);
  VictimFile victim(folder.file("victim.sqlite"));
  const auto victimContent = victim.content();
  doctorCopy(copy, plantTableSql(victim, folder.file("created.sqlite")));
  // Taken after the planting, so the list already holds what the test itself made, and a
  // difference can only come from inspect or restore.
  const auto before = folderEntries(folder.file(""));

  EXPECT_EQ(testing::thrownFailure<Failure>([&] { PortableBackup::inspect(copy, kPassphrase); }),
            Failure(Failure::NotAPortableBackup{}));
  EXPECT_EQ(testing::thrownFailure<Failure>(
                [&] { PortableBackup::restore(copy, kPassphrase, live, key, liveAttachments); }),
            Failure(Failure::NotAPortableBackup{}));
  EXPECT_EQ(victim.content(), victimContent);
  EXPECT_EQ(folderEntries(folder.file("")), before);
  EXPECT_EQ(fileBytes(live), liveBytes);
}

// Only a first page that fails its check under the passphrase is a wrong
// passphrase; a copy damaged anywhere else is damaged.
TEST_F(PortableBackupTest, ADamagedCopyIsNotAWrongPassphrase) {
  writeCopy();
  { AppDatabase previous = AppDatabase::open(live, key); }
  const auto liveBytes = fileBytes(live);
  const auto pristine = fileBytes(copy);
  // Makes sure that the middle page is neither the first nor the last, which have cases of their
  // own.
  ASSERT_GT(pristine.size(), 8 * kCipherPageSize);
  // Rounds down to the start of a page: with 21 pages, 21 / 2 is 10, so the offset is 10 pages in.
  // The case below adds 1000 to hit a byte inside that page.
  const std::size_t middle = pristine.size() / kCipherPageSize / 2 * kCipherPageSize;
  struct Case {
    std::string name;
    std::function<void(std::vector<std::uint8_t>&)> change;
    Failure expected;
  };
  const std::vector<Case> cases = {
      {"last byte missing", [](auto& bytes) { bytes.pop_back(); }, Failure(Failure::Damaged{})},
      {"last 4095 bytes missing", [](auto& bytes) { bytes.resize(bytes.size() - 4095); },
       Failure(Failure::Damaged{})},
      {"a byte of a middle page flipped", [&](auto& bytes) { bytes[middle + 1000] ^= 0x20; },
       Failure(Failure::Damaged{})},
      // The passphrase opens the pages after it: the first one is damaged.
      {"a byte of the first page flipped", [](auto& bytes) { bytes[1000] ^= 0x20; },
       Failure(Failure::Damaged{})},
      // No page opens without the salt: that cannot be told from a wrong passphrase.
      {"the salt flipped", [](auto& bytes) { bytes[3] ^= 0x20; },
       Failure(Failure::WrongPassphrase{})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = pristine;
    c.change(bytes);
    writeFileBytes(copy, bytes);
    EXPECT_EQ(testing::thrownFailure<Failure>([&] { PortableBackup::inspect(copy, kPassphrase); }),
              c.expected);
    EXPECT_EQ(testing::thrownFailure<Failure>(
                  [&] { PortableBackup::restore(copy, kPassphrase, live, key, liveAttachments); }),
              c.expected);
    EXPECT_EQ(fileBytes(live), liveBytes);
    EXPECT_TRUE(entriesContaining(folder.file(""), ".incoming-").empty());
  }
  // Cut short and under a wrong passphrase: within a page it is no whole
  // copy; at a page's end it may be one under another passphrase.
  for (const auto& [cut, expected] :
       {std::pair{pristine.size() - 100, Failure(Failure::NotAPortableBackup{})},
        std::pair{pristine.size() - kCipherPageSize, Failure(Failure::WrongPassphrase{})}}) {
    // With the right passphrase a copy cut short is Damaged, as in the cases above, because the
    // pages that are left still open. With a wrong one no page opens, and the length has to
    // decide.
    SCOPED_TRACE(cut);
    writeFileBytes(copy, std::vector<std::uint8_t>(pristine.begin(), pristine.begin() + cut));
    EXPECT_EQ(testing::thrownFailure<Failure>(
                  [&] { PortableBackup::inspect(copy, "another passphrase!"); }),
              expected);
  }
}

// Reading a copy with the engine short of memory fails as such, wherever the
// shortage strikes, and never as a wrong passphrase.
TEST_F(PortableBackupTest, LackOfMemoryIsNotAWrongPassphrase) {
  writeCopy();
  // A negative argument reads the limit without changing it, so that it can be put back after each
  // attempt. The limit holds for the whole process.
  const sqlite3_int64 previous = sqlite3_hard_heap_limit64(-1);
  std::optional<Failure> last;
  int failures = 0;
  // At most fourteen sizes, doubling from 4 KiB to 32 MiB, so that the shortage strikes at
  // different points of the read.
  for (sqlite3_int64 room = 4096; room < (sqlite3_int64{1} << 26); room *= 2) {
    // The limit counts memory already in use, so the room is added to that.
    sqlite3_hard_heap_limit64(sqlite3_memory_used() + room);
    last = testing::thrownFailure<Failure>([&] { PortableBackup::inspect(copy, kPassphrase); });
    sqlite3_hard_heap_limit64(previous);
    if (!last) break;
    ++failures;
    EXPECT_EQ(last, Failure(Failure::OutOfMemory{})) << room;
  }
  // Without these two checks the loop could prove nothing: at least one attempt must have run
  // short, and the last must have succeeded rather than the sizes running out.
  EXPECT_GT(failures, 0);
  EXPECT_EQ(last, std::nullopt);
}

// Writing a copy, or the re-keyed file of an import, on a full disk fails as
// such; nothing is left behind and the live ledger stays as it was.
TEST_F(PortableBackupTest, AFullDiskIsReportedAsSuch) {
  {
    // Aims at the name the copy is written under, so the source ledger is still read as usual. The
    // block ends the fault before the next copy is made.
    FullDisk full(".partial");
    EXPECT_EQ(testing::thrownFailure<Failure>([&] { writeCopy(); }), Failure(Failure::DiskFull{}));
  }
  EXPECT_TRUE(entriesContaining(folder.file(""), "copy").empty());

  writeCopy();
  { AppDatabase previous = AppDatabase::open(live, key); }
  const auto liveBytes = fileBytes(live);
  {
    // The fault hits the staging files alone. Writes to the live ledger would get through, so its
    // unchanged bytes show that the import left it alone.
    FullDisk full(".incoming-");
    EXPECT_EQ(testing::thrownFailure<Failure>(
                  [&] { PortableBackup::restore(copy, kPassphrase, live, key, liveAttachments); }),
              Failure(Failure::DiskFull{}));
  }
  EXPECT_EQ(fileBytes(live), liveBytes);
  EXPECT_TRUE(entriesContaining(folder.file(""), ".incoming-").empty());
}

}  // namespace
}  // namespace portable_backup_test
}  // namespace coffer
