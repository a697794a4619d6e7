// The sheets of a main window: it watches the eleven sheet requests of the
// window's navigator and shows one window-modal sheet per request, built
// through the registry of sheet views and wrapped in the forwarding sheet
// chrome with the window's hidden-amounts flag. The lock cover is laid over
// every dialog by the lock gate.
//
// A sheet is open exactly while its request is set (an item) or true (a
// flag). A new item of another identity replaces the open sheet; closing a
// sheet in any way clears its request. When the receipt intake, the account
// editor or the assistant has closed, the navigator's queued request is
// carried out. A request whose kind has no registered view is cleared and
// shows nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <optional>
#include <string>

#include "app/kit/sheet_host.h"
#include "app/shell/sheet_views.h"

namespace coffer {

class RootSheets : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "navigation";

  // The navigator's sheet requests, in the order they are attached.
  enum class Slot {
    receiptIntake,
    editor,
    account,
    category,
    reconcile,
    importer,
    appImporter,
    exporter,
    assistant,
    analysis,
    helpTopic,
  };
  static constexpr std::size_t kSlotCount = 11;

  // `objects.navigator` and `objects.store` must be set; `window` and
  // `views` outlive the sheets. Requests already set open at once.
  RootSheets(QWidget& window, WindowObjects objects, const SheetViews& views,
             QObject* parent = nullptr);
  ~RootSheets() override;

  // The open sheet of a request; null when none is open.
  kit::SheetHost* sheet(Slot slot) const;

 public slots:
  // Called by the window's observer of its AmountPrivacy: the open sheets
  // take the new hidden-amounts flag.
  void amountPrivacyChanged();

 private:
  struct OpenSheet {
    std::string identity;
    QPointer<kit::SheetHost> host;
  };

  void follow(Slot slot);
  std::optional<std::string> identityOf(Slot slot) const;
  HostedSheet hostedFor(Slot slot) const;
  // Closes the open sheet without writing its request back; `ended` tells
  // that no other sheet of the request follows.
  void closeOpen(Slot slot, bool ended);
  void closed(Slot slot, const kit::SheetHost* host);
  void clearRequest(Slot slot);
  void handOff(Slot slot);
  bool hidesAmounts() const;

  QWidget& window_;
  WindowObjects objects_;
  const SheetViews& views_;
  std::array<OpenSheet, kSlotCount> open_;
};

}  // namespace coffer
