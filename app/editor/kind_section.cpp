#include "app/editor/kind_section.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "app/editor/editor_widgets_internal.h"
#include "app/kit/design_tokens.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"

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

// One segment: the chosen one filled with the accent, its label on it; the
// others plain; keyboard focus as a ring.
class KindOption final : public QAbstractButton {
 public:
  explicit KindOption(const QString& text) {
    setText(text);
    setAccessibleName(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QFontMetrics metrics(kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong));
    return {metrics.horizontalAdvance(text()) + 24, std::max(30, metrics.height() + 10)};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance look = kit::appearanceFor(this);
    const QRectF shape = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    path.addRoundedRect(shape, 8, 8);
    if (isChecked()) {
      painter.fillPath(path, kit::tokenColor(kit::ColorToken::accent, look));
    } else if (isDown()) {
      painter.fillPath(path, kit::tokenColor(kit::ColorToken::accentWash, look));
    }
    if (hasFocus()) {
      painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, look), 2));
      painter.drawPath(path);
    }
    painter.setFont(kit::TypeRamp::font(kit::TypeRamp::Step::bodyStrong));
    painter.setPen(
        kit::tokenColor(isChecked() ? kit::ColorToken::onAccent : kit::ColorToken::ink, look));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
  }
};

}  // namespace

KindSection::KindSection(TransactionDraft& draft, QWidget* parent)
    : QWidget(parent), draft_(draft) {
  setAccessibleName(editor_widgets::editorText("Expense or income"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 6, 16, 6);
  line->setSpacing(4);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (DraftShape shape : draftShapeAllCases) {
    auto* option = new KindOption(editor_widgets::editorText(shapeTitle(shape)));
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
