// What a piece shows in place of its content: a busy indicator until the
// panel's figures are loaded, "could not be worked out" once they are loaded
// without the part the piece draws, and the piece's own sentence when that
// part holds nothing to show.
#pragma once

#include <QString>

class QWidget;

namespace coffer {

namespace kit {
class BusyIndicator;
class KitLabel;
}  // namespace kit

enum class PieceState { loading, failed, empty, shown };

// With its part, shown when the part has content and else empty; without
// it, loading until the figures are loaded, then failed.
PieceState pieceState(bool hasPart, bool isLoaded, bool hasContent = true) noexcept;

// The body of a piece not shown: the indicator (announced as `busyName`),
// the failure or `emptySentence`, centred; hands back the one it made.
struct PieceWaiting {
  QWidget* body = nullptr;
  kit::BusyIndicator* spinner = nullptr;
  kit::KitLabel* failed = nullptr;
  kit::KitLabel* empty = nullptr;
};
PieceWaiting pieceWaiting(PieceState state, const QString& busyName,
                          const QString& emptySentence = {});

// The sentence of a piece with nothing to show, in the failure's look.
kit::KitLabel* pieceEmptyLabel(const QString& sentence);

}  // namespace coffer
