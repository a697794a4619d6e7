// What a piece fed by the panel's figures shows before it has them: a busy
// indicator until the figures are loaded, and "could not be worked out"
// once they are loaded without the part the piece draws.
#pragma once

#include <QString>

class QWidget;

namespace coffer {

namespace kit {
class BusyIndicator;
class KitLabel;
}  // namespace kit

enum class PieceState { loading, failed, shown };

// Shown with its part, else loading until the figures are loaded, then failed.
PieceState pieceState(bool hasPart, bool isLoaded) noexcept;

// The body of a loading or failed piece: the indicator (announced as
// `busyName`) or the sentence, centred; hands back the one it made.
struct PieceWaiting {
  QWidget* body = nullptr;
  kit::BusyIndicator* spinner = nullptr;
  kit::KitLabel* failed = nullptr;
};
PieceWaiting pieceWaiting(PieceState state, const QString& busyName);

}  // namespace coffer
