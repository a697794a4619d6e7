// Small helpers for std::hash specialisations of records.
#pragma once

#include <cstddef>
#include <functional>

namespace coffer {

namespace hashing {
inline void mix(std::size_t& h, std::size_t v) { h = h * 31 + v; }
template <class T>
std::size_t of(const T& value) {
  return std::hash<T>{}(value);
}
template <class Container>
std::size_t ofRange(const Container& items) {
  std::size_t h = items.size();
  for (const auto& item : items) mix(h, of(item));
  return h;
}
}  // namespace hashing

}  // namespace coffer
