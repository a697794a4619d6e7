#include "app/shell/hosted_views.h"

#include "app/help/help_topic_sheet.h"

namespace coffer {

void addHostedViews(SheetViews& views) {
  views.add(SheetKind::helpTopic, [](const HostedSheet& sheet) -> QWidget* {
    return new HelpTopicSheet(std::get<HelpTopicRequest>(sheet.item).id, sheet.done);
  });
}

}  // namespace coffer
