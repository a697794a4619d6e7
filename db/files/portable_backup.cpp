/*
 * Seals a ledger into one encrypted file under a passphrase, and reads such a file back to
 * summarise it. Writing refuses weak passphrases, exports the source into a partial file beside
 * the destination, adds a manifest table and a table of attachment bytes, moves the result into
 * place and then puts it through the same inspection as a file from elsewhere. Inspection checks
 * tables, migrations, schema and pages, in that order, before it counts rows. Both directions
 * translate their errors into one failure type, except that damage or a wrong key met while
 * writing is passed on as the engine's own error.
 */
#include "db/files/portable_backup.h"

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
#include <new>
#include <system_error>
#include <vector>

#include "core/support/scope_guard.h"
#include "core/support/unicode_text.h"
#include "db/access/database_files.h"
#include "db/access/engine_failure.h"
#include "db/cipher/cipher_vfs.h"
#include "db/cipher/page_codec.h"
#include "db/files/attachment_sidecar.h"
#include "db/files/files_internal.h"
#include "platform/private_files.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

// Compared with folded text, so the rows are in lower case. They must stay ASCII, since they are
// widened byte by byte.
constexpr std::array<std::string_view, 7> kSequences = {
    "0123456789",
    "9876543210",
    "abcdefghijklmnopqrstuvwxyz",
    "zyxwvutsrqponmlkjihgfedcba",
    "qwertyuiopasdfghjklzxcvbnm",
    "azertyuiopqsdfghjklmwxcvbn",
    "1qaz2wsx3edc4rfv5tgb",
};

// The columns of the two tables a copy adds, as written and as stored.
constexpr std::string_view kManifestColumns =
    "(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)";
// Both column texts are used twice, to create the tables and to build portableSchemaEntries. Even
// a changed space makes the entries differ from the text stored in copies already written.
constexpr std::string_view kAttachmentColumns =
    "(name TEXT PRIMARY KEY NOT NULL, bytes BLOB NOT NULL)";

constexpr std::array<std::string_view, 14> kCommonWords = {
    "password", "contrasena", "iloveyou", "teamo",  "qwerty",   "welcome",  "letmein",
    "admin",    "tallyfern",  "monkey",   "dragon", "football", "princess", "sunshine",
};

// An ill-formed sequence gives a negative value and becomes U+FFFD. The macro still moves forward,
// so the loop ends on such input too.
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

std::u32string ascii(std::string_view text) { return std::u32string(text.begin(), text.end()); }

// Wider than 0 to 9: digits of other scripts, Roman numeral code points and superscripts count as
// well.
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
  // There is no fallback to a weaker source, so a suggestion is never built from the zero that the
  // value starts with.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&value), sizeof value) != 1) {
    throw PortableBackup::Failure(PortableBackup::Failure::NoSecureRandom{});
  }
  return value;
}

// A uniform index below `bound` without modulo bias: the high half of a
// 64-bit draw times the bound, redrawn while the low half falls below the
// rejection threshold.
std::size_t boundedDraw(const std::function<std::uint64_t()>& random, std::uint64_t bound) {
  // This is 2^64 modulo the bound, computed in 64 bits by wrapping; the bound must not be zero. A
  // bound of 10 gives 6, and a power of two gives 0, so nothing is ever redrawn.
  const std::uint64_t threshold = (0 - bound) % bound;
  for (;;) {
    const unsigned __int128 product = static_cast<unsigned __int128>(random()) * bound;
    // With a bound of 10, a draw of 2^63 makes exactly 5 * 2^64; its low half 0 is below 6, so it
    // is redrawn. A draw of 2^63 + 1 has the low half 10 and yields the index 5.
    if (static_cast<std::uint64_t>(product) >= threshold) {
      return static_cast<std::size_t>(product >> 64);
    }
  }
}

// The whole content of a regular file, read without following a link.
std::vector<unsigned char> readRegularFile(const fs::path& path) {
  const PortableBackup::Failure unreadable(PortableBackup::Failure::CouldNotReadAttachment{});
  std::error_code error;
  FileDescriptor fd = private_files::openRegularFile(path, private_files::Links::refuse, error);
  if (!fd) throw unreadable;
  std::vector<unsigned char> bytes;
  std::array<unsigned char, 1 << 16> buffer{};
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
    // A signal that interrupts the read is no failure; the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      throw unreadable;
    }
    if (got == 0) break;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
  }
  return bytes;
}

std::string secondsText(Timestamp at) {
  // The count is in microseconds, so 1500000 becomes "1.5". Without a precision, to_chars writes
  // the fewest digits that read back as the same double.
  const double seconds = static_cast<double>(at.time_since_epoch().count()) / 1e6;
  std::array<char, 64> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds,
                                    std::chars_format::fixed);
  if (error != std::errc()) throw PortableBackup::Failure(PortableBackup::Failure::CouldNotWrite{});
  std::string text(buffer.data(), end);
  // Whole seconds come out without a point: 2000000 gives "2", stored as "2.0".
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

std::optional<Timestamp> parseSeconds(const std::string& text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, seconds);
  // The whole text must be a number, so "12x" is refused. from_chars also accepts "inf" and "nan",
  // which the last test turns away.
  if (error != std::errc() || stop != end || !std::isfinite(seconds)) return std::nullopt;
  // Beyond a few thousand years either side is no creation time.
  if (std::fabs(seconds) > 1e11) return std::nullopt;
  // The limit above keeps the product within 1e17, which fits in 64 bits. Rounding rather than
  // truncating restores a microsecond that the division made slightly too small.
  return Timestamp(std::chrono::microseconds(std::llround(seconds * 1e6)));
}

// Fills the empty file `partial` through the source's own connection by attaching it under a
// second key. The connection must not be in a transaction, because this begins and commits one
// itself. Whichever way it ends, it tries to leave the connection without the attached database,
// as the ledger goes on using it.
void seal(Connection& db, const std::string& partial, const CipherKey& key,
          const std::vector<std::pair<std::string, std::string>>& manifest,
          const std::optional<fs::path>& folder, const std::vector<std::string>& files) {
  int rc = CipherLayer::attach(db.handle(), partial, "portable", &key);
  if (rc != SQLITE_OK) throw connectionFailure(db.handle(), rc);
  try {
    // The export runs before BEGIN, so the transaction covers just the two added tables. A failure
    // in between leaves a partly filled file, which the caller removes.
    db.queryText("SELECT sqlcipher_export('portable')");
    db.exec("BEGIN");
    db.exec("CREATE TABLE portable.portableManifest " + std::string(kManifestColumns));
    Statement addEntry =
        db.prepare("INSERT INTO portable.portableManifest (key, value) VALUES (?, ?)");
    for (const auto& [entryKey, value] : manifest) {
      addEntry.bindAll(entryKey, value).run();
      addEntry.reset();
    }
    db.exec("CREATE TABLE portable.portableAttachment " + std::string(kAttachmentColumns));
    Statement addFile =
        db.prepare("INSERT INTO portable.portableAttachment (name, bytes) VALUES (?, ?)");
    for (const auto& name : files) {
      // One attachment at a time is held in memory. `folder` may be dereferenced because write
      // lists files only when it was given a folder.
      std::vector<unsigned char> bytes = readRegularFile(*folder / name);
      addFile.bind(1, name);
      // An empty vector may have a null data pointer, which would bind NULL and break the NOT NULL
      // column; "" with length 0 binds an empty blob. SQLITE_STATIC means SQLite makes no copy, so
      // `bytes` must outlive the run below.
      rc = sqlite3_bind_blob64(addFile.handle(), 2, bytes.empty() ? "" : (const void*)bytes.data(),
                               bytes.size(), SQLITE_STATIC);
      if (rc != SQLITE_OK) throw connectionFailure(db.handle(), rc);
      addFile.run();
      addFile.reset();
    }
    db.exec("COMMIT");
  } catch (...) {
    // The rollback comes first, since SQLite will not detach a database that is in an open
    // transaction. Both raw calls ignore their results, so a second error cannot replace the one
    // being rethrown.
    if (db.inTransaction()) sqlite3_exec(db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_exec(db.handle(), "DETACH DATABASE portable", nullptr, nullptr, nullptr);
    throw;
  }
  db.exec("DETACH DATABASE portable");
}

using detail::entryText;
using detail::tableExists;

// A copy is whole pages, at least one for the engine's catalogue and one for
// each of the tables every copy holds (account, ledgerTransaction, the
// migrations and the two portable tables).
constexpr std::uintmax_t kLeastCopyPages = 6;

// Six whole pages pass; five pages, or six and one byte, do not. A size that cannot be read counts
// as no copy.
bool mayBeWholeCopy(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  return !error && size % kCipherPageSize == 0 && size >= kLeastCopyPages * kCipherPageSize;
}

PortableBackup::Failure failureOfReading(DatabaseRestorer::ReadFault fault) {
  using Fault = DatabaseRestorer::ReadFault;
  using Failure = PortableBackup::Failure;
  switch (fault) {
    case Fault::wrongKey:
      return Failure(Failure::WrongPassphrase{});
    case Fault::damaged:
      return Failure(Failure::Damaged{});
    case Fault::foreign:
      return Failure(Failure::NotAPortableBackup{});
    case Fault::unreadable:
      return Failure(Failure::CouldNotRead{});
    case Fault::diskFull:
      return Failure(Failure::DiskFull{});
    case Fault::outOfMemory:
      return Failure(Failure::OutOfMemory{});
  }
  // Reached by a value that none of the cases lists.
  return Failure(Failure::CouldNotRead{});
}

// Throws what a failure while writing a copy was. The engine's failure to
// read the ledger itself is passed on as it is.
[[noreturn]] void throwWriteFailure(const std::exception_ptr& error) {
  using Failure = PortableBackup::Failure;
  // Rethrowing lets the handlers sort the error by its type. `error` must hold an exception.
  try {
    std::rethrow_exception(error);
  } catch (const Failure&) {
    throw;
  } catch (const CofferDBError& failure) {
    if (failure.is<CofferDBError::DiskFull>()) throw Failure(Failure::DiskFull{});
    if (failure.is<CofferDBError::OutOfMemory>()) throw Failure(Failure::OutOfMemory{});
    if (failure.is<CofferDBError::Damaged>() || failure.is<CofferDBError::WrongKey>()) throw;
    throw Failure(Failure::CouldNotWrite{});
  } catch (const std::bad_alloc&) {
    throw Failure(Failure::OutOfMemory{});
  } catch (const std::system_error& failure) {
    const int value = failure.code().value();
    // A used-up quota is reported like a full disk, since both mean that no more can be written.
    if (value == ENOSPC || value == EDQUOT) throw Failure(Failure::DiskFull{});
    if (value == ENOMEM) throw Failure(Failure::OutOfMemory{});
    throw Failure(Failure::CouldNotWrite{});
  } catch (...) {
    throw Failure(Failure::CouldNotWrite{});
  }
}

}  // namespace

const std::set<std::string>& PortableBackup::portableSchemaEntries() {
  static const std::set<std::string> entries = [] {
    std::set<std::string> made;
    for (const auto& [name, columns] : {std::pair{"portableManifest", kManifestColumns},
                                        std::pair{"portableAttachment", kAttachmentColumns}}) {
      const std::string table(name);
      // Type, name, table name and SQL, in the order of sqlite_master and joined by a separator
      // character. That separator must stay a literal of its own: in "\x1fCREATE" the C would be
      // read as another hex digit.
      made.insert("table\x1f" + table + '\x1f' + table + "\x1f" + "CREATE TABLE " + table + " " +
                  std::string(columns));
    }
    return made;
  }();
  return entries;
}

// Runs the tests from cheap to specific on the folded text and returns true at the first that
// matches. A phrase that merely contains a common word among other letters is not caught.
bool PortableBackup::isTooSimple(std::string_view passphrase) {
  std::u32string t;
  for (char32_t c : codePoints(text::folded(passphrase))) {
    // Without white space, "1 2 3 4 5 6" is judged as "123456".
    if (!u_isUWhiteSpace(static_cast<UChar32>(c))) t.push_back(c);
  }
  // "abababab" has two different characters and stops here, as does an empty or blank passphrase
  // with none.
  if (std::set<char32_t>(t.begin(), t.end()).size() < 5) return true;
  for (auto sequence : kSequences) {
    // Writing the row twice also catches runs that wrap round its end, such as "890123". The whole
    // passphrase has to lie in the row, so "123456x" gets past this test.
    const std::u32string twice = ascii(sequence) + ascii(sequence);
    if (twice.find(t) != std::u32string::npos) return true;
  }
  std::u32string letters;
  for (char32_t c : t) {
    if (u_isalpha(static_cast<UChar32>(c))) letters.push_back(c);
  }
  for (auto word : kCommonWords) {
    const std::u32string w = ascii(word);
    // Digits and signs are ignored wherever they stand: "12dragon", "dra9gon" and "dragon!!" all
    // leave "dragon", while "mydragon" does not.
    if (letters == w) return true;
    if (t.starts_with(w) &&
        std::all_of(t.begin() + static_cast<std::ptrdiff_t>(w.size()), t.end(), isNumeric)) {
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

// Four groups of four joined by hyphens, 19 characters in all. Neither write nor inspect takes the
// hyphens out, so they are part of the passphrase.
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
  // Both passphrase checks run before any file is touched, so a refused passphrase leaves an
  // existing copy and its partial file as they were.
  if (text::characterCount(passphrase) < minimumPassphraseLength) {
    throw Failure(Failure::PassphraseTooShort{});
  }
  if (isTooSimple(passphrase)) throw Failure(Failure::PassphraseTooSimple{});

  const std::string partial = destination + ".partial";
  database_files::removeQuietly(partial);
  std::vector<std::string> files;
  // Listed outside the try block, so an error thrown here reaches the caller untranslated.
  if (attachments) files = AttachmentSidecar::regularFiles(*attachments);

  {
    // The partial file's companions go too once it has moved into place.
    ScopeGuard removePartial([&] { database_files::removeQuietly(partial); });
    try {
      const std::vector<std::pair<std::string, std::string>> manifest = {
          {"format", "1"}, {"createdAt", secondsText(createdAt)}, {"platform", platform}};
      CipherKey key = CipherKey::passphrase(passphrase);
      // The engine gives the copy's logs its mode.
      if (auto error = private_files::createEmpty(partial)) throw std::system_error(error);
      // seal begins its own transaction, so this has to be a write that has not opened one
      // already.
      source.writer().barrierWrite(
          [&](Connection& db) { seal(db, partial, key, manifest, attachments, files); });
      // Up to here only the partial file has been written, so an earlier failure leaves whatever
      // is at the destination untouched.
      if (!AttachmentSidecar::moveItem(partial, destination)) {
        throw Failure(Failure::CouldNotWrite{});
      }
    } catch (...) {
      throwWriteFailure(std::current_exception());
    }
  }
  // Proves that the finished file opens with the passphrase and passes every check. It runs after
  // the guard and outside the translation above, so a failure here is one of reading, and the
  // moved file stays where it is.
  return inspect(destination, passphrase);
}

PortableBackup::Summary PortableBackup::readSummary(Connection& copy,
                                                    const std::set<std::string>& knownMigrations) {
  // The queries below rely on these tables, so a missing one is reported as a foreign file rather
  // than as an engine error.
  for (const char* table :
       {"account", "ledgerTransaction", "migration", "portableManifest", "portableAttachment"}) {
    if (!tableExists(copy, table)) throw Failure(Failure::NotAPortableBackup{});
  }
  Statement identifiers = copy.prepare("SELECT identifier FROM migration");
  while (identifiers.step()) {
    // Tested before the schema, because a copy with a later migration could fail that comparison
    // too and would then be called no backup at all.
    if (!knownMigrations.contains(entryText(identifiers, 0))) {
      throw Failure(Failure::NewerThanThisApp{});
    }
  }
  if (!schemaMatches(copy)) throw Failure(Failure::NotAPortableBackup{});
  // Reads every page, and so checks each one, before anything is believed.
  if (copy.queryText("PRAGMA quick_check") != std::optional<std::string>("ok")) {
    throw Failure(Failure::Damaged{});
  }
  std::map<std::string, std::string> manifest;
  Statement entries = copy.prepare("SELECT key, value FROM portableManifest");
  while (entries.step()) manifest[entryText(entries, 0)] = entryText(entries, 1);

  Summary summary;
  summary.accounts = copy.queryInt64("SELECT COUNT(*) FROM account").value_or(0);
  // Transactions marked as deleted are still in the copy but are left out of the count.
  summary.transactions =
      copy.queryInt64("SELECT COUNT(*) FROM ledgerTransaction WHERE deletedAt IS NULL").value_or(0);
  summary.photographs = copy.queryInt64("SELECT COUNT(*) FROM portableAttachment").value_or(0);
  if (auto found = manifest.find("createdAt"); found != manifest.end()) {
    // A missing or unreadable time does not make the copy invalid; the summary simply carries
    // none.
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
  // Follows links: a link to a regular file is accepted, and one that leads nowhere counts as not
  // found.
  auto status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found ||
      (error && !fs::exists(fs::symlink_status(path, error)))) {
    throw Failure(Failure::NotAPortableBackup{});
  }
  // Folders, pipes and devices are no copy; a pipe would also block the read.
  if (!fs::is_regular_file(status)) throw Failure(Failure::NotAPortableBackup{});

  std::optional<CipherKey> key;
  try {
    key.emplace(CipherKey::passphrase(passphrase));
  } catch (const CipherError&) {
    throw Failure(Failure::WrongPassphrase{});  // an empty passphrase opens nothing
  }
  std::set<std::string> known;
  // These identifiers are how readSummary recognises a copy made by a later version.
  for (const auto& migration : AppDatabase::migrator().migrations()) {
    known.insert(std::string(migration.identifier));
  }
  try {
    Connection connection = DatabaseRestorer::openUntrusted(path, &*key, false);
    // One transaction around all the checks and counts makes them see the same state of the file.
    // If a check throws, the connection is closed by unwinding before a handler runs.
    connection.exec("BEGIN");
    Summary summary = readSummary(connection, known);
    connection.exec("COMMIT");
    return summary;
  } catch (const Failure&) {
    // Failures from readSummary already say what is wrong and must not be classified again by the
    // handler below.
    throw;
  } catch (...) {
    const DatabaseRestorer::ReadFault fault =
        DatabaseRestorer::readFault(path, &*key, std::current_exception());
    // Pages that no passphrase opens, in a file no copy can be: not a copy.
    if (fault == DatabaseRestorer::ReadFault::wrongKey && !mayBeWholeCopy(path))
      throw Failure(Failure::NotAPortableBackup{});
    throw failureOfReading(fault);
  }
}

}  // namespace coffer
