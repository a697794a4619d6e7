// The past reconciliations of one account, at the foot of the reconcile
// sheet: read when shown and again at every revision of the app model, the
// latest statement first, each row its statement date, how many
// transactions it locked and its statement balance, and "Undo" on the one
// reconciliation that can be undone, which asks first.
#pragma once

#include <QFuture>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/glass.h"
#include "app/kit/keyed_list_model.h"
#include "app/support/keyed_task.h"
#include "core/accounts/account.h"
#include "core/accounts/reconciliation.h"

namespace coffer {

class CofferStore;

namespace kit {
class SectionLabel;
}  // namespace kit

// The rows of the history, keyed by reconciliation id.
class ReconciliationHistoryModel : public kit::KeyedListModel {
  Q_OBJECT

 public:
  // The row's summary, a pointer valid while the model holds the row.
  static constexpr int kSummaryRole = Qt::UserRole + 1;

  ReconciliationHistoryModel(CofferStore& store, QObject* parent = nullptr);

  void setSummaries(std::vector<ReconciliationSummary> summaries);
  const std::vector<ReconciliationSummary>& summaries() const noexcept { return rows_; }
  void setHidesAmounts(bool hidden);

  // The statement date as the row shows it: day and month, with the year
  // only when it is not today's.
  QString dateText(const ReconciliationSummary& summary) const;
  QString amountText(const ReconciliationSummary& summary) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  CofferStore& store_;
  std::vector<ReconciliationSummary> rows_;
  bool hidesAmounts_ = false;
};

class ReconciliationRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  ReconciliationRowDelegate(kit::Density density, QObject* parent = nullptr);

  static constexpr int kUndoWidth = 96;
  static constexpr int kRowHeight = 52;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  kit::Density density_;
};

class ReconciliationHistory : public QWidget {
  Q_OBJECT

 public:
  ReconciliationHistory(CofferStore& store, Account account,
                        kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);
  ~ReconciliationHistory() override;

  const std::vector<ReconciliationSummary>& history() const noexcept { return model_->summaries(); }
  // Whether a read has answered since the view was first shown.
  bool hasLoaded() const noexcept { return hasLoaded_; }
  const std::optional<ReconciliationSummary>& undoing() const noexcept { return undoing_; }

  // A row's "Undo": asks to confirm.
  void askToUndo(const ReconciliationSummary& summary);
  // The confirmation's action: the app model's undo of the reconciliation.
  QFuture<void> undo(const Uuid& reconciliationID);

  kit::SectionLabel* heading() const noexcept { return heading_; }
  QListView* list() const noexcept { return list_; }
  ReconciliationHistoryModel* model() const noexcept { return model_; }
  // The "Undo" of the undoable row; null when no row is undoable.
  kit::PillButton* undoButton() const noexcept { return undoButton_; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void reload();
  void showRows();

  CofferStore& store_;
  Account account_;
  kit::Density density_;
  KeyedTask<std::int64_t> reads_;
  bool shown_ = false;
  bool hasLoaded_ = false;
  std::optional<ReconciliationSummary> undoing_;
  kit::SectionLabel* heading_;
  QListView* list_;
  ReconciliationHistoryModel* model_;
  QPointer<kit::PillButton> undoButton_;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

}  // namespace coffer
