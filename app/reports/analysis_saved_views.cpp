#include "app/reports/analysis_saved_views.h"

#include <QHBoxLayout>
#include <utility>

#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/reports/analysis_vocabulary.h"

namespace coffer {

void openSavedView(AnalysisModel& model, const SavedView& view) {
  model.apply({view.universe, view.dimension, view.statistic, view.filter});
}

std::string savedViewDetail(const SavedView& view) {
  return label(view.universe) + " · " + label(view.statistic);
}

std::vector<kit::MenuEntry> savedViewsMenuEntries(AnalysisModel& model,
                                                  std::function<void()> askName,
                                                  std::function<void()> manage) {
  std::vector<kit::MenuEntry> entries;
  for (const SavedView& view : model.views()) {
    // The name as the user typed it, never looked up.
    entries.push_back(kit::MenuCommand{QString::fromStdString(view.name), "",
                                       [&model, view] { openSavedView(model, view); }});
  }
  if (!model.views().empty()) entries.push_back(kit::MenuSeparator{});
  entries.push_back(
      kit::MenuCommand{kit::interfaceText("Save this view…"), "", std::move(askName)});
  if (!model.views().empty()) {
    entries.push_back(
        kit::MenuCommand{kit::interfaceText("Manage saved views…"), "", std::move(manage)});
  }
  return entries;
}

void SavedViewsEditing::startRenaming(const SavedView& view) {
  newName_ = view.name;
  renaming_ = view;
}

QFuture<void> SavedViewsEditing::confirmRename(AnalysisModel& model) {
  if (!renaming_) return QtFuture::makeReadyFuture();
  SavedView renamed = *std::exchange(renaming_, std::nullopt);
  renamed.name = newName_;
  return model.storeView(std::move(renamed));
}

QFuture<void> SavedViewsEditing::confirmDelete(AnalysisModel& model) {
  if (!removing_) return QtFuture::makeReadyFuture();
  return model.deleteView(*std::exchange(removing_, std::nullopt));
}

namespace {

// The button's face: the bookmark, then "Saved views".
QWidget* savedViewsFace() {
  auto* face = new QWidget;
  auto* row = new QHBoxLayout(face);
  row->setContentsMargins(10, 4, 10, 4);
  row->setSpacing(6);
  row->addWidget(new kit::SymbolMark("bookmark", 14, kit::ColorToken::goldText));
  row->addWidget(new kit::KitLabel(kit::interfaceText("Saved views"), kit::TypeRamp::Step::callout,
                                   kit::ColorToken::goldText));
  return face;
}

}  // namespace

SavedViewsMenu::SavedViewsMenu(AnalysisModel& model, QWidget* parent, kit::MenuPresenter& presenter)
    : kit::PopUpMenuButton({}, savedViewsFace(), parent, presenter) {
  setObjectName(QStringLiteral("SavedViewsMenu"));
  setAccessibleName(kit::interfaceText("Saved views"));
  setEntries([this, &model] {
    return savedViewsMenuEntries(
        model, [this] { emit namingRequested(); }, [this] { emit managingRequested(); });
  });
}

}  // namespace coffer
