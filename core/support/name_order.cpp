/*
 * Sorts names through ICU collators, built per locale and kept in one process-wide map. The
 * constructor and forLocale both pass the identifier through localeFrom, so different spellings of
 * one locale meet in the same canonical name; current only works out an identifier and hands it to
 * forLocale. An ICU failure while building or comparing throws std::runtime_error instead of
 * giving a made-up order.
 */
#include "core/support/name_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <map>
#include <mutex>
#include <stdexcept>

namespace coffer {

namespace {

icu::Locale localeFrom(std::string_view id) {
  // ICU reads a null-terminated string, which a string_view does not promise, hence the copy.
  std::string text(id);
  // A hyphen suggests a language tag such as "es-ES", which becomes es_ES. If ICU refuses the tag,
  // the text is read as a plain ICU identifier below.
  if (text.find('-') != std::string::npos) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale tagged = icu::Locale::forLanguageTag(text, status);
    if (U_SUCCESS(status) && !tagged.isBogus()) return tagged;
  }
  return icu::Locale(text.c_str());
}

icu::StringPiece piece(std::string_view s) {
  return icu::StringPiece(s.data(), static_cast<int32_t>(s.size()));
}

}  // namespace

NameOrder::NameOrder(std::string_view localeID) {
  icu::Locale locale = localeFrom(localeID);
  localeID_ = locale.getName();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !collator) throw std::runtime_error("ICU collator unavailable");
  // Both calls share one status: ICU setters do nothing once it holds a failure, so the single
  // check after them covers both.
  collator->setAttribute(UCOL_STRENGTH, UCOL_SECONDARY, status);
  collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU collator attributes refused");
  collator_ = std::move(collator);
}

// Defined here because deleting the collator needs its complete type, which the header only
// forward-declares.
NameOrder::~NameOrder() = default;

std::weak_ordering NameOrder::compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult result = collator_->compareUTF8(piece(a), piece(b), status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU collation failed");
  if (result == UCOL_LESS) return std::weak_ordering::less;
  if (result == UCOL_GREATER) return std::weak_ordering::greater;
  // Equivalent does not mean identical: "Ana" and "ANA" end here, so a set ordered by less would
  // keep just one of them.
  return std::weak_ordering::equivalent;
}

const NameOrder& NameOrder::forLocale(std::string_view localeID) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<const NameOrder>, std::less<>> byLocale;
  // Looking up the canonical name lets "es-ES" and "es_ES" share one entry.
  std::string key = localeFrom(localeID).getName();
  std::lock_guard lock(mutex);
  auto it = byLocale.find(key);
  // Construction runs under the lock, so two threads cannot build the same locale twice. If it
  // throws, nothing has been inserted and the next call tries again.
  if (it == byLocale.end()) it = byLocale.emplace(key, std::make_unique<NameOrder>(key)).first;
  // Entries are never erased and each object sits behind its own pointer, so the reference stays
  // valid after the lock is released and the map grows.
  return *it->second;
}

const NameOrder& NameOrder::current() {
  const icu::Locale& locale = icu::Locale::getDefault();
  // In the C locale ICU reports en_US_POSIX, whose collation puts capitals before small letters.
  // Rebuilding the identifier from language and country gives en_US; with no country, the language
  // stands alone without an underscore.
  if (std::string_view(locale.getVariant()) == "POSIX") {
    std::string id = locale.getLanguage();
    if (*locale.getCountry() != '\0') id += std::string("_") + locale.getCountry();
    return forLocale(id);
  }
  return forLocale(locale.getName());
}

}  // namespace coffer
