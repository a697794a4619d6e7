// The sheet "Update prices": the prices of several investments pasted at
// once or read from a chosen text file, the lines that will be saved and
// those set aside with the reason, and one save of every price to save.
// The plan follows the text as it is typed (PriceSheetPlanner); a chosen
// file is read through the app model, its text replacing what was typed.
// Lines set aside are never saved.
#pragma once

#include <QFileDialog>
#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/investments/investment.h"

class QPlainTextEdit;

namespace coffer {

class CofferStore;
class PriceSheetLineList;
class PriceSheetPlanner;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
class RowButton;
class SheetStack;
}  // namespace kit

class PriceSheetView : public QWidget {
  Q_OBJECT

 public:
  PriceSheetView(CofferStore& store, std::vector<Security> securities, QWidget* parent = nullptr);
  ~PriceSheetView() override;

  const std::vector<Security>& securities() const noexcept { return securities_; }
  PriceSheetPlanner& planner() const noexcept { return *planner_; }
  // Save was pressed with nothing to save.
  bool showsEmpty() const noexcept { return showsEmpty_; }
  bool isBusy() const noexcept { return busy_; }
  bool isPicking() const noexcept { return !picker_.isNull(); }

  kit::SheetStack* stack() const noexcept { return stack_; }
  QPlainTextEdit* editor() const noexcept { return editor_; }
  kit::RowButton* chooseButton() const noexcept { return choose_; }
  // The sentence of a chosen file that could not be read.
  kit::KitLabel* fileProblem() const noexcept { return fileProblem_; }
  kit::FormSection* toSaveSection() const noexcept { return toSave_; }
  kit::FormSection* setAsideSection() const noexcept { return setAside_; }
  PriceSheetLineList* rowsList() const noexcept { return rows_; }
  PriceSheetLineList* skippedList() const noexcept { return skipped_; }
  // "Paste a price, or choose a file, …" (or the failure of planning).
  kit::FormSection* noteSection() const noexcept { return noteSection_; }
  kit::KitLabel* note() const noexcept { return note_; }
  QFileDialog* picker() const noexcept { return picker_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }

  // "Choose a file…": opens the file chooser; a file chosen is taken.
  void chooseFile();
  // Reads the file through the app model: its text replaces the sheet's,
  // or the sentence under the button says it cannot be read and the text
  // stays. The future ends once the answer is shown.
  QFuture<void> takeFile(std::filesystem::path file);
  // "Save": the plan of the text as it stands (waiting for it when it is
  // still being worked out); with no row the note asks for prices, else the
  // rows' prices go to the app model in one write and the sheet closes once
  // they are stored. Nothing while a save runs.
  QFuture<void> save();

 protected:
  bool event(QEvent* event) override;

 private:
  void refresh();
  void setBusy(bool busy);

  CofferStore& store_;
  std::vector<Security> securities_;
  PriceSheetPlanner* planner_;
  bool showsEmpty_ = false;
  bool busy_ = false;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
  kit::RowButton* choose_ = nullptr;
  kit::KitLabel* fileProblem_ = nullptr;
  kit::FormSection* toSave_ = nullptr;
  kit::FormSection* setAside_ = nullptr;
  PriceSheetLineList* rows_ = nullptr;
  PriceSheetLineList* skipped_ = nullptr;
  kit::FormSection* noteSection_ = nullptr;
  kit::KitLabel* note_ = nullptr;
  QPointer<QFileDialog> picker_;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
};

}  // namespace coffer
