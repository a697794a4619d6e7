/*
 * Produces repeatable pseudo-random numbers from a seed and finds records by name. The bounded
 * draws sit on top of SeededGenerator::next() and may take more than one step each, so how far a
 * draw moves the stream depends on the values met. The named lookups share one template and return
 * copies, empty when nothing matches.
 */
#include "services/demo/seeded_generator.h"

#include <algorithm>
#include <cassert>

namespace coffer {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

template <class Record>
std::optional<Record> lookUp(const NameTable<Record>& table, std::string_view named) {
  auto found = table.find(named);
  if (found == table.end()) return std::nullopt;
  return found->second;
}

}  // namespace

SeededGenerator::SeededGenerator(std::uint64_t seed) : state(seed * kMultiplier + 1) {}

std::uint64_t SeededGenerator::next() {
  state = state * kMultiplier + kIncrement;
  return state;
}

std::uint64_t nextSeededRandom(SeededGenerator& generator, std::uint64_t bound) {
  assert(bound >= 1);
  using Wide = unsigned __int128;
  // Widened before multiplying, because the result is the high 64 bits and a 64-bit product would
  // lose them.
  Wide product = static_cast<Wide>(generator.next()) * bound;
  auto low = static_cast<std::uint64_t>(product);
  // The threshold is always below the bound, so a low half of at least `bound` is accepted without
  // a division. With bound 3 the threshold is 1, and just a low half of 0 is drawn again.
  if (low < bound) {
    const std::uint64_t threshold = (0 - bound) % bound;
    while (low < threshold) {
      product = static_cast<Wide>(generator.next()) * bound;
      low = static_cast<std::uint64_t>(product);
    }
  }
  return static_cast<std::uint64_t>(product >> 64);
}

std::int64_t nextSeededRandom(SeededGenerator& generator, std::int64_t bound) {
  // Tested before the cast, which would turn a negative bound into a huge unsigned one.
  assert(bound >= 1);
  return static_cast<std::int64_t>(nextSeededRandom(generator, static_cast<std::uint64_t>(bound)));
}

std::optional<Category> category(const NameTable<Category>& table, std::string_view named) {
  return lookUp(table, named);
}

std::optional<Payee> payee(const NameTable<Payee>& table, std::string_view named) {
  return lookUp(table, named);
}

std::optional<Product> product(const NameTable<Product>& table, std::string_view named) {
  return lookUp(table, named);
}

std::optional<Uuid> categoryID(const NameTable<Category>& table, std::string_view named) {
  if (auto found = lookUp(table, named)) return found->id;
  return std::nullopt;
}

std::optional<Uuid> categoryID(const std::vector<std::string>& namedAnyOf,
                               const std::vector<Category>& in) {
  // The order of the category list decides which match wins, not the order of the names.
  auto match = std::find_if(in.begin(), in.end(), [&](const Category& candidate) {
    return std::find(namedAnyOf.begin(), namedAnyOf.end(), candidate.name) != namedAnyOf.end();
  });
  if (match == in.end()) return std::nullopt;
  return match->id;
}

}  // namespace coffer
