/*
 * Builds the rows for entering one exchange rate and the sheets that save it. The rows write each
 * edit straight into a RateFormValues held by reference, so the owner reads the current entry from
 * its own copy without asking the widgets. On confirmation the sheet parses those values into
 * either a rate or a refusal: a refusal goes back to the rows, while a rate passes through the
 * virtual saved() to the store. The download runs apart from saving and leaves behind a note, not
 * a typed rate. Both the download and the save are guarded by a flag, so repeated presses start
 * nothing twice.
 */
#include "app/currencies/rate_form.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

#include "app/currencies/currency_picker.h"
#include "app/currencies/rate_lines.h"
#include "app/kit/choice_menu.h"
#include "app/kit/date_field.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/model/rate_fetch_setting.h"
#include "app/support/late_answer.h"
#include "core/support/unicode_text.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using RateStep = kit::TypeRamp::Step;

namespace {

QFuture<void> rateFormDone() { return QtFuture::makeReadyFuture(); }

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// A row of the form holding one widget or layout, padded like its other rows.
QWidget* rateFormRow(QWidget* inside, int vertical = 8) {
  // The layout makes this row the parent of `inside`. Code that hides a label through
  // parentWidget() depends on that: it hides the whole padded row, so no empty strip stays behind.
  auto* row = new QWidget;
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, vertical, 20, vertical);
  line->addWidget(inside);
  return row;
}

// The date field works with moments and the form with days, so a day is handed over as its noon,
// in milliseconds since the epoch.
QDateTime noonOf(const CalendarDate& date) {
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(noonDate(date).time_since_epoch());
  return QDateTime::fromMSecsSinceEpoch(millis.count());
}

// The way back from noonOf: it drops the time of day, so two moments on the same day compare
// equal.
CalendarDate dayOf(const QDateTime& moment) {
  return calendarDateOf(Moment(std::chrono::milliseconds(moment.toMSecsSinceEpoch())));
}

// A button row: its symbol and its title, both in `token`.
kit::RowButton* symbolRowButton(const char* symbol, const QString& title, ColorToken token,
                                KitLabel** label) {
  auto* button = new kit::RowButton;
  // The visible text sits in a child label, not in the button, so the button needs the title as
  // its accessible name. Whoever changes the label later must change this name too, as
  // showFetching does.
  button->setAccessibleName(title);
  auto* line = new QHBoxLayout(button);
  line->setContentsMargins(20, 10, 20, 10);
  line->setSpacing(10);
  line->addWidget(new kit::SymbolMark(symbol, 16, token), 0, Qt::AlignVCenter);
  *label = new KitLabel(title, RateStep::body, token);
  line->addWidget(*label, 1, Qt::AlignVCenter);
  return button;
}

}  // namespace

TurnOnRatesConfirmation::TurnOnRatesConfirmation(QWidget* over) : kit::AlertBox(over) {
  setObjectName(QStringLiteral("turnOnRatesConfirmation"));
  // Deletion on close also clears the QPointer that RateFormFields keeps to this box, which is
  // what lets a later press ask again.
  setAttribute(Qt::WA_DeleteOnClose);
  const QString title = kit::interfaceText("Download exchange rates?");
  setWindowTitle(title);
  auto* heading = new KitLabel(title, RateStep::title3, ColorToken::ink, this);
  heading->setHeading(true);
  column()->addWidget(heading);
  auto* message = new KitLabel(fromUtf8(RateFetchSetting::explanation()), RateStep::body,
                               ColorToken::inkSecondary, this);
  message->setWordWrap(true);
  message->setMinimumWidth(320);
  column()->addWidget(message);
  auto* cancel =
      new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass, this);
  cancel->setAccessibleName(cancel->text());
  auto* turnOn = new kit::PillButton(kit::interfaceText("Turn on and download"),
                                     kit::PillButton::Kind::ink, this);
  turnOn->setAccessibleName(turnOn->text());
  cancel_ = cancel;
  turnOn_ = turnOn;
  // The answer travels as the dialog's result: only accept emits `accepted`, which RateFormFields
  // waits for, so cancelling changes no setting and starts no download.
  connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(turnOn_, &QAbstractButton::clicked, this, &QDialog::accept);
  column()->addSpacing(12);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addStretch();
  buttons->addWidget(cancel_);
  buttons->addWidget(turnOn_);
  column()->addLayout(buttons);
  setTabOrder(cancel_, turnOn_);
}

RateFormFields::RateFormFields(CofferStore& store, RateFormValues& values,
                               kit::FormSection& section, bool offersFetch,
                               RateFetchSetting* fetching, QObject* parent)
    : QObject(parent), store_(store), values_(values), fetching_(fetching) {
  // The binding reads and writes the owner's values directly, so `values` must stay alive as long
  // as these rows are used. The setter also redraws the preview, because both the prompt and the
  // reading name the currencies.
  baseRow_ = new CurrencyPickerRow("One", false,
                                   kit::Binding<std::string>{[this] { return values_.base; },
                                                             [this](std::string code) {
                                                               values_.base = std::move(code);
                                                               showPreview();
                                                             }},
                                   store_);
  quoteRow_ = new CurrencyPickerRow("Is worth, in", false,
                                    kit::Binding<std::string>{[this] { return values_.quote; },
                                                              [this](std::string code) {
                                                                values_.quote = std::move(code);
                                                                showPreview();
                                                              }},
                                    store_);
  for (CurrencyPickerRow* row : {baseRow_, quoteRow_}) {
    row->setContentsMargins(20, 10, 20, 10);
    section.addRow(row);
  }

  KitLabel* swapLabel = nullptr;
  swap_ = symbolRowButton("arrow.up.arrow.down", kit::interfaceText("Swap currencies"),
                          ColorToken::accent, &swapLabel);
  section.addRow(swap_);

  rateField_ = new kit::NumberTextField;
  rateField_->setFont(kit::TypeRamp::font(RateStep::amountMedium));
  section.addRow(rateFormRow(rateField_));

  // Without the download, the button, its label and the note stay null. pressFetch and
  // showFetching therefore test fetch_ before touching any of the three.
  if (offersFetch) {
    fetch_ = symbolRowButton("arrow.down.circle", kit::interfaceText("Get today’s exchange rate"),
                             ColorToken::accent, &fetchLabel_);
    section.addRow(fetch_);
    noteLabel_ = new KitLabel(QString(), RateStep::caption, ColorToken::inkSecondary);
    noteLabel_->setWordWrap(true);
    QWidget* noteRow = rateFormRow(noteLabel_, 6);
    section.addRow(noteRow);
    // Hidden until a download has left a note; showFetching decides from then on.
    noteRow->setVisible(false);
    connect(fetch_, &QAbstractButton::clicked, this, &RateFormFields::pressFetch);
  }

  preview_ = new QWidget;
  auto* previewColumn = new QVBoxLayout(preview_);
  previewColumn->setContentsMargins(20, 8, 20, 8);
  previewColumn->setSpacing(2);
  forward_ = new KitLabel(QString(), RateStep::bodyStrong, ColorToken::ink);
  inverse_ = new KitLabel(QString(), RateStep::caption, ColorToken::inkSecondary);
  previewColumn->addWidget(forward_);
  previewColumn->addWidget(inverse_);

  dateField_ = new kit::DateField(kit::interfaceText("Rate date"), noonOf(values_.date));
  section.addRow(rateFormRow(dateField_));
  // Below the last field, so the reading that comes with a typed rate moves
  // no field under the pointer.
  section.addRow(preview_);

  complaintLabel_ = new KitLabel(QString(), RateStep::caption, ColorToken::negative);
  complaintLabel_->setWordWrap(true);
  section.addRow(rateFormRow(complaintLabel_, 6));

  connect(swap_, &QAbstractButton::clicked, this, &RateFormFields::swap);
  // textChanged also fires for setText, so a text put in by refresh takes the same path as typing:
  // it is stored, then the preview follows.
  connect(rateField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    values_.text = text.toStdString();
    showPreview();
  });
  connect(rateField_, &QLineEdit::returnPressed, this, &RateFormFields::submitted);
  connect(dateField_, &kit::DateField::selectionChanged, this,
          [this](const QDateTime& moment) { values_.date = dayOf(moment); });
  if (fetching_ != nullptr)
    connect(fetching_, &RateFetchSetting::changed, this, &RateFormFields::showFetching);
  // Needs every widget above to exist, since it reaches the pickers, the rate field, the date
  // field and the preview. The two calls after it bring the complaint and download rows to their
  // starting state.
  refresh();
  setComplaint(std::nullopt);
  showFetching();
}

void RateFormFields::refresh() {
  baseRow_->refresh();
  quoteRow_->refresh();
  // Writes only on a real difference: QLineEdit::setText moves the cursor to the end and drops the
  // undo history, which would disturb someone in the middle of typing.
  if (rateField_->text().toStdString() != values_.text) rateField_->setText(fromUtf8(values_.text));
  // Compares days, not moments: a selection at 15:30 on the stored day is left alone rather than
  // moved to noon.
  if (dayOf(dateField_->selection()) != values_.date)
    dateField_->setSelection(noonOf(values_.date));
  showPreview();
}

// Passing nullopt clears the text and hides the row. The complaint stays until the next call;
// editing a field does not remove it.
void RateFormFields::setComplaint(std::optional<RateEntry::Refusal> complaint) {
  complaint_ = std::move(complaint);
  complaintLabel_->setText(complaint_ ? fromUtf8(refusalMessage(*complaint_)) : QString());
  complaintLabel_->parentWidget()->setVisible(complaint_.has_value());
}

// Exchanges the two codes and leaves the typed number as it is. With EUR, USD and 1.25, one EUR
// worth 1.25 USD becomes one USD worth 1.25 EUR; the rate is not inverted to 0.8. The pickers must
// be refreshed because the values change here without going through their bindings.
void RateFormFields::swap() {
  std::swap(values_.base, values_.quote);
  baseRow_->refresh();
  quoteRow_->refresh();
  showPreview();
}

// Rebuilds the field's prompt from the current pair: base EUR and quote USD give "How many USD one
// EUR is worth" in English. When the values yield no preview, the row is hidden and both its
// labels are emptied.
void RateFormFields::showPreview() {
  const QString title = kit::interfaceText("How many {quote} one {base} is worth",
                                           {{"quote", values_.quote}, {"base", values_.base}});
  rateField_->setPlaceholderText(title);
  rateField_->setAccessibleName(title);
  const std::optional<RatePreview> preview = ratePreview(values_.base, values_.quote, values_.text);
  preview_->setVisible(preview.has_value());
  forward_->setText(preview ? fromUtf8(preview->forward) : QString());
  inverse_->setText(preview ? fromUtf8(preview->inverse) : QString());
}

// Draws the button and note from fetchingNow_ and fetchNote_, so it must be called after either
// changes. A note from an earlier download stays visible while the next one runs.
void RateFormFields::showFetching() {
  if (fetch_ == nullptr) return;
  fetch_->setEnabled(!fetchingNow_);
  const QString title = fetchingNow_ ? kit::interfaceText("Updating…")
                                     : kit::interfaceText("Get today’s exchange rate");
  fetchLabel_->setText(title);
  fetch_->setAccessibleName(title);
  noteLabel_->setText(fetchNote_ ? fromUtf8(*fetchNote_) : QString());
  noteLabel_->parentWidget()->setVisible(fetchNote_.has_value());
}

void RateFormFields::pressFetch() {
  // Ignored while a download runs or the question is still open, so one press cannot stack a
  // second box on the first.
  if (fetch_ == nullptr || fetchingNow_ || asking_) return;
  if (fetching_ != nullptr && !fetching_->isEnabled()) {
    auto* parentWindow = fetch_->window();
    asking_ = new TurnOnRatesConfirmation(parentWindow);
    // This branch is reached only with a non-null fetching_, so the handler can use it unchecked.
    // `this` as context drops the connection if the fields go before the answer.
    connect(asking_, &QDialog::accepted, this, [this] {
      try {
        fetching_->setEnabled(true);
      } catch (const std::exception&) {
        // The setting took effect; only keeping it for the next start failed.
      }
      // Outside the try block, so the download goes ahead even when setEnabled throws.
      download();
    });
    asking_->open();
    return;
  }
  download();
}

QFuture<void> RateFormFields::download() {
  // A call during a running download gets an already finished future; it does not wait for that
  // download.
  if (fetchingNow_) return rateFormDone();
  fetchingNow_ = true;
  showFetching();
  // The pair is taken now, in upper case, so "eur" is asked for as "EUR"; changing a currency
  // afterwards does not alter the request. The answer clears the flag and stores the note before
  // showFetching, which reads both.
  return deliverTo(this,
                   store_.fetchPublishedRates(CurrencyCode(text::upperCased(values_.base)),
                                              CurrencyCode(text::upperCased(values_.quote))),
                   [this](PublishedRates outcome) {
                     fetchingNow_ = false;
                     fetchNote_ = coffer::fetchNote(outcome);
                     showFetching();
                   });
}

RateSheet::RateSheet(CofferStore& store, RateFormValues values, const char* titleKey,
                     const char* confirmKey, bool offersFetch, RateFetchSetting* fetching,
                     kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent), store_(store), values_(std::move(values)) {
  // The trigger below keeps a reference to a sink, so a silent one stands in for null. It is
  // declared before the trigger in the class and thus outlives it on destruction.
  if (feedback == nullptr) {
    silent_ = std::make_unique<kit::NoFeedbackSink>();
    feedback = silent_.get();
  }
  // Starts from "no refusal". The condition lets a change play only when the new value is a
  // refusal, so clearing one is silent.
  complaintFeedback_ = std::make_unique<kit::FeedbackTrigger<std::optional<RateEntry::Refusal>>>(
      *feedback, kit::FeedbackKind::error, std::nullopt,
      [](const auto&, const auto& now) { return now.has_value(); });
  form_ = new kit::Form;
  kit::FormSection* section = form_->addSection();
  // The rows edit this sheet's own values_, which is why confirm can parse them without collecting
  // anything first.
  fields_ = new RateFormFields(store_, values_, *section, offersFetch, fetching, this);
  kit::formChrome(form_);
  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText(titleKey));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  confirm_ = new kit::PillButton(kit::interfaceText(confirmKey), kit::PillButton::Kind::ink);
  confirm_->setAccessibleName(confirm_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(confirm_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, 460, 520);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(confirm_, &QAbstractButton::clicked, this, [this] { confirm(); });
  connect(fields_, &RateFormFields::submitted, this, [this] { confirm(); });
}

// Shared by the button and Return in the rate field. A refusal leaves saving_ false, so the entry
// can be corrected and confirmed again.
QFuture<void> RateSheet::confirm() {
  if (saving_) return rateFormDone();
  auto typed = RateEntry::rate(values_.base, values_.quote, values_.text, values_.date);
  if (auto* refusal = std::get_if<RateEntry::Refusal>(&typed)) {
    fields_->setComplaint(*refusal);
    // Every outcome is reported to the trigger, including the clearing further down; otherwise a
    // refusal that came back after a valid entry would look unchanged.
    complaintFeedback_->update(*refusal);
    return rateFormDone();
  }
  fields_->setComplaint(std::nullopt);
  complaintFeedback_->update(std::nullopt);
  // One save per sheet: a second press while it runs writes nothing more.
  saving_ = true;
  confirm_->setEnabled(false);
  // saved() is virtual, so the derived sheet has its say just before the rate is stored.
  return deliverTo(this, store_.saveRate(saved(std::get<FXRate>(std::move(typed)))),
                   [this] { kit::dismissSheet(this); });
}

namespace {

// Turns a stored rate back into form text, written with the interface locale's name so that it
// reads as the user would type it.
RateFormValues editedValues(const FXRate& rate) {
  return RateFormValues{rate.base.code(), rate.quote.code(),
                        RateEntry::text(rate.rateMinor, rate.scale, interfaceLocale().getName()),
                        rate.date};
}

}  // namespace

// The base class is built before rate_, so editedValues reads `rate` while it is still whole; the
// move into rate_ comes after.
RateEditSheet::RateEditSheet(CofferStore& store, FXRate rate, kit::FeedbackSink* feedback,
                             QWidget* parent)
    : RateSheet(store, editedValues(rate), "Edit rate", "Save", false, nullptr, feedback, parent),
      rate_(std::move(rate)) {
  setObjectName(QStringLiteral("rateEditSheet"));
}

// The parsed entry supplies the pair, number and date, while the id comes from the rate being
// edited, so the save refers to that same rate. The source becomes `typed` whatever it was before.
FXRate RateEditSheet::saved(FXRate typed) const {
  typed.id = rate_.id;
  typed.source = FXRate::Source::typed;
  return typed;
}

// The day is read from the store once, when the sheet is made. There is no saved() override here,
// so the parsed rate is stored as it stands.
RateAddSheet::RateAddSheet(CofferStore& store, std::string base, std::string quote,
                           RateFetchSetting* fetching, kit::FeedbackSink* feedback, QWidget* parent)
    : RateSheet(store, RateFormValues{std::move(base), std::move(quote), {}, store.today()},
                "Add an exchange rate", "Add rate", true, fetching, feedback, parent) {
  setObjectName(QStringLiteral("rateAddSheet"));
}

}  // namespace coffer
