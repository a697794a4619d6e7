// The Spanish texts of the overview's latest-transactions piece.
#include "core/support/interface_texts_internal.h"

namespace coffer::detail {

namespace {

constexpr Translation kSpanishPanelModelTexts[] = {
    {"Latest transactions", "Últimos movimientos"},
    {"See all", "Ver todos"},
};

}  // namespace

std::span<const Translation> spanishPanelModelTexts() { return kSpanishPanelModelTexts; }

}  // namespace coffer::detail
