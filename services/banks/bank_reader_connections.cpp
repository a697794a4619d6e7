/*
 * Opens, renews and closes the user's sessions at the bank and keeps the stored connections in
 * step. authorize() asks for consent up to a bounded date; connect() then exchanges the resulting
 * code for a session, checks what came back and saves a connection. disconnect() and forgetAll()
 * first try to end the sessions through close(), then delete the stored connections whatever the
 * outcome. A session that could not be closed is returned to the caller, who can hand it to
 * closeSessions() for another attempt.
 */
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <utility>

#include "core/support/unicode_text.h"
#include "db/repositories/sql_bank_repository.h"
#include "services/banks/bank_error.h"
#include "services/banks/bank_reader.h"

namespace coffer {
namespace {

constexpr std::int64_t kDaySeconds = 86'400;
constexpr std::int64_t kConsentSeconds = BankReader::maximumConsentDays * kDaySeconds;

// pathIdentifier() is called for its check alone: its result is dropped and a BankError means no.
// Other exceptions pass through.
bool fitsPath(std::string_view text) {
  try {
    EnableBankingClient::pathIdentifier(text);
    return true;
  } catch (const BankError&) {
    return false;
  }
}

// Fits a path and is at most 200 characters (all ASCII, so bytes).
bool usableIdentifier(std::string_view text) {
  return text.size() <= BankImport::maximumTextLength && fitsPath(text);
}

// Exactly three letters.
bool usableCurrency(const std::optional<std::string>& text) {
  if (!text) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
  const auto length = static_cast<std::int32_t>(text->size());
  std::int32_t at = 0;
  int letters = 0;
  while (at < length) {
    // U8_NEXT moves `at` past one whole character and gives a negative value for ill-formed bytes,
    // so broken UTF-8 is refused. The count rises only for letters, and a fourth one ends the loop
    // early.
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    if (c < 0 || !u_isalpha(c) || ++letters > 3) return false;
  }
  return letters == 3;
}

// Absent when there is no text or nonEmptyTrimmed() gives nothing, which lets connect() fall back
// with value_or(). The cut counts characters, not bytes, so it does not split a UTF-8 sequence.
std::optional<std::string> cutName(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto trimmed = nonEmptyTrimmed(*text);
  if (!trimmed) return std::nullopt;
  return text::characterPrefix(*trimmed, BankImport::maximumTextLength);
}

// Reads exactly `count` ASCII digits from `at`; a sign, a space or a text that is too short gives
// nothing. There is no overflow check, which is enough for the two-digit fields read here.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

// close() asks this first and returns a session that fails it without calling the provider.
bool OpenBankSession::closable() const { return fitsPath(sessionID); }

// Accepts a date and time with an optional fraction and a required zone, "Z" or ±hh:mm, and gives
// the moment in UTC. Anything else, a leap second written as 60 included, gives nothing. The
// minimum of 20 characters is the 19 of the date and time plus one more, so text[19] can be read
// below.
std::optional<Timestamp> readInternetDateTime(std::string_view text) {
  // yyyy-MM-ddTHH:mm:ss
  if (text.size() < 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  const auto date = CalendarDate::fromISOString(text.substr(0, 10));
  const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
  if (!date || !hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59)
    return std::nullopt;
  std::size_t at = 19;
  std::int64_t micros = 0;
  if (text[at] == '.') {
    std::size_t end = ++at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == at) return std::nullopt;
    // The first digit is worth 100,000 microseconds and each further one a tenth of that: ".25"
    // gives 200,000 + 50,000. After six digits the scale reaches 0, so later digits are accepted
    // but cut off.
    std::int64_t scale = 100'000;
    for (std::size_t i = at; i < end && scale > 0; ++i, scale /= 10)
      micros += (text[i] - '0') * scale;
    at = end;
  }
  std::int64_t offsetSeconds = 0;
  const std::string_view zone = text.substr(at);
  if (zone == "Z") {
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    const auto hours = digits(zone, 1, 2), minutes = digits(zone, 4, 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    // The offset is subtracted from the local time below: "12:00:00+02:00" has an offset of 7,200
    // seconds and becomes 10:00 UTC.
    offsetSeconds = (*hours * 60 + *minutes) * 60 * (zone[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  const std::int64_t seconds =
      date->daysSinceEpoch() * kDaySeconds + *hour * 3600 + *minute * 60 + *second - offsetSeconds;
  return Timestamp(std::chrono::seconds(seconds) + std::chrono::microseconds(micros));
}

BankAPI::Authorization BankReader::authorize(const BankAPI::Institution& institution,
                                             const std::string& redirectURL,
                                             const std::string& state, Timestamp now) const {
  std::int64_t seconds = kConsentSeconds;
  // A shorter limit set by the bank is rounded down to whole days, but not below one: 200,000
  // seconds / 86,400 gives 2 days, so 172,800 seconds are asked for.
  if (institution.maximumConsentValidity && *institution.maximumConsentValidity < kConsentSeconds)
    seconds =
        std::max<std::int64_t>(*institution.maximumConsentValidity / kDaySeconds, 1) * kDaySeconds;
  return provider_->authorize(institution.name, institution.country,
                              now + std::chrono::seconds(seconds), state, redirectURL);
}

BankConnection BankReader::connect(const std::string& code, const std::string& bankName,
                                   const std::string& country, const std::optional<Uuid>& renewing,
                                   Timestamp now) const {
  const BankAPI::Session session = provider_->openSession(code);
  SqlBankRepository banks(database_);
  std::optional<BankConnection> renewed;
  // An id that is no longer stored leaves `renewed` empty, and the session is then saved as a new
  // connection under a new id.
  if (renewing) renewed = banks.connection(*renewing);

  std::string name = bankName, nation = country;
  if (session.aspsp) {
    name = cutName(session.aspsp->name).value_or(bankName);
    nation = cutName(session.aspsp->country).value_or(country);
  }

  if (!usableIdentifier(session.sessionID)) {
    // The bank holds the user's consent under this session: close it again,
    // or tell the caller it stays open.
    if (auto open = close({name, session.sessionID, nullptr}))
      throw BankSessionError(BankSessionError::UnusableSession{std::move(*open)});
    // Reached when close() succeeded, which is possible for an identifier that fits a path but is
    // longer than maximumTextLength.
    throw BankError(BankError::Unreadable{});
  }

  BankConnection connection;
  connection.id = renewed ? renewed->id : Uuid::timeOrdered();
  connection.bankName = std::move(name);
  connection.country = std::move(nation);
  connection.sessionID = session.sessionID;
  std::optional<Timestamp> validUntil;
  if (session.access && session.access->validUntil)
    validUntil = readInternetDateTime(*session.access->validUntil);
  // A missing or unreadable end date does not fail the connection; the longest consent period
  // counted from `now` stands in for it.
  connection.validUntil = validUntil.value_or(now + std::chrono::seconds(kConsentSeconds));
  if (renewed) {
    connection.lastReadAt = renewed->lastReadAt;
    connection.spendingCategoryID = renewed->spendingCategoryID;
  }
  for (const BankAPI::Account& account : session.accounts) {
    // An account that fails either check is left out and the others are kept, so the list may end
    // up empty. usableCurrency() also refuses an absent currency, which is why the optional can be
    // dereferenced below.
    if (!usableIdentifier(account.uid) || !usableCurrency(account.currency)) continue;
    connection.accounts.push_back({account.uid, cutName(account.name),
                                   CurrencyCode(*account.currency), account.numberEnding(),
                                   std::nullopt});
  }
  return banks.saveConnection(connection, now);
}

// Nothing means closed; a returned session is still open. When the provider failed, its exception
// is kept in `failure` rather than thrown, so callers looping over several sessions carry on after
// one fails.
std::optional<OpenBankSession> BankReader::close(OpenBankSession session) const {
  if (!session.closable()) return session;
  try {
    provider_->closeSession(session.sessionID);
    return std::nullopt;
  } catch (const std::exception&) {
    session.failure = std::current_exception();
    return session;
  }
}

std::optional<OpenBankSession> BankReader::disconnect(const Uuid& connectionID) const {
  SqlBankRepository banks(database_);
  auto connection = banks.connection(connectionID);
  if (!connection) throw BankConnectionError(BankConnectionError::Unknown{connectionID});
  // The name and session identifier are copied out before the deletion, because the returned
  // session is then the caller's only hold on what is still open at the bank.
  auto open = close({connection->bankName, connection->sessionID, nullptr});
  banks.deleteConnection(connectionID);
  return open;
}

std::vector<OpenBankSession> BankReader::forgetAll() const {
  SqlBankRepository banks(database_);
  std::vector<OpenBankSession> open;
  for (const BankConnection& connection : banks.connections()) {
    if (auto left = close({connection.bankName, connection.sessionID, nullptr}))
      open.push_back(std::move(*left));
  }
  banks.removeAllConnections();
  return open;
}

std::vector<OpenBankSession> BankReader::closeSessions(
    const std::vector<OpenBankSession>& sessions) const {
  std::vector<OpenBankSession> open;
  for (const OpenBankSession& session : sessions) {
    if (auto left = close(session)) open.push_back(std::move(*left));
  }
  return open;
}

}  // namespace coffer
