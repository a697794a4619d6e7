#include "app/editor/kind_section.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>

#include "app/editor/editor_widgets_internal.h"

namespace coffer {

namespace {

const char* shapeTitle(DraftShape shape) {
  switch (shape) {
    case DraftShape::expense:
      return "Expense";
    case DraftShape::income:
      return "Income";
    case DraftShape::transfer:
      return "Transfer";
  }
  return "Expense";
}

}  // namespace

KindSection::KindSection(TransactionDraft& draft, QWidget* parent)
    : QWidget(parent), draft_(draft) {
  setAccessibleName(editor_widgets::editorText("Expense or income"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 8, 16, 8);
  line->setSpacing(0);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (DraftShape shape : draftShapeAllCases) {
    auto* option = new QPushButton(editor_widgets::editorText(shapeTitle(shape)));
    option->setCheckable(true);
    option->setAccessibleName(option->text());
    option->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group->addButton(option);
    line->addWidget(option, 1);
    options_.push_back(option);
    connect(option, &QAbstractButton::clicked, this, [this, shape] { draft_.setShape(shape); });
  }
  connect(&draft_, &TransactionDraft::changed, this, [this](TransactionDraft::Observed field) {
    if (field == TransactionDraft::Observed::shape) showShape();
  });
  showShape();
}

void KindSection::showShape() {
  const auto chosen = static_cast<std::size_t>(draft_.shape());
  if (chosen < options_.size()) options_[chosen]->setChecked(true);
}

}  // namespace coffer
