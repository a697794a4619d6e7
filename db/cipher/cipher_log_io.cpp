// Reading and writing the write-ahead log and the rollback journal of a
// keyed database file.
#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "db/cipher/cipher_file.h"

namespace coffer::cipher_file {

// ---- write-ahead log --------------------------------------------------------
// A WAL is a 32-byte header, then frames of a 24-byte header (page number
// first, big-endian) and one page image. Only page images are encrypted.
// Each frame header ends with the running checksum of the frames so far:
// stored over the encrypted pages, as the file format has it; SQLite, which
// checks frames over the plain pages it reads, is shown the same running
// checksum taken over those plain pages, and only for frames whose stored
// checksum holds. The log header's own checksum is over plain bytes anyway.

namespace {

constexpr std::uint32_t kWalMagic = 0x377f0682;
constexpr sqlite3_int64 kFrameSumsOffset = 16;

sqlite3_int64 frameStart(std::uint32_t index) {
  return kWalHeaderSize + (sqlite3_int64{index} - 1) * kWalFrameSize;
}

std::uint32_t frameIndex(sqlite3_int64 frame) {
  return static_cast<std::uint32_t>((frame - kWalHeaderSize) / kWalFrameSize + 1);
}

WalSums sumsAt(const std::uint8_t* bytes) { return {bigEndian32(bytes), bigEndian32(bytes + 4)}; }

void putBigEndian32(std::uint8_t* bytes, std::uint32_t value) {
  bytes[0] = static_cast<std::uint8_t>(value >> 24);
  bytes[1] = static_cast<std::uint8_t>(value >> 16);
  bytes[2] = static_cast<std::uint8_t>(value >> 8);
  bytes[3] = static_cast<std::uint8_t>(value);
}

void putSums(std::uint8_t* bytes, WalSums sums) {
  putBigEndian32(bytes, sums.first);
  putBigEndian32(bytes + 4, sums.second);
}

WalSums inverted(WalSums sums) { return {~sums.first, ~sums.second}; }

// The sums of one frame from those of the frame before it.
WalSums frameChecksum(WalSums before, bool bigEndian, const std::uint8_t* head,
                      const std::uint8_t* page) {
  return walChecksum(walChecksum(before, bigEndian, head, 8), bigEndian, page, kPage);
}

// The sums from zero of a plain page as SQLite reads it back from the
// layer: page 1 opens with the header magic, and the reserved bytes are
// zeros.
WalSums readBackSums(bool bigEndian, std::uint32_t pageNumber, const std::uint8_t* plain) {
  if (pageNumber != 1) return plainPageSums(bigEndian, plain);
  WalSums sums = walChecksum({}, bigEndian, kPlainDatabaseMagic.data(), kPlainDatabaseMagic.size());
  sums = walChecksum(sums, bigEndian, plain + kCipherSaltSize, kCipherPageUsable - kCipherSaltSize);
  return joinedSums(sums, {}, kCipherPageReserve / 8);
}

// A frame's sums from those of the frame before it and those of its page
// from zero.
WalSums chainedSums(WalSums before, bool bigEndian, const std::uint8_t* head, WalSums page) {
  return joinedSums(walChecksum(before, bigEndian, head, 8), page, kPage / 8);
}

// What the chain holds just before a frame.
struct ChainPoint {
  bool header = false;  // the log has a header to hang frames from
  bool bigEndian = false;
  std::array<std::uint8_t, 8> salt{};
  WalSums stored;
  // Known when every frame before is valid.
  std::optional<WalSums> plain;
};

// Reads the log header; a log without a valid magic has no frames.
int readLogHeader(FileHandle& handle, ChainPoint& point) {
  std::uint8_t header[kWalHeaderSize];
  int rc = readRaw(handle.inner, header, sizeof header, 0);
  if (rc == SQLITE_IOERR_SHORT_READ) return SQLITE_OK;
  if (rc != SQLITE_OK) return rc;
  if ((bigEndian32(header) & ~std::uint32_t{1}) != kWalMagic) return SQLITE_OK;
  point.header = true;
  point.bigEndian = (header[3] & 1) != 0;
  std::memcpy(point.salt.data(), header + 16, 8);
  point.stored = sumsAt(header + 24);
  point.plain = point.stored;
  WalState& wal = handle.state->wal;
  if (wal.bigEndian != point.bigEndian || wal.salt != point.salt || wal.seed != point.stored) {
    wal.bigEndian = point.bigEndian;
    wal.salt = point.salt;
    wal.seed = point.stored;
    wal.frames.clear();
  }
  return SQLITE_OK;
}

bool frameLooksValid(const ChainPoint& point, const std::uint8_t* head) {
  return bigEndian32(head) != 0 && std::memcmp(head + 8, point.salt.data(), 8) == 0;
}

// Follows the stored chain from the log header through frame `last`, keeping
// the sums of every valid frame. A frame whose stored checksum holds but
// whose page does not open is a damaged log (or a wrong key), never a torn
// write to pass over.
int walkFrames(FileHandle& handle, std::uint32_t last) {
  ChainPoint point;
  int rc = readLogHeader(handle, point);
  WalState& wal = handle.state->wal;
  wal.frames.clear();
  if (rc != SQLITE_OK || !point.header) return rc;
  std::uint8_t* frame = handle.state->buffer();
  std::uint8_t* page = frame + kWalFrameHeaderSize;
  for (std::uint32_t index = 1; index <= last; ++index) {
    rc = readRaw(handle.inner, frame, kWalFrameSize, frameStart(index));
    if (rc == SQLITE_IOERR_SHORT_READ) break;
    if (rc != SQLITE_OK) break;
    const WalSums stored = frameChecksum(point.stored, point.bigEndian, frame, page);
    if (!frameLooksValid(point, frame) || stored != sumsAt(frame + kFrameSumsOffset)) break;
    const std::uint32_t pageNumber = bigEndian32(frame);
    if (!handle.state->cipher->decode(pageNumber, page)) {
      rc = damagedOrWrongKey(*handle.state->cipher);
      break;
    }
    const WalSums plain = frameChecksum(*point.plain, point.bigEndian, frame, page);
    wal.frames.push_back({stored, plain});
    point.stored = stored;
    point.plain = plain;
  }
  OPENSSL_cleanse(frame, kWalFrameSize);
  return rc == SQLITE_IOERR_SHORT_READ ? SQLITE_OK : rc;
}

using Touched = std::optional<WalState::Touched>;

// The chain just before frame `index`, its stored sums taken from `last`
// when that is the frame before, else from the log. The plain sums come
// from those this handle keeps when they still match the log; otherwise,
// when `walk`, from following the log from its start, or else stay unknown.
int chainBefore(FileHandle& handle, std::uint32_t index, bool walk, const Touched& last,
                ChainPoint& point) {
  if (index == 1) return readLogHeader(handle, point);
  WalState& wal = handle.state->wal;
  // A frame that was held is known once its batch has been written.
  const bool hinted = last && last->frame == frameStart(index - 1) &&
                      (last->held == 0 || (wal.flushed && wal.flushed->held == last->held &&
                                           wal.flushed->frame == last->frame));
  int rc = SQLITE_OK;
  WalSums before;
  if (hinted) {
    before = last->held == 0 ? last->stored : wal.flushed->stored;
  } else {
    std::uint8_t bytes[8];
    rc = readRaw(handle.inner, bytes, sizeof bytes, frameStart(index - 1) + kFrameSumsOffset);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    before = sumsAt(bytes);
  }
  const std::size_t known = index - 1;
  auto matches = [&] {
    return wal.frames.size() >= known && wal.frames[known - 1].stored == before;
  };
  if (!matches()) {
    if (walk) {
      rc = walkFrames(handle, index - 1);
      if (rc != SQLITE_OK) return rc;
    } else {
      wal.frames.resize(std::min(wal.frames.size(), known - 1));
    }
  }
  if (matches()) {
    point.header = true;
    point.bigEndian = wal.bigEndian;
    point.salt = wal.salt;
    point.stored = before;
    point.plain = wal.frames[known - 1].plain;
    return SQLITE_OK;
  }
  if (hinted && !walk) {
    point.header = true;
    point.bigEndian = last->bigEndian;
    point.stored = before;
    point.plain.reset();
    return SQLITE_OK;
  }
  ChainPoint header;
  rc = readLogHeader(handle, header);
  if (rc != SQLITE_OK) return rc;
  point = header;
  point.stored = before;
  point.plain.reset();
  return SQLITE_OK;
}

void keepFrame(WalState& wal, std::uint32_t index, const FrameSums& sums) {
  wal.frames.resize(std::min<std::size_t>(wal.frames.size(), index - 1));
  if (wal.frames.size() == index - 1) wal.frames.push_back(sums);
}

void forgetFrom(WalState& wal, std::uint32_t index) {
  wal.frames.resize(std::min<std::size_t>(wal.frames.size(), index - 1));
}

void copyOverlap(std::uint8_t* out, sqlite3_int64 offset, sqlite3_int64 end,
                 const std::uint8_t* from, sqlite3_int64 start, sqlite3_int64 length) {
  const sqlite3_int64 low = std::max(offset, start);
  const sqlite3_int64 high = std::min(end, start + length);
  if (low < high) {
    std::memcpy(out + (low - offset), from + (low - start), static_cast<std::size_t>(high - low));
  }
}

// A log written by an earlier version of this layer kept its checksums over
// plain pages. It is not replayed under the stored rule (its frames would
// all look torn and be dropped): opening the database is refused instead.
int refuseOldLog(const char* what) {
  sqlite3_log(SQLITE_CANTOPEN,
              "the %s holds checksums over plain pages, a form this version does not replay", what);
  return SQLITE_CANTOPEN;
}

// Shows SQLite the checksum bytes of one frame within a read, and the
// frame's page when the read holds it all; sets `pageDone` when the page
// part of the read has been filled.
int showFrame(FileHandle& handle, sqlite3_int64 frame, std::uint8_t* out, sqlite3_int64 offset,
              sqlite3_int64 end, sqlite3_int64 valid, const Touched& last, bool& pageDone) {
  DatabaseCipher& cipher = *handle.state->cipher;
  WalState& wal = handle.state->wal;
  const std::uint32_t index = frameIndex(frame);
  const sqlite3_int64 pageStart = frame + kWalFrameHeaderSize;
  const sqlite3_int64 pageEnd = pageStart + kPage;
  const bool headWhole = frame >= offset && pageStart <= end;
  const bool pageWhole = pageStart >= offset && pageEnd <= end;
  const bool pageInRead = pageStart < end && pageEnd > offset;
  pageDone = pageInRead;
  if (pageStart > valid) return SQLITE_OK;  // past the end: zeros, no frame

  std::uint8_t head[kWalFrameHeaderSize];
  if (headWhole) {
    std::memcpy(head, out + (frame - offset), sizeof head);
  } else {
    int rc = readRaw(handle.inner, head, sizeof head, frame);
    if (rc == SQLITE_IOERR_SHORT_READ) return SQLITE_OK;
    if (rc != SQLITE_OK) return rc;
  }
  const WalSums onDisk = sumsAt(head + kFrameSumsOffset);
  const std::uint32_t pageNumber = bigEndian32(head);

  // A frame this handle knows to be valid: its sums need no page.
  if (!pageInRead && wal.frames.size() >= index && wal.frames[index - 1].stored == onDisk) {
    std::uint8_t shown[8];
    putSums(shown, wal.frames[index - 1].plain);
    copyOverlap(out, offset, end, shown, frame + kFrameSumsOffset, sizeof shown);
    return SQLITE_OK;
  }

  ChainPoint point;
  int rc = chainBefore(handle, index, true, last, point);
  if (rc != SQLITE_OK) return rc;

  std::uint8_t* page = pageWhole ? out + (pageStart - offset) : handle.state->buffer();
  bool havePage =
      pageWhole ? pageEnd <= valid : readRaw(handle.inner, page, kPage, pageStart) == SQLITE_OK;
  std::optional<WalSums> stored;
  if (point.header && havePage) {
    stored = frameChecksum(point.stored, point.bigEndian, head, page);
  }
  const bool frameValid =
      stored && point.plain && frameLooksValid(point, head) && *stored == onDisk;
  const bool decoded = havePage && pageNumber != 0 && cipher.decode(pageNumber, page);
  if (frameValid && !decoded) {
    if (!pageWhole) OPENSSL_cleanse(page, kPage);
    return damagedOrWrongKey(cipher);
  }
  if (!decoded) std::memset(page, 0, kPage);
  std::optional<WalSums> plain;
  if (point.plain) plain = frameChecksum(*point.plain, point.bigEndian, head, page);

  WalSums shown;
  if (frameValid) {
    shown = *plain;
    keepFrame(wal, index, {*stored, *plain});
  } else {
    if (plain && decoded && frameLooksValid(point, head) && *plain == onDisk) {
      if (!pageWhole) OPENSSL_cleanse(page, kPage);
      return refuseOldLog("write-ahead log");
    }
    // Whatever SQLite's running sums are, these cannot match them.
    shown = plain ? inverted(*plain) : inverted(onDisk);
    forgetFrom(wal, index);
  }
  std::uint8_t shownBytes[8];
  putSums(shownBytes, shown);
  copyOverlap(out, offset, end, shownBytes, frame + kFrameSumsOffset, sizeof shownBytes);
  if (headWhole && pageWhole) {
    WalState::Read read;
    read.frame = frame;
    std::memcpy(read.head.data(), head, read.head.size());
    read.stored = stored;
    if (decoded) read.plain = plain;
    wal.lastRead = read;
    wal.lastTouched = WalState::Touched{frame, onDisk, point.bigEndian};
  }
  if (!pageWhole) {
    if (pageInRead) copyOverlap(out, offset, end, page, pageStart, kPage);
    OPENSSL_cleanse(page, kPage);
  }
  return SQLITE_OK;
}

// Writes the stored checksum of a frame from what is on disk.
int restoreFrameSums(FileHandle& handle, sqlite3_int64 frame) {
  const std::uint32_t index = frameIndex(frame);
  forgetFrom(handle.state->wal, index);
  std::uint8_t* buffer = handle.state->buffer();
  int rc = readRaw(handle.inner, buffer, kWalFrameSize, frame);
  if (rc == SQLITE_IOERR_SHORT_READ) return SQLITE_OK;  // no page yet: the frame stays torn
  if (rc != SQLITE_OK) return rc;
  ChainPoint point;
  rc = chainBefore(handle, index, false, std::nullopt, point);
  if (rc != SQLITE_OK || !point.header) return rc;
  std::uint8_t sums[8];
  putSums(sums, frameChecksum(point.stored, point.bigEndian, buffer, buffer + kWalFrameHeaderSize));
  return writeRaw(handle.inner, sums, sizeof sums, frame + kFrameSumsOffset);
}

int writeFrameHeader(FileHandle& handle, sqlite3_int64 frame, const std::uint8_t* head,
                     const std::optional<WalState::Read>& lastRead, Touched& last) {
  WalState& wal = handle.state->wal;
  const std::uint32_t index = frameIndex(frame);
  forgetFrom(wal, index);
  std::uint8_t bytes[kWalFrameHeaderSize];
  std::memcpy(bytes, head, sizeof bytes);
  if (lastRead && lastRead->frame == frame && lastRead->stored &&
      std::memcmp(lastRead->head.data(), head, 8) == 0) {
    // SQLite rewrites the checksums of frames already written, each right
    // after reading it: the page stays as it is on disk.
    putSums(bytes + kFrameSumsOffset, *lastRead->stored);
    const Touched read = std::exchange(last, std::nullopt);
    int rc = writeRaw(handle.inner, bytes, sizeof bytes, frame);
    if (rc != SQLITE_OK) return rc;
    if (lastRead->plain && bigEndian32(head) != 0 &&
        std::memcmp(head + 8, wal.salt.data(), 8) == 0) {
      keepFrame(wal, index, {*lastRead->stored, *lastRead->plain});
    }
    if (read && read->frame == frame) {
      last = WalState::Touched{frame, *lastRead->stored, read->bigEndian};
    }
    return rc;
  }
  // A new frame: until its page is written the frame must read as torn.
  // SQLite writes the page next, and the header goes with it in one write;
  // any other operation first writes the header alone (settleWal).
  wal.pendingFrame = frame;
  std::memcpy(wal.pendingHeader.data(), head, wal.pendingHeader.size());
  wal.pendingAfter = last;
  last.reset();
  return SQLITE_OK;
}

// SQLite's unix files take writes of less than 128 KiB.
constexpr std::size_t kBatchFrames = 31;

// Drops the frames held back: the handle no longer counts them among the
// valid frames.
void dropFrames(WalState& wal, sqlite3_int64 start) {
  wal.batchFrames = 0;
  wal.held.clear();
  wal.heldKept = false;
  wal.flushed.reset();
  ++wal.batchNumber;
  forgetFrom(wal, frameIndex(start));
  wal.lastTouched.reset();
}

// Writes the frames held back, once their pages are encrypted, with the
// stored checksums that chain them. When that fails they are dropped.
int flushFrames(FileHandle& handle) {
  WalState& wal = handle.state->wal;
  if (wal.batchFrames == 0) return SQLITE_OK;
  const sqlite3_int64 start = std::exchange(wal.batchStart, -1);
  if (wal.encoders && !wal.encoders->finish()) {
    dropFrames(wal, start);
    return SQLITE_IOERR_WRITE;
  }
  handle.state->cipher->writtenElsewhere();
  std::uint8_t* frames = wal.batch.data();
  const bool bigEndian = wal.batchBigEndian;
  WalSums stored = wal.batchStored;
  std::optional<WalSums> plain = wal.batchPlain;
  for (std::size_t i = 0; i < wal.batchFrames; ++i) {
    std::uint8_t* frame = frames + i * kWalFrameSize;
    WalState::Held& held = wal.held[i];
    stored = chainedSums(stored, bigEndian, frame, held.storedPage);
    putSums(frame + kFrameSumsOffset, stored);
    // The plain sums of a kept frame, over the plain chain, in place of its
    // page's own.
    if (held.kept) plain = held.plainPage = chainedSums(*plain, bigEndian, frame, held.plainPage);
  }
  const std::size_t count = wal.batchFrames;
  const int rc =
      writeRaw(handle.inner, frames, static_cast<sqlite3_int64>(count * kWalFrameSize), start);
  if (rc != SQLITE_OK) {
    dropFrames(wal, start);
    return rc;
  }
  const std::uint32_t first = frameIndex(start);
  for (std::size_t i = 0; i < count; ++i) {
    if (!wal.held[i].kept) continue;
    keepFrame(wal, first + static_cast<std::uint32_t>(i),
              {sumsAt(frames + i * kWalFrameSize + kFrameSumsOffset), wal.held[i].plainPage});
  }
  const sqlite3_int64 lastFrame = start + static_cast<sqlite3_int64>(count - 1) * kWalFrameSize;
  wal.flushed = WalState::Touched{lastFrame, stored, wal.batchBigEndian, wal.batchNumber};
  wal.batchFrames = 0;
  wal.held.clear();
  wal.heldKept = false;
  ++wal.batchNumber;
  return SQLITE_OK;
}

bool followsBatch(const WalState& wal, sqlite3_int64 frame, const Touched& last) {
  return wal.batchFrames != 0 &&
         frame == wal.batchStart + static_cast<sqlite3_int64>(wal.batchFrames) * kWalFrameSize &&
         last && last->frame == frame - kWalFrameSize;
}

// The encoders of a writer's log, started with its first batch of more
// than one frame; null where the frames are encrypted as they come.
FrameEncoders* encodersOf(WalState& wal) {
  if (!wal.encodersTried) {
    wal.encodersTried = true;
    const unsigned threads = FrameEncoders::threadsForThisMachine();
    try {
      if (threads > 0) wal.encoders = std::make_unique<FrameEncoders>(threads);
    } catch (...) {
      wal.encoders.reset();
    }
  }
  return wal.encoders.get();
}

// Takes a frame's page with its header into the frames held back. The page
// is encrypted, and the stored checksum that completes the frame computed,
// before the frames are written (flushFrames).
int writeFramePage(FileHandle& handle, sqlite3_int64 frame, const std::uint8_t* plainPage,
                   Touched& last) {
  DatabaseCipher& cipher = *handle.state->cipher;
  WalState& wal = handle.state->wal;
  const std::uint32_t index = frameIndex(frame);
  std::uint8_t* buffer = handle.state->buffer();
  last.reset();
  if (wal.pendingFrame == frame) {
    std::memcpy(buffer, wal.pendingHeader.data(), kWalFrameHeaderSize);
    wal.pendingFrame = -1;
    last = std::exchange(wal.pendingAfter, std::nullopt);
  } else {
    // A page written again within its transaction: the header stays.
    int rc = settleWal(handle);
    if (rc != SQLITE_OK) return rc;
    if (readRaw(handle.inner, buffer, kWalFrameHeaderSize, frame) != SQLITE_OK) {
      return SQLITE_IOERR_WRITE;
    }
  }
  const std::uint32_t pageNumber = bigEndian32(buffer);
  const PageKeys* keys = cipher.keysForWrite();
  if (keys == nullptr) return SQLITE_IOERR_WRITE;
  // The chain of a frame that follows those held back is theirs; any other
  // frame needs them written first.
  const bool follows = followsBatch(wal, frame, last);
  if (wal.batchFrames != 0 && !follows) {
    int rc = flushFrames(handle);
    if (rc != SQLITE_OK) return rc;
  }
  ChainPoint point;
  bool plainKnown = false;  // the plain sums before this frame
  if (follows) {
    point.header = true;
    point.bigEndian = wal.batchBigEndian;
    point.salt = wal.salt;
    plainKnown = wal.heldKept;
  } else {
    int rc = chainBefore(handle, index, false, last, point);
    if (rc != SQLITE_OK) return rc;
    wal.batchStart = frame;
    wal.batchBigEndian = point.bigEndian;
    wal.batchStored = point.stored;
    wal.batchPlain = point.plain;
    plainKnown = point.plain.has_value();
  }
  last.reset();

  if (wal.batch.empty()) {
    wal.batch.resize(kBatchFrames * kWalFrameSize);
    wal.plainBatch.resize(kBatchFrames * kPage);
    wal.held.reserve(kBatchFrames);  // the encoders fill its elements in place
  }
  const std::size_t slot = wal.batchFrames;
  std::uint8_t* held = wal.batch.data() + slot * kWalFrameSize;
  std::memcpy(held, buffer, kWalFrameHeaderSize);
  std::uint8_t* page = held + kWalFrameHeaderSize;
  // A commit frame (one that gives the database size) ends the batch: what
  // the commit makes visible to other connections is in the file by then.
  const bool commit = bigEndian32(buffer + 4) != 0;
  // The pages between a batch's first frame and its commit frame go to the
  // encoders while SQLite writes the next frames; those and page 1 are
  // encrypted here.
  FrameEncoders* encoders = slot == 0 || commit || pageNumber == 1 ? nullptr : encodersOf(wal);
  if (encoders == nullptr && !cipher.encode(pageNumber, plainPage, page)) {
    return SQLITE_IOERR_WRITE;
  }
  WalState::Held& kept = wal.held.emplace_back();
  kept.kept = point.header && plainKnown && frameLooksValid(point, buffer);
  wal.heldKept = kept.kept;
  if (encoders == nullptr) {
    kept.storedPage = walChecksum({}, point.bigEndian, page, kPage);
    kept.plainPage = readBackSums(point.bigEndian, pageNumber, plainPage);
  } else {
    std::uint8_t* plain = wal.plainBatch.data() + slot * kPage;
    std::memcpy(plain, plainPage, kPage);
    encoders->useKeys(cipher.keyGeneration(), *keys, cipher.writeSalt());
    encoders->submit(pageNumber, plain, page, point.bigEndian, &kept.storedPage, &kept.plainPage);
  }
  wal.batchFrames = slot + 1;
  forgetFrom(wal, index);
  const Touched heldFrame =
      point.header ? Touched(WalState::Touched{frame, {}, point.bigEndian, wal.batchNumber})
                   : std::nullopt;
  int rc = SQLITE_OK;
  if (commit || wal.batchFrames == kBatchFrames) rc = flushFrames(handle);
  if (rc == SQLITE_OK) last = heldFrame;
  return rc;
}

// What the handle remembers of its last operation, if still under the
// same locks; forgotten otherwise.
void dropStaleHints(FileHandle& handle) {
  WalState& wal = handle.state->wal;
  const std::uint64_t epoch = handle.state->cipher->lockEpoch;
  if (wal.epoch == epoch) return;
  wal.lastRead.reset();
  wal.lastTouched.reset();
  wal.epoch = epoch;
}

}  // namespace

int flushWal(FileHandle& handle) { return flushFrames(handle); }

int settleWal(FileHandle& handle) {
  WalState& wal = handle.state->wal;
  int rc = flushFrames(handle);
  if (rc != SQLITE_OK || wal.pendingFrame < 0) return rc;
  const sqlite3_int64 frame = std::exchange(wal.pendingFrame, -1);
  wal.pendingAfter.reset();
  // The header alone, torn until its page is written.
  std::uint8_t bytes[kWalFrameHeaderSize];
  std::memcpy(bytes, wal.pendingHeader.data(), sizeof bytes);
  putSums(bytes + kFrameSumsOffset, inverted(sumsAt(bytes + kFrameSumsOffset)));
  rc = writeRaw(handle.inner, bytes, sizeof bytes, frame);
  if (rc != SQLITE_OK) return rc;
  return restoreFrameSums(handle, frame);
}

int readWal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset) {
  DatabaseCipher& cipher = *handle.state->cipher;
  sqlite3_file* file = handle.inner;
  dropStaleHints(handle);
  handle.state->wal.lastRead.reset();
  const Touched last = std::exchange(handle.state->wal.lastTouched, std::nullopt);
  int rc = settleWal(handle);
  if (rc != SQLITE_OK) return rc;
  if (amount == kPage && offset > kWalHeaderSize &&
      (offset - kWalHeaderSize) % kWalFrameSize == kWalFrameHeaderSize) {
    // A page alone, as the pager and the checkpoint read them from frames
    // SQLite has found valid: read with its frame header in one go.
    std::uint8_t* frame = handle.state->buffer();
    rc = readRaw(file, frame, kWalFrameSize, offset - kWalFrameHeaderSize);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return rc;
    if (rc == SQLITE_OK && cipher.decodeLogPage(handle.state->cacheFile, offset, bigEndian32(frame),
                                                frame + kWalFrameHeaderSize, out)) {
      return SQLITE_OK;
    }
    std::memset(out, 0, kPage);
    return damagedOrWrongKey(cipher);
  }
  rc = readRaw(file, out, amount, offset);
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
    bool pageDone = false;
    if (offset < pageStart && end > frame + kFrameSumsOffset) {
      int shown = showFrame(handle, frame, out, offset, end, valid, last, pageDone);
      if (shown != SQLITE_OK) return shown;
    }
    if (pageDone || pageEnd <= offset || pageStart >= end) continue;
    // Pages alone are read from frames SQLite has found valid.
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
      return damagedOrWrongKey(cipher);
    }
  }
  return rc;
}

int writeWal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset) {
  WalState& wal = handle.state->wal;
  dropStaleHints(handle);
  const std::optional<WalState::Read> lastRead = std::exchange(wal.lastRead, std::nullopt);
  Touched last = std::exchange(wal.lastTouched, std::nullopt);
  sqlite3_file* file = handle.inner;
  const sqlite3_int64 end = offset + amount;
  sqlite3_int64 position = offset;
  while (position < end) {
    const std::uint8_t* source = in + (position - offset);
    if (position < kWalHeaderSize) {
      int rc = settleWal(handle);
      if (rc != SQLITE_OK) return rc;
      const sqlite3_int64 length = std::min(end, kWalHeaderSize) - position;
      rc = writeRaw(file, source, length, position);
      if (rc != SQLITE_OK) return rc;
      wal.frames.clear();
      last.reset();
      position += length;
      continue;
    }
    const sqlite3_int64 frame =
        kWalHeaderSize + (position - kWalHeaderSize) / kWalFrameSize * kWalFrameSize;
    if (position < frame + kWalFrameHeaderSize) {
      const sqlite3_int64 length = std::min(end, frame + kWalFrameHeaderSize) - position;
      const bool newHeader = position == frame && length == kWalFrameHeaderSize;
      // The header of the frame after those held back keeps them held.
      int rc = newHeader && wal.pendingFrame < 0 && followsBatch(wal, frame, last)
                   ? SQLITE_OK
                   : settleWal(handle);
      if (rc != SQLITE_OK) return rc;
      if (newHeader) {
        rc = writeFrameHeader(handle, frame, source, lastRead, last);
      } else {
        last.reset();
        rc = writeRaw(file, source, length, position);
        if (rc == SQLITE_OK) rc = restoreFrameSums(handle, frame);
      }
      if (rc != SQLITE_OK) return rc;
      position += length;
      continue;
    }
    // SQLite writes a frame's page image whole.
    if (position != frame + kWalFrameHeaderSize || end - position < kPage) {
      return SQLITE_IOERR_WRITE;
    }
    int rc = writeFramePage(handle, frame, source, last);
    if (rc != SQLITE_OK) return rc;
    position += kPage;
  }
  wal.lastTouched = last;
  return SQLITE_OK;
}

// ---- rollback journal -----------------------------------------------------
// A journal is a header (magic, record count, checksum nonce, original size,
// sector size, page size) padded to a sector, then records: a 4-byte page
// number, the page image and a checksum; more headers may follow, each at a
// sector boundary. SQLite reads and writes each part of a record on its own.
// A record's checksum is the nonce of its header plus every 200th byte of
// the page, counting down from byte 3896: stored over the encrypted image,
// shown to SQLite over the plain one.

namespace {

constexpr std::uint32_t kNoSyncRecords = 0xffffffff;

bool isJournalPage(int amount, sqlite3_int64 offset) {
  return amount == kPage && offset >= 4 && offset % kJournalHeaderAlignment != 0;
}

std::uint32_t journalSample(const std::uint8_t* page) {
  std::uint32_t sum = 0;
  for (sqlite3_int64 i = kPage - 200; i > 0; i -= 200) sum += page[i];
  return sum;
}

bool isJournalMagic(const std::uint8_t* bytes) {
  static constexpr std::uint8_t kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  return std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
}

// The nonce of the journal header whose records include the one at
// `record`, following the headers as SQLite plays them back.
std::optional<std::uint32_t> journalNonce(sqlite3_file* journal, sqlite3_int64 record) {
  std::uint8_t header[28];
  if (readRaw(journal, header, sizeof header, 0) != SQLITE_OK) return std::nullopt;
  const sqlite3_int64 sector = bigEndian32(header + 20);
  if (sector < 32 || sector > 65536 || (sector & (sector - 1)) != 0) return std::nullopt;
  sqlite3_int64 at = 0;
  for (;;) {
    const std::uint32_t count = bigEndian32(header + 8);
    const std::uint32_t nonce = bigEndian32(header + 12);
    if (count == kNoSyncRecords) return nonce;  // records to the end, no more headers
    sqlite3_int64 next = at + sector;
    if (count != 0) {
      const sqlite3_int64 after = next + sqlite3_int64{count} * (kPage + 8);
      next = (after + sector - 1) / sector * sector;
    }
    if (record < next) return nonce;
    if (readRaw(journal, header, 16, next) != SQLITE_OK) return std::nullopt;
    // No count, and no header right after: a header not yet synced, whose
    // records run to the end.
    if (count == 0 && !isJournalMagic(header)) return nonce;
    at = next;
  }
}

void putJournalSum(std::uint8_t* out, std::uint32_t sum) { putBigEndian32(out, sum); }

// Shows SQLite the checksum of the record whose page it has just read.
int showRecordSum(FileHandle& handle, const JournalRecord& record, std::uint8_t* out) {
  const std::uint32_t onDisk = bigEndian32(out);
  const std::optional<std::uint32_t> nonce = journalNonce(handle.inner, record.page - 4);
  const bool valid = nonce && onDisk == *nonce + record.storedSample;
  // A page that does not open, in a record that is whole (or cannot be
  // told from one), is damage: it must not be rolled back as zeros.
  if (!record.decoded && (valid || !nonce)) return damagedOrWrongKey(*handle.state->cipher);
  if (nonce && !valid && record.decoded && onDisk == *nonce + record.plainSample) {
    return refuseOldLog("rollback journal");
  }
  // Valid for SQLite exactly when valid as stored.
  putJournalSum(out, onDisk - record.storedSample + record.plainSample);
  return SQLITE_OK;
}

}  // namespace

int readJournal(FileHandle& handle, std::uint8_t* out, int amount, sqlite3_int64 offset) {
  DatabaseCipher& cipher = *handle.state->cipher;
  const std::optional<JournalRecord> record = std::exchange(handle.state->journal, std::nullopt);
  // Rolling back starts with cutting the database file to its old size: not
  // under a key that cannot read this database.
  if (!cipher.mayUseJournal(handle.inner)) return SQLITE_NOTADB;
  int rc = readRaw(handle.inner, out, amount, offset);
  if (rc != SQLITE_OK) return rc;
  if (isJournalPage(amount, offset)) {
    JournalRecord read{offset, journalSample(out), 0, false, cipher.lockEpoch};
    auto pageNumber = pageNumberAt(handle.inner, offset - 4);
    read.decoded = pageNumber && cipher.decode(*pageNumber, out);
    // A page that does not open reads as zeros; its checksum decides.
    if (!read.decoded) std::memset(out, 0, static_cast<std::size_t>(amount));
    if (read.decoded) read.plainSample = journalSample(out);
    handle.state->journal = read;
    return SQLITE_OK;
  }
  if (amount == 4 && record && record->page + kPage == offset &&
      record->epoch == cipher.lockEpoch) {
    return showRecordSum(handle, *record, out);
  }
  return SQLITE_OK;
}

int writeJournal(FileHandle& handle, const std::uint8_t* in, int amount, sqlite3_int64 offset) {
  const std::optional<JournalRecord> record = std::exchange(handle.state->journal, std::nullopt);
  if (isJournalPage(amount, offset)) {
    DatabaseCipher& cipher = *handle.state->cipher;
    auto pageNumber = pageNumberAt(handle.inner, offset - 4);
    if (!pageNumber || !cipher.encode(*pageNumber, in, cipher.scratch())) {
      return SQLITE_IOERR_WRITE;
    }
    int rc = writeRaw(handle.inner, cipher.scratch(), amount, offset);
    if (rc == SQLITE_OK) {
      handle.state->journal = JournalRecord{offset, journalSample(cipher.scratch()),
                                            journalSample(in), true, cipher.lockEpoch};
    }
    return rc;
  }
  if (amount == 4 && record && record->page + kPage == offset &&
      record->epoch == handle.state->cipher->lockEpoch) {
    // SQLite's checksum over the plain page, moved onto the stored one.
    std::uint8_t sum[4];
    putJournalSum(sum, bigEndian32(in) - record->plainSample + record->storedSample);
    return writeRaw(handle.inner, sum, sizeof sum, offset);
  }
  return writeRaw(handle.inner, in, amount, offset);
}

}  // namespace coffer::cipher_file
