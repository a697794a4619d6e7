/*
 * Builds the exchange rates screen as one form and keeps each part of it current with its own show
 * function, run once at the end of construction and again when the store or the fetch setting
 * reports a change. The add form shares values_ with its fields: addRate() reads it, and code here
 * that writes to it calls refresh() afterwards. Further pages go either onto the sheet's stack or
 * onto a path the screen keeps itself, and push(), pop() and topPage() choose between them by the
 * same test. Currency sheets open over the window, one at a time.
 */
#include "app/currencies/rates_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <chrono>

#include "app/currencies/currency_editor_sheet.h"
#include "app/currencies/currency_picker.h"
#include "app/currencies/rate_lines.h"
#include "app/currencies/rate_pair_list.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/rate_fetch_setting.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using RatesStep = kit::TypeRamp::Step;

namespace {

// Three pairs are shown in place; the row that leads to all of them appears from the fourth.
constexpr int kPreviewedPairs = 3;

// Wraps a widget in a padded row. Code below hides such a row through parentWidget(), so that its
// padding goes too and leaves no gap in the form.
QWidget* ratesRow(QWidget* inside, int vertical = 10) {
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, vertical, 20, vertical);
  line->setSpacing(10);
  line->addWidget(inside, 1);
  return row;
}

KitLabel* wrapped(const QString& text, RatesStep step, ColorToken token) {
  auto* label = new KitLabel(text, step, token);
  label->setWordWrap(true);
  return label;
}

// The screen's own path as a place: the page under a bar with "Back" and
// its title.
QWidget* pathPage(QWidget* page, const QString& title, std::function<void()> back) {
  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget;
  auto* line = new QHBoxLayout(bar);
  line->setContentsMargins(16, 8, 16, 8);
  auto* backButton = new kit::PillButton(kit::interfaceText("Back"), kit::PillButton::Kind::glass);
  backButton->setAccessibleName(backButton->text());
  // With holder as the context, the connection ends when the holder is destroyed.
  QObject::connect(backButton, &QAbstractButton::clicked, holder, std::move(back));
  auto* heading = new KitLabel(title, RatesStep::title3, ColorToken::ink);
  heading->setHeading(true);
  line->addWidget(backButton);
  line->addWidget(heading, 1);
  // The order counts: topPage() takes the page from item 1 of this layout, after the bar at item
  // 0.
  column->addWidget(bar);
  column->addWidget(page, 1);
  return holder;
}

}  // namespace

QString RatesView::title() { return kit::interfaceText("Exchange rates"); }

RatesView::RatesView(CofferStore& store, RateFetchSetting* fetching, kit::FeedbackSink* feedback,
                     QWidget* parent)
    : QWidget(parent),
      store_(store),
      fetching_(fetching),
      feedback_(feedback),
      values_{"EUR", "USD", std::string(), store.today()} {
  setObjectName(QStringLiteral("ratesView"));
  // Without a sink from the caller the screen owns a silent one, so the code below can use
  // feedback_ without a null check.
  if (feedback_ == nullptr) {
    silent_ = std::make_unique<kit::NoFeedbackSink>();
    feedback_ = silent_.get();
  }
  // The condition lets through only a value that holds a refusal, so clearing the complaint after
  // a good entry gives no error feedback.
  complaintFeedback_ = std::make_unique<kit::FeedbackTrigger<std::optional<RateEntry::Refusal>>>(
      *feedback_, kit::FeedbackKind::error, std::nullopt,
      [](const auto&, const auto& now) { return now.has_value(); });
  form_ = new kit::Form;

  missingSection_ = form_->addSection();
  auto* warning = new QWidget;
  auto* warningLine = new QHBoxLayout(warning);
  warningLine->setContentsMargins(20, 10, 20, 10);
  warningLine->setSpacing(10);
  warningLine->addWidget(
      new kit::SymbolMark("exclamationmark.triangle.fill", 16, ColorToken::caution), 0,
      Qt::AlignTop);
  missing_ = wrapped(QString(), RatesStep::body, ColorToken::caution);
  warningLine->addWidget(missing_, 1);
  missingSection_->addRow(warning);

  // The action exists even without a fetch setting; showSetting() then keeps it disabled. Its
  // context limits the shortcut to times when the focus is on this screen or inside it.
  refresh_ = new QAction(kit::interfaceText("Update now"), this);
  refresh_->setShortcut(QKeySequence::Refresh);
  refresh_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(refresh_);
  connect(refresh_, &QAction::triggered, this, [this] { updateNow(); });
  // Without a setting none of these widgets are made, and showSetting() has to return before it
  // touches them.
  if (fetching_ != nullptr) {
    automaticSection_ = form_->addSection(kit::interfaceText("Automatic rates"));
    automatic_ = new kit::TallyfernSwitch(kit::interfaceText("Download today’s rates"));
    automaticSection_->addRow(ratesRow(automatic_, 8));
    update_ = new kit::PillButton(kit::interfaceText("Update now"), kit::PillButton::Kind::glass);
    automaticSection_->addRow(ratesRow(update_, 8));
    // Aligned left, the button keeps its own width instead of stretching across the row.
    update_->parentWidget()->layout()->setAlignment(update_, Qt::AlignLeft);
    lastUpdatedRow_ = new QWidget;
    auto* lastLine = new QHBoxLayout(lastUpdatedRow_);
    lastLine->setContentsMargins(20, 10, 20, 10);
    lastLine->addWidget(
        new KitLabel(kit::interfaceText("Last updated"), RatesStep::body, ColorToken::ink), 1);
    lastUpdated_ = new KitLabel(QString(), RatesStep::body, ColorToken::inkSecondary);
    lastLine->addWidget(lastUpdated_);
    automaticSection_->addRow(lastUpdatedRow_);
    status_ = wrapped(QString(), RatesStep::caption, ColorToken::inkSecondary);
    automaticSection_->addRow(ratesRow(status_, 6));
    automaticSection_->addRow(
        ratesRow(wrapped(QString::fromStdString(RateFetchSetting::explanation()),
                         RatesStep::caption, ColorToken::inkSecondary),
                 8));
    connect(automatic_, &QAbstractButton::toggled, this, [this](bool on) {
      if (on == fetching_->isEnabled()) return;
      // The exception has to be caught here, as Qt does not support one leaving a slot and passing
      // through its event loop.
      try {
        fetching_->setEnabled(on);
      } catch (const std::exception&) {
        // The setting took effect; only keeping it for the next start failed.
      }
    });
    connect(update_, &QAbstractButton::clicked, this, [this] { updateNow(); });
    connect(fetching_, &RateFetchSetting::changed, this, &RatesView::showSetting);
  }

  kit::FormSection* today = form_->addSection(kit::interfaceText("Today’s rates"));
  noPairs_ = wrapped(kit::interfaceText("No exchange rates yet. Add one below, or turn on "
                                        "automatic rates."),
                     RatesStep::body, ColorToken::inkSecondary);
  today->addRow(ratesRow(noPairs_));
  preview_ = new RatePairDisclosures(store_, fetching_, navigation());
  preview_->setAccessibleName(kit::interfaceText("Today’s rates"));
  today->addRow(preview_);
  seeAll_ = new kit::RowButton;
  auto* seeAllLine = new QHBoxLayout(seeAll_);
  seeAllLine->setContentsMargins(20, 10, 20, 10);
  seeAllLabel_ = new KitLabel(QString(), RatesStep::body, ColorToken::accent);
  seeAllLine->addWidget(seeAllLabel_, 1);
  seeAllLine->addWidget(new kit::SymbolMark("chevron.right", 12, ColorToken::inkTertiary));
  today->addRow(seeAll_);
  connect(seeAll_, &QAbstractButton::clicked, this, &RatesView::openAllPairs);

  kit::FormSection* adding = form_->addSection(kit::interfaceText("Add an exchange rate"));
  // The fields work on values_ itself, so what is typed is there for addRate() to read.
  fields_ = new RateFormFields(store_, values_, *adding, true, fetching_, this);
  add_ = new kit::PillButton(kit::interfaceText("Add rate"), kit::PillButton::Kind::ink);
  add_->setAccessibleName(add_->text());
  adding->addRow(ratesRow(add_, 8));
  add_->parentWidget()->layout()->setAlignment(add_, Qt::AlignLeft);
  connect(add_, &QAbstractButton::clicked, this, [this] { addRate(); });
  // Submitting from a field and pressing the button take the same path, with the same checks.
  connect(fields_, &RateFormFields::submitted, this, [this] { addRate(); });

  kit::FormSection* currencies =
      form_->addSection(kit::interfaceText("Your currencies"),
                        kit::interfaceText("Currencies that are not official, such as MLC or "
                                           "USDT. Their rates are always typed."));
  currencyList_ = new QWidget;
  auto* currencyColumn = new QVBoxLayout(currencyList_);
  currencyColumn->setContentsMargins(0, 0, 0, 0);
  currencyColumn->setSpacing(0);
  currencies->addRow(currencyList_);
  newCurrency_ = new kit::RowButton;
  newCurrency_->setAccessibleName(kit::interfaceText("New currency"));
  auto* newLine = new QHBoxLayout(newCurrency_);
  newLine->setContentsMargins(20, 10, 20, 10);
  newLine->setSpacing(10);
  newLine->addWidget(new kit::SymbolMark("plus", 16, ColorToken::accent));
  newLine->addWidget(
      new KitLabel(kit::interfaceText("New currency"), RatesStep::body, ColorToken::accent), 1);
  currencies->addRow(newCurrency_);
  connect(newCurrency_, &QAbstractButton::clicked, this, &RatesView::makeCurrency);
  kit::formChrome(form_);
  // The filter lets the screen see the form's own Show event, which eventFilter() uses to reset
  // the date.
  form_->installEventFilter(this);

  stack_ = new kit::SheetStack(form_);
  stack_->setTitle(title());
  done_ = new kit::PillButton(kit::interfaceText("Done"), kit::PillButton::Kind::ink);
  done_->setAccessibleName(done_->text());
  stack_->addToolbarItem(done_, kit::ToolbarPlacement::confirmation);
  connect(done_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 440, 520);
  path_ = new QStackedWidget;
  // The stack is page 0 of the path and stays there; pop() never removes it.
  path_->addWidget(stack_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(path_);

  // Each kind of change redraws just the section that depends on it, so a new rate does not
  // rebuild the currency rows.
  connect(&store_.currenciesArea(), &CurrenciesArea::changed, this,
          [this](CurrenciesChange change) {
            if (change == CurrenciesChange::rates) showPairs();
            if (change == CurrenciesChange::customCurrencies) showCurrencies();
          });
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this] { showMissing(); });
  // The signals tell only of later changes, so the first state is drawn by hand.
  showMissing();
  showSetting();
  showPairs();
  showCurrencies();
}

bool RatesView::event(QEvent* event) {
  // Where the screen stands decides whether its stack is its own: the stack
  // may have been polished before the screen was placed, so it looks again.
  if (stack_ != nullptr &&
      (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
    // Sent rather than posted, the event is handled by the stack before this one goes on to
    // QWidget.
    QEvent moved(QEvent::ParentChange);
    QCoreApplication::sendEvent(stack_, &moved);
  }
  return QWidget::event(event);
}

bool RatesView::eventFilter(QObject* watched, QEvent* event) {
  // Each time the form comes into view, the date starts again at today.
  if (watched == form_ && event->type() == QEvent::Show) {
    // Only the date is reset; the currencies and a half-typed rate stay. On the screen's own path,
    // coming back from a pushed page shows the form again and so counts too.
    values_.date = store_.today();
    fields_->refresh();
  }
  return QWidget::eventFilter(watched, event);
}

// The two functions are handed to other widgets and may be called after this screen is gone, so
// they hold a QPointer and test it instead of capturing this.
RateNavigation RatesView::navigation() {
  QPointer<RatesView> self(this);
  return RateNavigation{[self](QWidget* page, const QString& title) {
                          if (self) {
                            self->push(page, title);
                          } else {
                            // With the screen gone nobody would take over the page, so it is freed
                            // here; deleteLater() waits until the caller has finished with it.
                            page->deleteLater();
                          }
                        },
                        [self] {
                          if (self) self->pop();
                        }};
}

// A stack of the screen's own takes the page directly. Otherwise the page is wrapped with a bar
// that has a "Back" button and becomes the last widget of path_.
void RatesView::push(QWidget* page, const QString& title) {
  if (stack_->hasOwnStack()) {
    stack_->push(page, title);
    return;
  }
  QWidget* holder = pathPage(page, title, [this] { pop(); });
  path_->addWidget(holder);
  path_->setCurrentWidget(holder);
}

void RatesView::pop() {
  if (stack_->hasOwnStack()) {
    stack_->pop();
    return;
  }
  // A count of 1 means only the form's stack is left, so there is nothing to take off.
  if (path_->count() <= 1) return;
  QWidget* page = path_->widget(path_->count() - 1);
  // removeWidget() does not delete the page. The call may come from the page's own "Back" button,
  // so the deletion waits until that click has been handled.
  path_->removeWidget(page);
  page->deleteLater();
  // The count is read again after the removal: with 3 widgets, index 2 is taken out, 2 remain, and
  // index 1 becomes current.
  path_->setCurrentIndex(path_->count() - 1);
}

// Gives the page itself, not the holder around it, and null when only the form is showing.
QWidget* RatesView::topPage() const {
  if (stack_->hasOwnStack()) return stack_->depth() > 1 ? stack_->top() : nullptr;
  if (path_->count() <= 1) return nullptr;
  auto* holder = path_->widget(path_->count() - 1);
  return holder->layout()->itemAt(1)->widget();
}

void RatesView::showMissing() {
  const CurrencyCodeSet& codes = store_.unconvertibleCurrencies();
  missingSection_->setVisible(!codes.empty());
  missing_->setText(codes.empty() ? QString() : QString::fromStdString(missingRatesText(codes)));
}

void RatesView::showSetting() {
  const bool enabled = fetching_ != nullptr && fetching_->isEnabled();
  // Set before the null check, because the action is there even when the automatic section is not.
  refresh_->setEnabled(enabled);
  if (fetching_ == nullptr) return;
  // Its own toggle finds the setting already so and stores nothing.
  automatic_->setChecked(enabled);
  update_->parentWidget()->setVisible(enabled);
  update_->setEnabled(!fetching_->isFetching());
  update_->setText(fetching_->isFetching() ? kit::interfaceText("Updating…")
                                           : kit::interfaceText("Update now"));
  update_->setAccessibleName(update_->text());
  // Shown only when fetching is on and a fetch time is known; the text below is updated even while
  // the row is hidden.
  lastUpdatedRow_->setVisible(enabled && fetching_->lastFetch().has_value());
  if (fetching_->lastFetch())
    lastUpdated_->setText(QString::fromStdString(lastFetchText(*fetching_->lastFetch())));
  status_->parentWidget()->setVisible(enabled && fetching_->status().has_value());
  status_->setText(QString::fromStdString(fetching_->status().value_or(std::string())));
}

void RatesView::showPairs() {
  std::vector<RatePairs::Pair> pairs = pairsByNewest(store_.rates(), store_.today());
  // Counted before the list is cut, so the label gives the full number. With 5 pairs it says 5
  // while 3 are previewed; with exactly 3 the row is hidden and nothing is cut.
  const auto count = static_cast<std::int64_t>(pairs.size());
  noPairs_->parentWidget()->setVisible(pairs.empty());
  preview_->setVisible(!pairs.empty());
  seeAll_->setVisible(count > kPreviewedPairs);
  const QString seeAll = kit::interfaceText("See all ({count,number,integer})", {{"count", count}});
  seeAllLabel_->setText(seeAll);
  seeAll_->setAccessibleName(seeAll);
  // The test also guards the iterator: with fewer than three pairs, begin() + kPreviewedPairs
  // would lie past the end.
  if (count > kPreviewedPairs) pairs.erase(pairs.begin() + kPreviewedPairs, pairs.end());
  preview_->setPairs(std::move(pairs));
}

void RatesView::showCurrencies() {
  // The rows are rebuilt from scratch. deleteLater() lets a row that is still handling an event
  // finish before it goes.
  for (kit::RowButton* row : currencyRows_) row->deleteLater();
  currencyRows_.clear();
  auto* column = static_cast<QVBoxLayout*>(currencyList_->layout());
  for (const CustomCurrency& currency : store_.customCurrencies()) {
    auto* row = new kit::RowButton;
    row->setAccessibleName(QString::fromStdString(currency.name + " " + currency.code.code()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(20, 10, 20, 10);
    line->addWidget(
        new KitLabel(QString::fromStdString(currency.name), RatesStep::body, ColorToken::ink), 1);
    line->addWidget(new KitLabel(QString::fromStdString(currency.code.code()), RatesStep::body,
                                 ColorToken::inkSecondary));
    // The currency is captured by value, since the reference from the loop would not outlive the
    // store's list.
    connect(row, &QAbstractButton::clicked, this, [this, currency] { editCurrency(currency); });
    column->addWidget(row);
    currencyRows_.push_back(row);
  }
  currencyList_->setVisible(!currencyRows_.empty());
}

// Does nothing while fetching is off or has no setting, but still returns a finished future, so a
// caller can wait on the result either way.
QFuture<void> RatesView::updateNow() {
  if (fetching_ == nullptr || !fetching_->isEnabled()) return QtFuture::makeReadyFuture();
  // The system clock may tick finer than a microsecond; the cast drops the rest.
  const auto now =
      std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
  return fetching_->fetch(store_, Timestamp(now.time_since_epoch()));
}

// A refused entry shows its complaint, keeps the text for correction and saves nothing. A good one
// clears the complaint and the text, then hands the rate to the store and returns the store's
// future. The currencies and the date are kept, ready for another entry.
QFuture<void> RatesView::addRate() {
  auto typed = RateEntry::rate(values_.base, values_.quote, values_.text, values_.date);
  if (auto* refusal = std::get_if<RateEntry::Refusal>(&typed)) {
    fields_->setComplaint(*refusal);
    complaintFeedback_->update(*refusal);
    return QtFuture::makeReadyFuture();
  }
  fields_->setComplaint(std::nullopt);
  complaintFeedback_->update(std::nullopt);
  // The rate has already been built in typed, so the text can be cleared before the save begins.
  values_.text.clear();
  fields_->refresh();
  return store_.saveRate(std::get<FXRate>(std::move(typed)));
}

void RatesView::openAllPairs() {
  // The page gets the same navigation, so whatever it opens lands on the same path and "Back"
  // returns through it.
  push(new AllRatePairsView(store_, fetching_, navigation()), AllRatePairsView::title());
}

kit::SheetHost* RatesView::presentSheet(QWidget* sheet) {
  // The host is given the top-level window, not this screen, which may be just one page inside it.
  auto* host = new kit::SheetHost(sheet, window());
  host->sheetChrome();
  host->present();
  return host;
}

void RatesView::editCurrency(const CustomCurrency& currency) {
  // Editing and creating share currencySheet_, so while either sheet is open a second click on any
  // currency row opens nothing.
  if (currencySheet_) return;
  currencySheet_ = presentSheet(new CurrencyEditorSheet(store_, currency, feedback_));
}

void RatesView::makeCurrency() {
  if (currencySheet_) return;
  QPointer<RatesView> self(this);
  currencySheet_ = presentSheet(new CurrencyEditorSheet(
      store_, std::string_view(),
      [self](const CustomCurrency&) {
        // Both are tested because the callback runs later, when the screen or the sheet may
        // already be gone.
        if (self && self->currencySheet_) self->currencySheet_->accept();
      },
      feedback_));
}

}  // namespace coffer
