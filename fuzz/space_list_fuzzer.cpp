// "spaces.json" may have been damaged or written by hand: reading it gives a
// list or a decoding error, never a crash; the list always has a current
// space among its spaces, every space's folder stays inside the app folder,
// and what is read survives being written and read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/support/json_support.h"
#include "fuzz/fuzz_check.h"
#include "services/spaces/space_book.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

constexpr std::size_t kMaxInput = 16384;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const SpaceList list = SpaceBook::decode(text);
    check(!list.spaces().empty());
    bool currentListed = false;
    for (const LedgerSpace& space : list.spaces()) {
      currentListed = currentListed || space.id == list.current();
      const std::string folder = LedgerSpace::relativeFolder(space.id);
      check(folder.empty() || (folder.size() == 43 && folder.rfind("Spaces/", 0) == 0 &&
                               folder.find("..") == std::string::npos));
    }
    check(currentListed);
    check(SpaceBook::decode(list.toJson().dump()) == list);
  } catch (const DecodingError&) {
  }
  return 0;
}
