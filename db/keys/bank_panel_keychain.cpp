#include "db/keys/bank_panel_keychain.h"
#include "db/keys/keychain_call.h"

#include <openssl/crypto.h>

#include <nlohmann/json.hpp>
#include <span>
#include <string>

namespace coffer {

namespace {

using Failure = BankPanelKeychain::Failure;
using Json = nlohmann::json;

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

// Well-formed UTF-8 (no overlong forms, surrogates or code points beyond
// U+10FFFF), which JSON text must be.
bool isValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07u;
    } else {
      return false;
    }
    if (text.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      point = (point << 6) | (next & 0x3Fu);
    }
    if ((length == 3 && point < 0x800) || (length == 4 && point < 0x10000) ||
        (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
      return false;
    }
    i += length;
  }
  return true;
}

// Appends `text` as a JSON string: quotes, backslashes and control
// characters escaped, everything else as it is.
void appendQuoted(std::string& out, const std::string& text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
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
          out += kDigits[byte >> 4];
          out += kDigits[byte & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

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
  auto stored = keychainCall<Failure>([&] { return store.lookup(location.service, kAccount); });
  if (!stored) return std::nullopt;
  return decode(stored->bytes());
}

void BankPanelKeychain::save(SecretStore& store, const SignIn& signIn, const Location& location) {
  if (!isValidUtf8(signIn.email) || !isValidUtf8(signIn.refreshToken)) {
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
  keychainCall<Failure>([&] {
    store.store(
        location.service, kAccount,
        std::span(reinterpret_cast<const std::uint8_t*>(text.value.data()), text.value.size()));
  });
}

void BankPanelKeychain::remove(SecretStore& store, const Location& location) {
  keychainCall<Failure>([&] { store.remove(location.service, kAccount); });
}

}  // namespace coffer
