// SQLite's checksum of write-ahead log frames, in the byte order a log's
// magic names.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "db/cipher/page_codec.h"

namespace coffer::cipher_file {

// SQLite's WAL checksum: two 32-bit running sums over pairs of 32-bit words,
// read in the byte order the log's magic names.
struct WalSums {
  std::uint32_t first = 0;
  std::uint32_t second = 0;
  bool operator==(const WalSums&) const = default;
};

namespace wal_checksum {

template <bool BigEndian>
inline std::uint32_t word(const std::uint8_t* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, sizeof value);
  if constexpr (BigEndian == (std::endian::native == std::endian::little)) {
    value = __builtin_bswap32(value);
  }
  return value;
}

template <bool BigEndian>
inline WalSums serial(WalSums sums, const std::uint8_t* data, std::size_t size) {
  std::uint32_t s1 = sums.first;
  std::uint32_t s2 = sums.second;
  for (std::size_t i = 0; i < size; i += 8) {
    s1 += word<BigEndian>(data + i) + s2;
    s2 += word<BigEndian>(data + i + 4) + s1;
  }
  return {s1, s2};
}

// One step maps (s1, s2) to (s1 + s2, s1 + 2 s2) plus terms of the data
// alone, so n steps are a fixed 2x2 matrix (mod 2^32) applied to the sums
// the steps start from, plus the steps' sums from zero. Four quarters of a
// buffer are summed side by side from zero and joined with that matrix.
struct Steps {
  std::uint32_t a, b, c, d;
};

constexpr Steps times(Steps x, Steps y) {
  return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
          x.c * y.b + x.d * y.d};
}

constexpr Steps power(std::size_t steps) {
  Steps result{1, 0, 0, 1};
  Steps step{1, 1, 1, 2};
  for (; steps != 0; steps >>= 1) {
    if ((steps & 1) != 0) result = times(result, step);
    step = times(step, step);
  }
  return result;
}

template <bool BigEndian>
inline WalSums quarters(WalSums sums, const std::uint8_t* data, std::size_t size) {
  const std::size_t quarter = size / 32 * 8;
  if (quarter < 128) return serial<BigEndian>(sums, data, size);
  const std::uint8_t* p0 = data;
  const std::uint8_t* p1 = data + quarter;
  const std::uint8_t* p2 = data + 2 * quarter;
  const std::uint8_t* p3 = data + 3 * quarter;
  std::uint32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0, c1 = 0, c2 = 0, d1 = 0, d2 = 0;
  for (std::size_t i = 0; i < quarter; i += 8) {
    a1 += word<BigEndian>(p0 + i) + a2;
    a2 += word<BigEndian>(p0 + i + 4) + a1;
    b1 += word<BigEndian>(p1 + i) + b2;
    b2 += word<BigEndian>(p1 + i + 4) + b1;
    c1 += word<BigEndian>(p2 + i) + c2;
    c2 += word<BigEndian>(p2 + i + 4) + c1;
    d1 += word<BigEndian>(p3 + i) + d2;
    d2 += word<BigEndian>(p3 + i + 4) + d1;
  }
  static constexpr Steps kPageQuarter = power(1024 / 8);
  const Steps m = quarter == 1024 ? kPageQuarter : power(quarter / 8);
  const std::uint32_t parts[4][2] = {{a1, a2}, {b1, b2}, {c1, c2}, {d1, d2}};
  std::uint32_t s1 = sums.first;
  std::uint32_t s2 = sums.second;
  for (const auto& part : parts) {
    const std::uint32_t next1 = m.a * s1 + m.b * s2 + part[0];
    s2 = m.c * s1 + m.d * s2 + part[1];
    s1 = next1;
  }
  return serial<BigEndian>({s1, s2}, data + 4 * quarter, size - 4 * quarter);
}

}  // namespace wal_checksum

// `size` is a multiple of 8.
inline WalSums walChecksum(WalSums sums, bool bigEndian, const std::uint8_t* data,
                           std::size_t size) {
  return bigEndian ? wal_checksum::quarters<true>(sums, data, size)
                   : wal_checksum::quarters<false>(sums, data, size);
}

// The sums after `data` of `steps` eight-byte steps from `before`, given
// the sums of the same data from zero.
inline WalSums joinedSums(WalSums before, WalSums fromZero, std::size_t steps) {
  static constexpr wal_checksum::Steps kPage = wal_checksum::power(4096 / 8);
  const wal_checksum::Steps m = steps == 4096 / 8 ? kPage : wal_checksum::power(steps);
  return {m.a * before.first + m.b * before.second + fromZero.first,
          m.c * before.first + m.d * before.second + fromZero.second};
}

// The sums from zero of a page other than page 1 as SQLite reads it back
// from the layer, its reserved bytes zeros.
inline WalSums plainPageSums(bool bigEndian, const std::uint8_t* plain) {
  return joinedSums(walChecksum({}, bigEndian, plain, kCipherPageUsable), {},
                    kCipherPageReserve / 8);
}

}  // namespace coffer::cipher_file
