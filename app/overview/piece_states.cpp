#include "app/overview/piece_states.h"

#include <QVBoxLayout>
#include <QWidget>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/type_ramp.h"

namespace coffer {

// The part outweighs the flag: with a part the piece is shown even if `isLoaded` is false.
PieceState pieceState(bool hasPart, bool isLoaded) noexcept {
  if (hasPart) return PieceState::shown;
  return isLoaded ? PieceState::failed : PieceState::loading;
}

// The body has no parent, so the caller must take it over; the indicator or sentence belongs to it
// and goes with it.
PieceWaiting pieceWaiting(PieceState state, const QString& busyName) {
  PieceWaiting waiting;
  waiting.body = new QWidget;
  waiting.body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(waiting.body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // This stretch and the equal one at the end centre the content vertically.
  column->addStretch(1);
  if (state == PieceState::loading) {
    waiting.spinner = new kit::BusyIndicator(busyName);
    column->addWidget(waiting.spinner, 0, Qt::AlignHCenter);
  } else {
    waiting.failed = new kit::KitLabel(kit::interfaceText("Could not be worked out"),
                                       kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
    waiting.failed->setWordWrap(true);
    waiting.failed->setAlignment(Qt::AlignHCenter);
    column->addWidget(waiting.failed);
  }
  column->addStretch(1);
  return waiting;
}

}  // namespace coffer
