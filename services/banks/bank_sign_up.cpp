/*
 * Takes the user from an e-mail address to a registered application with linked banks, by calling
 * the service's control panel. The steps build on each other: sendSignInLink() has the link
 * mailed, signIn() turns the pasted link into a panel session, registerApplication() stores the
 * new identifier, and isLinked() and linkAccounts() need that identifier. The last three refresh
 * the session they are given and return the fresh one beside their result, for the caller to use
 * next. Input from the user and answers from the panel are checked by the helpers and static
 * functions here.
 */
#include "services/banks/bank_sign_up.h"

#include <random>

#include "core/accounts/bank_connection.h"
#include "core/dates/timestamp.h"
#include "core/support/unicode_text.h"
#include "db/repositories/sql_bank_repository.h"
#include "services/banks/bank_token.h"

namespace coffer {
namespace {

// "%" is not in the set, so a code followed by an encoded separator does not end cleanly in
// codeAfterMarker(), and code() goes on to decode the text.
bool isCodeCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes every "%" and two hex digits; a "%" without them is kept. Absent
// when the bytes are not UTF-8.
std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bounds check needs both digits to be present, so a "%4" at the very end is copied as it
    // is. One pass decodes one level only: "%2541" becomes "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
        hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  if (!text::isValidUtf8(out)) return std::nullopt;
  return out;
}

bool hasHttpsScheme(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (text::lowerCased(text.substr(0, colon)) != "https") return false;
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  const auto hostEnd = rest.find_first_of("/?#");
  if (rest.substr(0, hostEnd).empty()) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

// Looks at the first marker only: if the run after it has a bad length or ending, a later marker
// is not tried. The run is measured in full before its length is judged, so an overlong code is
// refused rather than cut.
std::optional<std::string> BankSignInLink::codeAfterMarker(std::string_view text) {
  static constexpr std::string_view marker = "oobCode=";
  const auto at = text.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t start = at + marker.size();
  std::size_t end = start;
  while (end < text.size() && isCodeCharacter(text[end])) ++end;
  const std::size_t length = end - start;
  if (length < 8 || length > 512) return std::nullopt;
  if (end < text.size()) {
    const char next = text[end];
    const bool ends =
        isAsciiSpace(next) || std::string_view("&#\"'>").find(next) != std::string_view::npos;
    // Unicode white space after the run.
    const bool unicodeSpace = !ends && text::trimmed(text.substr(end)).size() < text.size() - end;
    if (!ends && !unicodeSpace) return std::nullopt;
  }
  return std::string(text.substr(start, length));
}

std::optional<std::string> BankSignInLink::code(std::string_view text) {
  std::string t(text::trimmed(text));
  if (t.empty() || text::characterCount(t) > 2048) return std::nullopt;
  // Four looks at the text with three decodings between them. In "oobCode=ABCDEFGH%26x" the run is
  // stopped by "%", which is no valid ending; one decoding turns "%26" into "&" and the second
  // look finds ABCDEFGH. A link that was encoded whole, with "oobCode%3D", shows its marker only
  // after decoding.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (auto found = codeAfterMarker(t)) return found;
    if (attempt == 3) break;
    auto decoded = percentDecoded(t);
    // Stops early when the text is not valid UTF-8 after decoding, or when nothing was left to
    // decode and a further look would see the same text.
    if (!decoded || *decoded == t) return std::nullopt;
    t = std::move(*decoded);
  }
  return std::nullopt;
}

std::optional<std::string> BankSignUp::normalizedEmail(std::string_view text) {
  const std::string_view t = text::trimmed(text);
  if (text::characterCount(t) > 254) return std::nullopt;
  const auto at = t.find('@');
  // Exactly one "@" is allowed, so the split into local part and domain below is unambiguous.
  if (at == std::string_view::npos || t.find('@', at + 1) != std::string_view::npos)
    return std::nullopt;
  const std::string_view local = t.substr(0, at);
  const std::string_view domain = t.substr(at + 1);
  if (local.empty()) return std::nullopt;
  // The search for a dot comes first: it fails on an empty domain, for which front() and back()
  // would be undefined.
  if (domain.find('.') == std::string_view::npos || domain.front() == '.' || domain.back() == '.')
    return std::nullopt;
  // No white space or line break anywhere: each byte, and each Unicode
  // space found by trimming the text from that point.
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (isAsciiSpace(t[i])) return std::nullopt;
    const std::string_view rest = t.substr(i);
    // Continuation bytes are skipped, because a suffix may only start at a whole character. The
    // end of `t` is already trimmed, so a suffix that gets shorter must begin with white space.
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 &&
        text::trimmed(rest).size() != rest.size())
      return std::nullopt;
  }
  return std::string(t);
}

bool BankSignUp::isLoopbackAddress(std::string_view text) {
  static constexpr std::string_view prefix = "http://localhost:";
  if (!text.starts_with(prefix) || !text.ends_with("/")) return false;
  // The prefix ends in ":" and the text in "/", so the text is at least one character longer than
  // the prefix and the subtraction cannot go below zero.
  const std::string_view port = text.substr(prefix.size(), text.size() - prefix.size() - 1);
  // Five digits at most keep the value at 99,999 or less, so the sum cannot overflow before the
  // range check.
  if (port.empty() || port.size() > 5) return false;
  long value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1024 && value <= 65535;
}

std::string BankSignUp::loopbackAddress() {
  std::random_device device;
  std::uniform_int_distribution<int> offset(0, 16383);
  // The highest offset gives 49152 + 16383 = 65535, so the result passes isLoopbackAddress(). Only
  // the text is made here; no port is opened or tested.
  return "http://localhost:" + std::to_string(49152 + offset(device)) + "/";
}

void BankSignUp::sendSignInLink(const std::string& email,
                                const std::string& continueAddress) const {
  const auto address = normalizedEmail(email);
  if (!address) throw BankPanelError(BankPanelError::Email{});
  if (!isLoopbackAddress(continueAddress)) throw BankError(BankError::Unreadable{});
  panel->sendSignInLink(*address, continueAddress);
}

BankPanelSession BankSignUp::signIn(const std::string& email, const std::string& link) const {
  // Normalised in the same way as in sendSignInLink(), so the same input gives the panel the same
  // address in both steps.
  const auto address = normalizedEmail(email);
  if (!address) throw BankPanelError(BankPanelError::Email{});
  const auto found = BankSignInLink::code(link);
  if (!found) throw BankPanelError(BankPanelError::Link{});
  return panel->signIn(*address, *found);
}

std::pair<std::string, BankPanelSession> BankSignUp::registerApplication(
    const std::string& publicKey, const BankPanelSession& session) const {
  BankPanelSession fresh = panel->refresh(session);
  // The values are matched by position and must stay in the order of the form's fields. The
  // address comes from the refreshed session, not from the user's input.
  const BankApplicationForm form{
      "Tallyfern", "Personal use: reading my own accounts into Tallyfern",
      publicKey,   bankReturnURL,
      fresh.email, privacyURL,
      termsURL};
  const std::string identifier = text::lowerCased(panel->registerApplication(form, fresh.idToken));
  // isApplicationID() ignores surrounding white space, so the sizes are compared as well. The
  // identifier is stored as it stands and later written unescaped into the token header, where
  // stray characters would do harm.
  if (!isApplicationID(identifier) || text::trimmed(identifier).size() != identifier.size())
    throw BankError(BankError::Unreadable{});
  SqlBankRepository(database).setApplicationID(identifier, timestampNow());
  return {identifier, std::move(fresh)};
}

std::pair<bool, BankPanelSession> BankSignUp::isLinked(const std::string& bank,
                                                       const std::string& country,
                                                       const BankPanelSession& session) const {
  // Read before the panel is called, so a missing application fails without refreshing the
  // session.
  const auto identifier = SqlBankRepository(database).applicationID();
  if (!identifier) throw BankConnectionError(BankConnectionError::NoApplication{});
  BankPanelSession fresh = panel->refresh(session);
  const auto application = panel->applicationStatus(*identifier, fresh.idToken);
  // Names and countries are case-folded on both sides, and both must match in the same entry: the
  // right name in another country does not count as linked.
  const std::string wantedBank = text::caseFolded(bank);
  const std::string wantedCountry = text::caseFolded(country);
  bool linked = false;
  for (const auto& linkedBank : application.linkedBanks)
    if (text::caseFolded(linkedBank.name) == wantedBank &&
        text::caseFolded(linkedBank.country) == wantedCountry)
      linked = true;
  return {linked, std::move(fresh)};
}

std::pair<std::string, BankPanelSession> BankSignUp::linkAccounts(
    const std::string& bank, const std::string& country, const BankPanelSession& session) const {
  const auto identifier = SqlBankRepository(database).applicationID();
  if (!identifier) throw BankConnectionError(BankConnectionError::NoApplication{});
  BankPanelSession fresh = panel->refresh(session);
  std::string page = panel->linkAccounts(*identifier, bank, country, fresh.idToken);
  if (!hasHttpsScheme(page)) throw BankError(BankError::Unreadable{});
  return {std::move(page), std::move(fresh)};
}

}  // namespace coffer
