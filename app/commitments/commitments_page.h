// The Commitments place of the main window: for the month on display what
// commitments take out and bring in and what they cost each month, the
// month calendar of their occurrences and, beside it, the side column: what
// waits to be recorded (recorded, or counted as paid outside, from here),
// the day picked in the calendar and the charges spotted in the ledger.
//
// The page owns the view states that open its sheets (the editor, a new
// commitment, a spotted charge, the full list) and the delete confirmation;
// the side column and the header only set them. Every figure is worked out
// again from the app model after each of its reloads.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/commitments/commitment_calendar.h"
#include "app/commitments/confirms_removal.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_host.h"
#include "app/support/coalesced_call.h"
#include "core/dates/calendar_date.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/rules/scheduled_transaction.h"
#include "core/rules/subscription_candidate.h"

class QScrollArea;
class QVBoxLayout;

namespace coffer {

class CofferStore;
class CommitmentActions;
class PlacePages;
class ReminderSetting;

namespace kit {
class AmountText;
class FeedbackSink;
class GlassCard;
class KitLabel;
class PillButton;
class UnconvertibleNotice;
}  // namespace kit

// The header's figures for a month's occurrences that are not transfers:
// money out (amounts of zero or below, as magnitudes) and money in, each in
// the base currency (a failed sum is zero), and the other currencies met.
struct CommitmentHeaderTotals {
  Money out;
  Money in;
  CurrencyCodeSet otherCurrencies;
  friend bool operator==(const CommitmentHeaderTotals&, const CommitmentHeaderTotals&) = default;
};
CommitmentHeaderTotals commitmentHeaderTotals(
    const std::vector<CommitmentCalendar::Occurrence>& occurrences, const CurrencyCode& base);

// The context menu of a commitment: "Edit", "Pause" or "Resume", "Delete".
struct CommitmentRowActions {
  std::function<void(const ScheduledTransaction&)> edit;
  std::function<void(const ScheduledTransaction&)> togglePaused;
  std::function<void(const ScheduledTransaction&)> remove;
};
std::vector<kit::MenuEntry> commitmentRowMenu(const ScheduledTransaction& schedule,
                                              const CommitmentRowActions& actions);

class CommitmentsPage;

// The side column: the attention card, the day card while a day is picked,
// the spotted card while there are spotted charges. It keeps no state: it
// reads the page and the app model and acts through the page.
class CommitmentsSideColumn : public QWidget {
  Q_OBJECT

 public:
  // Rows of the attention card at most, and spotted charges at most.
  static constexpr std::size_t kWaitingShown = 3;
  static constexpr std::size_t kSpottedShown = 4;

  CommitmentsSideColumn(CommitmentsPage& page, CofferStore& store, QWidget* parent = nullptr);

  // Draws again from the page and the app model.
  void refresh();

  kit::KitLabel* attentionCount() const noexcept { return attentionCount_; }
  kit::KitLabel* nothingWaiting() const noexcept { return nothingWaiting_; }
  // The waiting rows' commitments as drawn, and their buttons.
  const std::vector<Uuid>& waitingShown() const noexcept { return waitingShown_; }
  QAbstractButton* recordButton(std::size_t row) const { return recordButtons_.at(row); }
  QAbstractButton* paidOutsideButton(std::size_t row) const { return paidButtons_.at(row); }
  // Null below four waiting.
  kit::PillButton* moreButton() const noexcept { return more_; }
  kit::KitLabel* pickADay() const noexcept { return pickADay_; }
  // Null while no day is picked.
  kit::GlassCard* dayCard() const noexcept { return dayCard_; }
  kit::KitLabel* dayTitle() const noexcept { return dayTitle_; }
  QAbstractButton* closeDayButton() const noexcept { return closeDay_; }
  kit::KitLabel* nothingThatDay() const noexcept { return nothingThatDay_; }
  // The day's rows: each one's name label and amount (null without one).
  struct DayRow {
    QAbstractButton* button = nullptr;
    kit::KitLabel* name = nullptr;
    kit::AmountText* amount = nullptr;
  };
  const std::vector<DayRow>& dayRows() const noexcept { return dayRows_; }
  // Null while nothing is spotted.
  kit::GlassCard* spottedCard() const noexcept { return spottedCard_; }
  const std::vector<QAbstractButton*>& addButtons() const noexcept { return addButtons_; }
  // The menu of a waiting row, as it would open.
  std::vector<kit::MenuEntry> waitingMenu(std::size_t row) const;

 private:
  QWidget* waitingRow(const ScheduledTransaction& schedule);
  QWidget* dayRow(const CommitmentCalendar::Occurrence& occurrence);

  CommitmentsPage& page_;
  CofferStore& store_;
  QVBoxLayout* column_ = nullptr;
  kit::KitLabel* attentionCount_ = nullptr;
  kit::KitLabel* nothingWaiting_ = nullptr;
  std::vector<Uuid> waitingShown_;
  std::vector<ScheduledTransaction> waitingSchedules_;
  std::vector<QAbstractButton*> recordButtons_;
  std::vector<QAbstractButton*> paidButtons_;
  kit::PillButton* more_ = nullptr;
  kit::KitLabel* pickADay_ = nullptr;
  kit::GlassCard* dayCard_ = nullptr;
  kit::KitLabel* dayTitle_ = nullptr;
  QAbstractButton* closeDay_ = nullptr;
  kit::KitLabel* nothingThatDay_ = nullptr;
  std::vector<DayRow> dayRows_;
  kit::GlassCard* spottedCard_ = nullptr;
  std::vector<QAbstractButton*> addButtons_;
};

class CommitmentsPage : public QWidget {
  Q_OBJECT

 public:
  // `reminders` is handed to the editor and the full list; `feedback` (may
  // be null) plays the sheets' feedback. Both outlive the page.
  CommitmentsPage(CofferStore& store, ReminderSetting& reminders,
                  kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~CommitmentsPage() override;

  CofferStore& store() const noexcept { return store_; }
  CommitmentActions& actions() const noexcept { return *actions_; }

  // The month on display: the one stepped to, else today's.
  YearMonth displayedMonth() const;
  const std::optional<CalendarDate>& day() const noexcept { return day_; }
  void setDay(std::optional<CalendarDate> day);
  // Moves the month on display and clears the picked day.
  void stepMonth(std::int64_t months);
  CommitmentHeaderTotals headerTotals() const;

  // The view states.
  const std::optional<ScheduledTransaction>& editing() const noexcept { return editing_; }
  bool isCreating() const noexcept { return isCreating_; }
  const std::optional<SubscriptionCandidate>& confirming() const noexcept { return confirming_; }
  bool isShowingAll() const noexcept { return isShowingAll_; }
  const std::optional<ScheduledTransaction>& deleting() const noexcept { return deleting_; }
  void edit(const ScheduledTransaction& schedule);
  void create();
  void confirm(const SubscriptionCandidate& candidate);
  void showAll();
  void askToDelete(const ScheduledTransaction& schedule);
  // The sheet presented now (null while none is) and the confirmation.
  kit::SheetHost* presentedSheet() const { return sheet_; }
  ConfirmsRemoval<ScheduledTransaction>& removal() const noexcept { return *removal_; }

  // Draws again now (it does so by itself once the event loop turns after
  // the app model changed).
  void refresh();

  kit::KitLabel* title() const noexcept { return title_; }
  kit::AmountText* outFigure() const noexcept { return out_; }
  kit::KitLabel* outLabel() const noexcept { return outLabel_; }
  kit::AmountText* inFigure() const noexcept { return in_; }
  QWidget* monthlyFigure() const noexcept { return monthly_; }
  kit::AmountText* monthlyAmount() const noexcept { return monthlyAmount_; }
  kit::KitLabel* monthlyLabel() const noexcept { return monthlyLabel_; }
  kit::PillButton* allButton() const noexcept { return all_; }
  kit::PillButton* newButton() const noexcept { return new_; }
  kit::UnconvertibleNotice* notice() const noexcept { return notice_; }
  CommitmentCalendar* calendar() const noexcept { return calendar_; }
  CommitmentsSideColumn* sideColumn() const noexcept { return side_; }

 private:
  QWidget* buildHeader();
  void present(kit::SheetHost* host, std::function<void()> clear);
  void scheduleRefresh() { refreshCall_.schedule(); }

  CofferStore& store_;
  ReminderSetting& reminders_;
  kit::FeedbackSink* feedback_;
  std::unique_ptr<CommitmentActions> actions_;
  std::optional<YearMonth> month_;
  std::optional<CalendarDate> day_;
  std::optional<ScheduledTransaction> editing_;
  bool isCreating_ = false;
  std::optional<SubscriptionCandidate> confirming_;
  bool isShowingAll_ = false;
  std::optional<ScheduledTransaction> deleting_;
  std::unique_ptr<ConfirmsRemoval<ScheduledTransaction>> removal_;
  QPointer<kit::SheetHost> sheet_;
  CoalescedCall refreshCall_{this, [this] { refresh(); }};

  kit::KitLabel* title_ = nullptr;
  kit::AmountText* out_ = nullptr;
  kit::KitLabel* outLabel_ = nullptr;
  kit::AmountText* in_ = nullptr;
  QWidget* monthly_ = nullptr;
  kit::AmountText* monthlyAmount_ = nullptr;
  kit::KitLabel* monthlyLabel_ = nullptr;
  kit::PillButton* all_ = nullptr;
  kit::PillButton* new_ = nullptr;
  kit::UnconvertibleNotice* notice_ = nullptr;
  CommitmentCalendar* calendar_ = nullptr;
  CommitmentsSideColumn* side_ = nullptr;
};

// Gives the place "Commitments" its page; none without `reminders`.
void addCommitmentsPlace(PlacePages& pages, ReminderSetting* reminders);

}  // namespace coffer
