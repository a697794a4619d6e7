// The card "Before you file": for one filing period of the year on show,
// chosen in the card, what the tax model finds worth a look among the
// period's transactions, one row each, with an action where one helps
// ("Decide" makes an income category count, "See them" lists the
// transactions concerned in the ledger). Below them, the period's summary
// for a tax adviser, a PDF and a CSV the app model writes when first asked
// for: saved into a chosen folder, shown in the file manager or dragged out.
#pragma once

#include <QFileDialog>
#include <QMimeData>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/card.h"
#include "app/model/file_manager.h"
#include "app/model/tax_summary_files.h"
#include "core/dates/calendar_date.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"
#include "core/taxes/tax.h"
#include "core/taxes/tax_year.h"

class QMouseEvent;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class Navigator;

namespace kit {
class ChoiceMenu;
class KitLabel;
class PillButton;
}  // namespace kit

// The number of the last period that ended before `today` (a period ending
// today has not), or 1 when none has.
std::int64_t taxReviewStartPeriod(const TaxYear& year, const CalendarDate& today);
// The issue's sentence; `categoryName` is that of an income not counted.
std::string taxReviewSentence(const TaxReviewIssue& issue, const std::string& categoryName,
                              bool hidesAmounts);
// The period's months in the issue's categories (pending ones only for a
// pending issue).
TransactionFilter taxReviewFilter(const TaxYear& year, std::int64_t period,
                                  const TaxReviewIssue& issue);

// "Summary for your adviser": pressed, it asks for the files; moved while
// pressed, it drags them out.
class TaxSummaryDragSource : public QWidget {
  Q_OBJECT

 public:
  explicit TaxSummaryDragSource(QWidget* parent = nullptr);

 signals:
  void pressed();
  void dragged();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPoint start_;
  bool dragging_ = false;
};

class TaxReviewCard : public kit::Card {
  Q_OBJECT

 public:
  // `count` makes a category count for taxes; `chose` is told each period
  // chosen, so that a card made again opens on it. `navigator` may be null.
  TaxReviewCard(CofferStore& store, TaxYear year, std::int64_t period, Navigator* navigator,
                bool hidesAmounts, std::function<void(Uuid)> count,
                std::function<void(std::int64_t)> chose, QWidget* parent = nullptr);

  // The chosen period's number, held to the year's periods.
  std::int64_t period() const noexcept { return period_; }
  void choosePeriod(std::int64_t period);
  // The same year worked out again (its periods unchanged): the chosen
  // period is read again and the written files are forgotten. The rows stay
  // until the answer and are made again only when it says something else.
  void refresh(TaxYear year);
  // Forgets the written files, which name what may have changed since.
  void forgetFiles() { dropFiles(); }
  // How many reads the card has asked for, and whether the last has answered.
  int reads() const noexcept { return reads_; }
  bool answered() const noexcept { return answered_ == reads_; }

  // None until the first read has answered.
  const std::optional<std::vector<TaxReviewIssue>>& issues() const noexcept { return issues_; }
  bool failed() const noexcept { return failed_; }

  kit::ChoiceMenu* periodMenu() const noexcept { return menu_; }
  // Each issue's sentence and button (null where the row has none).
  struct Row {
    kit::KitLabel* sentence;
    kit::PillButton* button;
  };
  const std::vector<Row>& rows() const noexcept { return rows_; }
  kit::KitLabel* note() const noexcept { return note_; }

  // The summary files: shown once the first read has answered.
  QWidget* filesRow() const noexcept { return filesRow_; }
  TaxSummaryDragSource* dragSource() const noexcept { return dragSource_; }
  kit::PillButton* saveButton() const noexcept { return saveButton_; }
  kit::PillButton* showButton() const noexcept { return showButton_; }
  // What became of the last ask for the files; hidden while there is nothing to say.
  kit::KitLabel* filesNote() const noexcept { return filesNote_; }
  // The written files of the chosen period; null until asked for, and
  // again once the period changes.
  const std::shared_ptr<const TaxSummaryFiles>& files() const noexcept { return files_; }
  bool writing() const noexcept { return writing_; }
  // The folder chooser of "Save both files…"; null while none is open.
  QFileDialog* folderPanel() const noexcept { return panel_; }
  // Where "Show in file manager" asks.
  void setFileManager(FileManagerPlace place) { fileManager_ = std::move(place); }
  // The files as a drag carries them: their URLs, the PDF first.
  std::unique_ptr<QMimeData> filesMimeData() const;

  // The files row's actions.
  void saveFiles();
  void showFiles();
  // Writes the files if they are not yet; none of the actions follows.
  void prepareFiles();

 private:
  enum class After { nothing, save, show, drag };
  void withFiles(After after);
  void filesReady(After after);
  void dropFiles();
  void saveInto(const QString& folder);
  void startDrag();
  void sayAboutFiles(const QString& sentence);
  void buildFilesRow(QVBoxLayout* column);

  void read();
  void rebuildRows();
  // The category name each issue's sentence names (empty for none).
  std::vector<std::string> namesOf(const std::vector<TaxReviewIssue>& issues) const;
  void seeThem(const TaxReviewIssue& issue);
  const TaxYear::Period& chosen() const;

  CofferStore& store_;
  TaxYear year_;
  std::int64_t period_;
  QPointer<Navigator> navigator_;
  bool hidesAmounts_;
  std::function<void(Uuid)> count_;
  std::function<void(std::int64_t)> chose_;
  std::optional<std::vector<TaxReviewIssue>> issues_;
  bool failed_ = false;
  int reads_ = 0;
  int answered_ = 0;
  // The names the rows were made with.
  std::vector<std::string> rowNames_;

  kit::ChoiceMenu* menu_ = nullptr;
  QWidget* rowsHost_ = nullptr;
  kit::KitLabel* note_ = nullptr;
  std::vector<Row> rows_;

  std::shared_ptr<const TaxSummaryFiles> files_;
  bool writing_ = false;
  After after_ = After::nothing;
  int writes_ = 0;
  FileManagerPlace fileManager_;
  QPointer<QFileDialog> panel_;
  // The folder chosen while the files were still being written.
  QString pendingFolder_;
  QWidget* filesRow_ = nullptr;
  TaxSummaryDragSource* dragSource_ = nullptr;
  kit::PillButton* saveButton_ = nullptr;
  kit::PillButton* showButton_ = nullptr;
  kit::KitLabel* filesNote_ = nullptr;
};

}  // namespace coffer
