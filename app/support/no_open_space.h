// The refusal of a write asked for while no space is open, so a screen never
// reports as saved what went nowhere.
#pragma once

#include <stdexcept>

namespace coffer {

class NoOpenSpaceError final : public std::runtime_error {
 public:
  NoOpenSpaceError() : std::runtime_error("no space is open") {}
};

}  // namespace coffer
