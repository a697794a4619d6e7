/*
 * Keeps one sign-in as a small JSON object in a single secret-store item. Saving checks both
 * strings, writes the JSON by hand into a buffer and hands that buffer to the store; loading looks
 * the item up and parses it. Store calls run through keychainCall, so their failures surface as
 * PanelFailure. The JSON text and the parsed tree sit in holders whose destructors overwrite them,
 * which covers early returns and exceptions too.
 */
#include "db/keys/bank_panel_keychain.h"

#include <openssl/crypto.h>

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "core/support/hex.h"
#include "core/support/unicode_text.h"
#include "db/keys/keychain_call.h"

namespace coffer {

namespace {

using PanelFailure = BankPanelKeychain::Failure;
using Json = nlohmann::json;

// OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is about to be
// freed.
void wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
}

// Wipes every string value inside `value` before it is freed.
void wipeStrings(Json& value) {
  if (value.is_string()) {
    wipe(value.get_ref<std::string&>());
  } else if (value.is_structured()) {
    for (auto& element : value) wipeStrings(element);
  }
}

// Wipes what it holds when it goes.
struct WipedJson {
  Json value;
  WipedJson() = default;
  explicit WipedJson(Json v) : value(std::move(v)) {}
  // With copying deleted and a destructor declared there is no move either, so the parsed secret
  // stays in this one object until it is wiped.
  WipedJson(const WipedJson&) = delete;
  WipedJson& operator=(const WipedJson&) = delete;
  ~WipedJson() { wipeStrings(value); }
};

struct WipedText {
  std::string value;
  WipedText() = default;
  WipedText(const WipedText&) = delete;
  WipedText& operator=(const WipedText&) = delete;
  ~WipedText() { wipe(value); }
};

// Appends `text` as a JSON string: quotes, backslashes and control
// characters escaped, everything else as it is.
void appendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) {
    // char may be signed; without the cast, UTF-8 bytes from 0x80 up could be negative and pass
    // the test for control characters below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (byte < 0x20) {
          out += "\\u00";
          out += hex::lowerDigit(byte >> 4);
          out += hex::lowerDigit(byte);
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// With exceptions off, text that does not parse gives a discarded value, which is not an object
// and so ends as nothing. Members other than the two are ignored.
std::optional<BankPanelKeychain::SignIn> decode(std::span<const std::uint8_t> bytes) {
  WipedJson parsed(Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false));
  const Json& value = parsed.value;
  if (!value.is_object()) return std::nullopt;
  auto email = value.find("email");
  auto token = value.find("refreshToken");
  if (email == value.end() || token == value.end() || !email->is_string() || !token->is_string()) {
    return std::nullopt;
  }
  return BankPanelKeychain::SignIn{email->get_ref<const std::string&>(),
                                   token->get_ref<const std::string&>()};
}

}  // namespace

std::optional<BankPanelKeychain::SignIn> BankPanelKeychain::load(SecretStore& store,
                                                                 const Location& location) {
  auto stored =
      keychainCall<PanelFailure>([&] { return store.lookup(location.service, kAccount); });
  if (!stored) return std::nullopt;
  return decode(stored->bytes());
}

void BankPanelKeychain::save(SecretStore& store, const SignIn& signIn, const Location& location) {
  // appendQuoted copies bytes from 0x80 up unchanged and the JSON parser refuses malformed UTF-8,
  // so without this check load could find nothing in what was saved.
  if (!text::isValidUtf8(signIn.email) || !text::isValidUtf8(signIn.refreshToken)) {
    throw SignInEncodingError();
  }
  // Sized once, so no stray copy of the token is left by a reallocation.
  WipedText text;
  text.value.reserve(32 + 6 * (signIn.email.size() + signIn.refreshToken.size()));
  text.value += "{\"email\":";
  appendQuoted(text.value, signIn.email);
  text.value += ",\"refreshToken\":";
  appendQuoted(text.value, signIn.refreshToken);
  text.value += '}';
  keychainCall<PanelFailure>([&] {
    store.store(
        location.service, kAccount,
        std::span(reinterpret_cast<const std::uint8_t*>(text.value.data()), text.value.size()));
  });
}

void BankPanelKeychain::remove(SecretStore& store, const Location& location) {
  keychainCall<PanelFailure>([&] { store.remove(location.service, kAccount); });
}

}  // namespace coffer
