/*
 * Writes the database and its attachment files into one passphrase-encrypted SQLite copy, and
 * opens such a copy again to summarise it. Writing checks the passphrase, exports into a
 * ".partial" file beside the destination through the source's writer connection, adds a manifest
 * table and an attachment table, and only then moves the file into place. The summary a write
 * returns comes from inspecting the moved file, so both paths end in the same reading code. The
 * rest supplies passphrase rules, random passphrase suggestions and the text form of the creation
 * time.
 */
#include "db/portable_backup.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include "core/unicode_text.h"
#include "db/attachment_sidecar.h"
#include "db/cipher_vfs.h"
#include "db/database_files.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

// Runs of neighbouring characters, matched after the passphrase is folded, so the entries must
// stay lower-case ASCII. isTooSimple doubles each one, so a run may wrap past its end.
constexpr std::array<std::string_view, 7> kSequences = {
    "0123456789",
    "9876543210",
    "abcdefghijklmnopqrstuvwxyz",
    "zyxwvutsrqponmlkjihgfedcba",
    "qwertyuiopasdfghjklzxcvbnm",
    "azertyuiopqsdfghjklmwxcvbn",
    "1qaz2wsx3edc4rfv5tgb",
};

constexpr std::array<std::string_view, 14> kCommonWords = {
    "password", "contrasena", "iloveyou", "teamo",  "qwerty", "welcome",  "letmein",
    "admin",    "tallyfern",  "monkey",   "dragon", "football", "princess", "sunshine",
};

// A malformed byte sequence makes U8_NEXT yield a negative value and becomes U+FFFD, so bad input
// still counts as characters and never fails.
std::u32string codePoints(std::string_view utf8) {
  std::u32string out;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto length = static_cast<std::int32_t>(utf8.size());
  for (std::int32_t at = 0; at < length;) {
    UChar32 c;
    U8_NEXT(bytes, at, length, c);
    out.push_back(static_cast<char32_t>(c < 0 ? 0xFFFD : c));
  }
  return out;
}

// Widens byte by byte, which is right only for ASCII text such as the two lists above.
std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

bool isNumeric(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

std::uint64_t secureRandom64() {
  std::uint64_t value = 0;
  // A failed draw must throw: going on would turn the untouched zero into a predictable
  // passphrase.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
    throw std::runtime_error("secure random source failed");
  }
  return value;
}

// A uniform index below `bound` without modulo bias: the high half of a
// 64-bit draw times the bound, redrawn while the low half falls below the
// rejection threshold.
std::size_t boundedDraw(const std::function<std::uint64_t()>& random, std::uint64_t bound) {
  // The unsigned wrap makes this 2^64 mod bound. For a bound of 10 it is 6, so low halves 0 to 5
  // are redrawn; for a power of two it is 0 and nothing is redrawn. The bound must not be 0.
  const std::uint64_t threshold = (0 - bound) % bound;
  for (;;) {
    const unsigned __int128 product = static_cast<unsigned __int128>(random()) * bound;
    if (static_cast<std::uint64_t>(product) >= threshold) {
      return static_cast<std::size_t>(product >> 64);
    }
  }
}

// The whole content of a regular file, read without following a link.
std::vector<unsigned char> readRegularFile(const fs::path& path) {
  std::error_code error;
  FileDescriptor fd = private_files::openRegularFile(path, private_files::Links::refuse, error);
  if (error == std::errc::invalid_argument) {
    throw std::runtime_error("an attachment is not a regular file");
  }
  if (!fd) throw std::runtime_error("could not read an attachment");
  std::vector<unsigned char> bytes;
  std::array<unsigned char, 1 << 16> buffer{};
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    // A signal can interrupt the read before any byte arrives; that is no failure, so the read is
    // tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      throw std::runtime_error("could not read an attachment");
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
  }
  return bytes;
}

// Writes the microsecond count as decimal seconds in the shortest form that reads back as the same
// double, whatever the locale. A count of 1700000000250000 gives "1700000000.25"; whole seconds
// gain ".0", as in "1700000000.0".
std::string secondsText(Timestamp at) {
  const double seconds = static_cast<double>(at.time_since_epoch().count()) / 1e6;
  std::array<char, 64> buffer{};
  auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
  if (error != std::errc()) throw std::runtime_error("could not write the time");
  std::string text(buffer.data(), end);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::optional<Timestamp> parseSeconds(const std::string& text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, seconds);
  // The whole text must be a number, so "12x" is refused. from_chars also accepts "inf" and "nan",
  // which the finite test turns away.
  if (error != std::errc() || stop != end || !std::isfinite(seconds)) return std::nullopt;
  // Beyond a few thousand years either side is no creation time.
  if (std::fabs(seconds) > 1e11) return std::nullopt;
  // The limit above keeps the product within 1e17, well inside the 64-bit range llround returns.
  return Timestamp(std::chrono::microseconds(std::llround(seconds * 1e6)));
}

// Fills the partial file in two steps: sqlcipher_export copies the whole main database into the
// attached one, then a transaction adds the manifest and the files. The connection must have no
// transaction open, since SQLite refuses a nested BEGIN. `folder` must be set whenever `files` is
// not empty.
void seal(Connection& db, const std::string& partial, const CipherKey& key,
          const std::vector<std::pair<std::string, std::string>>& manifest,
          const std::optional<fs::path>& folder, const std::vector<std::string>& files) {
  int rc = CipherLayer::attach(db.handle(), partial, "portable", &key);
  if (rc != SQLITE_OK) throw SQLiteError::fromConnection(db.handle(), rc);
  try {
    db.queryText("SELECT sqlcipher_export('portable')");
    db.exec("BEGIN");
    db.exec(
        "CREATE TABLE portable.portableManifest (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT "
        "NULL)");
    Statement addEntry =
        db.prepare("INSERT INTO portable.portableManifest (key, value) VALUES (?, ?)");
    for (const auto& [entryKey, value] : manifest) {
      addEntry.bindAll(entryKey, value).run();
      addEntry.reset();
    }
    db.exec(
        "CREATE TABLE portable.portableAttachment (name TEXT PRIMARY KEY NOT NULL, bytes BLOB NOT "
        "NULL)");
    Statement addFile =
        db.prepare("INSERT INTO portable.portableAttachment (name, bytes) VALUES (?, ?)");
    for (const auto& name : files) {
      // One file is held in memory at a time. A file that has vanished or become a link since it
      // was listed throws here and ends the whole copy.
      std::vector<unsigned char> bytes = readRegularFile(*folder / name);
      addFile.bind(1, name);
      // An empty vector may have a null data pointer, which SQLite would bind as NULL and the NOT
      // NULL column would refuse; the "" stores an empty blob instead. SQLITE_STATIC means SQLite
      // makes no copy, so `bytes` must live until the row has run.
      rc = sqlite3_bind_blob64(addFile.handle(), 2, bytes.empty() ? "" : (const void*)bytes.data(),
                               bytes.size(), SQLITE_STATIC);
      if (rc != SQLITE_OK) throw SQLiteError::fromConnection(db.handle(), rc);
      addFile.run();
      addFile.reset();
    }
    db.exec("COMMIT");
  } catch (...) {
    // The export can fail before BEGIN, hence the test. The raw calls ignore their own result
    // codes so that the first error is the one rethrown.
    if (db.inTransaction()) sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    // The connection outlives this call. Left attached, the name "portable" would make the next
    // copy's attach fail. The rollback comes first because SQLite cannot detach inside a
    // transaction.
    sqlite3_exec(db.handle(), "DETACH DATABASE portable", nullptr, nullptr, nullptr);
    throw;
  }
  db.exec("DETACH DATABASE portable");
}

std::string entryText(Statement& row, int column) {
  return row.isNull(column) ? std::string() : row.text(column);
}

bool tableExists(Connection& db, std::string_view name) {
  Statement query = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
  query.bind(1, name);
  return query.step();
}

}  // namespace

// The tables seal adds beside the exported ones; the names must match those in seal and
// readSummary.
const std::set<std::string>& PortableBackup::portableTables() {
  static const std::set<std::string> tables = {"portableManifest", "portableAttachment"};
  return tables;
}

bool PortableBackup::isTooSimple(std::string_view passphrase) {
  std::u32string t;
  // White space is dropped, so "1 2 3 4 5 6 7 8" is judged as "12345678".
  for (char32_t c : codePoints(text::folded(passphrase))) {
    if (!u_isUWhiteSpace(static_cast<UChar32>(c))) t.push_back(c);
  }
  // Fewer than five distinct characters is too simple at any length: "aabbccddaabb" has four. This
  // also catches an empty text, which the search below would find in every sequence.
  if (std::set<char32_t>(t.begin(), t.end()).size() < 5) return true;
  for (auto sequence : kSequences) {
    // Doubling lets a run wrap: "78901234" is found in "01234567890123456789". Only a passphrase
    // that is a run from end to end is refused, not one that merely contains a run.
    const std::u32string twice = ascii(sequence) + ascii(sequence);
    if (twice.find(t) != std::u32string::npos) return true;
  }
  std::u32string letters;
  for (char32_t c : t) {
    if (u_isalpha(static_cast<UChar32>(c))) letters.push_back(c);
  }
  for (auto word : kCommonWords) {
    const std::u32string w = ascii(word);
    // Digits and signs around or inside a common word do not help: "12dragon!34" leaves "dragon".
    // A second word does, since the letters must equal the listed word exactly.
    if (letters == w) return true;
    if (t.starts_with(w) && std::all_of(t.begin() + static_cast<std::ptrdiff_t>(w.size()),
                                        t.end(), isNumeric)) {
      return true;
    }
  }
  return false;
}

std::string PortableBackup::passphraseGroup(const std::function<std::uint64_t()>& random) {
  std::string group;
  for (int i = 0; i < 4; ++i) {
    group.push_back(passphraseAlphabet[boundedDraw(random, passphraseAlphabet.size())]);
  }
  return group;
}

// Four groups of four joined by hyphens, 19 characters in all. The random source is a parameter,
// so a fixed source gives a fixed suggestion.
std::string PortableBackup::suggestedPassphrase(const std::function<std::uint64_t()>& random) {
  std::string suggestion;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) suggestion.push_back('-');
    suggestion += passphraseGroup(random);
  }
  return suggestion;
}

std::string PortableBackup::suggestedPassphrase() { return suggestedPassphrase(secureRandom64); }

PortableBackup::Summary PortableBackup::write(const AppDatabase& source,
                                              const std::optional<Path>& attachments,
                                              const std::string& destination,
                                              const std::string& passphrase,
                                              const std::string& platform, Timestamp createdAt) {
  // Both passphrase checks come before any file is touched, so a refusal leaves an earlier partial
  // file or destination as it was.
  if (text::characterCount(passphrase) < minimumPassphraseLength) {
    throw Failure(Failure::PassphraseTooShort{});
  }
  if (isTooSimple(passphrase)) throw Failure(Failure::PassphraseTooSimple{});

  const std::string partial = destination + ".partial";
  database_files::removeQuietly(partial);
  std::vector<std::string> files;
  if (attachments) files = AttachmentSidecar::regularFiles(*attachments);

  bool written = false;
  try {
    const std::vector<std::pair<std::string, std::string>> manifest = {
        {"format", "1"}, {"createdAt", secondsText(createdAt)}, {"platform", platform}};
    CipherKey key = CipherKey::passphrase(passphrase);
    // The engine gives the copy's logs its mode.
    if (auto error = private_files::createEmpty(partial)) throw std::system_error(error);
    // seal begins and commits its own transaction, so it needs the writer without one already
    // open.
    source.writer().barrierWrite(
        [&](Connection& db) { seal(db, partial, key, manifest, attachments, files); });
    written = AttachmentSidecar::moveItem(partial, destination);
  } catch (...) {
    written = false;
  }
  if (!written) {
    database_files::removeQuietly(partial);
    // Whatever went wrong while sealing or moving reaches the caller as this one failure; the
    // cause is not kept.
    throw Failure(Failure::CouldNotWrite{});
  }
  database_files::removeQuietly(partial);
  return inspect(destination, passphrase);
}

PortableBackup::Summary PortableBackup::readSummary(Connection& copy,
                                                    const std::set<std::string>& knownMigrations) {
  // Checked before any query on these tables, because inspect would report a missing table's SQL
  // error as a wrong passphrase.
  for (const char* table :
       {"account", "ledgerTransaction", "migration", "portableManifest", "portableAttachment"}) {
    if (!tableExists(copy, table)) throw Failure(Failure::NotAPortableBackup{});
  }
  Statement identifiers = copy.prepare("SELECT identifier FROM migration");
  while (identifiers.step()) {
    // One identifier this app does not know is enough to refuse the copy. Known migrations absent
    // from the copy are accepted, so an older copy passes.
    if (!knownMigrations.contains(entryText(identifiers, 0))) {
      throw Failure(Failure::NewerThanThisApp{});
    }
  }
  std::map<std::string, std::string> manifest;
  Statement entries = copy.prepare("SELECT key, value FROM portableManifest");
  while (entries.step()) manifest[entryText(entries, 0)] = entryText(entries, 1);

  Summary summary;
  summary.accounts = copy.queryInt64("SELECT COUNT(*) FROM account").value_or(0);
  summary.transactions =
      copy.queryInt64("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL").value_or(0);
  summary.photographs = copy.queryInt64("SELECT COUNT(*) FROM portableAttachment").value_or(0);
  if (auto found = manifest.find("createdAt"); found != manifest.end()) {
    // A missing or unreadable time leaves createdAt empty and does not refuse the copy.
    summary.createdAt = parseSeconds(found->second);
  }
  if (auto found = manifest.find("platform"); found != manifest.end()) {
    summary.platform = found->second;
  }
  return summary;
}

PortableBackup::Summary PortableBackup::inspect(const std::string& path,
                                                const std::string& passphrase) {
  std::error_code error;
  auto status = fs::status(path, error);
  // A dangling link counts as not found. A path that exists but cannot be examined goes on to the
  // next check, which refuses it.
  if (status.type() == fs::file_type::not_found || (error && !fs::exists(fs::symlink_status(path, error)))) {
    throw Failure(Failure::NotAPortableBackup{});
  }
  // Folders, pipes and devices never open; a pipe would also block the read.
  if (!fs::is_regular_file(status)) throw Failure(Failure::WrongPassphrase{});

  std::optional<Connection> connection;
  try {
    CipherKey key = CipherKey::passphrase(passphrase);
    connection.emplace(DatabaseRestorer::openUntrusted(path, &key, false));
  } catch (...) {
    // With an encrypted file, a wrong key and bytes that are no database look alike, so every
    // failure to open gets the same answer.
    throw Failure(Failure::WrongPassphrase{});
  }
  std::set<std::string> known;
  for (const auto& migration : AppDatabase::migrator().migrations()) {
    known.insert(std::string(migration.identifier));
  }
  try {
    // One transaction makes the table checks, the manifest and the counts see the same state of
    // the file.
    connection->exec("BEGIN");
    Summary summary = readSummary(*connection, known);
    connection->exec("COMMIT");
    return summary;
  } catch (const Failure&) {
    // readSummary's own verdicts pass unchanged; only other errors, such as a failed query, become
    // a wrong passphrase.
    throw;
  } catch (...) {
    throw Failure(Failure::WrongPassphrase{});
  }
}

}  // namespace coffer
