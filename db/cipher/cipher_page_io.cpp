// Reading and writing the pages of a keyed database file; its WAL and its
// rollback journal are in db/cipher_log_io.cpp.
#include <algorithm>
#include <cstring>

#include "db/cipher/cipher_file.h"

namespace coffer::cipher_file {

// ---- database file --------------------------------------------------------

int showLayoutHeader(std::uint8_t* out, int amount) {
  std::memcpy(out, layoutDatabaseHeader().data(), static_cast<std::size_t>(amount));
  return SQLITE_OK;
}

// SQLite reads the first 100 bytes when it opens a file, for the page size
// and the reserve. A file that is empty or not yet readable (still to be
// keyed, or under a wrong key) shows the layout header; a wrong key then
// fails at the first real read of page 1, as with any unreadable file.
int readHeader(FileHandle& handle, std::uint8_t* out, int amount) {
  DatabaseCipher& cipher = *handle.state->cipher;
  sqlite3_file* file = handle.inner;
  if (!cipher.keyed()) {
    int rc = readRaw(file, out, amount, 0);
    if (rc == SQLITE_IOERR_SHORT_READ && sizeOf(file) == sqlite3_int64{0}) {
      return showLayoutHeader(out, amount);
    }
    if (rc == SQLITE_OK && amount >= 16 && !isPlainDatabaseMagic(out)) {
      return showLayoutHeader(out, amount);
    }
    return rc;
  }
  std::uint8_t* page = cipher.scratch();
  int rc = readRaw(file, page, kPage, 0);
  if (rc == SQLITE_OK && cipher.decode(1, page)) {
    std::memcpy(out, page, static_cast<std::size_t>(amount));
    return SQLITE_OK;
  }
  if (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) return showLayoutHeader(out, amount);
  return rc;
}

int readDatabase(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset) {
  if (offset == 0 && amount <= static_cast<int>(kDatabaseHeaderSize)) {
    return readHeader(handle, out, amount);
  }
  DatabaseCipher& cipher = *handle.state->cipher;
  sqlite3_file* file = handle.inner;
  if (!cipher.keyed()) {
    int rc = readRaw(file, out, amount, offset);
    if (rc == SQLITE_OK) cipher.inUse = true;
    return rc;
  }
  const sqlite3_int64 end = offset + amount;
  bool beyondEnd = false;
  for (sqlite3_int64 start = offset / kPage * kPage; start < end; start += kPage) {
    const bool whole = start >= offset && start + kPage <= end;
    std::uint8_t* page = whole ? out + (start - offset) : cipher.scratch();
    const sqlite3_int64 low = std::max(offset, start);
    const sqlite3_int64 high = std::min(end, start + kPage);
    int rc = readRaw(file, page, kPage, start);
    if (rc == SQLITE_IOERR_SHORT_READ) {
      std::memset(out + (low - offset), 0, static_cast<std::size_t>(high - low));
      auto size = sizeOf(file);
      if (!size || *size > start) return damagedOrWrongKey(cipher);  // a page cut short
      beyondEnd = true;  // past the end of the file: zeros, as SQLite expects
      continue;
    }
    if (rc != SQLITE_OK) return rc;
    if (!cipher.decodeAt(handle.state->cacheFile, start,
                         static_cast<std::uint32_t>(start / kPage + 1), page, page)) {
      // A page of zeros was never written under any key: damage.
      const bool zeros = isZeroPage(page);
      std::memset(out + (low - offset), 0, static_cast<std::size_t>(high - low));
      return zeros ? SQLITE_CORRUPT : damagedOrWrongKey(cipher);
    }
    if (!whole) {
      std::memcpy(out + (low - offset), page + (low - start), static_cast<std::size_t>(high - low));
    }
  }
  cipher.inUse = true;
  return beyondEnd ? SQLITE_IOERR_SHORT_READ : SQLITE_OK;
}

int writeDatabase(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset) {
  DatabaseCipher& cipher = *handle.state->cipher;
  sqlite3_file* file = handle.inner;
  if (!cipher.keyed()) {
    int rc = writeRaw(file, in, amount, offset);
    if (rc == SQLITE_OK) {
      cipher.inUse = true;
      cipher.confirmPlain();
    }
    return rc;
  }
  if (offset % kPage != 0 || amount % kPage != 0) return SQLITE_IOERR_WRITE;
  for (sqlite3_int64 done = 0; done < amount; done += kPage) {
    const auto pageNumber = static_cast<std::uint32_t>((offset + done) / kPage + 1);
    // A checkpoint copies the log page it has just read: its stored form,
    // already checked, goes to the file as it is.
    const std::uint8_t* stored = cipher.storedFormOf(pageNumber, in + done);
    const bool copied = stored != nullptr;
    if (!copied) {
      if (!cipher.encode(pageNumber, in + done, cipher.scratch())) return SQLITE_IOERR_WRITE;
      stored = cipher.scratch();
    }
    int rc = writeRaw(file, stored, kPage, offset + done);
    if (rc != SQLITE_OK) return rc;
    // Readers read the page copied next from here instead of the log.
    if (copied)
      cipher.keepCopied(handle.state->cacheFile, offset + done, pageNumber, stored, in + done);
  }
  cipher.inUse = true;
  return SQLITE_OK;
}

}  // namespace coffer::cipher_file
