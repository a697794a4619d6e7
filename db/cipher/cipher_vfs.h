// Transparent page encryption for SQLite, as a VFS over the unix VFS.
//
// Every page of a keyed database file, of its write-ahead log and of its
// rollback journal is stored in the form of db/cipher/page_codec.h; log and
// journal headers, page numbers and the WAL index stay as SQLite writes
// them. The checksums of WAL frames and of journal records cover the bytes
// as stored (the encrypted pages), as the file format has them, so a log
// left behind replays in any reader of the format; SQLite, which checks them
// over the plain pages it reads, is shown checksums over those instead, and
// only for frames and records whose stored checksum holds. A frame or record
// whose checksum holds but whose page fails its MAC fails the read with
// SQLITE_CORRUPT; a log or journal written by an earlier version of this
// layer (checksums over plain pages) is not replayed: reading it fails with
// SQLITE_CANTOPEN, and both stay as they are. A database opened without a
// key is an ordinary SQLite file. New files are laid out with 4096-byte pages and 80
// reserved bytes, so a plain file made here can be copied page by page into
// an encrypted one and back; a plain file made elsewhere has no room for IV
// and MAC, its pages are refused, and it is converted by exporting it.
//
// A connection holds the log frames it writes and writes them many at a
// time: at a commit frame, when 31 are held, before any other operation on
// the log and before the database's locks change. What a commit makes
// visible is in the log file when the commit returns.
//
// A log or journal is never replayed under a key that cannot read the
// database (or without a key, for an encrypted one): SQLite would take its
// frames for torn writes and discard them.
//
// A page that fails its MAC reads as SQLITE_NOTADB (a wrong key) until the
// key has opened a page of the file (page 1, or page 2 when page 1 is the
// damaged one), and as SQLITE_CORRUPT (a damaged file) from then on.
//
// Keys reach a file in one of two ways, both before SQLite first reads a
// page: a key registered for the file's path while SQLite opens it
// (CipherLayer::open, CipherLayer::attach, or registerKey around a plain
// sqlite3_open_v2 or ATTACH), or "PRAGMA key" on the connection before its
// first statement that reads the database. "PRAGMA key" given after the
// first read only confirms the key the file already has.
//
// SQL answered by the layer:
//   PRAGMA [schema.]key = '<passphrase>' | "x'<64 hex digits>'"   -> 'ok'
//   PRAGMA cipher_version                                         -> version text
//   SELECT sqlcipher_export('<attached schema>' [, '<source schema>'])
// "PRAGMA rekey" and other cipher settings fail: keys change by exporting
// to a new file or through the backup interface.
//
// Each connection opened after install() runs with temp_store=MEMORY and
// recursive_triggers=OFF. Keys live only in the layer's memory and are
// wiped when the last connection holding them closes.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "db/cipher/cipher_key.h"

namespace coffer {

// What PRAGMA cipher_version answers.
inline constexpr const char* kCipherVersionText = "4.0.0 tallyfern";

struct CipherKeyEntry;

// Keeps a key registered for one path while it lives. Connections opened
// meanwhile keep the key after the registration ends.
class KeyRegistration {
 public:
  KeyRegistration() = default;
  KeyRegistration(KeyRegistration&& other) noexcept;
  KeyRegistration& operator=(KeyRegistration&& other) noexcept;
  KeyRegistration(const KeyRegistration&) = delete;
  KeyRegistration& operator=(const KeyRegistration&) = delete;
  ~KeyRegistration();

 private:
  friend struct CipherLayer;
  KeyRegistration(std::string path, std::shared_ptr<CipherKeyEntry> entry);
  void release() noexcept;

  std::string path_;
  std::shared_ptr<CipherKeyEntry> entry_;
};

struct CipherLayer {
  // Registers the VFS as SQLite's default and the per-connection set-up.
  // Idempotent and thread-safe; every other function here calls it.
  static void install();
  static const char* vfsName();

  // Registers `key` for the file at `path` (made absolute the way SQLite
  // does) until the returned registration ends.
  static KeyRegistration registerKey(const std::string& path, CipherKey key);

  // sqlite3_open_v2 through the layer, keyed when `key` is given. Like
  // SQLite, a wrong key shows at the first statement that reads the file
  // (SQLITE_NOTADB), a damaged file as SQLITE_CORRUPT. `*db` must be closed
  // by the caller even on failure.
  static int open(const std::string& path, const CipherKey* key, int flags, sqlite3** db);

  // A new, private, unencrypted in-memory database that still answers the
  // layer's SQL (PRAGMA cipher_version, sqlcipher_export).
  static int openMemory(sqlite3** db);

  // ATTACH DATABASE path AS schema, keyed when `key` is given.
  static int attach(sqlite3* db, const std::string& path, const std::string& schema,
                    const CipherKey* key);
};

}  // namespace coffer
