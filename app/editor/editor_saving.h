// The transaction editor's Save, without a window. A press either points at
// the problem that stops it (the mark's press grows each time, so the same
// problem is signalled again) or starts the save, which runs in order:
//   1. the currency the draft could not follow refuses the save;
//   2. an income without a category, not split, gets the default income
//      category "Other" (the draft keeps it);
//   3. the transaction is built;
//   4. the pending items of a new draft go with it, or the staged receipt's
//      lines when the draft has a main category;
//   5. the app model stores, in one write, the payee found or made by its
//      typed name (none for a transfer or a blank name), the transaction
//      and its tags, and `stored` tells the sheet to close.
// A failure of the write stores none of them. A save runs to its end even
// when the sheet is gone; `isSaving` holds from its first step to its end,
// and a second press meanwhile does nothing.
//
// Made with `make`: the save's steps hold it alive.
#pragma once

#include <QFuture>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/drafts/transaction_draft.h"
#include "core/support/missing_field.h"

namespace coffer {

class CofferStore;

class EditorSaving : public QObject, public std::enable_shared_from_this<EditorSaving> {
  Q_OBJECT

 public:
  using Field = TransactionDraft::Field;
  enum class Press { pointed, hinted, started, busy };

  static std::shared_ptr<EditorSaving> make(CofferStore& store,
                                            std::shared_ptr<TransactionDraft> draft);

  bool isSaving() const noexcept { return saving_; }
  // Saves that reached the app model in this sheet.
  std::int64_t committed() const noexcept { return committed_; }
  const std::optional<MissingField<Field>>& missing() const noexcept { return missing_; }

  // A press on Save: marks the problem's field (only the hint speaks for a
  // problem without one), else starts the save.
  Press attemptSave();
  // The save road; true once the payee, the transaction and its tags are
  // stored.
  QFuture<bool> save();

 signals:
  void savingChanged(bool saving);
  void committedChanged(std::int64_t committed);
  void missingChanged();
  // The payee, the transaction and its tags are written: the sheet closes.
  void stored();

 private:
  EditorSaving(CofferStore& store, std::shared_ptr<TransactionDraft> draft);

  void setSaving(bool saving);
  void mark(Field field, std::string message);
  // Lowers isSaving and gives false.
  QFuture<bool> stop();
  // From step 3 on.
  QFuture<bool> withCategory();

  CofferStore& store_;
  std::shared_ptr<TransactionDraft> draft_;
  bool saving_ = false;
  std::int64_t committed_ = 0;
  std::optional<MissingField<Field>> missing_;
};

}  // namespace coffer
