// The welcome screen of a fresh ledger: the first page (start, bring the
// data through sync, restore a copy, see the example) or the bringing page
// while data is on its way, with the three steps of a new ledger pushed
// over it (currency, categories, first account). Its state and actions are
// a WelcomeFlow; the screen lays them out and follows them. While a first
// start makes the new ledger the steps can be gone through, but the example,
// bringing, restoring and the steps' finish are disabled until it is ready.
#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "app/welcome/welcome_flow.h"

class QLabel;
class QLineEdit;
class QStackedWidget;

namespace coffer {

class CurrencyPickerRow;
class SyncServerFormRows;

namespace kit {
class KitLabel;
class MenuPicker;
class PillButton;
class TallyfernCheckbox;
}  // namespace kit

class WelcomeView : public QWidget {
  Q_OBJECT

 public:
  // The restore sheet's content, made for each opening; none: the restore
  // button is disabled and a note under it says why.
  using RestoreSheetBuilder = std::function<QWidget*()>;

  WelcomeView(CofferStore& store, SyncController* sync, SyncServerSetting* server,
              std::weak_ptr<SpaceBook> spaces, UserDefaults* defaults,
              RestoreSheetBuilder restoreSheet = {}, QWidget* parent = nullptr);

  WelcomeFlow& flow() noexcept { return *flow_; }

  // The page shown now: a root page or the step on top.
  QWidget* currentPage() const;
  QWidget* firstPage() const noexcept { return first_; }
  QWidget* bringingPage() const noexcept { return bringing_; }
  QWidget* stepPage(WelcomeFlow::Step step) const;

  kit::PillButton* startButton() const noexcept { return start_; }
  kit::PillButton* bringButton() const noexcept { return bring_; }
  kit::PillButton* restoreButton() const noexcept { return restore_; }
  kit::PillButton* exampleButton() const noexcept { return example_; }
  // The notes under a choice that cannot be made here, saying why and what
  // to do; hidden while the choice can be made.
  kit::KitLabel* bringNote() const noexcept { return bringNote_; }
  kit::KitLabel* restoreNote() const noexcept { return restoreNote_; }
  kit::KitLabel* bringingMessage() const noexcept { return message_; }
  QWidget* progress() const noexcept { return progress_; }
  kit::PillButton* startHereButton() const noexcept { return startHere_; }
  kit::PillButton* tryAgainButton() const noexcept { return tryAgain_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  CurrencyPickerRow* currencyRow() const noexcept { return currencyRow_; }
  kit::TallyfernCheckbox* categoryToggle(StarterCategory starter) const;
  QLineEdit* nameField() const noexcept { return name_; }
  kit::MenuPicker* typePicker() const noexcept { return type_; }
  QLineEdit* balanceField() const noexcept { return balance_; }
  kit::KitLabel* accountFooter() const noexcept { return footer_; }
  // The confirming buttons of the steps: "Next", "Next", "Start"; and "Skip".
  kit::PillButton* confirmButton(WelcomeFlow::Step step) const;
  kit::PillButton* skipButton() const noexcept { return skip_; }
  // The server step's rows; none without a sync server setting.
  SyncServerFormRows* serverForm() const noexcept { return serverForm_; }
  kit::PillButton* backButton(WelcomeFlow::Step step) const;

 private:
  QWidget* makeFirstPage();
  QWidget* makeBringingPage();
  QWidget* makeCurrencyStep();
  QWidget* makeCategoriesStep();
  QWidget* makeAccountStep();
  QWidget* makeServerStep(SyncServerSetting& server);
  QWidget* stepFrame(WelcomeFlow::Step step, const char* titleKey, QWidget* form,
                     kit::PillButton* confirm, kit::PillButton* cancel);
  void follow();
  void openRestore();

  CofferStore& store_;
  std::unique_ptr<WelcomeFlow> flowOwner_;
  WelcomeFlow* flow_;
  RestoreSheetBuilder restoreSheet_;
  QStackedWidget* pages_;
  QWidget* first_;
  QWidget* bringing_;
  std::map<WelcomeFlow::Step, QWidget*> steps_;
  std::map<WelcomeFlow::Step, kit::PillButton*> confirms_;
  std::map<WelcomeFlow::Step, kit::PillButton*> backs_;
  kit::PillButton* start_ = nullptr;
  kit::PillButton* bring_ = nullptr;
  kit::PillButton* restore_ = nullptr;
  kit::PillButton* example_ = nullptr;
  kit::KitLabel* bringNote_ = nullptr;
  kit::KitLabel* restoreNote_ = nullptr;
  kit::KitLabel* message_ = nullptr;
  QWidget* progress_ = nullptr;
  QWidget* offline_ = nullptr;
  kit::PillButton* startHere_ = nullptr;
  kit::PillButton* tryAgain_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  CurrencyPickerRow* currencyRow_ = nullptr;
  std::map<StarterCategory, kit::TallyfernCheckbox*> toggles_;
  QLineEdit* name_ = nullptr;
  kit::MenuPicker* type_ = nullptr;
  QLineEdit* balance_ = nullptr;
  kit::KitLabel* footer_ = nullptr;
  kit::PillButton* skip_ = nullptr;
  SyncServerFormRows* serverForm_ = nullptr;
};

}  // namespace coffer
