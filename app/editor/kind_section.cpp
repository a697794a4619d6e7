/*
 * Ties a row of segments to the draft's shape in both directions. A picked segment is written to
 * the draft, and the draft's change signal then sets the segment, so a shape changed elsewhere
 * shows up the same way. Titles, segment indexes and shapes all follow the order of
 * draftShapeAllCases.
 */
#include "app/editor/kind_section.h"

#include <QHBoxLayout>
#include <QStringList>

#include "app/editor/editor_widgets_internal.h"
#include "app/kit/interface_text.h"
#include "app/kit/segmented_choice.h"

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
  // Reached only by a value outside the three enumerators.
  return "Expense";
}

}  // namespace

KindSection::KindSection(TransactionDraft& draft, QWidget* parent)
    : QWidget(parent), draft_(draft) {
  const QString name = kit::interfaceText("Expense or income");
  setAccessibleName(name);
  QStringList titles;
  for (DraftShape shape : draftShapeAllCases) titles << kit::interfaceText(shapeTitle(shape));
  choice_ = new kit::SegmentedChoice(name, titles, this);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 6, 16, 6);
  line->addWidget(choice_);
  connect(choice_, &kit::SegmentedChoice::chosen, this, [this](int index) {
    draft_.setShape(draftShapeAllCases[static_cast<std::size_t>(index)]);
  });
  connect(&draft_, &TransactionDraft::changed, this, [this](TransactionDraft::Observed field) {
    if (field == TransactionDraft::Observed::shape) showShape();
  });
  // No signal announces the shape the draft already has, so it is shown once by hand.
  showShape();
}

const std::vector<QAbstractButton*>& KindSection::options() const noexcept {
  return choice_->segments();
}

// The cast holds only while each enumerator's value equals its position in draftShapeAllCases.
void KindSection::showShape() { choice_->setChosenIndex(static_cast<int>(draft_.shape())); }

}  // namespace coffer
