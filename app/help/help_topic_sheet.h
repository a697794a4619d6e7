// A help topic by id in a sheet: the topic's page in a navigation stack of
// its own with one "Done" button, which runs `done` (the presenter closes
// the sheet there); Return and Enter do the same. An id that names no topic
// leaves the sheet empty. Shown through the one sheet host (kit::SheetHost)
// with the shared chrome, sized as a managing sheet.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "core/help/help_topic.h"

namespace coffer {

namespace kit {
class PillButton;
class SheetStack;
}  // namespace kit

class HelpTopicView;

class HelpTopicSheet : public QWidget {
  Q_OBJECT

 public:
  HelpTopicSheet(std::string topicID, std::function<void()> done, QWidget* parent = nullptr);

  const std::string& topicID() const noexcept { return topicID_; }
  const std::optional<HelpTopic>& topic() const noexcept { return topic_; }
  // Null when the id names no topic.
  kit::SheetStack* stack() const noexcept { return stack_; }
  HelpTopicView* page() const noexcept { return page_; }
  kit::PillButton* doneButton() const noexcept { return done_; }

  static constexpr int kMinimumWidth = 520;
  static constexpr int kMinimumHeight = 560;

 private:
  std::string topicID_;
  std::optional<HelpTopic> topic_;
  kit::SheetStack* stack_ = nullptr;
  HelpTopicView* page_ = nullptr;
  kit::PillButton* done_ = nullptr;
};

}  // namespace coffer
