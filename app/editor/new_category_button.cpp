/*
 * Builds a form row that is a single button with an optional symbol before its text, and a
 * ready-made version of it that runs a callback when clicked.
 */
#include "app/editor/new_category_button.h"

#include <QHBoxLayout>

#include "app/editor/editor_widgets_internal.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/type_ramp.h"

namespace coffer {

EditorActionButton::EditorActionButton(const QString& text, std::string symbol, QWidget* parent)
    : kit::RowButton(parent), symbol_(std::move(symbol)) {
  // text() reads this name back, so changing it changes what text() returns.
  setAccessibleName(text);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 10, 16, 10);
  line->setSpacing(8);
  if (!symbol_.empty()) {
    line->addWidget(new kit::SymbolMark(symbol_, 14, kit::ColorToken::accent), 0, Qt::AlignVCenter);
  }
  auto* label = new kit::KitLabel(text, kit::TypeRamp::Step::body, kit::ColorToken::accent);
  // A text too long for the row is cut short instead of widening the form.
  label->setElided(true);
  line->addWidget(label, 1, Qt::AlignVCenter);
}

NewCategoryButton::NewCategoryButton(std::function<void()> action, QWidget* parent)
    : EditorActionButton(kit::interfaceText("New category"), "plus", parent) {
  connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
    // Calling an empty std::function throws, so a button without an action just does nothing.
    if (action) action();
  });
}

}  // namespace coffer
