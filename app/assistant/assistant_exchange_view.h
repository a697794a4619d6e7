// One question of the Ask window and what became of it: the question in the
// user's bubble, then a thinking row with the pulsing orb, the card of the
// answer (the card content the phrasing words, or the card of plain grouped
// statistics), the help topic of a how-to question, or the refusal with the
// choices that lead on from it. Built from the exchange as it stands; taps go
// back through the actions it is given, never to the model.
#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/assistant/assistant_cards.h"
#include "app/assistant/assistant_model.h"
#include "app/assistant/assistant_phrasing.h"
#include "app/kit/card.h"
#include "core/search/transaction_filter.h"

namespace coffer {

namespace kit {
class KitLabel;
}

// What the user can do in an exchange, carried out by the window.
struct AssistantExchangeActions {
  std::function<void(const TransactionFilter&)> open;
  std::function<void(const AssistantCandidate&, AssistantNameKind, const std::string&)> choose;
  AssistantGo go;
  AssistantTake take;
  AssistantAsk ask;
};

// The assistant's mark on an accent circle; while thinking the mark pulses
// between full and 45 % opacity, except under reduced motion.
class AssistantOrbGlyph : public QWidget {
  Q_OBJECT

 public:
  AssistantOrbGlyph(int diameter, bool isThinking, bool reduceMotion, QWidget* parent = nullptr);

  void setThinking(bool thinking);
  bool isPulsing() const noexcept { return pulse_.state() == QAbstractAnimation::Running; }
  double markOpacity() const noexcept { return markOpacity_; }

  static constexpr double kDimOpacity = 0.45;
  static constexpr int kPulseMilliseconds = 800;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow();

  bool thinking_;
  bool reduceMotion_;
  double markOpacity_ = 1.0;
  QVariantAnimation pulse_;
};

// The card of plain grouped statistics: one figure, or a ranked list of
// groups, with the way to the transactions behind it.
class AssistantAnswerCard : public kit::Card {
  Q_OBJECT

 public:
  AssistantAnswerCard(const AssistantAnswer& answer, const AssistantPhrasing& phrasing,
                      const std::optional<AssistantSuggestion>& taken,
                      std::function<void(const TransactionFilter&)> open,
                      QWidget* parent = nullptr);

  // The single figure's lines: figure, basis and the comparison if any.
  const std::vector<kit::KitLabel*>& figureLines() const noexcept { return figureLines_; }
  const std::vector<AssistantButton*>& rows() const noexcept { return rows_; }
  // Each null when absent.
  kit::KitLabel* emptyLine() const noexcept { return empty_; }
  kit::KitLabel* moreLine() const noexcept { return more_; }
  kit::KitLabel* totalLine() const noexcept { return total_; }
  kit::KitLabel* unconvertibleLine() const noexcept { return unconvertible_; }
  AssistantButton* seeTransactions() const noexcept { return see_; }

 private:
  std::vector<kit::KitLabel*> figureLines_;
  std::vector<AssistantButton*> rows_;
  kit::KitLabel* empty_ = nullptr;
  kit::KitLabel* more_ = nullptr;
  kit::KitLabel* total_ = nullptr;
  kit::KitLabel* unconvertible_ = nullptr;
  AssistantButton* see_ = nullptr;
};

class AssistantExchangeView : public QWidget {
  Q_OBJECT

 public:
  AssistantExchangeView(const AssistantModel::Exchange& exchange, const AssistantPhrasing& phrasing,
                        AssistantExchangeActions actions, bool reduceMotion,
                        QWidget* parent = nullptr);

  const Uuid& exchangeID() const noexcept { return id_; }
  QString question() const;
  kit::KitLabel* questionLabel() const noexcept { return question_; }

  // The parts present for the exchange's state; null otherwise.
  AssistantOrbGlyph* orb() const noexcept { return orb_; }
  AssistantFunctionCard* functionCard() const noexcept { return functionCard_; }
  AssistantAnswerCard* answerCard() const noexcept { return answerCard_; }
  AssistantHowToCard* howToCard() const noexcept { return howTo_; }
  kit::KitLabel* declineSentence() const noexcept { return sentence_; }
  const std::vector<AssistantButton*>& candidates() const noexcept { return candidates_; }
  AssistantSuggestionChips* suggestionChips() const noexcept { return chips_; }
  AssistantHelpList* helpList() const noexcept { return helpList_; }

 private:
  void addDecline(QWidget* column, const AssistantModel::Exchange& exchange,
                  const AssistantOutcome& outcome, const AssistantPhrasing& phrasing);

  Uuid id_;
  kit::KitLabel* question_ = nullptr;
  AssistantExchangeActions actions_;
  AssistantOrbGlyph* orb_ = nullptr;
  AssistantFunctionCard* functionCard_ = nullptr;
  AssistantAnswerCard* answerCard_ = nullptr;
  AssistantHowToCard* howTo_ = nullptr;
  kit::KitLabel* sentence_ = nullptr;
  std::vector<AssistantButton*> candidates_;
  AssistantSuggestionChips* chips_ = nullptr;
  AssistantHelpList* helpList_ = nullptr;
};

}  // namespace coffer
