// Dropped texts, from any application that offers text: the reader answers
// a piece or nothing, never the target itself, and a piece it reads is
// read again from its own payload.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/reports/panel_pieces.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace coffer;
  if (size > 4096) size = 4096;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Uuid target = PanelLayout::fixedID(1);
  const std::optional<Uuid> id = droppedPanelPiece(text, target);
  if (id) {
    fuzzing::check(*id != target);
    fuzzing::check(droppedPanelPiece(panelPieceDragText(*id), target) == id);
  }
  return 0;
}
