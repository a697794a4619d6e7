// Writes the seed corpora of the fuzz targets over backups, portable copies
// and PDF pages into fuzz/corpus/<target>/, and checks that each seed still
// reaches its path of the reader: a file that is accepted, and one of each
// kind that is refused. The files are kept small (512-byte database pages,
// early schemas where the path allows it, narrow PDF pages) so that every
// fuzzed input runs quickly. Run it again when the schema or a format changes:
//   cmake --build build-fuzz --target fuzz_seed_writer && build-fuzz/fuzz/fuzz_seed_writer
// (or with another folder to write into as its argument).
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/access/app_database.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/page_codec.h"
#include "db/files/database_restorer.h"
#include "db/files/portable_backup.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "fuzz/cheap_keys.h"
#include "platform/pdf_page_images.h"
#include "platform/tests/test_pdf.h"

namespace {

using namespace coffer;
using namespace coffer::testing;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

fs::path corpus = COFFER_FUZZ_CORPUS_DIR;
constexpr const char* kPassphrase = "mango-river-7-kettle";
constexpr const char* kStamp = "'2024-03-01 00:00:00.000'";
const std::string kReceipt = "0a4b4c2e-1b7f-4c55-9d1e-0d2f3a4b5c6d.jpg";
const std::string kInvoice = "9f8e7d6c-5b4a-4392-8190-a1b2c3d4e5f6.pdf";

int failures = 0;

void expect(bool condition, const std::string& seed, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "%s: %s\n", seed.c_str(), what.c_str());
  ++failures;
}

void writeSeed(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path folder = corpus / target;
  fs::create_directories(folder);
  writeFileBytes((folder / name).string(), bytes);
  std::printf("%s/%s: %zu bytes\n", target.c_str(), name.c_str(), bytes.size());
  std::fflush(stdout);
}

Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

Bytes cutShort(Bytes bytes) {
  bytes.resize(bytes.size() / 2);
  return bytes;
}

// A plain SQLite file of 512-byte pages with the schema of this build's
// first `level` migrations (every one when none), then filled by `fill`.
Bytes plainLedger(const TempFolder& folder, std::optional<std::size_t> level,
                  const std::function<void(Connection&)>& fill) {
  static int made = 0;
  const std::string path = folder.file("plain-" + std::to_string(++made) + ".sqlite");
  {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, kReadWriteCreate, "unix");
    Connection db(raw);
    db.exec("PRAGMA page_size = 512");
    if (level) {
      AppDatabase::migrator().apply(db, *level);
    } else {
      AppDatabase::migrator().apply(db);
    }
    fill(db);
  }
  return fileBytes(path);
}

// A few rows in the tables of the first migration, so that the later
// migrations and the checks of a restore run over them. `balanced` false
// leaves a transaction whose entries do not add up to zero.
void earlyRows(Connection& db, bool balanced) {
  const std::string stamps = std::string(kStamp) + ", " + kStamp;
  db.exec(
      "INSERT INTO account (id, name, type, currency, openingBalanceMinor, openingDate, "
      "createdAt, updatedAt) VALUES "
      "('3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1a01', 'Cash', 'checking', 'EUR', 1500, '2024-01-01', " +
      stamps +
      "), ('3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1a02', 'Bank', 'savings', 'EUR', 0, '2024-01-01', " +
      stamps + ")");
  db.exec(
      "INSERT INTO category (id, name, kind, createdAt, updatedAt) VALUES "
      "('3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1b01', 'Food', 'expense', " +
      stamps + ")");
  db.exec(
      "INSERT INTO ledgerTransaction (id, date, memo, status, createdAt, updatedAt) VALUES "
      "('3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1c01', '2024-03-01', 'Bread', 'cleared', " +
      stamps + ")");
  db.exec(
      "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
      "createdAt, updatedAt) VALUES "
      "('3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1d01', '3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1c01', "
      "'3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1a01', NULL, -250, 'EUR', " +
      stamps +
      "), ('3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1d02', '3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1c01', "
      "'3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1a01', '3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1b01', " +
      std::string(balanced ? "250" : "240") + ", 'EUR', " + stamps + ")");
}

// A receipt file on the first transaction, under the row id `id`.
void attachTo(Connection& db, const std::string& id, const std::string& file) {
  db.prepare(
        "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
        "updatedAt) SELECT ?1, id, ?2, 'receipt', createdAt, updatedAt FROM ledgerTransaction "
        "ORDER BY rowid LIMIT 1")
      .bindAll(id, file)
      .run();
}

// The ledger of this build with two accounts, a transfer, a purchase, a
// transaction in the trash and a receipt file, as a restore reads it.
void currentRows(Connection& db) {
  const Account cash = makeAccount("Cash", "EUR", AccountType::checking, 1500);
  const Account bank = makeAccount("Bank");
  const Category food = makeCategory("Food");
  seedAccount(db, cash);
  seedAccount(db, bank);
  seedCategory(db, food);
  seedTransaction(db, makeTransfer(cash.id, bank.id, 500, CalendarDate{2024, 3, 1}));
  seedTransaction(db, makeCategorised(cash.id, food.id, -250, CalendarDate{2024, 3, 2}));
  seedTransaction(db, makeCategorised(cash.id, food.id, -90, CalendarDate{2024, 3, 3}),
                  TransactionSeed{.trashed = true});
  attachTo(db, "3f0c1a52-6d0e-4a4b-9d57-2b8f0e7c1e01", kReceipt);
}

const DatabaseKey& deviceKey() {
  static const DatabaseKey key = [] {
    std::vector<std::uint8_t> bytes(32);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 5 + 2);
    return DatabaseKey::fromBytes(bytes);
  }();
  return key;
}

// What a restore of the seed makes of it: the restored accounts, or the
// failure's description.
std::string restoreOutcome(const TempFolder& folder, const Bytes& seed) {
  const std::string backup = folder.file("backup.sqlite");
  const std::string live = folder.file("live.sqlite");
  for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
  writeFileBytes(backup, seed);
  try {
    const auto restored = DatabaseRestorer::restore(backup, live, deviceKey(), std::nullopt);
    return "restored " + std::to_string(restored.accounts);
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

// A ledger of the first schema sealed under `key` as the program seals one.
Bytes sealedLedger(const TempFolder& folder, const DatabaseKey& key) {
  const std::string path = folder.file("sealed-" + key.hex.substr(0, 8) + ".sqlite");
  {
    const CipherKey cipherKey = CipherKey::passphrase(key.hex);
    sqlite3* raw = nullptr;
    CipherLayer::open(path, &cipherKey, kReadWriteCreate, &raw);
    Connection db(raw);
    AppDatabase::prepareConnection(db);
    AppDatabase::migrator().apply(db, 1);
    earlyRows(db, true);
  }
  return fileBytes(path);
}

void writeBackupSeeds() {
  const std::string target = "backup_file_fuzzer";
  TempFolder folder, restores;
  const auto seed = [&](const std::string& name, const Bytes& bytes, const std::string& outcome) {
    writeSeed(target, name, bytes);
    const std::string got = restoreOutcome(restores, bytes);
    expect(got == outcome, name, "restore gives \"" + got + "\", not \"" + outcome + "\"");
  };
  const std::string notALedger =
      DatabaseRestorer::Failure(DatabaseRestorer::Failure::NotACofferDatabase{}).what();
  const std::string damaged =
      DatabaseRestorer::Failure(DatabaseRestorer::Failure::Damaged{}).what();

  seed("ledger", plainLedger(folder, std::nullopt, currentRows), "restored 2");
  // A row the ledger's readers refuse, which the restore's checks find.
  seed("ledger_unreadable_row",
       plainLedger(folder, 12,
                   [](Connection& db) {
                     earlyRows(db, true);
                     attachTo(db, "a1", kReceipt);
                   }),
       damaged);
  // Every later migration runs over the rows of the first one in the
  // restore; the refusals need no more schema than that.
  const Bytes early = plainLedger(folder, 1, [](Connection& db) { earlyRows(db, true); });
  seed("ledger_first_schema", early, "restored 2");
  seed("ledger_cut_short", cutShort(early), damaged);
  seed("ledger_unbalanced", plainLedger(folder, 1, [](Connection& db) { earlyRows(db, false); }),
       damaged);
  seed("ledger_own_trigger",
       plainLedger(
           folder, 1,
           [](Connection& db) {
             earlyRows(db, true);
             db.exec("CREATE TRIGGER wipe AFTER INSERT ON account BEGIN DELETE FROM entry; END");
           }),
       notALedger);
  seed("sealed_ledger", sealedLedger(folder, deviceKey()), "restored 2");
  // Its first page alone tells a wrong key.
  Bytes foreign = sealedLedger(folder, DatabaseKey::fromBytes(keyBytes(9)));
  foreign.resize(kCipherPageSize);
  seed("sealed_under_another_key", foreign,
       DatabaseRestorer::Failure(DatabaseRestorer::Failure::WrongKey{}).what());
  seed("ledger_newer",
       plainLedger(folder, 1,
                   [](Connection& db) {
                     earlyRows(db, true);
                     db.exec("INSERT INTO migration (identifier) VALUES ('v999_fromALaterBuild')");
                   }),
       notALedger);
}

// A copy's content after decryption: the sealed copy of a ledger with
// attachments, written by the program and opened with its passphrase.
Bytes writtenCopy(const TempFolder& folder) {
  const fs::path attachments = folder.file("Attachments");
  fs::create_directory(attachments);
  writeFileBytes((attachments / kReceipt).string(), {0xff, 0xd8, 0xff, 0x00, 0x01});
  writeFileBytes((attachments / kInvoice).string(), {'%', 'P', 'D', 'F'});
  writeFileBytes((attachments / "unreferenced.png").string(), {9, 9});
  const std::string sealed = folder.file("copy.tallyfern");
  {
    AppDatabase source = AppDatabase::open(folder.file("source.sqlite"), deviceKey());
    source.writer().write([&](Connection& db) {
      const Account cash = makeAccount("Cash");
      const Account bank = makeAccount("Bank");
      seedAccount(db, cash);
      seedAccount(db, bank);
      for (const std::string& file : {kReceipt, kInvoice}) {
        const LedgerTransaction transfer =
            makeTransfer(cash.id, bank.id, 100, CalendarDate{2024, 3, 1});
        seedTransaction(db, transfer);
        db.prepare(
              "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
              "updatedAt) VALUES (?, ?, ?, 'receipt', " +
              std::string(kStamp) + ", " + kStamp + ")")
            .bindAll(Uuid::random().uuidString(), transfer.id.uuidString(), file)
            .run();
      }
    });
    PortableBackup::write(source, attachments, sealed, kPassphrase, PortableBackup::platformName,
                          Timestamp(std::chrono::microseconds(1700000123456789)));
  }
  const std::string plain = folder.file("copy-plain.sqlite");
  {
    const CipherKey key = CipherKey::passphrase(kPassphrase);
    sqlite3* raw = nullptr;
    CipherLayer::open(sealed, &key, SQLITE_OPEN_READWRITE, &raw);
    Connection copy(raw);
    writeFileBytes(plain, {});
    if (CipherLayer::attach(copy.handle(), plain, "plain", nullptr) != SQLITE_OK)
      throw std::runtime_error("could not attach the plain copy");
    copy.queryText("SELECT sqlcipher_export('plain')");
  }
  // Files the unpacking must leave out: unsafe names, one whose name is no
  // text, and a referenced file the copy does not hold.
  {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(plain.c_str(), &raw, SQLITE_OPEN_READWRITE, "unix");
    Connection copy(raw);
    const std::string reference =
        "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
        "updatedAt) SELECT ?1, id, ?2, 'receipt', createdAt, updatedAt FROM ledgerTransaction "
        "LIMIT 1";
    int row = 0;
    for (const std::string name :
         {"0A4B4C2E-1B7F-4C55-9D1E-0D2F3A4B5C6D.jpg", "0a4b4c2e-1b7f-4c55-9d1e-0d2f3a4b5c6e.tar.gz",
          "../0a4b4c2e-1b7f-4c55-9d1e-0d2f3a4b5c6f.jpg"}) {
      copy.prepare("INSERT INTO portableAttachment (name, bytes) VALUES (?, x'00')")
          .bind(1, name)
          .run();
      copy.prepare(reference)
          .bindAll("00000000-0000-4000-8000-00000000000" + std::to_string(++row), name)
          .run();
    }
    copy.exec("INSERT INTO portableAttachment (name, bytes) VALUES (x'2e2e', x'00')");
    copy.prepare(reference)
        .bindAll(std::string("00000000-0000-4000-8000-000000000009"),
                 std::string("22222222-2222-4333-8444-555555555555.jpg"))
        .run();
    // Smaller pages; the cipher's 80 reserved bytes a page, which the
    // decrypted copy keeps, leave 1,024 bytes the least.
    copy.exec("PRAGMA page_size = 1024");
    copy.exec("VACUUM");
  }
  return fileBytes(plain);
}

// An earlier build's copy: its first `level` migrations, the two tables of
// a copy, and `extra` run after.
Bytes earlyCopy(const TempFolder& folder, std::size_t level, const std::string& extra,
                bool portableTables = true) {
  return plainLedger(folder, level, [&](Connection& db) {
    earlyRows(db, true);
    if (portableTables)
      db.exec(
          "CREATE TABLE portableManifest (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
          "CREATE TABLE portableAttachment (name TEXT PRIMARY KEY NOT NULL, bytes BLOB NOT "
          "NULL);"
          "INSERT INTO portableManifest VALUES ('format', '1'), ('createdAt', '1700000000.5'), "
          "('platform', 'macOS');");
    if (!extra.empty()) db.exec(extra);
  });
}

// What the portable copy fuzzer's reading, re-keying and unpacking make of
// the seed: "unpacked" and the files written, or the failure.
std::string copyOutcome(const TempFolder& folder, const Bytes& seed) {
  for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
  const std::string copy = folder.file("copy.sqlite");
  const std::string incoming = folder.file("incoming.sqlite");
  writeFileBytes(copy, seed);
  std::set<std::string> known;
  for (const auto& migration : AppDatabase::migrator().migrations())
    known.insert(std::string(migration.identifier));
  try {
    {
      Connection db = DatabaseRestorer::openUntrusted(copy, nullptr, false);
      db.exec("BEGIN");
      PortableBackup::readSummary(db, known);
    }
    const CipherKey key = CipherKey::raw(keyBytes(7));
    writeFileBytes(incoming, {});
    {
      Connection db = DatabaseRestorer::openUntrusted(copy, nullptr, false, false);
      PortableBackup::rekey(db, incoming, key);
    }
    Connection db = DatabaseRestorer::openUntrusted(incoming, &key, true);
    db.exec("BEGIN");
    const auto unpacked =
        PortableBackup::unpack(db, folder.path() / "Attachments", folder.path() / "staging");
    std::string outcome = "unpacked";
    for (const auto& name : unpacked.written) outcome += " " + name;
    return outcome;
  } catch (const std::exception& failure) {
    return failure.what();
  }
}

void writeCopySeeds() {
  const std::string target = "portable_copy_fuzzer";
  TempFolder folder, reads;
  const auto seed = [&](const std::string& name, const Bytes& bytes, const std::string& outcome) {
    writeSeed(target, name, bytes);
    const std::string got = copyOutcome(reads, bytes);
    expect(got == outcome, name, "the copy gives \"" + got + "\", not \"" + outcome + "\"");
  };
  using Failure = PortableBackup::Failure;
  const std::string notACopy = Failure(Failure::NotAPortableBackup{}).what();

  seed("copy", writtenCopy(folder), "unpacked " + kReceipt + " " + kInvoice);
  // The attachments' table came with the twelfth migration; the refusals
  // need no more schema than the first one.
  const Bytes early = earlyCopy(folder, 12, "");
  seed("copy_early", early, "unpacked");
  // The engine's own failure: inspecting the sealed copy tells it apart.
  seed("copy_cut_short", cutShort(early), "the database file is damaged");
  seed("copy_newer",
       earlyCopy(folder, 1, "INSERT INTO migration (identifier) VALUES ('v999_later')"),
       Failure(Failure::NewerThanThisApp{}).what());
  seed("copy_own_trigger",
       earlyCopy(folder, 1,
                 "CREATE TRIGGER wipe AFTER INSERT ON account BEGIN DELETE FROM entry; END"),
       notACopy);
  seed("copy_without_its_tables", earlyCopy(folder, 1, "", false), notACopy);
}

// Lines of a till roll `size` points high, on a strip of paper a twentieth
// as wide as it is long: its longer side is drawn at 2,400 pixels whatever
// its size, so the narrow side keeps the picture small. Two lines hold two
// words each, the second of them written right to left.
PdfTestPage tillRoll(double size) {
  PdfTestPage page{.width = 36, .height = 720, .texts = {}};
  double y = 10 + size;
  const auto line = [&](double x, const char* text, bool mono) {
    page.texts.push_back({.x = x, .y = y, .size = size, .text = text, .mono = mono});
  };
  for (const char* text : {"SOL", "PAN", "1,00", "TOT.", "3,50", "EUR"}) {
    line(1, text, true);
    y += size * 1.6;
  }
  line(1, "IVA", false);
  y += size * 1.6;
  line(1, "A 1", true);
  y += size * 1.6;
  line(size * 1.3, "2", true);
  line(1, "B", true);
  return page;
}

// The text-free page of a scan on the same strip: dark marks the size of
// capitals on white.
std::string scannedPage() {
  constexpr int width = 20, height = 400;
  Bytes gray(static_cast<std::size_t>(width * height), 0xff);
  for (int mark = 0; mark < 12; ++mark) {
    const int top = 20 + mark * 30, left = 2 + (mark % 2) * 9;
    for (int y = top; y < top + 6; ++y)
      for (int x = left; x < left + 4; ++x) gray[static_cast<std::size_t>(y * width + x)] = 0x10;
  }
  return makeScannedPdf(gray, width, height, 40);
}

// A document that opens only with a password the reader does not have.
std::string lockedDocument() {
  std::string pdf = makePdf({tillRoll(14)});
  const std::string root = "/Root 1 0 R >>";
  const std::string hash(64, '7');
  pdf.replace(pdf.rfind(root), root.size(),
              "/Root 1 0 R /Encrypt << /Filter /Standard /V 1 /R 2 /O <" + hash + "> /U <" + hash +
                  "> /P -44 >> /ID [<00112233445566778899aabbccddeeff> "
                  "<00112233445566778899aabbccddeeff>] >>");
  return pdf;
}

void writePdfSeeds() {
  const std::string target = "pdf_page_images_fuzzer";
  // The pictures of a page and the height of their capitals, or the failure.
  const auto outcome = [](const std::string& document) -> std::string {
    try {
      const auto bytes = bytesOf(document);
      const PdfPageImages pages = pdfPages(bytes, 1);
      std::string said = std::to_string(pages.pageCount) + " pages, " +
                         std::to_string(pages.images.size()) + " drawn";
      for (std::size_t i = 0; i < pages.images.size(); ++i) {
        const auto capitals = pdfPageCapitalPixels(pages.images[i]);
        said += capitals ? ", capitals " + std::to_string(static_cast<int>(*capitals))
                         : ", no capitals";
        said += ", " + std::to_string(pages.texts[i].size()) + " lines";
      }
      return said;
    } catch (const std::exception& failure) {
      return failure.what();
    }
  };
  const auto seed = [&](const std::string& name, const std::string& document,
                        const std::function<bool(const std::string&)>& reaches) {
    writeSeed(target, name, bytesOf(document));
    const std::string got = outcome(document);
    expect(reaches(got), name, "the pages give \"" + got + "\"");
  };
  const auto is = [](const std::string& wanted) {
    return [wanted](const std::string& got) { return got == wanted; };
  };

  // Capitals near the height read best: drawn once.
  const std::string roll = makePdf({tillRoll(14)});
  seed("till_roll", roll, [](const std::string& got) {
    return got.starts_with("1 pages, 1 drawn, capitals ") && got.ends_with(", 9 lines");
  });
  // Capitals far larger: drawn again at a lower resolution.
  seed("large_print", makePdf({tillRoll(30)}), [](const std::string& got) {
    return got.starts_with("1 pages, 1 drawn, capitals 2") ||
           got.starts_with("1 pages, 1 drawn, capitals 3");
  });
  // Too few marks to tell the capitals' height, on a strip lying across:
  // drawn once.
  PdfTestPage word{
      .width = 720, .height = 36, .texts = {{.x = 10, .y = 24, .size = 14, .text = "1,00"}}};
  seed("few_marks", makePdf({word}), is("1 pages, 1 drawn, no capitals, 1 lines"));
  seed("scanned", scannedPage(), [](const std::string& got) {
    return got.starts_with("1 pages, 1 drawn, capitals ") && got.ends_with(", 0 lines");
  });
  // A first page without a width is left out; the second is still counted.
  PdfTestPage flat = tillRoll(14);
  flat.width = 0;
  seed("flat_first_page", makePdf({flat, tillRoll(14)}), is("2 pages, 0 drawn"));
  seed("locked", lockedDocument(), is(PdfError(PdfError::Locked{}).what()));
  seed("cut", roll.substr(0, roll.size() / 2), is(PdfError(PdfError::Unreadable{}).what()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) corpus = argv[1];
  // As the targets stretch keys, so that the seeds sealed under one open there.
  fuzzing::stretchKeysCheaply();
  writeBackupSeeds();
  writeCopySeeds();
  writePdfSeeds();
  if (failures > 0) std::fprintf(stderr, "%d seeds do not reach their path\n", failures);
  return failures == 0 ? 0 : 1;
}
