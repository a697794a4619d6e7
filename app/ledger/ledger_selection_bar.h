// The strip along the bottom of the transactions screen while the ledger's
// selection is not empty: "N selected", then Edit (one selected only),
// Join, the category change, Status, Delete and Done, on the floating
// chrome of a bottom bar. The items show their titles, or only their
// symbols when the titles do not fit the width.
//
// Placed under the screen's list with the screen's `LedgerActions`:
//   auto* bar = new LedgerSelectionBar(actions, density, screen);
//   layout->addWidget(bar);
// It follows the navigator's selection itself, shows itself while the
// selection holds something and hides itself when it empties, telling
// `presenceChanged`; after each load the screen calls refresh() so the
// category change takes the rows now listed.
//
// Keyboard, while the focus is inside the screen that holds the bar:
// Ctrl+Return edits the one selected transaction, Ctrl+Delete asks to
// delete the listed selection, Escape is Done. Tab reaches every item.
#pragma once

#include <QPointer>
#include <QShortcut>
#include <string>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/popup_menu.h"
#include "app/ledger/ledger_actions.h"

class QHBoxLayout;

namespace coffer {

class BulkCategoryControl;
class LedgerBarButton;

namespace kit {
class KitLabel;
}

class LedgerSelectionBar : public kit::FloatingChrome {
  Q_OBJECT

 public:
  LedgerSelectionBar(LedgerActions actions, kit::Density density = kit::kDefaultDensity,
                     QWidget* parent = nullptr);
  ~LedgerSelectionBar() override;

  void setDensity(kit::Density density);
  kit::Density density() const noexcept { return density_; }
  // The padding on every side: the compact density has the smaller one.
  static int padding(kit::Density density) noexcept;

  // Reads the selection and the listed rows again.
  void refresh();
  // The selection holds something.
  bool isPresent() const noexcept { return present_; }
  // "N selected".
  static std::string countText(std::int64_t count);

  // The actions of the items.
  void edit();
  void join();
  // Starts marking the selection as it is when the task runs; the
  // selection is emptied once the app model has ended.
  void mark(TransactionStatus status);
  void remove();
  void done();
  // The entries of the Status menu.
  std::vector<kit::MenuEntry> statusEntries();

  // Whether the items show only their symbols.
  bool showsIconsOnly() const noexcept { return iconsOnly_; }
  // The width the bar needs with its titles shown.
  int titlesWidth() const;

  kit::KitLabel* countLabel() const noexcept { return count_; }
  LedgerBarButton* editButton() const noexcept { return edit_; }
  LedgerBarButton* joinButton() const noexcept { return join_; }
  BulkCategoryControl* categoryControl() const noexcept { return category_; }
  LedgerBarButton* statusButton() const noexcept { return status_; }
  LedgerBarButton* deleteButton() const noexcept { return delete_; }
  LedgerBarButton* doneButton() const noexcept { return done_; }
  // Every item in order (Edit included while it is hidden).
  std::vector<LedgerBarButton*> items() const;
  QShortcut* editShortcut() const noexcept { return editShortcut_; }
  QShortcut* deleteShortcut() const noexcept { return deleteShortcut_; }
  QShortcut* doneShortcut() const noexcept { return doneShortcut_; }

  void setMenuPresenter(kit::MenuPresenter& presenter);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  static constexpr int kSpacing = 16;

 signals:
  void presenceChanged(bool present);

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void attachShortcuts();
  void fitLabels();
  void openStatusMenu();

  LedgerActions actions_;
  kit::Density density_;
  QHBoxLayout* row_;
  kit::KitLabel* count_;
  LedgerBarButton* edit_;
  LedgerBarButton* join_;
  BulkCategoryControl* category_;
  LedgerBarButton* status_;
  LedgerBarButton* delete_;
  LedgerBarButton* done_;
  QPointer<QShortcut> editShortcut_;
  QPointer<QShortcut> deleteShortcut_;
  QPointer<QShortcut> doneShortcut_;
  QPointer<QWidget> shortcutHost_;
  kit::MenuPresenter* presenter_;
  bool present_ = false;
  bool iconsOnly_ = false;
};

}  // namespace coffer
