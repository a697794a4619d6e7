// The alert that shows a failed write: "That did not go through", the app
// model's sentence and "OK", which clears it for the whole app. Each window
// carries one with no host and each sheet with the chrome one with a host of
// its own, registered in the app model's `alertHosts` while the sheet is on
// screen; the AlertRouter decides which of them shows it. A failure that no
// host may show yet stays set until one may.
#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <optional>
#include <string_view>

#include "app/kit/alert_box.h"
#include "app/kit/feedback.h"
#include "app/kit/sheet_host.h"
#include "app/model/alert_router.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;

namespace kit {
class KitLabel;
class PillButton;
}  // namespace kit

// The alert itself, window-modal over what shows it in the alert frame: a
// title, a sentence and "OK". Other alerts of one sentence take it with a title of their own.
class WriteFailureAlertBox : public kit::AlertBox {
  Q_OBJECT

 public:
  explicit WriteFailureAlertBox(QWidget* over,
                                std::string_view titleKey = "That did not go through");

  QString title() const;
  QString message() const;
  void setMessage(const QString& message);
  kit::PillButton* okButton() const noexcept { return ok_; }

 private:
  kit::KitLabel* title_;
  kit::KitLabel* message_;
  kit::PillButton* ok_;
};

// The alert of one window or sheet: presented while the router says so,
// withdrawn (the failure kept) when it no longer does, and closing it in
// any way clears the failure.
class WriteFailureAlert : public QObject {
  Q_OBJECT

 public:
  WriteFailureAlert(CofferStore& store, QWidget* over, std::optional<Uuid> host);

  const std::optional<Uuid>& host() const noexcept { return host_; }
  bool isPresented() const;
  WriteFailureAlertBox* box() const noexcept { return box_; }
  // Whether the window of what shows it is frontmost now.
  WindowActivity activity() const;

  // Judges again at once (it also does after every change it hears of).
  void update();

 private:
  void scheduleUpdate();

  QPointer<CofferStore> store_;
  QWidget* over_;
  std::optional<Uuid> host_;
  QPointer<WriteFailureAlertBox> box_;
  bool withdrawing_ = false;
  bool scheduled_ = false;
};

// The alerts of the app model's windows and sheets. Written on a window
// (kit::setSheetAlerts) it gives every sheet with the chrome shown from
// there its own host.
class WriteFailureAlerts : public kit::SheetAlerts {
  Q_OBJECT

 public:
  // `feedback` (not owned, outlives this) plays the windows' error feedback.
  WriteFailureAlerts(CofferStore& store, kit::FeedbackSink& feedback, QObject* parent = nullptr);

  // A window's own alert (no host) and its error feedback, each time a
  // failure comes where none was set; the window reads this provider from
  // now on.
  WriteFailureAlert* attachWindow(QWidget* window);
  void attach(kit::SheetHost& sheet) override;

  // The alert of a window or sheet this attached; null for any other.
  static WriteFailureAlert* alertOf(const QWidget* over);

 private:
  CofferStore& store_;
  kit::FeedbackSink& feedback_;
};

}  // namespace coffer
