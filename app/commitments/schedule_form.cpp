/*
 * Turns a stored schedule into plain editable values and builds a schedule from them again. load()
 * comes first: it fills the values and then records the money fields as a baseline. While the
 * values are edited, problem() names the first thing that blocks saving, and makeSchedule() builds
 * the result from the same values. Both read the amount through readAmount(), in the currency
 * currency() finds for the chosen account at that moment. Comparing the current money fields with
 * the baseline decides whether a template the form cannot show is kept or rebuilt.
 */
#include "app/commitments/schedule_form.h"

#include <algorithm>
#include <cstdint>

#include "app/model/coffer_store.h"
#include "core/money/amount_text.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace schedule_form_values {

// Spaces and tabs at both ends, as the blank checks of the form read them.
std::string_view withoutBlanks(std::string_view text) {
  // The result is a view into the caller's characters, so it must not outlive them. For "  ab "
  // the first kept index is 2 and the last is 3, which gives a length of 3 - 2 + 1 = 2.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// White space and line breaks at both ends, as a saved text is kept.
std::string trimmed(std::string_view text) {
  const char* space = " \t\n\r\v\f";
  const auto first = text.find_first_not_of(space);
  // Text made up of white space alone gives an empty string; makeSchedule() relies on this to
  // store no memo instead of a blank one.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

Money magnitude(const Money& money) {
  // INT64_MIN has no positive counterpart in 64 bits and negating it would overflow, so it becomes
  // INT64_MAX, one unit short of the true size. Other negatives are simply negated: -1250 becomes
  // 1250.
  const std::int64_t minor = money.minorUnits == INT64_MIN ? INT64_MAX
                             : money.minorUnits < 0        ? -money.minorUnits
                                                           : money.minorUnits;
  return Money(minor, money.currency);
}

}  // namespace schedule_form_values

std::string_view ScheduleForm::toText(EndKind kind) noexcept {
  switch (kind) {
    case EndKind::never:
      return "never";
    case EndKind::onDate:
      return "onDate";
    case EndKind::afterCount:
      return "afterCount";
  }
  // Reached only by a value outside the enumerators. With no default case, the compiler can warn
  // when a new kind is left out of the switch.
  return "never";
}

// The id is read from schedule_, not from the parameter, which has already been moved from by
// then; this works because schedule_ is declared before id_ in the class. The store is held by
// reference and must outlive the form. The values are not filled here but in load().
ScheduleForm::ScheduleForm(const CofferStore& store, std::optional<ScheduledTransaction> schedule,
                           std::optional<std::int64_t> defaultDaysBefore, std::string localeID)
    : store_(store),
      schedule_(std::move(schedule)),
      defaultDaysBefore_(defaultDaysBefore),
      localeID_(std::move(localeID)),
      id_(schedule_ ? schedule_->id : Uuid::timeOrdered()) {}

void ScheduleForm::load() {
  // These defaults serve a new schedule. For a stored one most are overwritten below, but endDate
  // keeps its "twelve months from today" unless the schedule ends on a date, so switching the end
  // kind later starts from a usable day.
  values.remindDaysBefore = defaultDaysBefore_;
  values.startDate = store_.today();
  values.endDate = store_.today().addingMonths(12);
  // With no accounts the choice stays empty, and problem() then asks for one.
  values.accountID =
      store_.accounts().empty() ? std::nullopt : std::optional<Uuid>(store_.accounts().front().id);
  if (!schedule_) {
    loadedMoney_ = moneyFields();
    return;
  }
  const ScheduledTransaction& s = *schedule_;
  values.name = s.name;
  values.frequency = s.recurrence.frequency;
  values.interval = s.recurrence.interval;
  values.startDate = s.startDate;
  values.autoPost = s.autoPost;
  values.isPaused = s.isPaused;
  // Copied even when it is empty, so a schedule stored without a reminder does not pick up the
  // default set above.
  values.remindDaysBefore = s.remindDaysBefore;
  values.memo = s.template_.memo.value_or(std::string());
  values.payeeID = s.template_.payeeID;
  // The end is a variant and get_if gives null for an alternative it does not hold; when neither a
  // date nor a count is found, the schedule has no end.
  if (const auto* on = std::get_if<Recurrence::End::On>(&s.recurrence.end.value)) {
    values.endKind = EndKind::onDate;
    values.endDate = on->date;
  } else if (const auto* after = std::get_if<Recurrence::End::After>(&s.recurrence.end.value)) {
    values.endKind = EndKind::afterCount;
    values.occurrences = after->occurrences;
  } else {
    values.endKind = EndKind::never;
  }

  // The pointers refer to entries inside schedule_, which this method leaves unchanged. An entry
  // with a category goes to the category side, the rest to the account side.
  std::vector<const Entry*> accountSide;
  std::vector<const Entry*> categorySide;
  for (const Entry& entry : s.template_.entries) {
    (entry.categoryID ? categorySide : accountSide).push_back(&entry);
  }
  if (s.template_.isTransfer()) {
    values.shape = DraftShape::transfer;
    // The sign gives the direction: with entries of -5000 and +5000, the first names the account
    // the money leaves and the second the destination. A side that is not found leaves its choice
    // empty for problem() to report.
    const auto negative = std::find_if(accountSide.begin(), accountSide.end(),
                                       [](const Entry* e) { return e->amount.minorUnits < 0; });
    const auto positive = std::find_if(accountSide.begin(), accountSide.end(),
                                       [](const Entry* e) { return e->amount.minorUnits > 0; });
    values.accountID =
        negative != accountSide.end() ? std::optional<Uuid>((*negative)->accountID) : std::nullopt;
    values.destinationID =
        positive != accountSide.end() ? std::optional<Uuid>((*positive)->accountID) : std::nullopt;
  } else {
    // An income template holds its category entry as a negative amount, so a negative first
    // category entry means income. A template without category entries is shown as an expense.
    values.shape = !categorySide.empty() && categorySide.front()->amount.minorUnits < 0
                       ? DraftShape::income
                       : DraftShape::expense;
    values.accountID =
        accountSide.empty() ? std::nullopt : std::optional<Uuid>(accountSide.front()->accountID);
    values.categoryID = categorySide.empty() ? std::nullopt : categorySide.front()->categoryID;
  }
  // This has to follow the account choice above, because currency() looks at values.accountID. The
  // text carries no sign, since the shape already tells the direction; a schedule that yields no
  // amount shows zero.
  const std::optional<Money> amount = s.amount();
  values.amountText = amount ? plainAmountText(schedule_form_values::magnitude(*amount), localeID_)
                             : plainAmountText(Money::zero(currency()), localeID_);
  // Taken last, once the amount text is in place. A snapshot taken earlier would differ from an
  // untouched form, and flattens() would report a change nobody made.
  loadedMoney_ = moneyFields();
}

CurrencyCode ScheduleForm::currency() const {
  // Looked up on each call, so picking another account at once changes the currency the same typed
  // digits are read in. An id that is not in the store's list falls through to the ledger's
  // currency.
  if (values.accountID) {
    for (const Account& account : store_.accounts()) {
      if (account.id == *values.accountID) return account.currency;
    }
  }
  if (store_.environment()) return store_.environment()->baseCurrency;
  return CurrencyCode::eur();
}

Recurrence ScheduleForm::recurrence() const {
  Recurrence::End end = Recurrence::End::never();
  // Only the field belonging to the chosen end kind is used; the date or count of another kind
  // stays in the values without effect.
  switch (values.endKind) {
    case EndKind::never:
      break;
    case EndKind::onDate:
      end = Recurrence::End::on(values.endDate);
      break;
    case EndKind::afterCount:
      end = Recurrence::End::after(values.occurrences);
      break;
  }
  // An interval below 1 is raised to 1: 0 and -3 both become 1, while 2 stays 2.
  return Recurrence(values.frequency, std::max<std::int64_t>(values.interval, 1), end);
}

std::vector<Category> ScheduleForm::categoryOptions() const {
  const CategoryKind kind =
      values.shape == DraftShape::income ? CategoryKind::income : CategoryKind::expense;
  std::vector<Category> options;
  for (const Category& category : store_.categories()) {
    if (category.kind == kind) options.push_back(category);
  }
  return options;
}

void ScheduleForm::setShape(DraftShape shape) {
  // The shape must be set before the options are fetched, because categoryOptions() reads it. An
  // expense category survives a switch to transfer and back, since both shapes offer the same
  // list; an income category is dropped on the way to either.
  values.shape = shape;
  if (!values.categoryID) return;
  const std::vector<Category> options = categoryOptions();
  const bool offered = std::any_of(options.begin(), options.end(),
                                   [&](const Category& c) { return c.id == *values.categoryID; });
  if (!offered) values.categoryID.reset();
}

std::optional<Money> ScheduleForm::readAmount(bool strict) const {
  // Text that cannot be read makes the parser throw MoneyError, which becomes an empty result
  // here; other exceptions pass through. Saving uses the strict reading, and the lenient one
  // serves problem() in choosing its message.
  try {
    return parsingMoney(values.amountText, currency(), std::nullopt, strict);
  } catch (const MoneyError&) {
    return std::nullopt;
  }
}

std::optional<ScheduleForm::Problem> ScheduleForm::problem() const {
  if (schedule_form_values::withoutBlanks(values.name).empty()) {
    return Problem{Field::name, localizedInAppLanguage("Give it a name.")};
  }
  const std::optional<Money> amount = readAmount(true);
  if (!amount) {
    // Tested before the other messages, so an empty field asks for an amount instead of
    // complaining about its digits.
    if (schedule_form_values::withoutBlanks(values.amountText).empty()) {
      return Problem{Field::amount, localizedInAppLanguage("Enter an amount.")};
    }
    // Text that fails the strict reading but passes the lenient one is taken to have too many
    // decimals, so the message can name the currency.
    if (readAmount(false)) {
      return Problem{Field::amount,
                     localizedInAppLanguage("This amount has more decimals than {currency} uses.",
                                            {{"currency", currency().code()}})};
    }
    return Problem{Field::amount, localizedInAppLanguage(
                                      "Check the amount: use digits and one decimal separator.")};
  }
  if (amount->minorUnits == 0) {
    return Problem{Field::amount, localizedInAppLanguage("Enter an amount greater than zero.")};
  }
  if (!values.accountID) {
    return Problem{Field::account, localizedInAppLanguage("Pick an account.")};
  }
  // The account was checked just above, so it can be dereferenced in the comparison below.
  if (values.shape == DraftShape::transfer) {
    if (!values.destinationID) {
      return Problem{Field::destination, localizedInAppLanguage("Pick a destination account.")};
    }
    if (*values.destinationID == *values.accountID) {
      return Problem{Field::destination,
                     localizedInAppLanguage("A transfer needs two different accounts.")};
    }
  } else if (!values.categoryID) {
    return Problem{Field::category, localizedInAppLanguage("Pick a category.")};
  }
  return std::nullopt;
}

ScheduleForm::MoneyFields ScheduleForm::moneyFields() const {
  // The amount is compared as text, so typing "12" over "12.00" counts as a change, and restoring
  // the old text makes the fields equal to the baseline again.
  MoneyFields fields{values.shape, values.amountText, values.accountID, std::nullopt, std::nullopt};
  // What a shape does not show plays no part in it.
  if (values.shape == DraftShape::transfer) {
    fields.destinationID = values.destinationID;
  } else {
    fields.categoryID = values.categoryID;
  }
  return fields;
}

bool ScheduleForm::hasComplexTemplate() const {
  if (!schedule_) return false;
  const LedgerTransaction& t = schedule_->template_;
  // Checked ahead of the transfer test because these extras make a transfer complex too.
  if (t.vatRate || t.invoiceDate || t.refundsTransactionID) return true;
  if (t.isTransfer()) return false;
  if (t.entries.size() != 2) return true;
  // A plain template has one account entry and one category entry. Two of the same sort, or two
  // currencies, do not fit a form with a single amount and category.
  const bool oneOfEach =
      (t.entries[0].categoryID.has_value() != t.entries[1].categoryID.has_value());
  return !oneOfEach || t.entries[0].amount.currency != t.entries[1].amount.currency;
}

bool ScheduleForm::flattens() const {
  // False until load() has recorded the baseline, and false for a new schedule, which has no
  // stored template.
  return hasComplexTemplate() && loadedMoney_ && moneyFields() != *loadedMoney_;
}

std::optional<ScheduledTransaction> ScheduleForm::makeSchedule() const {
  // Repeats the checks of problem(), so a caller that skipped it gets no schedule instead of an
  // incomplete one.
  if (schedule_form_values::withoutBlanks(values.name).empty() || !values.accountID)
    return std::nullopt;
  const std::optional<Money> read = readAmount(true);
  if (!read || read->minorUnits == 0) return std::nullopt;
  // The shape decides the direction, so the factories below receive the size alone.
  const Money amount = schedule_form_values::magnitude(*read);
  const std::string memoText = schedule_form_values::trimmed(values.memo);
  const std::optional<std::string> memo =
      memoText.empty() ? std::nullopt : std::optional<std::string>(memoText);

  std::optional<LedgerTransaction> template_;
  if (hasComplexTemplate() && !flattens()) {
    // The stored parts stay; only what the form shows of them changes.
    template_ = schedule_->template_;
    // The entries with their amounts and accounts, and the template's own id, stay as stored. A
    // transfer keeps its payee as well, as the transfer factory below takes none.
    template_->date = values.startDate;
    template_->memo = memo;
    if (!template_->isTransfer()) template_->payeeID = values.payeeID;
  } else {
    // A rebuilt template gets a new transaction id, while the schedule keeps id_. An exception
    // from the factories ends as "no schedule" instead of reaching the caller.
    try {
      switch (values.shape) {
        case DraftShape::expense:
          if (!values.categoryID) return std::nullopt;
          template_ = LedgerTransaction::expense(Uuid::timeOrdered(), values.startDate,
                                                 *values.accountID, *values.categoryID, amount,
                                                 values.payeeID, memo, TransactionStatus::pending);
          break;
        case DraftShape::income:
          if (!values.categoryID) return std::nullopt;
          template_ = LedgerTransaction::income(Uuid::timeOrdered(), values.startDate,
                                                *values.accountID, *values.categoryID, amount,
                                                values.payeeID, memo, TransactionStatus::pending);
          break;
        case DraftShape::transfer:
          if (!values.destinationID || *values.destinationID == *values.accountID) {
            return std::nullopt;
          }
          template_ = LedgerTransaction::transfer(Uuid::timeOrdered(), values.startDate,
                                                  *values.accountID, *values.destinationID, amount,
                                                  memo, TransactionStatus::pending);
          break;
      }
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  // Each case above either fills template_ or returns, so it holds a value here. The posted count
  // is carried over, so editing does not restart the counting; a new schedule starts at 0.
  return ScheduledTransaction{.id = id_,
                              .name = schedule_form_values::trimmed(values.name),
                              .recurrence = recurrence(),
                              .startDate = values.startDate,
                              .template_ = std::move(*template_),
                              .autoPost = values.autoPost,
                              .postedCount = schedule_ ? schedule_->postedCount : 0,
                              .isPaused = values.isPaused,
                              .remindDaysBefore = values.remindDaysBefore};
}

std::string ScheduleForm::reminderLabel(std::int64_t days) {
  // A negative number stands for no reminder, as the -1 among the offered choices does. Of those
  // choices, 2 and 3 reach the general wording at the end, giving "2 days before" and "3 days
  // before".
  if (days < 0) return localizedInAppLanguage("No reminder");
  if (days == 0) return localizedInAppLanguage("On the day");
  if (days == 1) return localizedInAppLanguage("One day before");
  if (days == 7) return localizedInAppLanguage("A week before");
  return localizedInAppLanguage("{count,number,integer} days before", {{"count", days}});
}

}  // namespace coffer
