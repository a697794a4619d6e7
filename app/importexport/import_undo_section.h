// The undo of the last statement import on the statement import sheet: the
// latest import that can still be taken back (how many transactions, into
// which account, when), its button with a confirmation, the warning about
// reconciled transactions, and how many the last undo removed. After an
// undo it offers the import before. Refusals and failures are the app
// model's to tell.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

#include "app/model/coffer_store.h"
#include "core/dates/timestamp.h"

namespace coffer {

class CofferStore;

namespace account_screens {
class ActionRow;
}  // namespace account_screens

namespace kit {
class DestructiveConfirmation;
class FormSection;
class KitLabel;
}  // namespace kit

class ImportUndoSection : public QObject {
  Q_OBJECT

 public:
  // Fills `last` ("Last import") and `removed` (the count line) of the
  // caller's form, and loads the latest import.
  ImportUndoSection(CofferStore& store, kit::FormSection& last, kit::FormSection& removed,
                    QObject* parent = nullptr);

  const std::optional<StatementImport>& last() const noexcept { return last_; }
  const std::optional<std::int64_t>& removed() const noexcept { return removed_; }
  bool isUndoing() const noexcept { return isUndoing_; }
  bool isLoading() const noexcept { return isLoading_; }

  // Reads the latest import again.
  void load();
  // Opens the confirmation over `over`.
  void ask(QWidget* over);
  // The confirmation's remove button: undoes the import shown when it was
  // opened.
  void undo();

  account_screens::ActionRow* undoButton() const noexcept { return undo_; }
  kit::KitLabel* summaryLabel() const noexcept { return summary_; }
  kit::KitLabel* reconciledLabel() const noexcept { return reconciled_; }
  kit::KitLabel* removedLabel() const noexcept { return removedLabel_; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

  // Day, abbreviated month, hour and minute in the interface locale.
  static QString importTimeText(Timestamp at);
  // The name of the import's account among the store's; empty when gone.
  QString accountName() const;

 signals:
  void changed();

 private:
  void refresh();

  CofferStore& store_;
  kit::FormSection& lastSection_;
  kit::FormSection& removedSection_;
  std::optional<StatementImport> last_;
  std::optional<std::int64_t> removed_;
  std::optional<StatementImport> asked_;
  bool isUndoing_ = false;
  bool isLoading_ = false;
  std::uint64_t loadNumber_ = 0;
  kit::KitLabel* summary_ = nullptr;
  account_screens::ActionRow* undo_ = nullptr;
  kit::KitLabel* reconciled_ = nullptr;
  kit::KitLabel* removedLabel_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
