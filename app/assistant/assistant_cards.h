// The pieces the Ask window puts under a question: the "Understood as" line
// with its chips, the read-only chips, the example questions that ask
// themselves, the suggestion chips under a refusal, the card of an answer
// worded as card content and the card of a how-to topic. None keeps state of
// its own: each is built from its values, and taps go back through the
// closures it is given. Every text is shown as plain text.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/assistant/assistant_card_content.h"
#include "app/assistant/assistant_phrasing.h"
#include "app/kit/card.h"
#include "app/kit/row_button.h"
#include "core/assistant/suggestions.h"
#include "core/help/help_topic.h"
#include "services/assistant/assistant_answer.h"

namespace coffer {

using AssistantGo = std::function<void(const AssistantLink&)>;
using AssistantAsk = std::function<void(const std::string&)>;
using AssistantTake = std::function<void(const AssistantSuggestion&)>;

// A button of the assistant's cards: the whole area takes the tap, Return
// presses it, and it reads as one button named by its texts.
class AssistantButton : public kit::RowButton {
  Q_OBJECT

 public:
  enum class Fill { none, accentTint };
  explicit AssistantButton(Fill fill = Fill::none, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Fill fill_;
};

// Short texts on capsules, wrapping over lines; they do nothing when tapped.
class AssistantChips : public QWidget {
  Q_OBJECT

 public:
  explicit AssistantChips(const std::vector<std::string>& parts, QWidget* parent = nullptr);

  QStringList parts() const;
};

// How the question was read: "Understood as", its chips, and a line on the
// names assumed or, once a suggestion was taken, on that suggestion.
class AssistantUnderstood : public QWidget {
  Q_OBJECT

 public:
  AssistantUnderstood(const AssistantAnswer& answer, const AssistantPhrasing& phrasing,
                      const std::optional<AssistantSuggestion>& taken, QWidget* parent = nullptr);

  const AssistantChips* chips() const noexcept { return chips_; }
  // The assumptions or taken line; none when neither applies.
  std::optional<QString> note() const { return note_; }

 private:
  AssistantChips* chips_;
  std::optional<QString> note_;
};

// Example questions, each asking itself, shown and asked as they stand.
class AssistantHelpList : public QWidget {
  Q_OBJECT

 public:
  AssistantHelpList(const std::vector<std::string>& questions, AssistantAsk ask,
                    QWidget* parent = nullptr, int spacing = 8);

  const std::vector<AssistantButton*>& buttons() const noexcept { return buttons_; }

 private:
  std::vector<AssistantButton*> buttons_;
};

// The suggestions offered under a refusal, each a tappable chip.
class AssistantSuggestionChips : public QWidget {
  Q_OBJECT

 public:
  AssistantSuggestionChips(const std::vector<AssistantSuggestion>& suggestions,
                           const AssistantPhrasing& phrasing, AssistantTake take,
                           QWidget* parent = nullptr);

  const std::vector<AssistantButton*>& buttons() const noexcept { return buttons_; }

 private:
  std::vector<AssistantButton*> buttons_;
};

// The card of an answer the phrasing words as card content.
class AssistantFunctionCard : public kit::Card {
  Q_OBJECT

 public:
  AssistantFunctionCard(const AssistantAnswer& answer, const AssistantCardContent& content,
                        const AssistantPhrasing& phrasing,
                        const std::optional<AssistantSuggestion>& taken, AssistantGo go,
                        AssistantAsk ask, QWidget* parent = nullptr);

  const AssistantUnderstood* understood() const noexcept { return understood_; }
  // Null when the part is absent.
  QWidget* header() const noexcept { return header_; }
  const std::vector<AssistantButton*>& rows() const noexcept { return rows_; }
  QWidget* moreLine() const noexcept { return more_; }
  AssistantHelpList* helpList() const noexcept { return helpList_; }
  AssistantButton* linkButton() const noexcept { return link_; }
  QWidget* footer() const noexcept { return footer_; }

 private:
  AssistantUnderstood* understood_;
  QWidget* header_ = nullptr;
  std::vector<AssistantButton*> rows_;
  QWidget* more_ = nullptr;
  AssistantHelpList* helpList_ = nullptr;
  AssistantButton* link_ = nullptr;
  QWidget* footer_;
};

// A help topic shown in place, with the button to the place where it is done.
class AssistantHowToCard : public kit::Card {
  Q_OBJECT

 public:
  AssistantHowToCard(const HelpTopic& topic, AssistantGo go, QWidget* parent = nullptr);

  QString text() const;
  // Null for a topic without a place.
  AssistantButton* placeButton() const noexcept { return place_; }

 private:
  QString text_;
  AssistantButton* place_ = nullptr;
};

// A button with a symbol and a label in the accent colour (the card links).
AssistantButton* assistantLinkButton(const QString& text, const char* symbol,
                                     QWidget* parent = nullptr);

}  // namespace coffer
