// The list of every help topic, titled "How it works": one row per topic in
// catalogue order, its symbol in the tint beside its title and summary; a
// row opens the topic's page in the navigation stack around the list. The
// content of the "How it works" window and of the settings' link.
#pragma once

#include <QString>
#include <vector>

#include "app/kit/form_style.h"
#include "app/kit/pressable.h"
#include "core/help/help_topic.h"

namespace coffer {

namespace kit {
class KitLabel;
}

namespace help {
class HelpSymbol;
}

// One row: a navigation link to a topic's page. Return, Enter and Space open
// it; Up and Down move to the row before or after.
class HelpTopicRow : public kit::PressableArea {
  Q_OBJECT

 public:
  explicit HelpTopicRow(const HelpTopic& topic, QWidget* parent = nullptr);

  const HelpTopic& topic() const noexcept { return topic_; }
  kit::KitLabel* titleLabel() const noexcept { return title_; }
  kit::KitLabel* summaryLabel() const noexcept { return summary_; }
  help::HelpSymbol* symbol() const noexcept { return symbol_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  class FocusRing;

  HelpTopic topic_;
  help::HelpSymbol* symbol_;
  kit::KitLabel* title_;
  kit::KitLabel* summary_;
  FocusRing* ring_;
};

class HowItWorksView : public kit::Form {
  Q_OBJECT

 public:
  explicit HowItWorksView(QWidget* parent = nullptr);

  // "How it works" in the interface language.
  static QString title();
  const std::vector<HelpTopicRow*>& rows() const noexcept { return rows_; }

  // Pushes the topic's page onto the stack around the list; without one,
  // only announces the choice.
  void open(const HelpTopic& topic);

 signals:
  void topicOpened(const QString& id);

 private:
  std::vector<HelpTopicRow*> rows_;
};

}  // namespace coffer
