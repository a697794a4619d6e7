/*
 * Builds an import plan from a bank's transactions in one pass. Each transaction ends as pending,
 * failed, already in, or a candidate, and the first test that applies decides. Small functions
 * derive its date, signed amount, payee and memo; the sign chooses the counterparty, so the amount
 * must be settled before the texts. Both plan overloads share makePlan and differ only in the
 * duplicate test they hand it. The only state carried between transactions is the result and two
 * sets of references, local to one call.
 */
#include "services/banks/bank_import.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "core/money/amount_text.h"
#include "core/support/unicode_text.h"

namespace coffer::BankImport {
namespace {

// Spaces and tabs at both ends; line breaks stay.
std::string_view withoutBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Blank text becomes none, and text over the limit is shortened. An overlong reference is refused
// instead, since a shortened one could match another movement's.
std::optional<std::string> cut(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  auto trimmed = nonEmptyTrimmed(*text);
  if (!trimmed) return std::nullopt;
  if (trimmed->size() <= maximumTextLength) return trimmed;  // fewer bytes than characters
  return text::characterPrefix(*trimmed, maximumTextLength);
}

// Incoming money was paid by the debtor and outgoing money goes to the creditor, so the other side
// of the movement depends on the sign.
const std::optional<BankAPI::Party>& counterparty(const BankAPI::Transaction& transaction,
                                                  bool incoming) {
  return incoming ? transaction.debtor : transaction.creditor;
}

std::optional<std::string> counterpartyName(const BankAPI::Transaction& transaction,
                                            bool incoming) {
  const auto& party = counterparty(transaction, incoming);
  if (!party || !party->name) return std::nullopt;
  return nonEmptyTrimmed(*party->name);
}

// The remittance lines, trimmed, empty ones left out.
std::vector<std::string> remittanceLines(const BankAPI::Transaction& transaction) {
  std::vector<std::string> lines;
  if (!transaction.remittanceInformation) return lines;
  for (const std::string& line : *transaction.remittanceInformation) {
    if (auto trimmed = nonEmptyTrimmed(line)) lines.push_back(std::move(*trimmed));
  }
  return lines;
}

// The reference of a transaction, trimmed; empty when it has none. A present
// entry reference decides even when blank.
std::string referenceOf(const BankAPI::Transaction& transaction) {
  const auto& source =
      transaction.entryReference ? transaction.entryReference : transaction.transactionID;
  if (!source) return {};
  return std::string(text::trimmed(*source));
}

// The result is an exact character count only above 200 bytes; below that it is the byte count, so
// it serves to test the limit and not to measure short text.
std::size_t characterLength(const std::string& text) {
  // Quick answer for the usual short reference: no more characters than bytes.
  if (text.size() <= maximumTextLength) return text.size();
  return text::characterCount(text);
}

template <class Duplicates>
BankPlan makePlan(const std::vector<BankAPI::Transaction>& transactions, const Uuid& accountID,
                  const CurrencyCode& currency, const KnownReferences& known,
                  const Duplicates& isDuplicate) {
  BankPlan result;
  // A reference names one movement only together with its date and amount:
  // banks reuse them for other movements.
  std::unordered_set<std::string> seen, taken;
  auto cameWith = [&](const std::string& stored, const ImportFingerprint& movement) {
    auto found = known.find(stored);
    return found != known.end() &&
           std::find(found->second.begin(), found->second.end(), movement) != found->second.end();
  };
  auto fail = [&](std::int64_t line, ImportFailure::Reason reason) {
    result.plan.failures.push_back({Uuid::timeOrdered(), line, std::move(reason), false});
  };

  std::int64_t line = 0;
  for (const BankAPI::Transaction& transaction : transactions) {
    // Counted before any test, so pending and failed transactions take a number too and a
    // failure's line is its position in the bank's list, from 1.
    ++line;
    // A transaction without a status is treated as booked, and the case of the letters does not
    // matter.
    if (transaction.status && text::upperCased(*transaction.status) != "BOOK") {
      ++result.pending;
      continue;
    }
    std::string reference = referenceOf(transaction);
    // A transaction without a reference skips the length check and the already-in test below; only
    // the duplicate test can then flag it.
    if (!reference.empty()) {
      const std::size_t length = characterLength(reference);
      if (length > maximumTextLength) {
        fail(line, ImportFailure::ReferenceTooLong{static_cast<std::int64_t>(length)});
        continue;
      }
    }
    const auto date = transactionDate(transaction);
    if (!date) {
      fail(line, ImportFailure::UnreadableDate{transaction.bookingDate.value_or("")});
      continue;
    }
    auto amount = signedAmount(transaction, currency);
    if (auto* reason = std::get_if<ImportFailure::Reason>(&amount)) {
      fail(line, std::move(*reason));
      continue;
    }
    const Money& money = std::get<Money>(amount);
    // Zero counts as incoming, so its counterparty is the debtor.
    const bool incoming = money.minorUnits >= 0;
    std::string distinct;
    if (!reference.empty()) {
      const ImportFingerprint movement{*date, money};
      distinct = distinctReference(reference, *date, money);
      // An earlier import may have stored the plain or the distinct form, so both are looked up.
      // The set seen holds distinct forms only, which lets one reference pass again with another
      // date or amount.
      if (seen.count(distinct) > 0 || cameWith(reference, movement) ||
          cameWith(distinct, movement)) {
        ++result.alreadyIn;
        continue;
      }
    }

    ImportCandidate candidate;
    candidate.id = Uuid::timeOrdered();
    candidate.line = line;
    candidate.accountID = accountID;
    candidate.date = *date;
    candidate.payee = cut(payeeText(transaction, incoming));
    candidate.amount = money;
    candidate.memo = cut(memoText(transaction, incoming));
    candidate.isDuplicate = isDuplicate(*date, money);
    // A suspected duplicate stays in the plan but starts unselected, unlike a transaction already
    // in, which is left out.
    candidate.isSelected = !candidate.isDuplicate;
    if (!reference.empty()) {
      // The set needs its copy before the text is moved out below. Failed transactions never get
      // here, so they claim no reference.
      seen.insert(distinct);
      // The first movement to claim an unknown reference keeps it plain. If "R1" comes twice on
      // 2026-01-31, with -1250 and then -800 minor units, the first stores "R1" and the second "R1
      // @2026-01-31 -800".
      const bool free = known.count(reference) == 0 && taken.insert(reference).second;
      result.references.emplace(candidate.id, free ? std::move(reference) : std::move(distinct));
    }
    result.plan.candidates.push_back(std::move(candidate));
  }
  return result;
}

}  // namespace

// Later reads rebuild this text and compare it with the stored one, so a change of format would
// leave movements stored in the old form unrecognised.
std::string distinctReference(const std::string& reference, const CalendarDate& date,
                              const Money& amount) {
  return reference + " @" + date.isoString() + " " + std::to_string(amount.minorUnits);
}

std::optional<CalendarDate> calendarDay(Timestamp instant, const std::string& timeZone) {
  std::unique_ptr<icu::TimeZone> zone(
      timeZone.empty() ? icu::TimeZone::createDefault()
                       : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
  // ICU answers an unrecognised identifier with its unknown zone, not with null, so both must be
  // tested.
  if (!zone || *zone == icu::TimeZone::getUnknown()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // The calendar takes ownership of the zone, hence the release.
  icu::GregorianCalendar calendar(zone.release(), status);
  if (U_FAILURE(status)) return std::nullopt;
  // Rounding down also holds before 1970, where cutting toward zero could move an instant just
  // before midnight into the next day.
  const auto millis =
      std::chrono::floor<std::chrono::milliseconds>(instant).time_since_epoch().count();
  calendar.setTime(static_cast<UDate>(millis), status);
  // The extended year runs through zero into negatives, so a year before our era falls to the
  // range check instead of passing as a positive one.
  const std::int32_t year = calendar.get(UCAL_EXTENDED_YEAR, status);
  const std::int32_t month = calendar.get(UCAL_MONTH, status);
  const std::int32_t day = calendar.get(UCAL_DATE, status);
  if (U_FAILURE(status) || year < CalendarDate::kFirstSupportedYear ||
      year > CalendarDate::kLastSupportedYear)
    return std::nullopt;
  // ICU counts months from 0, so January comes as 0 and becomes 1.
  return CalendarDate{year, month + 1, day};
}

CalendarDate startDate(const std::optional<Timestamp>& lastRead, const CalendarDate& today,
                       const std::string& timeZone) {
  const CalendarDate floor = today.addingDays(-lookBackDays);
  if (!lastRead) return floor;
  const auto day = calendarDay(*lastRead, timeZone);
  if (!day) return floor;
  // With today 2026-04-30 the floor is 2026-01-30. A last read on 2026-04-20 gives 2026-04-13; one
  // on 2026-02-03 would give 2026-01-27, so the floor wins.
  return std::max(day->addingDays(-overlapDays), floor);
}

std::optional<CalendarDate> transactionDate(const BankAPI::Transaction& transaction) {
  for (const auto* field :
       {&transaction.bookingDate, &transaction.valueDate, &transaction.transactionDate}) {
    if (!*field) continue;
    // The cut drops a time of day: "2026-01-31T09:30:00Z" reads as 2026-01-31. Shorter text is
    // passed whole, and a field that does not read gives way to the next one.
    if (auto date = CalendarDate::fromISOString(std::string_view(**field).substr(0, 10)))
      return date;
  }
  return std::nullopt;
}

std::variant<Money, ImportFailure::Reason> signedAmount(const BankAPI::Transaction& transaction,
                                                        const CurrencyCode& currency) {
  const std::string text(withoutBlanks(transaction.transactionAmount.amount));
  const std::string& sent = transaction.transactionAmount.currency;
  // Checked before the number is parsed, so a foreign amount is reported as another currency even
  // when its text is unreadable too.
  if (text::upperCased(sent) != currency.code()) return ImportFailure::OtherCurrency{sent};
  std::optional<Money> value;
  try {
    value = parsingMoney(text, currency, '.', true);
  } catch (const MoneyError&) {
  }
  // The sign comes from the indicator alone. A negative amount is refused, since negating it for a
  // debit would turn it into incoming money.
  if (!value || value->minorUnits < 0 || !transaction.creditDebitIndicator)
    return ImportFailure::UnreadableAmount{text};
  const std::string indicator = text::upperCased(*transaction.creditDebitIndicator);
  // The value is zero or more here, so negating it cannot overflow.
  if (indicator == "DBIT") return Money(-value->minorUnits, currency);
  if (indicator == "CRDT") return *value;
  return ImportFailure::UnreadableAmount{text};
}

// Prefers the counterparty's name and falls back to the first remittance line that is not blank.
std::optional<std::string> payeeText(const BankAPI::Transaction& transaction, bool incoming) {
  if (auto name = counterpartyName(transaction, incoming)) return name;
  auto lines = remittanceLines(transaction);
  if (lines.empty()) return std::nullopt;
  return std::move(lines.front());
}

// Joins all remittance lines, and gives none when that would only repeat the payee. Without a
// name, the lines "Rent" and "May" give the payee "Rent" and the memo "Rent May".
std::optional<std::string> memoText(const BankAPI::Transaction& transaction, bool incoming) {
  const auto lines = remittanceLines(transaction);
  std::string joined;
  for (const std::string& line : lines) {
    if (!joined.empty()) joined += ' ';
    joined += line;
  }
  auto memo = nonEmptyTrimmed(joined);
  if (!memo) return std::nullopt;
  if (auto name = counterpartyName(transaction, incoming)) {
    // Case folding lets "CAFE UNO" match the name "Cafe Uno", so the memo is dropped.
    if (text::caseFolded(*memo) == text::caseFolded(*name)) return std::nullopt;
    return memo;
  }
  // The single line already became the payee.
  if (lines.size() == 1) return std::nullopt;
  return memo;
}

std::vector<ImportFingerprint> fingerprints(const std::vector<LedgerTransaction>& transactions,
                                            const Uuid& accountID) {
  return ImportFingerprint::fingerprints(transactions, accountID);
}

BankPlan plan(const std::vector<BankAPI::Transaction>& transactions, const Uuid& accountID,
              const CurrencyCode& currency, const KnownReferences& known,
              const std::vector<ImportFingerprint>& fingerprints) {
  return makePlan(transactions, accountID, currency, known,
                  [&](const CalendarDate& date, const Money& amount) {
                    return ImportDuplicates::isDuplicate(date, amount, fingerprints);
                  });
}

BankPlan plan(const std::vector<BankAPI::Transaction>& transactions, const Uuid& accountID,
              const CurrencyCode& currency, const KnownReferences& known,
              const ImportDuplicates::Index& fingerprints) {
  return makePlan(transactions, accountID, currency, known,
                  [&](const CalendarDate& date, const Money& amount) {
                    return fingerprints.isDuplicate(date, amount);
                  });
}

}  // namespace coffer::BankImport
