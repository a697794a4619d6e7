// The Analyze screen, always a sheet: the question (what to look at, how to
// group or split it, which figure to show, over which transactions), its
// results or "Nothing to show", the saved views, the export of the answer
// to a workbook and the filter. Every change of a choice goes through the
// model, which keeps the choices to what the catalogue offers and asks
// again; the screen redraws from the model and shows no loading state of
// its own. Shown, it runs the question and reads the saved views.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/kit/density_motion.h"
#include "app/kit/sheet_host.h"
#include "app/kit/text_field_alert.h"

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace coffer {

class AnalysisModel;
class AnalysisResultsSection;
class CofferStore;
class ExcelExportButton;
class Navigator;
class SavedViewsMenu;

namespace kit {
class Card;
class ChoiceMenu;
class KitLabel;
class PillButton;
class SheetStack;
class UnconvertibleNotice;
}  // namespace kit

class AnalysisView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 560;
  static constexpr int kMinimumHeight = 620;

  // The screen owns `model`, prepared by the opener. `navigator` may be
  // null (nothing opens the ledger then).
  AnalysisView(std::unique_ptr<AnalysisModel> model, CofferStore& store, Navigator* navigator,
               kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);
  ~AnalysisView() override;

  AnalysisModel& model() const noexcept { return *model_; }
  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::KitLabel* subtitle() const noexcept { return subtitle_; }
  kit::ChoiceMenu* universeMenu() const noexcept { return universeMenu_; }
  kit::ChoiceMenu* dimensionMenu() const noexcept { return dimensionMenu_; }
  kit::ChoiceMenu* statisticMenu() const noexcept { return statisticMenu_; }
  // "Group by" or "Split by".
  kit::KitLabel* dimensionLabel() const noexcept { return dimensionLabel_; }
  kit::UnconvertibleNotice* notice() const noexcept { return notice_; }
  AnalysisResultsSection* results() const noexcept { return results_; }
  kit::Card* emptyCard() const noexcept { return empty_; }
  ExcelExportButton* exportButton() const noexcept { return export_; }
  kit::PillButton* filterButton() const noexcept { return filter_; }
  SavedViewsMenu* savedViewsMenu() const noexcept { return views_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  // The symbol the filter button shows: outlined while the filter is empty.
  const char* filterSymbol() const;

  // The sheets and the alert while they are up, else null.
  kit::SheetHost* filterSheet() const { return filterSheet_; }
  kit::SheetHost* savedViewsSheet() const { return savedViewsSheet_; }
  kit::TextFieldAlert* namingAlert() const { return namingAlert_; }

  void openFilter();
  void openSavedViews();
  void startNaming();
  // Saves the current question under the typed name, as typed.
  void saveNamedView(const QString& name);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildGroupingMenus();
  void refresh();

  std::unique_ptr<AnalysisModel> model_;
  CofferStore& store_;
  Navigator* navigator_;
  kit::Density density_;
  kit::SheetStack* stack_ = nullptr;
  kit::KitLabel* subtitle_ = nullptr;
  kit::ChoiceMenu* universeMenu_ = nullptr;
  kit::ChoiceMenu* dimensionMenu_ = nullptr;
  kit::ChoiceMenu* statisticMenu_ = nullptr;
  kit::KitLabel* dimensionLabel_ = nullptr;
  QVBoxLayout* groupingRows_ = nullptr;
  QWidget* groupingHolder_ = nullptr;
  kit::UnconvertibleNotice* notice_ = nullptr;
  AnalysisResultsSection* results_ = nullptr;
  kit::Card* empty_ = nullptr;
  ExcelExportButton* export_ = nullptr;
  kit::PillButton* filter_ = nullptr;
  SavedViewsMenu* views_ = nullptr;
  kit::PillButton* done_ = nullptr;
  QPointer<kit::SheetHost> filterSheet_;
  QPointer<kit::SheetHost> savedViewsSheet_;
  QPointer<kit::TextFieldAlert> namingAlert_;
  bool started_ = false;
};

}  // namespace coffer
