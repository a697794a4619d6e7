// The Exchange rates screen, as a place of the main window and as a sheet:
// the currencies in use that have no rate, the automatic download of
// published rates with its last outcome, the pairs with the newest rates
// and the way to all of them, the entry of a rate, and the user's own
// currencies with their editor. It keeps nothing: what it shows comes from
// the app model and the download setting, and it draws again when they
// change.
#pragma once

#include <QAction>
#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "app/currencies/rate_form.h"
#include "app/currencies/rate_pair_view.h"
#include "app/kit/feedback.h"
#include "app/kit/sheet_host.h"
#include "core/money/custom_currency.h"

class QStackedWidget;

namespace coffer {

class CofferStore;
class RateFetchSetting;
class RatePairDisclosures;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
class RowButton;
class SheetHost;
class SheetStack;
class TallyfernSwitch;
}  // namespace kit

class RatesView : public QWidget {
  Q_OBJECT

 public:
  // `fetching` may be null where there is no download setting (then the
  // automatic rates section is left out).
  RatesView(CofferStore& store, RateFetchSetting* fetching, kit::FeedbackSink* feedback = nullptr,
            QWidget* parent = nullptr);

  static QString title();

  const RateFormValues& values() const noexcept { return values_; }
  RateFormFields& fields() const noexcept { return *fields_; }
  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::Form* form() const noexcept { return form_; }
  kit::KitLabel* missingRates() const noexcept { return missing_; }
  kit::TallyfernSwitch* automaticSwitch() const noexcept { return automatic_; }
  kit::PillButton* updateButton() const noexcept { return update_; }
  kit::KitLabel* lastUpdated() const noexcept { return lastUpdated_; }
  kit::KitLabel* status() const noexcept { return status_; }
  QAction* refreshAction() const noexcept { return refresh_; }
  kit::KitLabel* noPairsText() const noexcept { return noPairs_; }
  RatePairDisclosures* pairsPreview() const noexcept { return preview_; }
  kit::RowButton* seeAllButton() const noexcept { return seeAll_; }
  kit::KitLabel* seeAllLabel() const noexcept { return seeAllLabel_; }
  kit::PillButton* addButton() const noexcept { return add_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  kit::RowButton* newCurrencyButton() const noexcept { return newCurrency_; }
  const std::vector<kit::RowButton*>& currencyRows() const noexcept { return currencyRows_; }
  kit::SheetHost* currencySheet() const { return currencySheet_; }

  // "Update now" and the refresh action.
  QFuture<void> updateNow();
  // "Add rate".
  QFuture<void> addRate();
  void openAllPairs();
  void editCurrency(const CustomCurrency& currency);
  void makeCurrency();

  // The pages pushed over the screen: on its own stack as a sheet, on the
  // screen's own path as a place.
  void push(QWidget* page, const QString& title);
  void pop();
  QWidget* topPage() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RateNavigation navigation();
  void showSetting();
  void showPairs();
  void showCurrencies();
  void showMissing();
  kit::SheetHost* presentSheet(QWidget* sheet);

  CofferStore& store_;
  RateFetchSetting* fetching_;
  kit::FeedbackSink* feedback_;
  std::unique_ptr<kit::NoFeedbackSink> silent_;
  RateFormValues values_;
  std::unique_ptr<kit::FeedbackTrigger<std::optional<RateEntry::Refusal>>> complaintFeedback_;

  QStackedWidget* path_;
  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_;
  kit::FormSection* missingSection_;
  kit::KitLabel* missing_;
  kit::FormSection* automaticSection_ = nullptr;
  kit::TallyfernSwitch* automatic_ = nullptr;
  kit::PillButton* update_ = nullptr;
  QWidget* lastUpdatedRow_ = nullptr;
  kit::KitLabel* lastUpdated_ = nullptr;
  kit::KitLabel* status_ = nullptr;
  QAction* refresh_;
  kit::KitLabel* noPairs_;
  RatePairDisclosures* preview_;
  kit::RowButton* seeAll_;
  kit::KitLabel* seeAllLabel_;
  RateFormFields* fields_;
  kit::PillButton* add_;
  kit::PillButton* done_;
  QWidget* currencyList_;
  std::vector<kit::RowButton*> currencyRows_;
  kit::RowButton* newCurrency_;
  QPointer<kit::SheetHost> currencySheet_;
};

}  // namespace coffer
