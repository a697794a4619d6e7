// The Ask window: the window's conversation with the assistant, the welcome
// with four example questions while it is empty, the list of exchanges (one
// row per question) and the question bar pinned under them. It keeps no conversation
// of its own: the exchanges, the draft and the thinking live in the model,
// so they are there again when the window is reopened. Leaving for the
// ledger or another place goes through the routes it is given. It opens with
// the keyboard in the question field, so typing at once asks.
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/assistant/assistant_conversation.h"
#include "app/assistant/assistant_exchange_list.h"
#include "app/assistant/assistant_exchange_view.h"
#include "app/assistant/assistant_model.h"

class QAbstractButton;
class QPlainTextEdit;
class QScrollArea;

namespace coffer {

class AssistantTitle;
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
  // The exchange views built now (those on screen and near it), in the order
  // of the conversation.
  std::vector<AssistantExchangeView*> exchangeViews() const;
  AssistantConversation* conversation() const noexcept { return conversation_; }
  AssistantExchangeList* exchangeList() const noexcept { return list_; }
  QPlainTextEdit* field() const noexcept { return field_; }
  QAbstractButton* sendButton() const noexcept { return send_; }
  kit::PillButton* newConversation() const noexcept { return clear_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  AssistantTitle* title() const noexcept { return title_; }
  // The opacity the send button is drawn at.
  double sendOpacity() const;
  AssistantPhrasing phrasing() const;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The first time it is shown, the keyboard goes to the question field.
  void showEvent(QShowEvent* event) override;

 private:
  void ask();
  void send(const std::string& question);
  void followExchanges();
  void followDraft();
  void followControls();
  void fitField();
  AssistantExchangeActions actionsFor(const Uuid& id);

  AssistantModel& model_;
  CofferStore& store_;
  AssistantWindowRoutes routes_;
  kit::SheetStack* stack_ = nullptr;
  QScrollArea* welcomeScroll_ = nullptr;
  AssistantExchangeList* list_ = nullptr;
  AssistantConversation* conversation_ = nullptr;
  QWidget* welcome_ = nullptr;
  std::vector<AssistantButton*> examples_;
  QPlainTextEdit* field_ = nullptr;
  QAbstractButton* send_ = nullptr;
  kit::PillButton* clear_ = nullptr;
  kit::PillButton* done_ = nullptr;
  AssistantTitle* title_ = nullptr;
  std::optional<Uuid> lastID_;
  bool hidesAmounts_ = false;
  bool shown_ = false;
};

}  // namespace coffer
