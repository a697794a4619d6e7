// Reading and writing the pages of a keyed database file, its WAL and its
// rollback journal.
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
      if (!size || *size > start) return SQLITE_NOTADB;  // a page cut short
      beyondEnd = true;  // past the end of the file: zeros, as SQLite expects
      continue;
    }
    if (rc != SQLITE_OK) return rc;
    if (!cipher.decode(static_cast<std::uint32_t>(start / kPage + 1), page)) {
      std::memset(out + (low - offset), 0, static_cast<std::size_t>(high - low));
      return SQLITE_NOTADB;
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
    if (rc == SQLITE_OK) cipher.inUse = true;
    return rc;
  }
  if (offset % kPage != 0 || amount % kPage != 0) return SQLITE_IOERR_WRITE;
  for (sqlite3_int64 done = 0; done < amount; done += kPage) {
    const auto pageNumber = static_cast<std::uint32_t>((offset + done) / kPage + 1);
    if (!cipher.encode(pageNumber, in + done, cipher.scratch())) return SQLITE_IOERR_WRITE;
    int rc = writeRaw(file, cipher.scratch(), kPage, offset + done);
    if (rc != SQLITE_OK) return rc;
  }
  cipher.inUse = true;
  return SQLITE_OK;
}

// ---- write-ahead log --------------------------------------------------------
// A WAL is a 32-byte header, then frames of a 24-byte header (page number
// first, big-endian) and one page image. Only page images are encrypted.

int readWal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset) {
  DatabaseCipher& cipher = *handle.state->cipher;
  sqlite3_file* file = handle.inner;
  int rc = readRaw(file, out, amount, offset);
  if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
  const sqlite3_int64 end = offset + amount;
  sqlite3_int64 valid = end;
  if (rc == SQLITE_IOERR_SHORT_READ) valid = std::min(end, sizeOf(file).value_or(0));
  if (end <= kWalHeaderSize) return rc;
  const sqlite3_int64 first = std::max(offset, kWalHeaderSize);
  for (sqlite3_int64 frame =
           kWalHeaderSize + (first - kWalHeaderSize) / kWalFrameSize * kWalFrameSize;
       frame < end; frame += kWalFrameSize) {
    const sqlite3_int64 pageStart = frame + kWalFrameHeaderSize;
    const sqlite3_int64 pageEnd = pageStart + kPage;
    if (pageEnd <= offset || pageStart >= end) continue;
    const bool wholeFrame = frame >= offset && pageEnd <= end;
    const bool wholePage = pageStart >= offset && pageEnd <= end;
    const sqlite3_int64 low = std::max(offset, pageStart);
    const sqlite3_int64 high = std::min(end, pageEnd);
    bool decoded = false;
    if (pageEnd <= valid || !wholePage) {
      std::optional<std::uint32_t> pageNumber =
          frame >= offset ? std::optional(bigEndian32(out + (frame - offset)))
                          : pageNumberAt(file, frame);
      std::uint8_t* page = wholePage ? out + (pageStart - offset) : cipher.scratch();
      bool loaded = wholePage || readRaw(file, page, kPage, pageStart) == SQLITE_OK;
      decoded = pageNumber && loaded && cipher.decode(*pageNumber, page);
      if (decoded && !wholePage) {
        std::memcpy(out + (low - offset), page + (low - pageStart),
                    static_cast<std::size_t>(high - low));
      }
    }
    if (!decoded) {
      std::memset(out + (low - offset), 0, static_cast<std::size_t>(high - low));
      // Reading whole frames is how SQLite recovers a log: a frame torn by a
      // crash is left for its checksum to reject. Under an unproven key the
      // recovery must fail instead, or SQLite would drop the log.
      if (!wholeFrame || !cipher.keysProven()) return SQLITE_NOTADB;
    }
  }
  return rc;
}

int writeWal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset) {
  FileState& state = *handle.state;
  DatabaseCipher& cipher = *state.cipher;
  sqlite3_file* file = handle.inner;
  const sqlite3_int64 end = offset + amount;
  sqlite3_int64 position = offset;
  while (position < end) {
    const std::uint8_t* source = in + (position - offset);
    if (position < kWalHeaderSize) {
      const sqlite3_int64 length = std::min(end, kWalHeaderSize) - position;
      int rc = writeRaw(file, source, length, position);
      if (rc != SQLITE_OK) return rc;
      position += length;
      continue;
    }
    const sqlite3_int64 frame =
        kWalHeaderSize + (position - kWalHeaderSize) / kWalFrameSize * kWalFrameSize;
    if (position < frame + kWalFrameHeaderSize) {
      const sqlite3_int64 length = std::min(end, frame + kWalFrameHeaderSize) - position;
      int rc = writeRaw(file, source, length, position);
      if (rc != SQLITE_OK) return rc;
      if (position == frame && length >= 4) {
        state.headerOffset = frame;
        state.headerPage = bigEndian32(source);
      }
      position += length;
      continue;
    }
    // SQLite writes a frame's page image whole.
    if (position != frame + kWalFrameHeaderSize || end - position < kPage) {
      return SQLITE_IOERR_WRITE;
    }
    std::optional<std::uint32_t> pageNumber =
        state.headerOffset == frame ? std::optional(state.headerPage) : pageNumberAt(file, frame);
    if (!pageNumber || !cipher.encode(*pageNumber, source, cipher.scratch())) {
      return SQLITE_IOERR_WRITE;
    }
    int rc = writeRaw(file, cipher.scratch(), kPage, position);
    if (rc != SQLITE_OK) return rc;
    position += kPage;
  }
  return SQLITE_OK;
}

// ---- rollback journal -----------------------------------------------------
// Records are a 4-byte page number, the page image and a checksum; SQLite
// reads and writes each part on its own.

bool isJournalPage(int amount, sqlite3_int64 offset) {
  return amount == kPage && offset >= 4 && offset % kJournalHeaderAlignment != 0;
}

int readJournal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset) {
  DatabaseCipher& cipher = *handle.state->cipher;
  // Rolling back starts with cutting the database file to its old size: not
  // under a key that cannot read this database.
  if (!cipher.mayUseJournal(handle.inner)) return SQLITE_NOTADB;
  int rc = readRaw(handle.inner, out, amount, offset);
  if (rc != SQLITE_OK || !isJournalPage(amount, offset)) return rc;
  auto pageNumber = pageNumberAt(handle.inner, offset - 4);
  if (!pageNumber || !cipher.decode(*pageNumber, out)) {
    // A record cut short is left for its checksum to end the rollback.
    std::memset(out, 0, static_cast<std::size_t>(amount));
  }
  return SQLITE_OK;
}

int writeJournal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset) {
  if (!isJournalPage(amount, offset)) return writeRaw(handle.inner, in, amount, offset);
  DatabaseCipher& cipher = *handle.state->cipher;
  auto pageNumber = pageNumberAt(handle.inner, offset - 4);
  if (!pageNumber || !cipher.encode(*pageNumber, in, cipher.scratch())) return SQLITE_IOERR_WRITE;
  return writeRaw(handle.inner, cipher.scratch(), amount, offset);
}


}  // namespace coffer::cipher_file
