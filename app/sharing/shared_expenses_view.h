// The page of the place "Shared expenses": the people the user shares
// expenses with and what each owes or is owed, the totals per currency, the
// sharing groups and the people taken off the list. Everything but the
// groups is read from the app model each time the page is drawn; the groups
// are read again for every revision of the app model while the page shows,
// and a failed read says so in their place.
// Every change is made in a sheet, except bringing a person back.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/support/coalesced_call.h"
#include "app/support/keyed_task.h"
#include "core/sharing/sharing.h"
#include "core/support/app_language.h"
#include "core/support/uuid.h"

class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class Navigator;
class PlacePages;
class SharedPeopleList;

namespace kit {
class Card;
class KitLabel;
class RowButton;
class SheetHost;
class StyledButton;
}  // namespace kit

class SharedExpensesView : public QWidget {
  Q_OBJECT

 public:
  // What the page shows under its header.
  enum class State { loading, failed, empty, full };

  // `navigator` (may be null: the window has none) goes to the person sheet,
  // which asks it to show a person's transactions.
  explicit SharedExpensesView(CofferStore& store, Navigator* navigator = nullptr,
                              QWidget* parent = nullptr);
  ~SharedExpensesView() override;

  // The names of the listed people among a group's members, as a list of
  // the interface language; the others are left out.
  static std::string membersLine(const CofferStore& store, const SharingGroup& group,
                                 const icu::Locale& base = systemLocale());

  State state() const noexcept { return state_; }
  const std::vector<SharingGroup>& groups() const noexcept { return groups_; }
  // The sentence shown in place of the groups when their read failed.
  const std::optional<std::string>& groupsFailure() const noexcept { return groupsFailure_; }
  // How many times the groups were read.
  int groupReads() const noexcept { return groupReads_; }
  // The load of the groups in progress, or the last one.
  QFuture<void> groupsLoad() const { return groupsLoad_; }

  // Which sheet shows, as the buttons set it.
  bool isAdding() const noexcept { return isAdding_; }
  bool isAddingPerson() const noexcept { return isAddingPerson_; }
  const std::optional<Uuid>& open() const noexcept { return open_; }
  const std::optional<SharingGroup>& editingGroup() const noexcept { return editingGroup_; }
  // The sheet showing, if any.
  kit::SheetHost* sheet() const;

  // The actions of the buttons.
  void addExpense();
  void addPerson();
  void openPerson(const Uuid& accountID);
  void editGroup(SharingGroup group);
  void newGroup();
  QFuture<void> bringBack(const Account& account);

  // Draws the page again from the app model now (it does so by itself
  // after the app model changed, once the event loop turns).
  void refresh();

  kit::KitLabel* title() const noexcept { return title_; }
  kit::KitLabel* subtitle() const noexcept { return subtitle_; }
  // The card of the state other than full; null when full.
  kit::Card* stateCard() const noexcept { return stateCard_; }
  kit::KitLabel* stateText() const noexcept { return stateText_; }
  kit::StyledButton* emptyAddPersonButton() const noexcept { return emptyAddPerson_; }
  const std::vector<kit::Card*>& totalsCards() const noexcept { return totalsCards_; }
  // The people, one row each; opening a row opens the person.
  SharedPeopleList* peopleList() const noexcept { return peopleList_; }
  kit::Card* groupsCard() const noexcept { return groupsCard_; }
  kit::KitLabel* groupsExplanation() const noexcept { return groupsExplanation_; }
  const std::vector<kit::RowButton*>& groupButtons() const noexcept { return groupButtons_; }
  const std::vector<kit::KitLabel*>& memberLines() const noexcept { return memberLines_; }
  kit::StyledButton* newGroupButton() const noexcept { return newGroup_; }
  kit::Card* archivedCard() const noexcept { return archivedCard_; }
  const std::vector<kit::KitLabel*>& archivedNames() const noexcept { return archivedNames_; }
  const std::vector<kit::StyledButton*>& bringBackButtons() const noexcept { return bringBack_; }
  kit::StyledButton* newExpenseButton() const noexcept { return newExpense_; }
  kit::StyledButton* addPersonButton() const noexcept { return addPerson_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void scheduleRefresh();
  void showStateCard(State state);
  void showTotals();
  void showPeople();
  void showGroups();
  void showArchived();
  QWidget* buildActions();
  void loadGroups(RunTicket ticket);
  void present(QWidget* content);
  void sheetClosed();

  CofferStore& store_;
  Navigator* navigator_;
  State state_ = State::loading;
  std::vector<SharingGroup> groups_;
  std::optional<std::string> groupsFailure_;
  int groupReads_ = 0;
  QFuture<void> groupsLoad_;
  KeyedTask<std::int64_t> groupsTask_;
  CoalescedCall refreshCall_{this, [this] { refresh(); }};

  bool isAdding_ = false;
  bool isAddingPerson_ = false;
  std::optional<Uuid> open_;
  std::optional<SharingGroup> editingGroup_;
  QPointer<kit::SheetHost> sheet_;

  // What is drawn now, to leave alone what did not change.
  using ShownGroup = std::pair<SharingGroup, std::string>;
  std::optional<State> drawnState_;
  std::optional<std::vector<StoreSharing::SharedTotals>> shownTotals_;
  std::optional<std::vector<ShownGroup>> shownGroups_;
  std::optional<std::string> shownGroupsFailure_;
  std::optional<std::vector<Account>> shownArchived_;

  QScrollArea* scroll_ = nullptr;
  QVBoxLayout* body_ = nullptr;
  QWidget* full_ = nullptr;
  QVBoxLayout* totalsColumn_ = nullptr;
  kit::Card* peopleCard_ = nullptr;
  SharedPeopleList* peopleList_ = nullptr;
  QVBoxLayout* groupsHolder_ = nullptr;
  QVBoxLayout* archivedHolder_ = nullptr;
  kit::KitLabel* title_ = nullptr;
  kit::KitLabel* subtitle_ = nullptr;
  kit::Card* stateCard_ = nullptr;
  kit::KitLabel* stateText_ = nullptr;
  kit::StyledButton* emptyAddPerson_ = nullptr;
  std::vector<kit::Card*> totalsCards_;
  kit::Card* groupsCard_ = nullptr;
  kit::KitLabel* groupsExplanation_ = nullptr;
  std::vector<kit::RowButton*> groupButtons_;
  std::vector<kit::KitLabel*> memberLines_;
  kit::StyledButton* newGroup_ = nullptr;
  kit::Card* archivedCard_ = nullptr;
  std::vector<kit::KitLabel*> archivedNames_;
  std::vector<kit::StyledButton*> bringBack_;
  kit::StyledButton* newExpense_ = nullptr;
  kit::StyledButton* addPerson_ = nullptr;
};

// Gives the place "Shared expenses" its page.
void addSharingPlace(PlacePages& pages);

}  // namespace coffer
