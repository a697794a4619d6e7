// The deterministic draws of the example ledgers and the exact-name tables
// their builders keep of what they have written.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/receipts/product.h"
#include "core/support/uuid.h"

namespace coffer {

// A 64-bit linear congruential stream; all arithmetic wraps modulo 2^64.
// Copying a generator copies its stream.
struct SeededGenerator {
  std::uint64_t state = 0;

  // state = seed * 6364136223846793005 + 1; no step is taken.
  explicit SeededGenerator(std::uint64_t seed);
  // One step; the whole new state.
  std::uint64_t next();

  friend bool operator==(const SeededGenerator&, const SeededGenerator&) = default;
};

// A value in 0..<bound, each equally likely: the high half of the 128-bit
// product of a step and the bound, steps whose low half falls below
// (2^64 - bound) mod bound thrown away. `bound` must be at least 1.
std::uint64_t nextSeededRandom(SeededGenerator& generator, std::uint64_t bound);
// The same for the small signed bounds the builders use.
std::int64_t nextSeededRandom(SeededGenerator& generator, std::int64_t bound);

// Records by their exact name; a later entry under a name replaces the
// earlier one.
template <class Record>
using NameTable = std::map<std::string, Record, std::less<>>;

// Exact text equality: no folding, no trimming.
std::optional<Category> category(const NameTable<Category>& table, std::string_view named);
std::optional<Payee> payee(const NameTable<Payee>& table, std::string_view named);
std::optional<Product> product(const NameTable<Product>& table, std::string_view named);
std::optional<Uuid> categoryID(const NameTable<Category>& table, std::string_view named);
// The first category of the list whose name equals one of the names exactly.
std::optional<Uuid> categoryID(const std::vector<std::string>& namedAnyOf,
                               const std::vector<Category>& in);

}  // namespace coffer
