// The card the overview shows while the in-memory example ledger is open:
// the figures are invented, and "Start my own" leaves the example for the
// user's own ledger (turns "exampleLedger" off, then reopens the app model),
// the button disabled while that runs.
#pragma once

#include <QFuture>
#include <QWidget>

namespace coffer {

class CofferStore;
class UserDefaults;

namespace kit {
class Card;
class KitLabel;
class StyledButton;
}  // namespace kit

class ExampleNotice : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kButtonMinimumHeight = 44;

  // `defaults` holds "exampleLedger"; both outlive the notice.
  ExampleNotice(CofferStore& store, UserDefaults& defaults, QWidget* parent = nullptr);

  kit::Card* card() const noexcept { return card_; }
  kit::KitLabel* titleLabel() const noexcept { return title_; }
  kit::KitLabel* messageLabel() const noexcept { return message_; }
  kit::StyledButton* startButton() const noexcept { return start_; }

  // The button's action; finished once the user's own ledger is open.
  QFuture<void> startMyOwn();

 private:
  CofferStore& store_;
  UserDefaults& defaults_;
  kit::Card* card_;
  kit::KitLabel* title_;
  kit::KitLabel* message_;
  kit::StyledButton* start_;
};

}  // namespace coffer
