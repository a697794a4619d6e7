// The refusal of a write asked for while no space is open, so a screen never
// reports as saved what went nowhere.
#pragma once

#include <stdexcept>

namespace coffer {

class NoOpenSpaceError final : public std::runtime_error {
 public:
  NoOpenSpaceError() : std::runtime_error("no space is open") {}
};

// A read given up before it was made: a newer one took its place.
class ReadCancelledError final : public std::runtime_error {
 public:
  ReadCancelledError() : std::runtime_error("read cancelled") {}
};

}  // namespace coffer
