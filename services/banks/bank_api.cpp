/*
 * Turns JSON answers into typed records through a small set of reader functions. Each fromJson
 * first checks that it has an object, then reads its keys with required or optional, which take a
 * reader for the value: text, integer, boolean, a list or another record. A failure travels
 * outwards as a DecodingError, and each level it passes adds its key or index in front. The
 * fromBody functions parse a whole answer and add the record's name last. The hashes at the end
 * cover the same fields as the records' equality.
 */
#include "services/banks/bank_api.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace coffer::BankAPI {
namespace {

// A reading failure at `key` inside the value being read: inner paths come
// back as "key.inner" or "key[3].inner".
[[noreturn]] void rethrowAt(std::string_view key, const DecodingError& inner) {
  // A message starting with ':' concerns the value at this key itself and one starting with '[' an
  // element of it, so both attach directly; anything else is an inner key and needs a dot. "uid:
  // missing" in the third account becomes "[2].uid: missing" and then "accounts[2].uid: missing".
  const std::string& message = inner.message();
  std::string path(key);
  if (!message.empty() && message.front() != '[' && message.front() != ':') path += '.';
  throw inner.under(path);
}

const Json& object(const Json& j) {
  // Each fromJson calls this before looking up a key. Records with only optional fields depend on
  // it to tell an empty object from a value that is no object at all.
  if (!j.is_object()) throw DecodingError(": expected an object");
  return j;
}

std::string text(const Json& j) {
  if (!j.is_string()) throw DecodingError(": expected text");
  return j.get<std::string>();
}

std::int64_t integer(const Json& j) {
  // Unsigned values must be tested first, because is_number_integer is also true for them and the
  // plain conversion would not notice one beyond the int64 range. 9223372036854775808, one above
  // the maximum, fails here.
  if (j.is_number_unsigned()) {
    auto value = j.get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      throw DecodingError(": integer out of range");
    return static_cast<std::int64_t>(value);
  }
  if (j.is_number_integer()) return j.get<std::int64_t>();
  if (j.is_number_float()) {
    // A whole number written with a fraction or an exponent ("3600.0").
    double value = j.get<double>();
    // The upper bound is exclusive because 2^63 is exact as a double but does not fit int64,
    // whereas -2^63 fits. Converting a double outside that range is undefined behaviour, so the
    // test comes before the cast. 3600.5 fails the trunc comparison and ends in the error below.
    if (std::isfinite(value) && std::trunc(value) == value && value >= -0x1p63 && value < 0x1p63)
      return static_cast<std::int64_t>(value);
  }
  throw DecodingError(": expected an integer");
}

bool boolean(const Json& j) {
  if (!j.is_boolean()) throw DecodingError(": expected a boolean");
  return j.get<bool>();
}

template <class Read>
auto list(const Json& j, Read read) {
  if (!j.is_array()) throw DecodingError(": expected a list");
  // The element type is whatever the reader returns; read(j) inside decltype is never evaluated.
  std::vector<decltype(read(j))> items;
  items.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    try {
      items.push_back(read(j[i]));
    } catch (const DecodingError& e) {
      // The zero-based index in brackets becomes the path, and the caller puts its key in front.
      rethrowAt("[" + std::to_string(i) + "]", e);
    }
  }
  return items;
}

template <class Read>
auto required(const Json& j, std::string_view key, Read read) -> decltype(read(j)) {
  auto it = j.find(key);
  // Thrown outside the try block, as the message already names the key; caught below, it would
  // come out as "uid.uid: missing".
  if (it == j.end() || it->is_null()) throw DecodingError(std::string(key) + ": missing");
  try {
    return read(*it);
  } catch (const DecodingError& e) {
    rethrowAt(key, e);
  }
}

template <class Read>
auto optional(const Json& j, std::string_view key, Read read) -> std::optional<decltype(read(j))> {
  auto it = j.find(key);
  // Absence ends here, before the reader runs, so a value that is present but malformed still
  // fails with its path instead of passing for absent.
  if (it == j.end() || it->is_null()) return std::nullopt;
  try {
    return read(*it);
  } catch (const DecodingError& e) {
    rethrowAt(key, e);
  }
}

std::vector<std::string> texts(const Json& j) { return list(j, text); }

// Makes a record type usable as the reader argument of required and optional. The failing
// element's index then comes from list and the key from the caller.
template <class Record>
auto records(const Json& j) {
  return list(j, [](const Json& element) { return Record::fromJson(element); });
}

template <class Record>
auto record(const Json& j) {
  return Record::fromJson(j);
}

// A whole answer: one JSON object, read by a fresh reader.
// A whole answer: one JSON object, read by a fresh reader. The error names
// the record before the key path.
template <class Record>
Record fromBodyOf(std::string_view body, std::string_view name) {
  try {
    return Record::fromJson(json::parse(body));
  } catch (const DecodingError& e) {
    std::string prefix(name);
    // A failure of the body itself attaches directly, as in "Session: expected an object"; a key
    // path gets a space, as in "Session accounts[2].uid: missing".
    if (e.message().front() != ':') prefix += ' ';
    throw e.under(prefix);
  }
}

}  // namespace

bool Institution::acceptsPersonal() const {
  if (!psuTypes) return true;
  for (const auto& type : *psuTypes)
    if (type == "personal") return true;
  // An empty list ends here too: unlike an absent one, it means that personal customers are not
  // served.
  return false;
}

Institution Institution::fromJson(const Json& j) {
  object(j);
  // The values fill the members by position, so their order has to follow the struct's
  // declaration. Swapping two text fields would still compile. Braced initialisers are evaluated
  // left to right, so the first bad key in this order is the one reported. The same holds for the
  // other records.
  return {required(j, "name", text),       required(j, "country", text),
          optional(j, "logo", text),       optional(j, "maximum_consent_validity", integer),
          optional(j, "psu_types", texts), optional(j, "beta", boolean)};
}

InstitutionList InstitutionList::fromJson(const Json& j) {
  object(j);
  return {required(j, "aspsps", records<Institution>)};
}
InstitutionList InstitutionList::fromBody(std::string_view body) {
  return fromBodyOf<InstitutionList>(body, "InstitutionList");
}

Application Application::fromJson(const Json& j) {
  object(j);
  return {optional(j, "name", text), optional(j, "environment", text),
          optional(j, "active", boolean), optional(j, "redirect_urls", texts)};
}
Application Application::fromBody(std::string_view body) {
  return fromBodyOf<Application>(body, "Application");
}

Authorization Authorization::fromJson(const Json& j) {
  object(j);
  return {required(j, "url", text), optional(j, "authorization_id", text)};
}
Authorization Authorization::fromBody(std::string_view body) {
  return fromBodyOf<Authorization>(body, "Authorization");
}

Account::Identification Account::Identification::fromJson(const Json& j) {
  object(j);
  return {optional(j, "iban", text)};
}

// Strips white space by code point, then steps back four characters from the end. "AB12 34 56" is
// compacted to "AB123456", and four steps from position 8 reach 4, giving "3456".
std::optional<std::string> Account::numberEnding() const {
  if (!accountID || !accountID->iban) return std::nullopt;
  icu::UnicodeString iban = icu::UnicodeString::fromUTF8(
      icu::StringPiece(accountID->iban->data(), static_cast<int32_t>(accountID->iban->size())));
  icu::UnicodeString compact;
  for (int32_t i = 0; i < iban.length();) {
    UChar32 c = iban.char32At(i);
    if (!u_isUWhiteSpace(c)) compact.append(c);
    // A code point outside the basic plane takes two UTF-16 units, so the index advances by the
    // length of the one just read.
    i += U16_LENGTH(c);
  }
  UErrorCode status = U_ZERO_ERROR;
  // Boundaries are those of user-perceived characters, so a letter with a combining mark counts as
  // one and is never split. The root locale keeps the result independent of the user's settings.
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return std::nullopt;
  characters->setText(compact);
  // last() puts the iterator at the end of the text, and each previous() moves back over one
  // character.
  int32_t start = characters->last();
  int count = 0;
  while (count < 4) {
    int32_t previous = characters->previous();
    // DONE means the start was already reached: "123" allows three steps and fails on the fourth,
    // and an empty text fails on the first.
    if (previous == icu::BreakIterator::DONE) return std::nullopt;
    start = previous;
    ++count;
  }
  std::string ending;
  // tempSubString only refers to compact's buffer, so it is converted at once while compact is
  // alive.
  compact.tempSubString(start).toUTF8String(ending);
  return ending;
}

Account Account::fromJson(const Json& j) {
  object(j);
  return {required(j, "uid", text), optional(j, "name", text), optional(j, "currency", text),
          optional(j, "account_id", record<Identification>)};
}

Session::Bank Session::Bank::fromJson(const Json& j) {
  object(j);
  return {required(j, "name", text), required(j, "country", text)};
}

Session::Access Session::Access::fromJson(const Json& j) {
  object(j);
  return {optional(j, "valid_until", text)};
}

Session Session::fromJson(const Json& j) {
  object(j);
  // The accounts list must be there but may be empty; the bank and the access may be missing
  // altogether.
  return {required(j, "session_id", text), required(j, "accounts", records<Account>),
          optional(j, "aspsp", record<Bank>), optional(j, "access", record<Access>)};
}
Session Session::fromBody(std::string_view body) { return fromBodyOf<Session>(body, "Session"); }

Amount Amount::fromJson(const Json& j) {
  object(j);
  return {required(j, "currency", text), required(j, "amount", text)};
}

Balance Balance::fromJson(const Json& j) {
  object(j);
  return {required(j, "balance_amount", record<Amount>), optional(j, "balance_type", text),
          optional(j, "reference_date", text)};
}

BalanceList BalanceList::fromJson(const Json& j) {
  object(j);
  return {required(j, "balances", records<Balance>)};
}
BalanceList BalanceList::fromBody(std::string_view body) {
  return fromBodyOf<BalanceList>(body, "BalanceList");
}

Party Party::fromJson(const Json& j) {
  object(j);
  return {optional(j, "name", text)};
}

Code Code::fromJson(const Json& j) {
  object(j);
  return {optional(j, "code", text), optional(j, "description", text)};
}

Transaction Transaction::fromJson(const Json& j) {
  object(j);
  // Only the amount is required. An entry without references, dates or even a credit or debit
  // indicator still reads, so users of the record have to handle each of these being absent.
  return {optional(j, "entry_reference", text),
          optional(j, "transaction_id", text),
          required(j, "transaction_amount", record<Amount>),
          optional(j, "credit_debit_indicator", text),
          optional(j, "status", text),
          optional(j, "booking_date", text),
          optional(j, "value_date", text),
          optional(j, "transaction_date", text),
          optional(j, "creditor", record<Party>),
          optional(j, "debtor", record<Party>),
          optional(j, "remittance_information", texts),
          optional(j, "bank_transaction_code", record<Code>)};
}

TransactionPage TransactionPage::fromJson(const Json& j) {
  object(j);
  // A page without the transactions key stays distinct from one with an empty list. An unreadable
  // transaction fails the whole page, with its index in the path.
  return {optional(j, "transactions", records<Transaction>), optional(j, "continuation_key", text)};
}
TransactionPage TransactionPage::fromBody(std::string_view body) {
  return fromBodyOf<TransactionPage>(body, "TransactionPage");
}

Refusal Refusal::fromJson(const Json& j) {
  object(j);
  // No key is required, but the body must still be a JSON object: a refusal sent as a list fails
  // with DecodingError.
  return {optional(j, "code", integer), optional(j, "error", text), optional(j, "message", text)};
}
Refusal Refusal::fromBody(std::string_view body) { return fromBodyOf<Refusal>(body, "Refusal"); }

}  // namespace coffer::BankAPI

namespace {

std::size_t hashTexts(const std::optional<std::vector<std::string>>& texts) {
  // An absent list hashes to 0; adding 1 moves a present list whose range hash is 0 off that
  // value.
  return texts ? coffer::hashing::ofRange(*texts) + 1 : 0;
}

}  // namespace

// Covers every field that the defaulted equality compares. A field added to the struct enters
// equality by itself but has to be added here by hand; left out, equal values still hash alike,
// but values differing only in that field collide.
std::size_t std::hash<coffer::BankAPI::Institution>::operator()(
    const coffer::BankAPI::Institution& value) const noexcept {
  std::size_t h =
      coffer::hashing::of(value.name, value.country, value.logo, value.maximumConsentValidity);
  coffer::hashing::mix(h, hashTexts(value.psuTypes));
  coffer::hashing::mix(h, coffer::hashing::of(value.beta));
  return h;
}

std::size_t std::hash<coffer::BankAPI::Application>::operator()(
    const coffer::BankAPI::Application& value) const noexcept {
  std::size_t h = coffer::hashing::of(value.name, value.environment, value.active);
  coffer::hashing::mix(h, hashTexts(value.redirectURLs));
  return h;
}

std::size_t std::hash<coffer::BankAPI::Transaction>::operator()(
    const coffer::BankAPI::Transaction& value) const noexcept {
  // The text list goes through hashTexts and is mixed in separately. The amount, the parties and
  // the code have their own hash specialisations in the header.
  std::size_t h =
      coffer::hashing::of(value.entryReference, value.transactionID, value.transactionAmount,
                          value.creditDebitIndicator, value.status, value.bookingDate,
                          value.valueDate, value.transactionDate, value.creditor, value.debtor);
  coffer::hashing::mix(h, hashTexts(value.remittanceInformation));
  coffer::hashing::mix(h, coffer::hashing::of(value.bankTransactionCode));
  return h;
}
