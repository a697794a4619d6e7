/*
 * Builds the sheet for one help topic in its constructor: it looks the topic up, wraps its page in
 * a stack, and sends the button and both keys through one closing callback.
 */
#include "app/help/help_topic_sheet.h"

#include <QShortcut>
#include <QVBoxLayout>

#include "app/help/help_topic_view.h"
#include "app/kit/glass.h"
#include "app/kit/sheet_frame.h"

namespace coffer {

// The topic is looked up with the member topicID_, not the parameter, which has been moved from by
// then.
HelpTopicSheet::HelpTopicSheet(std::string topicID, std::function<void()> done, QWidget* parent)
    : QWidget(parent), topicID_(std::move(topicID)), topic_(HelpTopic::topic(topicID_)) {
  setObjectName(QStringLiteral("helpTopicSheet"));
  kit::setSheetSize(this, kit::SheetSize::managing);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // For an unknown id the stack, page and button stay null, so callers check before using them.
  if (!topic_) return;
  page_ = new HelpTopicView(*topic_);
  stack_ = new kit::SheetStack(page_, this);
  stack_->setTitle(page_->title());
  kit::setSheetSize(stack_, kit::SheetSize::managing);
  kit::sheetFrame(stack_, kMinimumWidth, kMinimumHeight);
  auto run = [done = std::move(done)] {
    if (done) done();
  };
  done_ = kit::SheetDoneButton::make(kit::ScreenPresentation::sheet, run);
  stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // The keys click the button instead of calling `done`, so there is one path for closing.
    connect(shortcut, &QShortcut::activated, done_, &QAbstractButton::click);
  }
  column->addWidget(stack_);
  setAccessibleName(page_->title());
}

}  // namespace coffer
