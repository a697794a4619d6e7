// The portable-copy sheets. "Copy for another device" (PortableExportSheet)
// asks for a passphrase twice or suggests one, judges it with the database
// layer's test, has the app model write the sealed copy and offers to save
// it; the copy made goes when the sheet does. "Restore a copy"
// (PortableRestoreSheet) takes a chosen copy and its passphrase, has the
// app model open a working copy of it and show what it holds, and replaces
// this device's data with it; the working copy goes when the sheet does.
// Neither shows an error of its own: the app model's sentence is shown by
// the sheet chrome's alert.
#pragma once

#include <QFileDialog>
#include <QFuture>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "app/kit/destructive_confirmation.h"
#include "app/model/coffer_store.h"

class QAbstractButton;
class QLineEdit;

namespace coffer {

namespace kit {
class BusyIndicator;
class Form;
class FormSection;
class KitLabel;
class SheetStack;
}  // namespace kit

// The document a finished portable copy is saved as: written from the file
// at `path`, never read back.
struct PortableFile {
  std::filesystem::path path;

  // Reading a document is not supported: always none.
  static std::optional<PortableFile> read(const std::filesystem::path& from);
  // Copies the file at `path` to `destination`, all or nothing; false when
  // either could not be had.
  bool write(const QString& destination) const;
};

// The copy may be made: at least 10 characters as the user sees them, the
// two entries equal as Unicode text, and not too easy to guess.
bool canMakePortableCopy(const QString& passphrase, const QString& repeated);
// User-perceived characters of `text`.
qsizetype perceivedLength(const QString& text);

class PortableExportSheet : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumSide = 420;

  // The footers of the passphrase section.
  enum class Footer { standing, tooEasy, writeItDown };

  explicit PortableExportSheet(CofferStore& store, QWidget* parent = nullptr);
  ~PortableExportSheet() override;

  QString passphrase() const;
  QString repeated() const;
  const std::optional<QString>& suggestion() const noexcept { return suggestion_; }
  const std::optional<std::filesystem::path>& made() const noexcept { return made_; }
  bool isWorking() const noexcept { return working_; }
  bool canMake() const;
  Footer footer() const;

  // "Suggest one", "Make the copy", "Save to a file".
  void suggest();
  // The same with `made` as the suggestion.
  void suggest(const QString& made);
  QFuture<void> make();
  void saveToFile();

  kit::SheetStack* stack() const noexcept { return stack_; }
  QAbstractButton* doneButton() const noexcept { return done_; }
  QLineEdit* passphraseField() const noexcept { return passphraseField_; }
  QLineEdit* repeatedField() const noexcept { return repeatedField_; }
  QAbstractButton* suggestButton() const noexcept { return suggest_; }
  kit::KitLabel* suggestionLine() const noexcept { return suggestionLine_; }
  kit::FormSection* passphraseSection() const noexcept { return passphraseSection_; }
  kit::FormSection* actionSection() const noexcept { return actionSection_; }
  QAbstractButton* makeButton() const noexcept { return make_; }
  kit::BusyIndicator* progress() const noexcept { return progress_; }
  kit::FormSection* saveSection() const noexcept { return saveSection_; }
  QAbstractButton* saveButton() const noexcept { return save_; }
  QFileDialog* exporter() const noexcept { return exporter_; }
  // Where the last save went, or that it failed; hidden before one.
  kit::KitLabel* savedLine() const noexcept { return savedLine_; }

 private:
  void refresh();

  CofferStore& store_;
  std::optional<QString> suggestion_;
  std::optional<std::filesystem::path> made_;
  bool working_ = false;

  kit::SheetStack* stack_ = nullptr;
  QAbstractButton* done_ = nullptr;
  QLineEdit* passphraseField_ = nullptr;
  QLineEdit* repeatedField_ = nullptr;
  QAbstractButton* suggest_ = nullptr;
  kit::KitLabel* suggestionLine_ = nullptr;
  kit::FormSection* passphraseSection_ = nullptr;
  kit::FormSection* actionSection_ = nullptr;
  QAbstractButton* make_ = nullptr;
  kit::BusyIndicator* progress_ = nullptr;
  kit::FormSection* saveSection_ = nullptr;
  QAbstractButton* save_ = nullptr;
  kit::KitLabel* savedLine_ = nullptr;
  QPointer<QFileDialog> exporter_;
};

class PortableRestoreSheet : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumSide = 420;

  explicit PortableRestoreSheet(CofferStore& store, QWidget* parent = nullptr);
  ~PortableRestoreSheet() override;

  const std::optional<std::filesystem::path>& chosen() const noexcept { return chosen_; }
  const std::optional<CofferStore::StagedCopy>& inspected() const noexcept { return inspected_; }
  bool isWorking() const noexcept { return working_; }

  // The file importer's answer: a chosen file.
  void choose(std::filesystem::path file);
  // "Choose the copy": the file importer.
  void openImporter();
  // "Open", and "Restore" or "Replace my data".
  QFuture<void> open();
  QFuture<void> restore();
  // The restore button: "Restore" at once; "Replace my data" after a
  // confirmation that says what goes.
  void pressRestore();
  // The confirmation while it is up.
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  QAbstractButton* cancelButton() const noexcept { return cancel_; }
  QAbstractButton* sourceButton() const noexcept { return source_; }
  QLineEdit* passphraseField() const noexcept { return passphraseField_; }
  kit::FormSection* openSection() const noexcept { return openSection_; }
  QAbstractButton* openButton() const noexcept { return open_; }
  kit::FormSection* summarySection() const noexcept { return summarySection_; }
  // The values of the summary's rows by their label key; null while the
  // row is not shown.
  kit::KitLabel* summaryValue(std::string_view label) const;
  kit::FormSection* actionSection() const noexcept { return actionSection_; }
  QAbstractButton* restoreButton() const noexcept { return restore_; }
  kit::KitLabel* actionFooter() const noexcept { return actionFooter_; }
  // What is under way: a moving bar beside "Open" while the copy is opened,
  // beside the restore button and with a line under it while it is restored.
  kit::BusyIndicator* openProgress() const noexcept { return openProgress_; }
  kit::BusyIndicator* restoreProgress() const noexcept { return restoreProgress_; }
  kit::KitLabel* workingLine() const noexcept { return workingLine_; }
  QFileDialog* importer() const noexcept { return importer_; }

 signals:
  // The copy's data replaced this device's; the sheet closes next.
  void restored();

 private:
  void refresh();
  void dropWorkingCopy();

  CofferStore& store_;
  std::optional<std::filesystem::path> chosen_;
  std::optional<CofferStore::StagedCopy> inspected_;
  bool working_ = false;
  enum class Work { none, opening, restoring };
  Work work_ = Work::none;

  kit::Form* form_ = nullptr;
  kit::SheetStack* stack_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
  QAbstractButton* source_ = nullptr;
  QLineEdit* passphraseField_ = nullptr;
  kit::FormSection* openSection_ = nullptr;
  QAbstractButton* open_ = nullptr;
  kit::FormSection* summarySection_ = nullptr;
  QWidget* photosRow_ = nullptr;
  QWidget* madeRow_ = nullptr;
  kit::KitLabel* accounts_ = nullptr;
  kit::KitLabel* transactions_ = nullptr;
  kit::KitLabel* photos_ = nullptr;
  kit::KitLabel* madeAt_ = nullptr;
  kit::FormSection* actionSection_ = nullptr;
  QAbstractButton* restore_ = nullptr;
  kit::KitLabel* actionFooter_ = nullptr;
  kit::BusyIndicator* openProgress_ = nullptr;
  kit::BusyIndicator* restoreProgress_ = nullptr;
  kit::KitLabel* workingLine_ = nullptr;
  QPointer<QFileDialog> importer_;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
