#include "app/overview/piece_states.h"

#include <QVBoxLayout>
#include <QWidget>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/type_ramp.h"

namespace coffer {

namespace {

kit::KitLabel* centredSentence(const QString& text) {
  auto* label =
      new kit::KitLabel(text, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

}  // namespace

PieceState pieceState(bool hasPart, bool isLoaded, bool hasContent) noexcept {
  if (hasPart) return hasContent ? PieceState::shown : PieceState::empty;
  return isLoaded ? PieceState::failed : PieceState::loading;
}

kit::KitLabel* pieceEmptyLabel(const QString& sentence) { return centredSentence(sentence); }

PieceWaiting pieceWaiting(PieceState state, const QString& busyName, const QString& emptySentence) {
  PieceWaiting waiting;
  waiting.body = new QWidget;
  waiting.body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(waiting.body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addStretch(1);
  if (state == PieceState::loading) {
    waiting.spinner = new kit::BusyIndicator(busyName);
    column->addWidget(waiting.spinner, 0, Qt::AlignHCenter);
  } else if (state == PieceState::empty) {
    waiting.empty = centredSentence(emptySentence);
    column->addWidget(waiting.empty);
  } else {
    waiting.failed = centredSentence(kit::interfaceText("Could not be worked out"));
    column->addWidget(waiting.failed);
  }
  column->addStretch(1);
  return waiting;
}

}  // namespace coffer
