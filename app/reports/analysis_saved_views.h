// The saved views of the Analyze screen: the menu that opens one, asks to
// save the current question and opens the list; and the list that renames
// and deletes them, with what it decides kept apart from its widgets. Both
// act through the analysis model, which reads the whole list again after
// every write.
#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/popup_menu.h"
#include "app/reports/analysis_model.h"
#include "core/reports/saved_view.h"

class QVBoxLayout;

namespace coffer {

// The view's four choices given to the model in order: each runs the
// question again, so the screen ends on the saved question; nothing is
// written.
void openSavedView(AnalysisModel& model, const SavedView& view);

// The line under a view's name: its universe and its statistic.
std::string savedViewDetail(const SavedView& view);

// The menu's items: one per saved view, in the model's order, then a
// divider (only with views), "Save this view…" and, with views, "Manage
// saved views…".
std::vector<kit::MenuEntry> savedViewsMenuEntries(AnalysisModel& model,
                                                  std::function<void()> askName,
                                                  std::function<void()> manage);

// What the list of saved views is doing: renaming one (with the text typed
// so far) or asking to delete one.
class SavedViewsEditing {
 public:
  const std::optional<SavedView>& renaming() const noexcept { return renaming_; }
  const std::string& newName() const noexcept { return newName_; }
  const std::optional<SavedView>& removing() const noexcept { return removing_; }

  // The field starts from the view's name.
  void startRenaming(const SavedView& view);
  void setNewName(std::string name) { newName_ = std::move(name); }
  // Stores the view under the typed name (the model trims it and refuses an
  // empty one) and closes the alert at once; the text stays for nothing.
  QFuture<void> confirmRename(AnalysisModel& model);
  void cancelRename() { renaming_.reset(); }

  void askToDelete(const SavedView& view) { removing_ = view; }
  QFuture<void> confirmDelete(AnalysisModel& model);
  void cancelDelete() { removing_.reset(); }

 private:
  std::optional<SavedView> renaming_;
  std::string newName_;
  std::optional<SavedView> removing_;
};

// The toolbar's menu button, "Saved views" with its bookmark symbol.
class SavedViewsMenu final : public kit::PopUpMenuButton {
  Q_OBJECT

 public:
  explicit SavedViewsMenu(AnalysisModel& model, QWidget* parent = nullptr,
                          kit::MenuPresenter& presenter = kit::execMenuPresenter());

 signals:
  // The screen asks for the new view's name.
  void namingRequested();
  // The screen shows the list.
  void managingRequested();
};

}  // namespace coffer
