// The one confirmation shown before something is removed for good (a
// commitment deleted, two payees merged, a rule or a space deleted): an
// alert with a title, a message, a destructive button and "Cancel", shown
// exactly while the screen's pending state holds an item. Confirming hands
// that item to the screen's action; either button empties the state. The
// confirmation keeps nothing of its own between presentations.
//
// Qt widgets do not watch a value: the screen calls `update()` after it
// puts an item into its state or empties it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/kit/choice_menu.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/interface_text.h"

namespace coffer {

// The two buttons of a removal, for one presented item: the destructive one
// with the confirm label, whose press calls the action with a copy of the
// item, and "Cancel", which does nothing more.
template <class Item>
struct RemovalButtons {
  QString confirmLabel;
  std::function<void()> confirm;
  QString cancelLabel;
};

template <class Item>
RemovalButtons<Item> removalButtons(const Item& item, std::string_view confirmLabel,
                                    std::function<void(Item)> action) {
  return {kit::interfaceText(confirmLabel),
          [item, action = std::move(action)] {
            if (action) action(item);
          },
          kit::interfaceText("Cancel")};
}

template <class Item>
class ConfirmsRemoval {
 public:
  // `screen` is what the alert stands over; the three texts are English
  // keys shown in the interface language.
  ConfirmsRemoval(QWidget* screen, kit::Binding<std::optional<Item>> pending, std::string title,
                  std::string confirmLabel, std::string message, std::function<void(Item)> action)
      : screen_(screen),
        pending_(std::move(pending)),
        title_(std::move(title)),
        confirmLabel_(std::move(confirmLabel)),
        message_(std::move(message)),
        action_(std::move(action)) {}
  ~ConfirmsRemoval() { dropAlert(); }
  ConfirmsRemoval(const ConfirmsRemoval&) = delete;
  ConfirmsRemoval& operator=(const ConfirmsRemoval&) = delete;

  // True exactly while the pending state holds an item.
  bool isPresented() const { return pending_.get && pending_.get().has_value(); }
  // False empties the pending state (and closes the alert); true does
  // nothing: only the screen puts an item there.
  void setPresented(bool presented) {
    if (presented) return;
    if (isPresented() && pending_.set) pending_.set(std::nullopt);
    dropAlert();
  }

  // Shows the alert for the held item, or closes it once the state is empty.
  void update() {
    if (!isPresented()) {
      dropAlert();
      return;
    }
    if (alert_) return;
    const RemovalButtons<Item> buttons =
        removalButtons<Item>(*pending_.get(), confirmLabel_, action_);
    QWidget* over = screen_ != nullptr ? screen_->window() : nullptr;
    alert_ = new kit::DestructiveConfirmation(over, kit::interfaceText(title_),
                                              kit::interfaceText(message_), buttons.confirmLabel);
    accepted_ = QObject::connect(alert_, &QDialog::accepted, alert_, buttons.confirm);
    finished_ = QObject::connect(alert_, &QDialog::finished, alert_, [this] {
      alert_ = nullptr;
      setPresented(false);
    });
    alert_->open();
  }

  kit::DestructiveConfirmation* alert() const { return alert_; }

 private:
  void dropAlert() {
    if (!alert_) return;
    kit::DestructiveConfirmation* alert = alert_;
    alert_ = nullptr;
    QObject::disconnect(accepted_);
    QObject::disconnect(finished_);
    alert->close();
  }

  QPointer<QWidget> screen_;
  kit::Binding<std::optional<Item>> pending_;
  std::string title_;
  std::string confirmLabel_;
  std::string message_;
  std::function<void(Item)> action_;
  QPointer<kit::DestructiveConfirmation> alert_;
  QMetaObject::Connection accepted_;
  QMetaObject::Connection finished_;
};

}  // namespace coffer
