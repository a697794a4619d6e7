// Typing one exchange rate: the form rows of the two currencies, the swap,
// the rate with its reading both ways round, the download of today's
// published rate, the date and the reason the last save was refused; and
// the two sheets built on them, the one that edits a stored rate and the
// one that adds a rate for any day. The rows keep no values of their own:
// their owner keeps them (`RateFormValues`) and does the saving.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/kit/alert_box.h"
#include "app/kit/feedback.h"
#include "core/dates/calendar_date.h"
#include "core/money/exchange_rate.h"
#include "core/money/rate_entry.h"

class QAbstractButton;

namespace coffer {

class CofferStore;
class CurrencyPickerRow;
class RateFetchSetting;

namespace kit {
class DateField;
class FormSection;
class Form;
class KitLabel;
class NumberTextField;
class PillButton;
class RowButton;
class SheetStack;
}  // namespace kit

// What the owner of the rows keeps.
struct RateFormValues {
  std::string base;
  std::string quote;
  std::string text;
  CalendarDate date;
};

// "Download exchange rates?": the setting's explanation, "Cancel" and
// "Turn on and download". Deletes itself once closed.
class TurnOnRatesConfirmation : public kit::AlertBox {
  Q_OBJECT

 public:
  explicit TurnOnRatesConfirmation(QWidget* over);
  QAbstractButton* turnOnButton() const noexcept { return turnOn_; }
  QAbstractButton* cancelButton() const noexcept { return cancel_; }

 private:
  QAbstractButton* turnOn_;
  QAbstractButton* cancel_;
};

// The rows, added to the owner's section in their order. `fetching` may be
// null (no setting: the download asks nothing first).
class RateFormFields : public QObject {
  Q_OBJECT

 public:
  RateFormFields(CofferStore& store, RateFormValues& values, kit::FormSection& section,
                 bool offersFetch, RateFetchSetting* fetching, QObject* parent = nullptr);

  // Shows the owner's values again after it changed them.
  void refresh();
  void setComplaint(std::optional<RateEntry::Refusal> complaint);
  const std::optional<RateEntry::Refusal>& complaint() const noexcept { return complaint_; }

  // The download button: asks first while automatic rates are off.
  void pressFetch();
  // The download of today's rate for the pair; ends once its note is shown.
  QFuture<void> download();
  bool isFetching() const noexcept { return fetchingNow_; }
  const std::optional<std::string>& fetchNote() const noexcept { return fetchNote_; }
  TurnOnRatesConfirmation* turnOnConfirmation() const { return asking_; }

  CurrencyPickerRow* baseRow() const noexcept { return baseRow_; }
  CurrencyPickerRow* quoteRow() const noexcept { return quoteRow_; }
  kit::RowButton* swapButton() const noexcept { return swap_; }
  kit::NumberTextField* rateField() const noexcept { return rateField_; }
  // Null without the download.
  kit::RowButton* fetchButton() const noexcept { return fetch_; }
  kit::KitLabel* fetchButtonLabel() const noexcept { return fetchLabel_; }
  kit::KitLabel* fetchNoteLabel() const noexcept { return noteLabel_; }
  QWidget* previewRow() const noexcept { return preview_; }
  kit::KitLabel* previewForward() const noexcept { return forward_; }
  kit::KitLabel* previewInverse() const noexcept { return inverse_; }
  kit::DateField* dateField() const noexcept { return dateField_; }
  kit::KitLabel* complaintLabel() const noexcept { return complaintLabel_; }

 signals:
  // Return in the rate field.
  void submitted();

 private:
  void swap();
  void showPreview();
  void showFetching();

  CofferStore& store_;
  RateFormValues& values_;
  RateFetchSetting* fetching_;
  std::optional<RateEntry::Refusal> complaint_;
  bool fetchingNow_ = false;
  std::optional<std::string> fetchNote_;
  QPointer<TurnOnRatesConfirmation> asking_;

  CurrencyPickerRow* baseRow_;
  CurrencyPickerRow* quoteRow_;
  kit::RowButton* swap_;
  kit::NumberTextField* rateField_;
  kit::RowButton* fetch_ = nullptr;
  kit::KitLabel* fetchLabel_ = nullptr;
  kit::KitLabel* noteLabel_ = nullptr;
  QWidget* preview_;
  kit::KitLabel* forward_;
  kit::KitLabel* inverse_;
  kit::DateField* dateField_;
  kit::KitLabel* complaintLabel_;
};

// What the two sheets share: a stack with "Cancel" and a confirming button
// over a form of one section holding the rows; a refusal stays under the
// fields and plays the error feedback when it differs from the one shown.
class RateSheet : public QWidget {
  Q_OBJECT

 public:
  RateFormFields& fields() const noexcept { return *fields_; }
  const RateFormValues& values() const noexcept { return values_; }
  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* confirmButton() const noexcept { return confirm_; }

  // The confirming button: the rate typed, or the refusal shown; a saved
  // rate closes the sheet, whether or not the save succeeded (a failure is
  // the app model's to report).
  QFuture<void> confirm();

 protected:
  RateSheet(CofferStore& store, RateFormValues values, const char* titleKey, const char* confirmKey,
            bool offersFetch, RateFetchSetting* fetching, kit::FeedbackSink* feedback,
            QWidget* parent);
  // The rate a confirmed entry saves.
  virtual FXRate saved(FXRate typed) const { return typed; }

  CofferStore& store_;

 private:
  RateFormValues values_;
  bool saving_ = false;
  std::unique_ptr<kit::NoFeedbackSink> silent_;
  std::unique_ptr<kit::FeedbackTrigger<std::optional<RateEntry::Refusal>>> complaintFeedback_;
  kit::SheetStack* stack_;
  kit::Form* form_;
  RateFormFields* fields_;
  kit::PillButton* cancel_;
  kit::PillButton* confirm_;
};

// "Edit rate": a stored rate's fields; its save keeps the rate's id and
// makes it the user's own. No download.
class RateEditSheet : public RateSheet {
  Q_OBJECT

 public:
  RateEditSheet(CofferStore& store, FXRate rate, kit::FeedbackSink* feedback = nullptr,
                QWidget* parent = nullptr);
  const FXRate& rate() const noexcept { return rate_; }

 protected:
  FXRate saved(FXRate typed) const override;

 private:
  FXRate rate_;
};

// "Add an exchange rate": a pair's two codes, an empty rate and today,
// with the download offered.
class RateAddSheet : public RateSheet {
  Q_OBJECT

 public:
  RateAddSheet(CofferStore& store, std::string base, std::string quote, RateFetchSetting* fetching,
               kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
};

}  // namespace coffer
