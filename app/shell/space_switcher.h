// The top bar's space menu. With two spaces or more and a ledger open on
// disk it shows the current space's name as a menu button; the menu lists
// the spaces (the current one checked), switches to the one chosen and
// leads to the settings where spaces are managed. Otherwise it is hidden
// and takes no room. While a switch runs the button is disabled; a switch
// that fails shows the alert "Spaces" with the sentence for the failure,
// over the space that is current again.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/popup_menu.h"
#include "core/ledger/ledger_space.h"

class QGraphicsOpacityEffect;

namespace coffer {

struct AppEnvironment;
class CofferStore;
class SpaceBookModel;
class UserDefaults;
class WriteFailureAlertBox;

namespace kit {
class KitLabel;
}  // namespace kit

class SpaceSwitcher : public QWidget {
  Q_OBJECT

 public:
  // `defaults` (may be null) takes the settings pane; `openSettings` opens
  // the settings window. The store and the spaces must outlive the switcher.
  SpaceSwitcher(CofferStore& store, SpaceBookModel& spaces, UserDefaults* defaults,
                std::function<void()> openSettings, QWidget* parent = nullptr);

  // Whether there is anything to show: two spaces or more, and an open
  // ledger stored on disk (the example kept in memory hides the switcher).
  static bool showsFor(const SpaceList& list, const std::optional<AppEnvironment>& environment);

  kit::PopUpMenuButton* button() const noexcept { return button_; }
  // The button's text: the current space's display name.
  QString label() const;
  // The menu's entries as they are now.
  std::vector<kit::MenuEntry> entries();
  // The text of the last failed switch, until its alert is dismissed.
  const std::optional<QString>& problem() const noexcept { return problem_; }
  // The alert while it is up, else null.
  WriteFailureAlertBox* alert() const;

 private:
  void refresh();
  void choose(const LedgerSpace& space);
  void manageSpaces();
  void setProblem(std::optional<QString> problem);

  CofferStore& store_;
  SpaceBookModel& spaces_;
  UserDefaults* defaults_;
  std::function<void()> openSettings_;
  kit::PopUpMenuButton* button_;
  kit::KitLabel* name_;
  QGraphicsOpacityEffect* dimming_;
  std::optional<QString> problem_;
  QPointer<WriteFailureAlertBox> alert_;
};

}  // namespace coffer
