// The sheet in which the user sets up their own application at the bank
// service: an e-mail address, the sign-in link the service sends to it
// (caught by the loopback catcher when opened in this computer's browser,
// or pasted), then the app model signs in and registers the application
// with this device's key. "Continue as" reuses a kept sign-in; the group
// "I already have an application" holds the by-hand registration. Once the
// application is ready the sheet closes itself and runs `onReady`. Every
// failure is the app model's sentence in the sheet chrome's alert.
#pragma once

#include <QFuture>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "services/banks/bank_api.h"

class QLineEdit;
class QStackedWidget;
class QHideEvent;

namespace coffer {

class BankLinkCatcher;
class CofferStore;

namespace kit {
class BusyIndicator;
class DisclosureRow;
class FormSection;
class KitLabel;
class PillButton;
class SheetHost;
}  // namespace kit

// The panel for an application registered by hand in the service's control
// panel: this device's public key and the redirect address, each with a
// copy button, the ID typed or pasted, and "Check". The ID is stored only
// once the service answered about it; "Connect my bank" shows when the
// answer says the application is active.
class BankSetupByHand : public QWidget {
  Q_OBJECT

 public:
  BankSetupByHand(CofferStore& store, std::optional<std::string> currentID,
                  std::function<void()> onReady, QWidget* parent = nullptr);

  const std::optional<std::string>& publicKey() const noexcept { return publicKey_; }
  QString applicationID() const;
  bool isChecking() const noexcept { return checking_; }
  const std::optional<BankAPI::Application>& answer() const noexcept { return answer_; }
  const std::optional<std::string>& copied() const noexcept { return copied_; }

  // "Check".
  QFuture<void> check();
  // A copy button: the value on the clipboard as plain text.
  void copy(const std::string& value);

  QLineEdit* idField() const noexcept { return idField_; }
  kit::PillButton* checkButton() const noexcept { return check_; }
  kit::BusyIndicator* checkSpinner() const noexcept { return checkSpinner_; }
  kit::KitLabel* keyText() const noexcept { return keyText_; }
  kit::BusyIndicator* keySpinner() const noexcept { return keySpinner_; }
  kit::PillButton* keyCopyButton() const noexcept { return keyCopy_; }
  kit::PillButton* redirectCopyButton() const noexcept { return redirectCopy_; }
  kit::KitLabel* answerText() const noexcept { return answerText_; }
  kit::PillButton* connectButton() const noexcept { return connect_; }

 private:
  void refresh();

  CofferStore& store_;
  std::function<void()> onReady_;
  std::optional<std::string> publicKey_;
  bool checking_ = false;
  std::optional<BankAPI::Application> answer_;
  std::optional<std::string> copied_;

  QLineEdit* idField_ = nullptr;
  kit::PillButton* check_ = nullptr;
  kit::BusyIndicator* checkSpinner_ = nullptr;
  kit::KitLabel* keyText_ = nullptr;
  kit::BusyIndicator* keySpinner_ = nullptr;
  kit::PillButton* keyCopy_ = nullptr;
  kit::PillButton* redirectCopy_ = nullptr;
  QWidget* answerRow_ = nullptr;
  kit::KitLabel* answerText_ = nullptr;
  kit::PillButton* connect_ = nullptr;
};

class BankSetupView : public QWidget {
  Q_OBJECT

 public:
  enum class Step { email, waiting, registering };

  BankSetupView(CofferStore& store, std::optional<std::string> currentID,
                std::function<void()> onReady, QWidget* parent = nullptr);
  ~BankSetupView() override;

  Step step() const noexcept { return step_; }
  // The address the link went to, while waiting for it.
  const std::string& waitingAddress() const noexcept { return address_; }
  bool isWorking() const noexcept { return working_; }
  const std::optional<std::string>& keptEmail() const noexcept { return keptEmail_; }
  bool isByHandOpen() const noexcept { return byHand_; }
  BankLinkCatcher& catcher() const noexcept { return *catcher_; }

  // "Send me the link" and "Send it again".
  QFuture<void> askForLink();
  // The caught link, or "Continue" with the pasted text.
  QFuture<void> finishWithLink(const std::string& link);
  // "Continue as".
  QFuture<void> continueAsKept();
  // "Use another email".
  void useAnotherEmail();
  void setByHandOpen(bool open);

  QLineEdit* emailField() const noexcept { return emailField_; }
  kit::PillButton* sendButton() const noexcept { return send_; }
  kit::PillButton* continueAsButton() const noexcept { return continueAs_; }
  kit::FormSection* continueAsSection() const noexcept { return continueAsSection_; }
  kit::DisclosureRow* byHandToggle() const noexcept { return byHandToggle_; }
  BankSetupByHand* byHand() const noexcept { return byHandPanel_; }
  kit::KitLabel* sentText() const noexcept { return sentText_; }
  QLineEdit* linkField() const noexcept { return linkField_; }
  kit::PillButton* continueButton() const noexcept { return continue_; }
  kit::PillButton* sendAgainButton() const noexcept { return sendAgain_; }
  kit::PillButton* anotherEmailButton() const noexcept { return anotherEmail_; }
  kit::PillButton* closeButton() const noexcept { return close_; }
  QStackedWidget* pages() const noexcept { return pages_; }

  static constexpr int kMinimumWidth = 520;
  static constexpr int kMinimumHeight = 560;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void buildEmailPage();
  void buildWaitingPage();
  void buildRegisteringPage();
  void setStep(Step step);
  void waitForLink();
  void finish();
  void refresh();

  CofferStore& store_;
  std::optional<std::string> currentID_;
  std::function<void()> onReady_;
  Step step_ = Step::email;
  std::string address_;
  std::optional<std::string> keptEmail_;
  bool working_ = false;
  bool byHand_ = false;
  bool finished_ = false;
  BankLinkCatcher* catcher_ = nullptr;

  QStackedWidget* pages_ = nullptr;
  kit::PillButton* close_ = nullptr;
  QLineEdit* emailField_ = nullptr;
  kit::PillButton* send_ = nullptr;
  kit::BusyIndicator* sendSpinner_ = nullptr;
  kit::FormSection* continueAsSection_ = nullptr;
  kit::PillButton* continueAs_ = nullptr;
  kit::FormSection* byHandSection_ = nullptr;
  kit::DisclosureRow* byHandToggle_ = nullptr;
  BankSetupByHand* byHandPanel_ = nullptr;
  kit::KitLabel* sentText_ = nullptr;
  QLineEdit* linkField_ = nullptr;
  kit::PillButton* continue_ = nullptr;
  kit::PillButton* sendAgain_ = nullptr;
  kit::PillButton* anotherEmail_ = nullptr;
};

// Presents the sheet over `presenter`'s window in the shared sheet chrome.
kit::SheetHost* presentBankSetup(QWidget* presenter, CofferStore& store,
                                 std::optional<std::string> currentID,
                                 std::function<void()> onReady);

}  // namespace coffer
