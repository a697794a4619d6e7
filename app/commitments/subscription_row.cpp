/*
 * Shows a detected recurring charge as a row, and turns it into a commitment through a small
 * sheet. The row's texts come from functions that need no widget, while refresh() redoes the parts
 * that depend on whether amounts are hidden. In the sheet the name alone can be edited; rhythm,
 * amount, first date and category are shown as detected. Its create() runs problem() first, then
 * either points to the missing field or hands the candidate and the name to the store, and closes
 * the sheet when the answer arrives.
 */
#include "app/commitments/subscription_row.h"

#include <unicode/unistr.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/commitments/commitment_row.h"
#include "app/kit/amount_text.h"
#include "app/kit/delta_pill.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/checked_int.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

namespace subscription_row_parts {

// Used by both the row and the sheet, so they describe the same rhythm. An interval below 1 counts
// as 1, and the recurrence has no end, since the candidate's rhythm is just a frequency and an
// interval.
Recurrence rhythmOf(const SubscriptionCandidate& candidate) {
  return Recurrence(candidate.frequency, std::max<std::int64_t>(candidate.interval, 1),
                    Recurrence::End::never());
}

// Goes through ICU because changing the UTF-8 bytes one by one would miss letters outside ASCII,
// and because the rules depend on the language: in Turkish a capital "I" becomes a dotless one.
std::string lowerCased(const std::string& text, const icu::Locale& locale) {
  icu::UnicodeString words = icu::UnicodeString::fromUTF8(text);
  words.toLower(locale);
  std::string out;
  words.toUTF8String(out);
  return out;
}

// Spaces inside the name stay; only the ends are cut. Text of white space alone gives an empty
// string.
std::string trimmedName(std::string_view text) {
  const char* space = " \t\n\r\v\f";
  const auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

// Installs the layout on the row and returns it so the caller can add the value. The title takes
// all the stretch, which pushes that value to the far end.
QHBoxLayout* titledRow(QWidget* row, const QString& title) {
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 8, 20, 8);
  line->setSpacing(12);
  line->addWidget(new KitLabel(title, Step::body, ColorToken::ink), 1, Qt::AlignVCenter);
  return line;
}

}  // namespace subscription_row_parts

namespace parts = subscription_row_parts;

std::string SubscriptionRow::detailLine(const SubscriptionCandidate& candidate,
                                        const CalendarDate& today) {
  const icu::Locale locale = interfaceLocale();
  const std::string words = parts::lowerCased(frequencyText(parts::rhythmOf(candidate)), locale);
  // A dormant charge is described by the last date it was seen, so the line does not announce a
  // next charge.
  if (candidate.isDormant) {
    return localizedInAppLanguage(
        "{frequency}, last seen {date}",
        {{"frequency", words}, {"date", shortLabel(candidate.lastDate, locale, today.year)}});
  }
  const std::string date = shortLabel(candidate.nextExpected, locale, today.year);
  // Strong confidence states the date outright; anything less says "around".
  return localizedInAppLanguage(candidate.confidence == RecurrenceConfidence::strong
                                    ? "{frequency}, next {date}"
                                    : "{frequency}, next around {date}",
                                {{"frequency", words}, {"date", date}});
}

std::optional<Money> SubscriptionRow::monthlyAmount(const SubscriptionCandidate& candidate) {
  const std::int64_t n = std::max<std::int64_t>(candidate.interval, 1);
  using Frequency = Recurrence::Frequency;
  // A charge that already falls every month needs no second figure, as it would repeat the amount
  // beside it.
  if (candidate.frequency == Frequency::monthly && candidate.interval == 1) return std::nullopt;
  // The divisor for the yearly totals below: charges in a year, divided by the interval and by 12
  // months. An interval too large for the product gives no value, and the cases that need it then
  // return no figure.
  const std::optional<std::int64_t> months = checkedMultiply(n, std::int64_t{12});
  try {
    switch (candidate.frequency) {
      case Frequency::daily:
        if (!months) return std::nullopt;
        // Counts 365 charges a year: 2.00 every day is 2.00 × 365 / 12, about 60.83 a month.
        return candidate.amount.multiplied(365, *months);
      case Frequency::weekly:
        if (!months) return std::nullopt;
        // Counts 52 weeks a year: 10.00 every second week is 10.00 × 52 / 24, about 21.67 a month.
        return candidate.amount.multiplied(52, *months);
      case Frequency::monthly:
        // Needs no yearly step: 30.00 every third month is 10.00 a month.
        return candidate.amount.multiplied(1, n);
      case Frequency::yearly:
        if (!months) return std::nullopt;
        // 120.00 once a year is 120.00 / 12 = 10.00 a month; every second year it would be 5.00.
        return candidate.amount.multiplied(1, *months);
    }
  } catch (const MoneyError&) {
  }
  // A MoneyError from the arithmetic also ends here, so the row goes without a monthly line
  // instead of failing.
  return std::nullopt;
}

std::optional<std::string> SubscriptionRow::monthlyLine(const SubscriptionCandidate& candidate,
                                                        bool hidesAmounts,
                                                        std::string_view localeID) {
  const std::optional<Money> monthly = monthlyAmount(candidate);
  if (!monthly) return std::nullopt;
  // Hiding replaces the figure but keeps the line and its currency, so the row still tells that a
  // monthly equivalent exists.
  const std::string figure =
      hidesAmounts ? hiddenAmountText(monthly->currency, localeID) : formatted(*monthly, localeID);
  return localizedInAppLanguage("{amount} a month", {{"amount", figure}});
}

SubscriptionRow::SubscriptionRow(SubscriptionCandidate candidate, const CofferStore& store,
                                 QWidget* parent)
    : QWidget(parent), candidate_(std::move(candidate)), store_(store) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 2, 0, 2);
  line->setSpacing(12);
  // Created without a parent; adding it to the row's layout below gives it one. It is kept as a
  // member because refresh() adds the pill to its column.
  left_ = new QWidget;
  auto* leftColumn = new QVBoxLayout(left_);
  leftColumn->setContentsMargins(0, 0, 0, 0);
  leftColumn->setSpacing(2);
  const std::optional<std::string> name = store_.payeeName(candidate_.payeeID);
  // A payee the store has no name for is shown as "Unknown".
  payee_ = new KitLabel(name ? QString::fromStdString(*name) : kit::interfaceText("Unknown"),
                        Step::bodyStrong, ColorToken::ink);
  payee_->setElided(true);
  detail_ = new KitLabel(QString::fromStdString(detailLine(candidate_, store_.today())),
                         Step::caption, ColorToken::inkSecondary);
  detail_->setElided(true);
  leftColumn->addWidget(payee_);
  leftColumn->addWidget(detail_);
  line->addWidget(left_, 1, Qt::AlignVCenter);
  line->addSpacing(8);

  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  amount_ = new kit::AmountText(candidate_.amount, kit::AmountText::Size::small, false, false);
  right->addWidget(amount_, 0, Qt::AlignRight);
  // Left empty here, since its text depends on whether amounts are hidden; refresh() fills it.
  monthly_ = new KitLabel(QString(), Step::caption, ColorToken::inkSecondary);
  monthly_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  right->addWidget(monthly_, 0, Qt::AlignRight);
  line->addLayout(right);
  // Comes last because refresh() uses the left column and all the labels made above.
  refresh();
}

void SubscriptionRow::refresh() {
  const bool hidden = kit::hidesAmounts(this);
  const std::string locale = kit::environmentLocale(this).getName();
  // The pill is made anew on each refresh instead of being updated. Deleting a widget also takes
  // it out of its layout, and on the first call the pointer should be null, where delete does
  // nothing.
  delete pill_;
  pill_ = nullptr;
  // With amounts hidden there is no pill at all, because it would show the size of the price
  // change.
  if (candidate_.priceChange && !hidden) {
    const PriceChange& change = *candidate_.priceChange;
    const bool up = change.isIncrease();
    pill_ = new kit::DeltaPill(
        kit::drawableAmountText(QString::fromStdString(formatted(change.magnitude(), locale))), up,
        !up);
    // The cast holds because the constructor gave left_ a QVBoxLayout. The pill lands below the
    // payee and the detail line.
    static_cast<QVBoxLayout*>(left_->layout())->addWidget(pill_, 0, Qt::AlignLeft);
  }
  const std::optional<std::string> monthly = monthlyLine(candidate_, hidden, locale);
  monthly_->setText(monthly ? kit::drawableAmountText(QString::fromStdString(*monthly))
                            : QString());
  // Without a monthly figure the label is hidden, so it takes no space under the amount.
  monthly_->setVisible(monthly.has_value());
  // Read out only with its figure.
  monthly_->setAccessibleName(hidden ? QString() : monthly_->text());
  // Built from the labels' current texts, so it must follow the updates above. The monthly words
  // are left out while amounts are hidden.
  QStringList words{payee_->text(), detail_->text(), amount_->accessibleName()};
  if (monthly && !hidden) words << monthly_->text();
  setAccessibleName(words.join(QStringLiteral(", ")));
}

bool SubscriptionRow::event(QEvent* event) {
  // The type is compared at run time since it comes from a function. The event still goes on to
  // QWidget, so its usual handling is not lost.
  if (event->type() == kit::amountFiguresRefreshEvent()) refresh();
  return QWidget::event(event);
}

std::optional<SubscriptionScheduleSheet::Problem> SubscriptionScheduleSheet::problem(
    const std::string& name, const SubscriptionCandidate& candidate) {
  // Finding no other character covers an empty name as well as one of spaces and tabs.
  if (name.find_first_not_of(" \t") == std::string::npos) {
    return Problem{Field::name, localizedInAppLanguage("Give it a name.")};
  }
  // Checked after the name, so a sheet lacking both reports the name first. The sheet offers no
  // way to choose a category, which is why the message sends the user elsewhere.
  if (!candidate.categoryID) {
    return Problem{Field::category,
                   localizedInAppLanguage("These charges have no category yet. Give them one in "
                                          "Transactions, then come back.")};
  }
  return std::nullopt;
}

SubscriptionScheduleSheet::SubscriptionScheduleSheet(CofferStore& store,
                                                     SubscriptionCandidate candidate,
                                                     kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent), store_(store), candidate_(std::move(candidate)) {
  // The payee's name to start with, which the user may change.
  name_ = store_.payeeName(candidate_.payeeID).value_or(localizedInAppLanguage("Subscription"));
  // Must follow the assignment of name_, because build() puts that text into the name field.
  build(feedback);
}

SubscriptionScheduleSheet::~SubscriptionScheduleSheet() = default;

void SubscriptionScheduleSheet::build(kit::FeedbackSink* feedback) {
  const icu::Locale locale = interfaceLocale();
  form_ = new kit::Form;
  kit::FormSection* section = form_->addSection(kit::interfaceText("Commitment"));

  // The name row and the category row are kept as members, since goesToMissing_ is given them
  // further down.
  nameRow_ = new QWidget;
  auto* nameColumn = new QVBoxLayout(nameRow_);
  nameColumn->setContentsMargins(20, 8, 20, 8);
  nameColumn->setSpacing(4);
  nameField_ = new QLineEdit(QString::fromStdString(name_));
  nameField_->setPlaceholderText(kit::interfaceText("Name"));
  nameField_->setAccessibleName(kit::interfaceText("Name"));
  nameColumn->addWidget(nameField_);
  nameNote_ = new kit::MissingNote<Field>(Field::name);
  nameColumn->addWidget(nameNote_);
  section->addRow(nameRow_);

  auto* repeatsRow = new QWidget;
  repeats_ = new KitLabel(QString::fromStdString(frequencyText(parts::rhythmOf(candidate_))),
                          Step::body, ColorToken::inkSecondary);
  parts::titledRow(repeatsRow, kit::interfaceText("Repeats"))->addWidget(repeats_);
  section->addRow(repeatsRow);

  auto* amountRow = new QWidget;
  amount_ = new kit::AmountText(candidate_.amount, kit::AmountText::Size::medium, false, false);
  parts::titledRow(amountRow, kit::interfaceText("Amount"))->addWidget(amount_);
  section->addRow(amountRow);

  auto* firstRow = new QWidget;
  // The commitment's first date shown is the next charge expected from the pattern, not the date
  // of a past one.
  first_ = new KitLabel(
      QString::fromStdString(shortLabel(candidate_.nextExpected, locale, store_.today().year)),
      Step::body, ColorToken::inkSecondary);
  parts::titledRow(firstRow, kit::interfaceText("First"))->addWidget(first_);
  section->addRow(firstRow);

  categoryRow_ = new QWidget;
  auto* categoryColumn = new QVBoxLayout(categoryRow_);
  categoryColumn->setContentsMargins(0, 0, 0, 0);
  categoryColumn->setSpacing(0);
  auto* categoryLine = new QWidget;
  const std::optional<std::string> categoryName = store_.categoryName(candidate_.categoryID);
  // A missing category is shown as "None" and does not stop the sheet from opening; create()
  // refuses it later through problem().
  category_ = new KitLabel(
      categoryName ? QString::fromStdString(*categoryName) : kit::interfaceText("None"), Step::body,
      ColorToken::inkSecondary);
  parts::titledRow(categoryLine, kit::interfaceText("Category"))->addWidget(category_);
  categoryColumn->addWidget(categoryLine);
  categoryNote_ = new kit::MissingNote<Field>(Field::category);
  categoryNote_->setContentsMargins(20, 0, 20, 8);
  categoryColumn->addWidget(categoryNote_);
  section->addRow(categoryRow_);

  kit::FormSection* basisSection = form_->addSection();
  auto* basisRow = new QWidget;
  auto* basisColumn = new QVBoxLayout(basisRow);
  basisColumn->setContentsMargins(20, 8, 20, 8);
  basis_ = new KitLabel(
      kit::interfaceText("Based on {count,number,integer} past charges. Each time it falls due, "
                         "Tallyfern asks you before recording it.",
                         {{"count", candidate_.occurrenceCount}}),
      Step::caption, ColorToken::inkSecondary);
  basis_->setWordWrap(true);
  basisColumn->addWidget(basis_);
  basisSection->addRow(basisRow);
  kit::formChrome(form_);

  // Set up once the rows exist. The category has no control to edit, so it is registered with its
  // row alone, while the name also brings its field.
  goesToMissing_ = std::make_unique<kit::GoesToMissing<Field>>(*form_, feedback);
  goesToMissing_->setField(Field::name, nameRow_, nameField_);
  goesToMissing_->setField(Field::category, categoryRow_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText("Add as a commitment"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  create_ = new kit::PillButton(kit::interfaceText("Create"), kit::PillButton::Kind::ink);
  create_->setAccessibleName(create_->text());
  // The platform's standard Save keys, such as Ctrl+S, trigger the button too.
  create_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(create_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 420, 380);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  // The button and the Return key in the name field lead to the same method, so both get the same
  // checks and the same guard against a second run.
  connect(create_, &QAbstractButton::clicked, this, [this] { create(); });
  connect(nameField_, &QLineEdit::returnPressed, this, [this] { create(); });
  // Connected after the field got its first text, so that text does not fire it. From then on
  // name_ follows the typing, and the notes are brought up to date with each change.
  connect(nameField_, &QLineEdit::textChanged, this, [this](const QString& text) {
    name_ = text.toStdString();
    refreshNotes();
  });
}

void SubscriptionScheduleSheet::refreshNotes() {
  // problem() reports one field at a time: while the name is blank, the category does not count as
  // the current problem even if it is missing too. Both notes receive the last refusal together
  // with the field refused now.
  const std::optional<Problem> now = problem(name_, candidate_);
  const std::optional<Field> still = now ? std::optional<Field>(now->field) : std::nullopt;
  nameNote_->follow(missing_, still);
  categoryNote_->follow(missing_, still);
}

QFuture<void> SubscriptionScheduleSheet::create() {
  // A second call while the first write is still running returns a finished future and writes
  // nothing.
  if (creating_) return QtFuture::makeReadyFuture();
  if (const std::optional<Problem> refused = problem(name_, candidate_)) {
    // The refusal is recorded before the form and the notes are updated, as both read missing_.
    // Nothing is written and creating_ stays false, so the user can correct the field and try
    // again.
    missing_ = MissingField<Field>::after(missing_, refused->field, refused->message);
    goesToMissing_->update(missing_);
    refreshNotes();
    return QtFuture::makeReadyFuture();
  }
  // Set before the store is asked. Disabling the button would not be enough, because Return in the
  // name field also calls this method.
  creating_ = true;
  create_->setEnabled(false);
  // The store receives the name with its ends trimmed, while name_ keeps what was typed. The
  // callback runs on the store's answer, which is when the sheet closes.
  return deliverTo(
      this, store_.commitments().commitSubscription(candidate_, parts::trimmedName(name_)), [this] {
        creating_ = false;
        // Closed whatever the outcome: a failed write shows in
        // the store's alert.
        kit::dismissSheet(this);
      });
}

kit::SheetHost* presentSubscriptionScheduleSheet(QWidget* presenter, CofferStore& store,
                                                 SubscriptionCandidate candidate,
                                                 bool hidesAmounts) {
  // Takes over the candidate by value, so the caller need not keep it while the sheet is open. The
  // store is passed by reference and has to remain.
  auto* sheet = new SubscriptionScheduleSheet(store, std::move(candidate));
  // A null presenter is allowed: the host then gets no window to attach to.
  auto* host = new kit::SheetHost(sheet, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChromeForwarding(hidesAmounts);
  host->present();
  // Asked for after presenting, so typing goes straight into the name, the one value the user can
  // change here.
  sheet->nameField()->setFocus();
  return host;
}

}  // namespace coffer
