// The saved views of the Analyze screen: the menu that opens one, asks to
// save the current question and opens the list; and the list that renames
// and deletes them, with what it decides kept apart from its widgets. Both
// act through the analysis model, which reads the whole list again after
// every write.
#pragma once

#include <QFuture>
#include <QListView>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/popup_menu.h"
#include "app/reports/analysis_model.h"
#include "core/reports/saved_view.h"

namespace coffer {

namespace kit {
class DestructiveConfirmation;
class KitLabel;
class PillButton;
class SheetStack;
class TextFieldAlert;
}  // namespace kit
namespace saved_view_rows {
class Model;
}  // namespace saved_view_rows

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

// The rows of the list: each view's name over its universe and statistic,
// in the model's order. A click, or Return, Enter or Space, activates the
// current row; Delete asks to delete it; the context menu key, Shift+F10
// or a right click asks for its menu.
class SavedViewRows final : public QListView {
  Q_OBJECT

 public:
  explicit SavedViewRows(QWidget* parent = nullptr);

  void setViews(std::vector<SavedView> views);
  const std::vector<SavedView>& views() const;
  // The line under a row's name, as drawn.
  QString detailOf(int row) const;

  std::function<void(const SavedView&)> onActivate;
  std::function<void(const SavedView&)> onDelete;
  std::function<void(const SavedView&, const QPoint& globalAt)> onMenu;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  const SavedView* viewAt(const QModelIndex& index) const;
  saved_view_rows::Model* model_;
};

// The list the Analyze screen shows in a sheet: renames a view (a row, or
// "Rename" in its menu, opens the rename alert) and deletes one after a
// confirmation (Delete, or "Delete" in its menu). Redrawn from the model's
// views, which every write reads again.
class SavedViewsList final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 380;
  static constexpr int kMinimumHeight = 360;

  explicit SavedViewsList(AnalysisModel& model, QWidget* parent = nullptr,
                          kit::MenuPresenter& presenter = kit::execMenuPresenter());
  ~SavedViewsList() override;

  const SavedViewsEditing& editing() const noexcept { return editing_; }
  SavedViewRows* rows() const noexcept { return rows_; }
  kit::KitLabel* emptyNote() const noexcept { return empty_; }
  kit::SheetStack* stack() const noexcept { return stack_; }
  // Null while the list stands as a place.
  kit::PillButton* doneButton() const noexcept { return done_; }

  // Opens the rename alert on the view's name; "Save" stores the typed
  // name, "Cancel" only closes it.
  kit::TextFieldAlert* startRenaming(const SavedView& view);
  // Opens the delete confirmation; "Delete" deletes the view.
  kit::DestructiveConfirmation* askToDelete(const SavedView& view);
  // The alerts while they are up, else null.
  kit::TextFieldAlert* renameAlert() const { return renameAlert_; }
  kit::DestructiveConfirmation* deleteConfirmation() const { return deleteConfirmation_; }
  // The row's menu: "Rename", then "Delete".
  std::vector<kit::MenuEntry> menuEntries(const SavedView& view);
  // The write the last "Save" or "Delete" started.
  QFuture<void> lastWrite() const { return lastWrite_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refresh();

  AnalysisModel& model_;
  kit::MenuPresenter& presenter_;
  SavedViewsEditing editing_;
  kit::SheetStack* stack_ = nullptr;
  kit::KitLabel* empty_ = nullptr;
  SavedViewRows* rows_ = nullptr;
  kit::PillButton* done_ = nullptr;
  bool placed_ = false;
  QPointer<kit::TextFieldAlert> renameAlert_;
  QPointer<kit::DestructiveConfirmation> deleteConfirmation_;
  QFuture<void> lastWrite_;
};

}  // namespace coffer
