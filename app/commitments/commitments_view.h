// Every commitment of the ledger, grouped by what it needs, with the
// recurring charges spotted in its history: what commitments cost per month,
// then "Needs your attention", "Coming up", "Going out later", "Coming in",
// "Paused and finished", "Spotted in your history" and "No longer charged",
// each left out while empty. The rows are one flat list model keyed by row,
// painted by a delegate; an attention row carries its record controls. From
// here a commitment is recorded, counted as paid outside, paused, resumed,
// edited or deleted, a new one created and a spotted charge added.
#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commitments/confirms_removal.h"
#include "app/kit/keyed_list_model.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "core/dates/calendar_date.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"

namespace coffer {

class CofferStore;
class CommitmentActions;
class ReminderSetting;

namespace kit {
class EmptyState;
class FeedbackSink;
class PillButton;
class SheetStack;
}  // namespace kit

// One row of the list.
struct CommitmentListRow {
  enum class Kind { total, heading, attention, commitment, spotted, note, lapsed };
  Kind kind = Kind::heading;
  // Unique in the list: the kind's prefix, then the commitment's or the
  // charge's id, or the heading's text.
  std::string key;
  // The heading, the note, or the total card's caption.
  std::string text;
  std::optional<ScheduledTransaction> schedule;
  std::optional<SubscriptionCandidate> candidate;
  std::optional<Money> total;
  friend bool operator==(const CommitmentListRow&, const CommitmentListRow&) = default;
};

// The rows for the app model as it stands; only the empty state's none
// when there is nothing at all.
std::vector<CommitmentListRow> commitmentListRows(const CofferStore& store);

// The record button's text: "Record", or "Record " and the next due date's
// short label while more than one occurrence waits.
std::string recordButtonText(const ScheduledTransaction& schedule, const CalendarDate& today);
// The note under the record controls; none below two waiting.
std::optional<std::string> stillWaitingNote(const ScheduledTransaction& schedule,
                                            const CalendarDate& today);

class CommitmentListModel : public kit::KeyedListModel {
  Q_OBJECT

 public:
  using KeyedListModel::KeyedListModel;

  void setRows(std::vector<CommitmentListRow> rows);
  const std::vector<CommitmentListRow>& rows() const noexcept { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<CommitmentListRow> rows_;
};

// Paints a row: headings and notes as text, a commitment as its name, its
// status line and its amount, a spotted or lapsed charge as its payee and
// detail line, the total card as its label, figure and caption.
class CommitmentRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  CommitmentRowDelegate(const CofferStore& store, QObject* parent = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const CofferStore& store_;
};

class CommitmentsView : public QWidget {
  Q_OBJECT

 public:
  CommitmentsView(CofferStore& store, ReminderSetting& reminders,
                  kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~CommitmentsView() override;

  // The view states.
  const std::optional<ScheduledTransaction>& editing() const noexcept { return editing_; }
  const std::optional<ScheduledTransaction>& deleting() const noexcept { return deleting_; }
  bool isCreating() const noexcept { return isCreating_; }
  const std::optional<SubscriptionCandidate>& confirming() const noexcept { return confirming_; }
  // Recordings that left no failure message.
  int posted() const noexcept { return posted_; }
  void edit(const ScheduledTransaction& schedule);
  void askToDelete(const ScheduledTransaction& schedule);
  void create();
  void confirm(const SubscriptionCandidate& candidate);
  kit::SheetHost* presentedSheet() const { return sheet_; }
  ConfirmsRemoval<ScheduledTransaction>& removal() const noexcept { return *removal_; }
  CommitmentActions& actions() const noexcept { return *actions_; }

  // The menu of a row, as it would open (empty for rows without one).
  std::vector<kit::MenuEntry> menuOf(int row) const;
  // What pressing a row does.
  void activate(int row);
  // Draws again now.
  void refresh();

  kit::SheetStack* stack() const noexcept { return stack_; }
  QListView* list() const noexcept { return list_; }
  CommitmentListModel& rows() const noexcept { return *model_; }
  kit::EmptyState* emptyState() const noexcept { return empty_; }
  kit::PillButton* newButton() const noexcept { return new_; }
  // The record controls of an attention row; null for other rows.
  QAbstractButton* recordButton(int row) const;
  QAbstractButton* paidOutsideButton(int row) const;

 private:
  void present(kit::SheetHost* host, std::function<void()> clear);
  void placeAttentionControls();

  CofferStore& store_;
  ReminderSetting& reminders_;
  kit::FeedbackSink* feedback_;
  std::unique_ptr<CommitmentActions> actions_;
  std::optional<ScheduledTransaction> editing_;
  std::optional<ScheduledTransaction> deleting_;
  bool isCreating_ = false;
  std::optional<SubscriptionCandidate> confirming_;
  int posted_ = 0;
  std::unique_ptr<ConfirmsRemoval<ScheduledTransaction>> removal_;
  QPointer<kit::SheetHost> sheet_;

  kit::SheetStack* stack_ = nullptr;
  QListView* list_ = nullptr;
  CommitmentListModel* model_ = nullptr;
  kit::EmptyState* empty_ = nullptr;
  kit::PillButton* new_ = nullptr;
};

}  // namespace coffer
