/*
 * Lists the help topics as rows and opens the page of the one chosen. A click on a row, or Return
 * or Enter, reaches HowItWorksView::open, which pushes a page onto the surrounding stack if there
 * is one and then emits topicOpened. Each row also handles its own arrow keys and scrolls itself
 * into view on focus. Its focus ring is a separate child widget, which the row has to repaint when
 * focus comes or goes.
 */
#include "app/help/how_it_works_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/help/help_topic_view.h"
#include "app/help/help_widgets_internal.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"

namespace coffer {

namespace {

constexpr int kTopicSymbolSide = 22;
constexpr int kTitleSummarySpacing = 2;

}  // namespace

// Drawn over the row's tile and content while the row has the focus.
class HelpTopicRow::FocusRing final : public QWidget {
 public:
  explicit FocusRing(HelpTopicRow* row) : QWidget(row), row_(row) {
    // The ring covers the whole row, so without this it would take the clicks meant for the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The ring is in no layout, so it watches the row's resize events to keep the same size.
    row->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == row_ && event->type() == QEvent::Resize) {
      setGeometry(row_->rect());
      // Puts the ring back above its sibling widgets, so their content does not cover it.
      raise();
    }
    // The event is only observed; returning false lets the row handle it as usual.
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    if (!row_->hasFocus()) return;
    QPainter painter(this);
    // Moved in by 1, and the radius reduced by the same 1, so the 2 wide stroke stays within the
    // tile and its corners run parallel to the tile's.
    help::paintHelpFocusRing(painter, kit::glassRowTileRect(rect()).adjusted(1, 1, -1, -1),
                             kit::kGlassRowRadius - 1, this);
  }

 private:
  HelpTopicRow* row_;
};

HelpTopicRow::HelpTopicRow(const HelpTopic& topic, QWidget* parent)
    : kit::PressableArea(parent), topic_(topic) {
  setFocusPolicy(Qt::StrongFocus);
  setObjectName(QStringLiteral("helpTopicRow"));
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(24, 12, 24, 12);
  line->setSpacing(14);
  symbol_ = new help::HelpSymbol(topic.symbol, kTopicSymbolSide, this);
  line->addWidget(symbol_, 0, Qt::AlignVCenter);
  auto* words = new QVBoxLayout;
  words->setSpacing(kTitleSummarySpacing);
  using Step = kit::TypeRamp::Step;
  title_ = new kit::KitLabel(kit::interfaceText(topic.title), Step::bodyStrong,
                             kit::ColorToken::ink, this);
  summary_ = new kit::KitLabel(kit::interfaceText(topic.shownSummary()), Step::caption,
                               kit::ColorToken::inkSecondary, this);
  title_->setWordWrap(true);
  summary_->setWordWrap(true);
  words->addWidget(title_);
  words->addWidget(summary_);
  line->addLayout(words, 1);
  setAccessibleName(title_->text());
  setAccessibleDescription(summary_->text());
  // Created after the symbol and the labels, because a later child is stacked above earlier ones.
  ring_ = new FocusRing(this);
}

void HelpTopicRow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      click();
      return;
    case Qt::Key_Down:
      // Moves along the window's tab order, so at the last row the focus can leave the list for
      // the next widget there.
      focusNextChild();
      return;
    case Qt::Key_Up:
      focusPreviousChild();
      return;
    default:
      kit::PressableArea::keyPressEvent(event);
  }
}

void HelpTopicRow::focusInEvent(QFocusEvent* event) {
  kit::PressableArea::focusInEvent(event);
  // The ring decides in its own paintEvent whether to draw, so it needs a repaint at each focus
  // change.
  ring_->update();
  // A row reached by the keyboard scrolls into view.
  for (QWidget* at = parentWidget(); at != nullptr; at = at->parentWidget()) {
    if (auto* list = qobject_cast<QScrollArea*>(at)) {
      list->ensureWidgetVisible(this);
      // Only the nearest scroll area around the row is moved.
      break;
    }
  }
}

void HelpTopicRow::focusOutEvent(QFocusEvent* event) {
  kit::PressableArea::focusOutEvent(event);
  ring_->update();
}

HowItWorksView::HowItWorksView(QWidget* parent) : kit::Form(parent) {
  setObjectName(QStringLiteral("howItWorks"));
  kit::FormSection* section = addSection();
  for (const HelpTopic& topic : HelpTopic::catalogue()) {
    auto* row = new HelpTopicRow(topic);
    section->addRow(row);
    rows_.push_back(row);
    // The row's own copy of the topic is passed on, so nothing refers to the loop variable later.
    connect(row, &QAbstractButton::clicked, this, [this, row] { open(row->topic()); });
  }
  kit::formChrome(this);
  setAccessibleName(title());
}

QString HowItWorksView::title() { return kit::interfaceText("How it works"); }

void HowItWorksView::open(const HelpTopic& topic) {
  if (kit::SheetStack* stack = kit::SheetStack::enclosing(this)) {
    auto* page = new HelpTopicView(topic);
    stack->push(page, page->title());
  }
  // Emitted with or without a stack. The id is converted by pointer and length, so it needs no
  // terminating null.
  emit topicOpened(QString::fromUtf8(topic.id.data(), static_cast<qsizetype>(topic.id.size())));
}

}  // namespace coffer
