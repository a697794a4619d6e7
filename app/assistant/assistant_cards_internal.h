// What the assistant's card files share: labels in the kit's type ramp and
// colours, and bare columns.
#pragma once

#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <string>

#include "app/kit/kit_label.h"

namespace coffer::assistant_cards {

inline QString cardText(const std::string& text) { return QString::fromStdString(text); }

// Plain text; wrapping to its full height when `wraps`.
inline kit::KitLabel* cardLabel(const QString& text, kit::TypeRamp::Step step,
                                kit::ColorToken token, QWidget* parent, bool wraps = false) {
  auto* shown = new kit::KitLabel(text, step, token, parent);
  if (wraps) {
    shown->setWordWrap(true);
    shown->setAlignment(Qt::AlignLeading | Qt::AlignTop);
  }
  return shown;
}

inline QVBoxLayout* cardColumn(QWidget* owner, int spacing) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  return layout;
}

}  // namespace coffer::assistant_cards
