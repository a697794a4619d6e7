// Small helpers for std::hash specialisations of records.
#pragma once

#include <cstddef>
#include <functional>

namespace coffer {

namespace hashing {
inline void mix(std::size_t& h, std::size_t v) { h = h * 31 + v; }
// The hash of one value, or of several mixed in order.
template <class T, class... More>
std::size_t of(const T& value, const More&... more) {
  std::size_t h = std::hash<T>{}(value);
  (mix(h, std::hash<More>{}(more)), ...);
  return h;
}
template <class Container>
std::size_t ofRange(const Container& items) {
  std::size_t h = items.size();
  for (const auto& item : items) mix(h, of(item));
  return h;
}
}  // namespace hashing

}  // namespace coffer
