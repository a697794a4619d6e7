/*
 * Builds the card rows of the account editor and keeps them in step with the draft in both
 * directions. Typing and menu choices write straight to the draft, whose changed signal comes back
 * to follow(); that updates the control of the changed field and works out the line of next dates
 * again. Nothing is stored here beyond the widgets and the day to count from. The wording of the
 * line is a static function of a draft and a day, so it needs no widgets.
 */
#include "app/accounts/credit_card_terms_section.h"

#include <QVBoxLayout>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

using account_screens::paddedRow;
using Observed = AccountDraft::Observed;
using Step = kit::TypeRamp::Step;

namespace {

constexpr std::int64_t kLastDay = 31;
// A chosen day above this one is missing from some months.
constexpr std::int64_t kShortestMonth = 28;

std::vector<std::int64_t> dayOptions() {
  std::vector<std::int64_t> days;
  // Starts at 0, the choice dayName() words as "Not set", so the menu has 32 entries.
  for (std::int64_t day = 0; day <= kLastDay; ++day) days.push_back(day);
  return days;
}

kit::NumberTextField* amountField(const char* titleKey, const std::string& text) {
  auto* field = new kit::NumberTextField();
  field->setAccessibleName(kit::interfaceText(titleKey));
  field->setFont(kit::TypeRamp::font(Step::amountMedium));
  field->setAlignment(Qt::AlignRight);
  field->setText(QString::fromStdString(text));
  return field;
}

// The field shows the draft's text when it changed elsewhere.
void showText(kit::NumberTextField* field, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  // setText() moves the cursor to the end and emits textChanged, so equal text is left alone.
  // Otherwise each typed character would come back through the draft and disturb the typing.
  if (field->text() != shown) field->setText(shown);
}

}  // namespace

QString CreditCardTermsSection::dayName(std::int64_t day) {
  if (day == 0) return kit::interfaceText("Not set");
  return QString::number(day);
}

std::optional<std::string> CreditCardTermsSection::nextDatesLine(const AccountDraft& draft,
                                                                 const CalendarDate& today) {
  const std::optional<CreditCardTerms> terms = draft.cardTerms();
  if (!terms) return std::nullopt;
  const std::optional<CalendarDate> statement = terms->nextStatementDate(today);
  const std::optional<CalendarDate> due = terms->nextPaymentDueDate(today);
  const icu::Locale locale = interfaceLocale();
  const auto label = [&](const CalendarDate& date) { return shortLabel(date, locale, today.year); };
  // Either date can be missing on its own, so each case has a whole sentence to translate rather
  // than joined fragments.
  std::string line;
  if (statement && due) {
    line = localizedInAppLanguage("Next statement {statement}, next payment due {due}.",
                                  {{"statement", label(*statement)}, {"due", label(*due)}});
  } else if (statement) {
    line = localizedInAppLanguage("Next statement {date}.", {{"date", label(*statement)}});
  } else if (due) {
    line = localizedInAppLanguage("Next payment due {date}.", {{"date", label(*due)}});
  } else {
    return std::nullopt;
  }
  const auto beyondShortest = [](const std::optional<std::int64_t>& day) {
    // An unset day never counts. Day 28 exists in every month and gives no note; 29 is the first
    // that does.
    return day && *day > kShortestMonth;
  };
  if (beyondShortest(terms->statementDay) || beyondShortest(terms->paymentDueDay)) {
    line += " ";
    line += localizedInAppLanguage(
        "In a shorter month the date moves to the last day rather than being skipped.");
  }
  return line;
}

CreditCardTermsSection::CreditCardTermsSection(AccountDraft& draft, CalendarDate today,
                                               kit::Form& form)
    : draft_(draft), today_(today), section_(form.addSection(kit::interfaceText("Card"))) {
  setParent(section_);
  creditLimit_ = amountField("Credit limit", draft_.creditLimitText());
  section_->addRow(account_screens::titledRow(kit::interfaceText("Credit limit"), creditLimit_));

  // Builds both day menus from a getter and a setter of the draft. The inner callbacks copy the
  // member pointers, so they stay valid after the constructor returns, and they read the draft
  // when asked instead of keeping a day. The picker is returned because follow() refreshes it.
  const auto dayMenu = [this](const char* titleKey, auto get, auto set) {
    kit::ChoiceMenu* menu = kit::choiceMenu<std::int64_t>(
        QString::fromUtf8(titleKey),
        {[this, get] { return (draft_.*get)(); },
         [this, set](std::int64_t day) { (draft_.*set)(day); }},
        dayOptions(), [](const std::int64_t& day) { return dayName(day); }, {}, true);
    section_->addRow(paddedRow(menu, 4));
    return menu->picker();
  };
  statementDay_ =
      dayMenu("Statement closes", &AccountDraft::statementDay, &AccountDraft::setStatementDay);
  paymentDueDay_ =
      dayMenu("Payment due", &AccountDraft::paymentDueDay, &AccountDraft::setPaymentDueDay);

  minimumPayment_ = amountField("Minimum payment", draft_.minimumPaymentText());
  section_->addRow(
      account_screens::titledRow(kit::interfaceText("Minimum payment"), minimumPayment_));

  nextDates_ = account_screens::captionLabel(QString());
  section_->addRow(paddedRow(nextDates_, 10));

  // Connected after the fields got their first text, so filling them writes nothing back to the
  // draft.
  connect(creditLimit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { draft_.setCreditLimitText(text.toStdString()); });
  connect(minimumPayment_, &QLineEdit::textChanged, this,
          [this](const QString& text) { draft_.setMinimumPaymentText(text.toStdString()); });
  connect(&draft_, &AccountDraft::changed, this, &CreditCardTermsSection::follow);
  // Runs once by hand to fill the date line, which was created empty. The field named here already
  // has the draft's text.
  follow(Observed::creditLimitText);
}

void CreditCardTermsSection::follow(Observed field) {
  switch (field) {
    case Observed::creditLimitText:
      showText(creditLimit_, draft_.creditLimitText());
      break;
    case Observed::minimumPaymentText:
      showText(minimumPayment_, draft_.minimumPaymentText());
      break;
    case Observed::statementDay:
      statementDay_->refresh();
      break;
    case Observed::paymentDueDay:
      paymentDueDay_->refresh();
      break;
    // No control here shows the currency, yet its change still goes on to rebuild the date line.
    // Fields not listed return before that.
    case Observed::currencyCode:
      break;
    default:
      return;
  }
  const std::optional<std::string> line = nextDatesLine(draft_, today_);
  nextDates_->setText(line ? QString::fromStdString(*line) : QString());
  // Hides the whole row, so its padding does not remain as a gap.
  nextDates_->parentWidget()->setVisible(line.has_value());
}

}  // namespace coffer
