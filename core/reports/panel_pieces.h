// What the panel knows of each kind of piece beyond its layout: its title,
// one-line description, symbol, family and starting size; the four sizes a
// piece can take and how a pull of its corner or a named action changes
// them; and the text a dragged piece carries.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reports/panel_layout.h"
#include "core/support/uuid.h"

namespace coffer {

enum class PieceFamily { indicators, charts, lists };

inline constexpr std::array<PieceFamily, 3> pieceFamilyAllCases = {
    PieceFamily::indicators, PieceFamily::charts, PieceFamily::lists};

// English keys of the interface texts.
const char* pieceTitleKey(PanelPieceKind kind) noexcept;
const char* pieceSummaryKey(PanelPieceKind kind) noexcept;
const char* pieceFamilyTitleKey(PieceFamily family) noexcept;
// "2 columns", "2 rows" or "1 column": the starting size as the catalogue
// words it.
const char* pieceSizeTextKey(PanelPieceKind kind) noexcept;
std::string_view pieceSymbolName(PanelPieceKind kind) noexcept;
PieceFamily pieceFamily(PanelPieceKind kind) noexcept;
std::int64_t pieceDefaultColumns(PanelPieceKind kind) noexcept;
std::int64_t pieceDefaultRows(PanelPieceKind kind) noexcept;

// The kinds offered as cards: `addable` less the indicator, kept to the
// family when one is chosen, and to those whose localised title or else
// description contains `query` ignoring case and diacritics (an empty query
// keeps all). `localized` gives the text of a key in the interface language.
std::vector<PanelPieceKind> catalogueKinds(
    const std::vector<PanelPieceKind>& addable, std::optional<PieceFamily> family,
    std::string_view query, const std::function<std::string(const char*)>& localized);

enum class PieceSize { small, wide, tall, large };

inline constexpr std::array<PieceSize, 4> pieceSizeAllCases = {PieceSize::small, PieceSize::wide,
                                                               PieceSize::tall, PieceSize::large};

// Any value other than 2 counts as 1.
PieceSize pieceSize(std::int64_t columns, std::int64_t rows) noexcept;
std::int64_t pieceSizeColumns(PieceSize size) noexcept;
std::int64_t pieceSizeRows(PieceSize size) noexcept;
const char* pieceSizeTitleKey(PieceSize size) noexcept;

// The pull beyond which an axis grows or shrinks, in points (strictly).
inline constexpr double kPieceResizeThreshold = 60;
// The size a pull of (dx, dy) points from `size` proposes: right or down
// past the threshold grows an axis, left or up past it shrinks it.
PieceSize proposedPieceSize(PieceSize size, double dx, double dy) noexcept;
// The named actions: one axis toggled between 1 and 2.
PieceSize widerOrNarrower(PieceSize size) noexcept;
PieceSize tallerOrShorter(PieceSize size) noexcept;

inline constexpr std::string_view kPanelPieceDragPrefix = "tallyfern-panel-piece:";
// The prefix and the identifier in upper-case canonical form.
std::string panelPieceDragText(const Uuid& id);
// The piece a dropped text names; none for a text without the prefix, with
// no identifier after it, or naming `target` itself. The identifier is read
// in either case.
std::optional<Uuid> droppedPanelPiece(std::string_view text, const Uuid& target);

// The layout with `dragged` put at the index `target` has; unchanged when
// either is not in it.
void movePieceOnto(PanelLayout& layout, const Uuid& dragged, const Uuid& target);
// The layout with `id` moved by `offset` places, clamped; unchanged when it
// is not in it.
void movePieceBy(PanelLayout& layout, const Uuid& id, std::int64_t offset);

}  // namespace coffer
