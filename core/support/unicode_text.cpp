/*
 * Compares, folds, trims, counts and splits UTF-8 text by Unicode's rules, using ICU where bytes
 * alone cannot decide. Many functions first test for pure ASCII and answer without ICU; that short
 * path must give the same result as the long one. Search words are made in stages: the text is
 * folded, characters outside the wanted categories become blanks, and the rest is cut at the
 * blanks. A character here means a grapheme cluster, while a scalar is one code point. Apart from
 * the two fold counters, one break iterator per thread and the lookalike tables, nothing is kept
 * between calls.
 */
#include "core/support/unicode_text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <unordered_map>

#include "core/support/fold_counts.h"
#include "core/support/icu_text_internal.h"

namespace coffer::text {

namespace {

using detail::fromUtf8;
using detail::toUtf8;

// ICU owns the two normalizers and shares them across the process, so a reference is returned and
// nobody deletes it. With compose true it is NFC, which joins a letter and its mark; otherwise
// NFD, which takes them apart.
const icu::Normalizer2& normalizer(bool compose) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* n =
      compose ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || n == nullptr) throw std::runtime_error("ICU normaliser unavailable");
  return *n;
}

// A failure throws and never returns a half-made text, so callers can use the result without
// checking a status.
icu::UnicodeString normalize(const icu::UnicodeString& u, bool compose) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString out = normalizer(compose).normalize(u, status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU normalisation failed");
  return out;
}

// Empty text counts as ASCII, so the short paths have to cope with no bytes at all. The cast
// matters where char is signed: there a byte such as 0xC3 is negative and would pass for less than
// 0x80.
bool unicodeTextIsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Tests the ranges by hand, so the answer does not follow the C locale as isalnum would.
bool isAsciiAlphanumeric(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Counts every call of folded, ASCII or not. Relaxed order is enough, because the number guards no
// other data and only has to lose no increment.
std::atomic<std::uint64_t> foldCalls{0};
// Counts the calls of folded that went past the ASCII path, so each of them is in foldCalls too.
std::atomic<std::uint64_t> icuFoldCalls{0};

}  // namespace

// The two loads are separate, so with folds running on other threads the pair need not describe
// one single moment.
FoldCounts foldCounts() {
  return {foldCalls.load(std::memory_order_relaxed), icuFoldCalls.load(std::memory_order_relaxed)};
}

// The root locale keeps the result the same whatever language the computer uses: i becomes I, not
// the dotted capital of Turkish. The text can grow, since ß becomes SS.
std::string upperCased(std::string_view s) {
  icu::UnicodeString u = fromUtf8(s);
  u.toUpper(icu::Locale::getRoot());
  return toUtf8(u);
}

// For ASCII, shifting A to Z gives what the root locale would give. Other text needs ICU because
// lower-casing can depend on the neighbours: a capital sigma at the end of a Greek word becomes ς,
// elsewhere σ. For comparing without case, caseFolded is the steadier form.
std::string lowerCased(std::string_view s) {
  if (unicodeTextIsAscii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  icu::UnicodeString u = fromUtf8(s);
  u.toLower(icu::Locale::getRoot());
  return toUtf8(u);
}

std::string nfc(std::string_view s) { return toUtf8(normalize(fromUtf8(s), true)); }

// Removes case and accents so that texts can be matched loosely. É decomposes to E and U+0301, the
// mark is dropped, E folds to e, and the rest is composed again. Folding may lengthen a text:
// Straße gives strasse. Invariant: equal results mean a match, not equal originals.
std::string folded(std::string_view s) {
  foldCalls.fetch_add(1, std::memory_order_relaxed);
  // ASCII has no marks and nothing to compose: folding is lower-casing.
  if (unicodeTextIsAscii(s)) {
    std::string out(s);
    for (char& c : out)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
  }
  icuFoldCalls.fetch_add(1, std::memory_order_relaxed);
  // Decomposing has to come first: in a composed É the accent is part of the letter, and the loop
  // below would find no mark to drop.
  icu::UnicodeString decomposed = normalize(fromUtf8(s), false);
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 c = decomposed.char32At(i);
    // Drops nonspacing marks alone. Spacing marks, such as many vowel signs of Indic scripts, stay
    // in the text.
    if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
    // A scalar beyond U+FFFF takes two UTF-16 units, so a step of one would land in the middle of
    // it.
    i += U16_LENGTH(c);
  }
  kept.foldCase();
  // Decomposing also split Hangul syllables into their jamo, which are letters and were kept;
  // composing puts the syllables back together.
  return toUtf8(normalize(kept, true));
}

// Folds case but keeps accents, so É becomes é and not e. It does not normalize: a composed é and
// an e followed by U+0301 still come out different.
std::string caseFolded(std::string_view s) {
  icu::UnicodeString u = fromUtf8(s);
  u.foldCase();
  return toUtf8(u);
}

namespace {

// Of ASCII, only tab to carriage return and the space are white space.
bool isAsciiWhiteSpace(uint8_t byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

}  // namespace

// Returns a view into the caller's bytes, so it lasts only as long as they do. ASCII is judged
// byte by byte and other white space, such as the no-break space C2 A0, by its Unicode property.
// The zero-width space U+200B lacks that property and stays.
std::string_view trimmed(std::string_view s) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  int32_t length = static_cast<int32_t>(s.size());
  int32_t start = 0;
  while (start < length) {
    if (bytes[start] < 0x80) {
      if (!isAsciiWhiteSpace(bytes[start])) break;
      ++start;
      continue;
    }
    int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    // U8_NEXT gives a negative value for ill-formed bytes. They are not white space, so trimming
    // stops there and leaves them in the result.
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    start = next;
  }
  int32_t end = length;
  // The backward walk stops at start, not at 0. For a text of nothing but blanks, start has
  // already reached the end, the loop does not run and the result is empty.
  while (end > start) {
    if (bytes[end - 1] < 0x80) {
      if (!isAsciiWhiteSpace(bytes[end - 1])) break;
      --end;
      continue;
    }
    int32_t previous = end;
    UChar32 c;
    // U8_PREV moves back over a whole sequence and is held at start, so it cannot reach into what
    // the first loop trimmed.
    U8_PREV(bytes, start, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

// Treats two spellings of the same character as equal: é as one scalar and as e with U+0301. Case
// and accents still count.
bool canonicallyEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // NFC leaves ASCII as it is, so two ASCII texts with different bytes are surely different. Both
  // must be ASCII for this: the Kelvin sign U+212A normalizes to a plain K and does equal an ASCII
  // text.
  if (unicodeTextIsAscii(a) && unicodeTextIsAscii(b)) return false;
  return nfc(a) == nfc(b);
}

// Goes with canonicallyEqual: texts equal there must hash alike here. The Kelvin sign is hashed as
// its NFC form K, and must meet the hash of a plain ASCII K taken on the line below. That works
// because the standard makes the hashes of a string and of a string_view with the same contents
// equal. Replacing the hash on one path alone would break it.
std::size_t canonicalHash(std::string_view s) {
  if (unicodeTextIsAscii(s)) return std::hash<std::string_view>{}(s);
  return std::hash<std::string>{}(nfc(s));
}

// Counts grapheme clusters, what a reader sees as one character: e followed by U+0301 is one,
// though it is two scalars and three bytes.
std::size_t characterCount(std::string_view s) {
  if (s.empty()) return 0;
  // ASCII without carriage returns (CR LF is one cluster): one byte each.
  if (unicodeTextIsAscii(s) && s.find('\r') == std::string_view::npos) return s.size();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) throw std::runtime_error("ICU break iterator unavailable");
  icu::UnicodeString u = fromUtf8(s);
  it->setText(u);
  std::size_t count = 0;
  // Moves to boundary 0, which is not counted. Each next then lands on the end of one cluster, so
  // the number of boundaries after the first is the number of characters.
  it->first();
  while (it->next() != icu::BreakIterator::DONE) ++count;
  return count;
}

// Cuts between characters, never inside one: with a count of 2, a, e, U+0301, b gives a and the
// accented e, mark included. A text with fewer characters than count comes back whole.
std::string characterPrefix(std::string_view s, std::size_t count) {
  if (count == 0) return {};
  // Every character takes at least one byte: a text of no more bytes than
  // `count` is whole, and valid UTF-8 comes back unchanged.
  if (s.size() <= count && isValidUtf8(s)) return std::string(s);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) throw std::runtime_error("ICU break iterator unavailable");
  icu::UnicodeString u = fromUtf8(s);
  it->setText(u);
  it->first();
  int32_t end = 0;
  for (std::size_t taken = 0; taken < count; ++taken) {
    int32_t next = it->next();
    // The text ran out before count was reached, so there is nothing to cut.
    if (next == icu::BreakIterator::DONE) return toUtf8(u);
    end = next;
  }
  // Here end is the UTF-16 offset after the last character taken, and always a cluster boundary.
  return toUtf8(u.tempSubString(0, end));
}

// The views point into the caller's bytes, which must outlive the result. Joined in order they
// give back the text with no gap. For é followed by an exclamation mark, bytes C3 A9 21, the
// boundaries are 0, 2 and 3 and the views hold two bytes and one.
std::vector<std::string_view> characters(std::string_view s) {
  std::vector<std::string_view> result;
  if (s.empty()) return result;
  // A character takes at least one byte, so the byte count is an upper bound and the vector does
  // not grow again.
  result.reserve(s.size());
  if (unicodeTextIsAscii(s) && s.find('\r') == std::string_view::npos) {
    for (std::size_t i = 0; i < s.size(); ++i) result.push_back(s.substr(i, 1));
    return result;
  }
  // One status serves all the ICU calls below. ICU functions do nothing when handed a status that
  // already failed, so a single check after the last one covers them all.
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Over UTF-8 directly, so the boundaries are byte offsets.
  std::unique_ptr<UText, decltype(&utext_close)> utext(
      utext_openUTF8(nullptr, s.data(), static_cast<std::int64_t>(s.size()), &status), utext_close);
  if (U_SUCCESS(status)) it->setText(utext.get(), status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU break iterator unavailable");
  std::int32_t start = it->first();
  for (std::int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
    result.push_back(
        s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    start = end;
  }
  return result;
}

// Accepts strictly well-formed UTF-8. The lead byte sets the length and gives the first bits, and
// each following byte adds six. For the euro sign, E2 82 AC, point goes from 0x2 to 0x82 to
// 0x20AC. Empty text is valid.
bool isValidUtf8(std::string_view s) {
  std::size_t at = 0;
  while (at < s.size()) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
      ++at;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      point = lead & 0x07;
    } else {
      // Covers a continuation byte with no lead before it, C0 and C1, which could only begin
      // overlong forms, and F5 upward, which would pass U+10FFFF.
      return false;
    }
    // A sequence cut short by the end of the text is invalid. The test comes before the loop, so
    // s[at + i] stays within the text.
    if (s.size() - at < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(s[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    // Refuses what the lead byte alone cannot rule out: overlong forms such as E0 80 80,
    // surrogates such as ED A0 80 (0xD800), and values past the end such as F4 90 80 80
    // (0x110000). Two bytes need no test, since a lead of C2 already gives at least 0x80.
    if ((length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
        (length == 4 && (point < 0x10000 || point > 0x10FFFF)))
      return false;
    at += length;
  }
  return true;
}

// Copies well-formed sequences byte for byte and puts U+FFFD in place of each ill-formed one that
// U8_NEXT steps over. The result can be longer than the input: a lone FF is one byte and its
// replacement three.
std::string validUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto length = static_cast<std::int32_t>(s.size());
  std::int32_t i = 0;
  while (i < length) {
    std::int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0)
      out += "\uFFFD";
    else
      out.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
  }
  return out;
}

namespace {

// `s` with every scalar outside the general categories of `keep` replaced by
// one blank; ASCII letters and digits are always kept.
std::string blankOutside(std::string_view s, std::uint32_t keep) {
  std::string out;
  out.reserve(s.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto length = static_cast<std::int32_t>(s.size());
  std::int32_t i = 0;
  while (i < length) {
    const std::int32_t start = i;
    // Answers for ASCII without looking at keep. This agrees with the masks passed in below
    // because both hold letters and decimal digits and neither holds punctuation; a mask without
    // letters or digits would need another path.
    if (bytes[i] < 0x80) {
      out.push_back(isAsciiAlphanumeric(s[static_cast<std::size_t>(i)])
                        ? s[static_cast<std::size_t>(i)]
                        : ' ');
      ++i;
      continue;
    }
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // The mask has one bit for each general category, so a single AND tests the scalar against all
    // the wanted ones. Ill-formed bytes give a negative c and become a blank. A dropped scalar
    // leaves one blank however many bytes it had, so offsets in the result do not match those in
    // s.
    if (c >= 0 && (U_GET_GC_MASK(c) & keep) != 0)
      out.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    else
      out.push_back(' ');
  }
  return out;
}

}  // namespace

// The pieces of `blanked` between blanks, empty ones dropped.
std::vector<std::string> blankSeparated(const std::string& blanked) {
  // Cuts at the space character alone, not at tabs or other white space, so it expects text whose
  // separators are already blanks. Runs of blanks, and blanks at either end, give no empty word.
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < blanked.size()) {
    const std::size_t start = blanked.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    std::size_t end = blanked.find(' ', start);
    if (end == std::string::npos) end = blanked.size();
    words.emplace_back(blanked, start, end - start);
    at = end;
  }
  return words;
}

// Keeps marks and every kind of number, so a fraction sign such as ½ stays in its word and a
// combining mark does not split one.
std::string blankNonAlphanumerics(std::string_view s) {
  return blankOutside(s, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK);
}

// Stricter than blankNonAlphanumerics: marks become blanks, and so do numbers that are not decimal
// digits. A mark left in the text therefore cuts the word it stands in.
std::string blankNonLettersOrDigits(std::string_view s) {
  return blankOutside(s, U_GC_L_MASK | U_GC_ND_MASK);
}

// Folds before blanking, so that accents are gone before the text is cut: Café-Bar 2 gives cafe,
// bar and 2.
std::vector<std::string> searchWords(std::string_view s) {
  return blankSeparated(blankNonAlphanumerics(folded(s)));
}

// Differs from searchWords in what splits a word: 2½ kg gives 2 and kg here, but 2½ and kg there.
// Spacing marks, which folding keeps, also cut here.
std::vector<std::string> letterOrDigitWords(std::string_view s) {
  return blankSeparated(blankNonLettersOrDigits(folded(s)));
}

// Puts one blank between words and none at the ends. The test looks at the text so far, so an
// empty word at the front would add no blank.
std::string joinedByBlank(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out.push_back(' ');
    out += word;
  }
  return out;
}

// Two texts that differ only in case, nonspacing accents, punctuation or spacing give the same
// result: Café, a dash and BAR become cafe bar. Text without a letter, number or mark gives an
// empty string.
std::string normalizedSearchText(std::string_view s) { return joinedByBlank(searchWords(s)); }

// Walks the decomposed text once, folding and cutting together. It differs from searchWords: every
// kind of mark is dropped, private-use characters belong to words, and case is folded one scalar
// to one, so ß stays ß where folded gives ss. Words are not composed again. The two sets of words
// are therefore not interchangeable.
std::vector<std::string> fullTextWords(std::string_view s) {
  constexpr std::uint32_t kWordMask = U_GC_L_MASK | U_GC_N_MASK | U_GC_CO_MASK;
  const icu::UnicodeString decomposed = normalize(fromUtf8(s), false);
  std::vector<std::string> words;
  icu::UnicodeString word;
  for (int32_t i = 0; i < decomposed.length(); i += U16_LENGTH(decomposed.char32At(i))) {
    const UChar32 c = decomposed.char32At(i);
    const std::uint32_t kind = U_GET_GC_MASK(c);
    // Skipped before the word test, so a mark neither ends the word it stands in nor starts one.
    if ((kind & U_GC_M_MASK) != 0) continue;
    if ((kind & kWordMask) != 0) {
      word.append(u_foldCase(c, U_FOLD_CASE_DEFAULT));
    } else if (!word.isEmpty()) {
      words.push_back(toUtf8(word));
      word.remove();
    }
  }
  // The loop stores a word when it meets a separator, so one that runs to the end of the text is
  // still waiting here.
  if (!word.isEmpty()) words.push_back(toUtf8(word));
  return words;
}

// Gives the words as they are written, with case, accents and bytes unchanged. Día 5 has its first
// word in bytes 0 to 4, as í takes two, and its second in bytes 5 to 6.
std::vector<std::string> alphanumericWords(std::string_view s) {
  constexpr std::uint32_t kWordMask = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK;
  std::vector<std::string> words;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  const auto length = static_cast<std::int32_t>(s.size());
  std::int32_t i = 0;
  // Byte offset where the current word began, or -1 between words. Because endWord sets it back to
  // -1, several separators in a row add nothing.
  std::int32_t wordStart = -1;
  auto endWord = [&](std::int32_t end) {
    if (wordStart >= 0)
      words.emplace_back(
          s.substr(static_cast<std::size_t>(wordStart), static_cast<std::size_t>(end - wordStart)));
    wordStart = -1;
  };
  while (i < length) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0 && (U_GET_GC_MASK(c) & kWordMask) != 0) {
      if (wordStart < 0) wordStart = start;
    } else {
      // The word ends at start, before the separator; i already stands after it. Ill-formed bytes
      // come this way too and end a word.
      endWord(start);
    }
  }
  // Closes a word that reaches the end of the text, and does nothing if the text ended on a
  // separator.
  endWord(length);
  return words;
}

namespace {

// The byte offsets at which the characters of `s` end, in order.
std::vector<std::size_t> characterEnds(std::string_view s) {
  std::vector<std::size_t> ends;
  if (unicodeTextIsAscii(s) && s.find('\r') == std::string_view::npos) {
    ends.reserve(s.size());
    for (std::size_t i = 1; i <= s.size(); ++i) ends.push_back(i);
    return ends;
  }
  // One iterator for each thread, made on first use and used again after that. An iterator holds
  // its own position and text, so threads must not share one.
  thread_local std::unique_ptr<icu::BreakIterator> it;
  if (!it) {
    UErrorCode status = U_ZERO_ERROR;
    it.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
      // Emptied before throwing, so that the next call on this thread tries to make it again and
      // does not use a broken one.
      it.reset();
      throw std::runtime_error("ICU break iterator unavailable");
    }
  }
  // Work on the valid form so that UTF-16 offsets map back to bytes.
  const icu::UnicodeString u = fromUtf8(s);
  // The iterator outlives the call and may still stand on an earlier text, so the new one has to
  // be set before every walk.
  it->setText(u);
  std::int32_t previous = it->first();
  std::size_t byte = 0;
  for (std::int32_t next = it->next(); next != icu::BreakIterator::DONE; next = it->next()) {
    std::string piece;
    // The iterator counts in UTF-16 units, so each character is turned back into UTF-8 to learn
    // its bytes, and byte adds them up. For a followed by é the ends are 1 and 3. The sums fit s
    // only if s is valid UTF-8, which splitIntoWords sees to before calling.
    u.tempSubString(previous, next - previous).toUTF8String(piece);
    byte += piece.size();
    ends.push_back(byte);
    previous = next;
  }
  return ends;
}

// Looks at the first scalar alone, so an e with U+0301 counts as a letter through its e. The
// character must not be empty.
bool isLetterOrNumber(std::string_view character) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(character.data());
  std::int32_t i = 0;
  UChar32 c;
  U8_NEXT(bytes, i, static_cast<std::int32_t>(character.size()), c);
  return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

}  // namespace

// Cuts at each character that is neither letter nor number and drops that character. With a--b the
// pieces are a, an empty one and b, or a and b when omitEmpty is set. After maxSplits pieces the
// rest stays in one, uncut: a--b c with a limit of 1 and omitEmpty gives a and -b c.
std::vector<std::string> splitIntoWords(std::string_view s, std::size_t maxSplits, bool omitEmpty) {
  // Invalid UTF-8 reads as U+FFFD, which cuts.
  const std::string valid = isValidUtf8(s) ? std::string() : validUtf8(s);
  // From here s may view the local copy. The pieces are strings of their own, so they outlast it.
  if (!valid.empty()) s = valid;

  std::vector<std::string> pieces;
  std::size_t pieceStart = 0;
  auto append = [&](std::size_t end) {
    // Tells the caller whether a piece was really added, since a skipped empty piece must not use
    // up one of the splits.
    if (end == pieceStart && omitEmpty) return false;
    pieces.emplace_back(s.substr(pieceStart, end - pieceStart));
    return true;
  };
  // Nothing to cut: the whole text is the one piece. An empty text gives one empty piece, or none
  // when omitEmpty is set.
  if (maxSplits == 0 || s.empty()) {
    append(s.size());
    return pieces;
  }
  std::size_t start = 0;
  for (std::size_t end : characterEnds(s)) {
    if (!isLetterOrNumber(s.substr(start, end - start))) {
      const bool appended = append(start);
      // Moves past the separator even when no piece was added, and before the break, so the last
      // piece starts after the cut.
      pieceStart = end;
      if (appended && pieces.size() == maxSplits) break;
    }
    start = end;
  }
  // Adds what follows the last cut. If the text ends in a separator this is an empty piece, kept
  // unless omitEmpty is set.
  if (pieceStart != s.size() || !omitEmpty) pieces.emplace_back(s.substr(pieceStart));
  return pieces;
}

// One element for each code point, so positions in the result count scalars, not bytes or visible
// characters. Ill-formed bytes become U+FFFD.
std::u32string scalars(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
  const auto length = static_cast<int32_t>(s.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
  }
  return out;
}

std::string utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // Surrogates and values above U+10FFFF have no UTF-8 form, and U8_APPEND_UNSAFE does not check
    // for them. This line also keeps the sequence within the four bytes of buffer.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    uint8_t buffer[4];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buffer, n, static_cast<UChar32>(c));
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
  return out;
}

// True for every kind of mark: nonspacing, spacing and enclosing. That is wider than the test in
// folded, which drops nonspacing marks alone.
bool isMark(char32_t c) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_M_MASK) != 0; }

// Pairs a character with the Latin letter or digit it resembles. Both sides must be a single
// scalar, since lookalikeMap reads the first one and ignores the rest. The left sides lie in
// U+0400 to U+04FF or are U+0E3F, the range latinizeLookalikes tests before it looks anything up;
// an entry outside it would go unnoticed unless that test is widened too.
const std::vector<std::pair<std::string, std::string>>& lookalikeTable() {
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"\u0410", "A"}, {"\u0412", "B"}, {"\u0421", "C"}, {"\u0415", "E"}, {"\u041D", "H"},
      {"\u041A", "K"}, {"\u041C", "M"}, {"\u041E", "O"}, {"\u0420", "P"}, {"\u0422", "T"},
      {"\u0425", "X"}, {"\u0423", "Y"}, {"\u0406", "I"}, {"\u0405", "S"}, {"\u0408", "J"},
      {"\u0430", "a"}, {"\u0441", "c"}, {"\u0435", "e"}, {"\u043E", "o"}, {"\u0440", "p"},
      {"\u0445", "x"}, {"\u0443", "y"}, {"\u043A", "k"}, {"\u0456", "i"}, {"\u0455", "s"},
      {"\u0458", "j"}, {"\u0417", "3"}, {"\u0437", "3"}, {"\u0E3F", "B"},
  };
  return table;
}

namespace {

// Built from the table once, on first use, which C++ makes safe when several threads arrive
// together. The map is never deleted, so the reference stays good even while static objects are
// destroyed at exit. If a left side were listed twice, emplace would keep the first.
const std::unordered_map<char32_t, char32_t>& lookalikeMap() {
  static const auto* const map = [] {
    auto* m = new std::unordered_map<char32_t, char32_t>;
    for (const auto& [from, to] : lookalikeTable()) m->emplace(scalars(from)[0], scalars(to)[0]);
    return m;
  }();
  return *map;
}

}  // namespace

// Replaces scalar for scalar, so the number of scalars stays the same while the bytes may shrink.
// A Cyrillic С before the Latin letters OM becomes a Latin C, and the word then matches COM.
std::string latinizeLookalikes(std::string_view text) {
  const std::u32string in = scalars(text);
  const bool needed = std::any_of(
      in.begin(), in.end(), [](char32_t c) { return (c >= 0x0400 && c <= 0x04FF) || c == 0x0E3F; });
  // Without a candidate the bytes come back exactly as given, ill-formed ones included. Past this
  // point the text is written anew from its scalars, and ill-formed bytes turn into U+FFFD.
  if (!needed) return std::string(text);
  const auto& map = lookalikeMap();
  std::u32string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const char32_t c = in[i];
    auto it = map.find(c);
    // A letter carrying a combining mark is another character: kept.
    const bool marked = i + 1 < in.size() && isMark(in[i + 1]);
    out.push_back(it != map.end() && !marked ? it->second : c);
  }
  return utf8(out);
}

}  // namespace coffer::text
