// The sections of the import from another app: what a finished import did
// (its counts, the lines left out, the notes on transfers, openings and
// budget, the refused rows and its undo); the second files of budget or
// balances with whose balances they are; and the undo of the latest import
// from another app, newest first. Refusals and failures of an undo are the
// app model's to tell.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/model/store_imports.h"
#include "services/otherapps/app_export.h"
#include "services/otherapps/app_importer.h"
#include "services/otherapps/import_state.h"

class QAbstractButton;

namespace coffer {

class AppImportModel;
class CofferStore;

namespace account_screens {
class ActionRow;
}  // namespace account_screens

namespace kit {
class ChoiceMenu;
class FormSection;
class KitLabel;
}  // namespace kit

namespace app_import_texts {

// "YNAB", "Monarch", …, "Another app" for a key the system does not know.
QString sourceName(std::string_view key);
QString sourceName(AppExportSource source);
// The first 20 line numbers at most, joined by ", ".
QString duplicateLines(const std::vector<std::int64_t>& lines);
// "Line 7: …", or "Second file, line 7: …".
QString failureLine(const ImportFailure& failure);
// "Budget: 3 lines", "Balances: 1 line".
QString extraFileDescription(const AppExtraFile& file);
// What the confirmations of an undo say.
QString undoMessage();

}  // namespace app_import_texts

// What one finished import did, in four sections of the caller's form.
class AppImportResultSection : public QObject {
  Q_OBJECT

 public:
  static constexpr std::size_t kDuplicateLines = 20;
  static constexpr std::size_t kFailureLines = 8;

  // Fills the caller's four sections ("Done", the notes, "Skipped", the
  // undo), emptied first. `onUndone` runs once the import is undone.
  struct Sections {
    kit::FormSection& done;
    kit::FormSection& notes;
    kit::FormSection& skipped;
    kit::FormSection& undo;
  };
  AppImportResultSection(CofferStore& store, AppImportOutcome outcome, Sections sections,
                         std::function<void()> onUndone, QObject* parent = nullptr);
  ~AppImportResultSection() override;

  const AppImportOutcome& outcome() const noexcept { return outcome_; }
  kit::FormSection* doneSection() const noexcept { return done_; }
  kit::FormSection* notesSection() const noexcept { return notes_; }
  kit::FormSection* skippedSection() const noexcept { return skipped_; }
  kit::FormSection* undoSection() const noexcept { return undoSection_; }
  kit::KitLabel* headline() const noexcept { return headline_; }
  account_screens::ActionRow* undoButton() const noexcept { return undo_; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

  void ask(QWidget* over);
  void undo();
  // Empties and hides the four sections.
  void clear();

 private:
  CofferStore& store_;
  AppImportOutcome outcome_;
  std::function<void()> onUndone_;
  kit::FormSection* done_;
  kit::FormSection* notes_;
  kit::FormSection* skipped_;
  kit::FormSection* undoSection_;
  kit::KitLabel* headline_ = nullptr;
  account_screens::ActionRow* undo_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

// The second files: one line per file with its remove button, "Whose
// balances" for a balances file with lines that name no account, and the
// button that asks for one more file. Holds no state of its own.
class AppImportExtraSection : public QObject {
  Q_OBJECT

 public:
  AppImportExtraSection(AppImportModel& model, kit::FormSection& section,
                        std::function<void()> onAdd, QObject* parent = nullptr);

  // Lays the rows out again for the model's files.
  void refresh();

  QAbstractButton* addButton() const;
  const std::vector<QAbstractButton*>& removeButtons() const noexcept { return removes_; }
  // The "Whose balances" menu of the file at `position`; null without one.
  kit::ChoiceMenu* ownerMenu(std::size_t position) const;
  const std::vector<kit::KitLabel*>& descriptions() const noexcept { return descriptions_; }

  static QString addText(AppExportSource source);
  static QString footerText(AppExportSource source);

 private:
  void rebuild();

  AppImportModel& model_;
  kit::FormSection& section_;
  std::function<void()> onAdd_;
  account_screens::ActionRow* add_ = nullptr;
  std::vector<QWidget*> rows_;
  std::vector<QAbstractButton*> removes_;
  std::vector<kit::KitLabel*> descriptions_;
  std::map<std::size_t, kit::ChoiceMenu*> owners_;
  std::uint64_t builtFor_ = 0;
  std::optional<AppExportSource> source_;
};

// The latest import from another app that can be undone and how many
// transactions the last undo removed.
class AppImportUndoSection : public QObject {
  Q_OBJECT

 public:
  AppImportUndoSection(CofferStore& store, kit::FormSection& last, kit::FormSection& removed,
                       QObject* parent = nullptr);

  const std::optional<AppImport>& last() const noexcept { return last_; }
  const std::optional<std::int64_t>& removed() const noexcept { return removed_; }
  bool isLoading() const noexcept { return isLoading_; }
  // A running undo; nothing stops a second one.
  bool isUndoing() const noexcept { return undoing_ > 0; }

  void load();
  void ask(QWidget* over);
  void undo();

  account_screens::ActionRow* undoButton() const noexcept { return undo_; }
  kit::KitLabel* summaryLabel() const noexcept { return summary_; }
  kit::KitLabel* reconciledLabel() const noexcept { return reconciled_; }
  kit::KitLabel* removedLabel() const noexcept { return removedLabel_; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

 signals:
  void changed();

 private:
  void refresh();

  CofferStore& store_;
  kit::FormSection& lastSection_;
  kit::FormSection& removedSection_;
  std::optional<AppImport> last_;
  std::optional<AppImport> asked_;
  std::optional<std::int64_t> removed_;
  bool isLoading_ = false;
  int undoing_ = 0;
  std::uint64_t loadNumber_ = 0;
  kit::KitLabel* summary_ = nullptr;
  account_screens::ActionRow* undo_ = nullptr;
  kit::KitLabel* reconciled_ = nullptr;
  kit::KitLabel* removedLabel_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
