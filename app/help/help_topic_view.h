// The page of one help topic: its explanation, then a card with a worked
// example under "For example", scrolled on the ground, every text wrapped
// in full. Its navigation title is the topic's title.
#pragma once

#include <QScrollArea>
#include <QString>

#include "core/help/help_topic.h"

namespace coffer {

namespace kit {
class GlassCard;
class KitLabel;
}  // namespace kit

class HelpTopicView : public QScrollArea {
  Q_OBJECT

 public:
  explicit HelpTopicView(const HelpTopic& topic, QWidget* parent = nullptr);

  const HelpTopic& topic() const noexcept { return topic_; }
  // The title in the interface language.
  QString title() const;

  kit::KitLabel* explanationLabel() const noexcept { return explanation_; }
  kit::KitLabel* exampleHeading() const noexcept { return exampleHeading_; }
  kit::KitLabel* exampleLabel() const noexcept { return example_; }
  kit::GlassCard* exampleCard() const noexcept { return card_; }

 private:
  HelpTopic topic_;
  kit::KitLabel* explanation_;
  kit::KitLabel* exampleHeading_;
  kit::KitLabel* example_;
  kit::GlassCard* card_;
};

}  // namespace coffer
