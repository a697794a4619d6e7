// The Ask window: the window's conversation with the assistant, the welcome
// with four example questions while it is empty, one exchange view per
// question, and the question bar pinned under them. It keeps no conversation
// of its own: the exchanges, the draft and the thinking live in the model,
// so they are there again when the window is reopened. Leaving for the
// ledger or another place goes through the routes it is given.
#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

#include "app/assistant/assistant_exchange_view.h"
#include "app/assistant/assistant_model.h"

class QAbstractButton;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;

namespace kit {
class PillButton;
class SheetStack;
}  // namespace kit

// Where the window's links lead; each closes the window first.
struct AssistantWindowRoutes {
  std::function<void(const TransactionFilter&)> open;
  AssistantGo go;
};

class AssistantView : public QWidget {
  Q_OBJECT

 public:
  AssistantView(AssistantModel& model, CofferStore& store, AssistantWindowRoutes routes,
                QWidget* parent = nullptr);

  static constexpr int kMinimumWidth = 520;
  static constexpr int kMinimumHeight = 600;

  // The welcome's questions, in the interface language.
  static std::vector<std::string> welcomeQuestions();
  // Whether a draft can be sent: something left once spaces and tabs are
  // trimmed from both ends.
  static bool draftHasText(const std::string& draft);

  QWidget* welcome() const noexcept { return welcome_; }
  const std::vector<AssistantButton*>& welcomeButtons() const noexcept { return examples_; }
  // The exchange views in the order of the conversation.
  std::vector<AssistantExchangeView*> exchangeViews() const;
  QPlainTextEdit* field() const noexcept { return field_; }
  QAbstractButton* sendButton() const noexcept { return send_; }
  kit::PillButton* newConversation() const noexcept { return clear_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  // The opacity the send button is drawn at.
  double sendOpacity() const;
  AssistantPhrasing phrasing() const;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void ask();
  void send(const std::string& question);
  void followExchanges();
  void followDraft();
  void followControls();
  void fitField();
  void scrollTo(QWidget* exchange);
  AssistantExchangeActions actionsFor(const Uuid& id);

  AssistantModel& model_;
  CofferStore& store_;
  AssistantWindowRoutes routes_;
  kit::SheetStack* stack_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  QWidget* welcome_ = nullptr;
  std::vector<AssistantButton*> examples_;
  QPlainTextEdit* field_ = nullptr;
  QAbstractButton* send_ = nullptr;
  kit::PillButton* clear_ = nullptr;
  kit::PillButton* done_ = nullptr;
  // Each view with the state it was built for.
  struct Shown {
    QPointer<AssistantExchangeView> view;
    std::size_t stateIndex = 0;
    bool hidesAmounts = false;
  };
  std::map<Uuid, Shown> shown_;
  std::optional<Uuid> lastID_;
  QVariantAnimation scrolling_;
};

}  // namespace coffer
