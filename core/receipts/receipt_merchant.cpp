/*
 * Finds the shop's name on a receipt by trying sources from most to least direct and returning at
 * the first hit. The rows above the first amount form a header, and the first header row that
 * reads like a name gives the printed name, cleaned of tax numbers and corrected by a web address.
 * That name, the other header rows, logo letters and finally a wider range of rows are looked up
 * in KnownStore. If no lookup succeeds, the printed name is returned as it is, possibly empty. The
 * functions keep no state between calls beyond constant patterns and words.
 */
#include "core/receipts/receipt_merchant.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/receipts/known_store.h"
#include "core/receipts/receipt_text_internal.h"
#include "core/support/blank_text.h"
#include "core/support/unicode_text.h"

namespace coffer::ReceiptLineParser {

namespace {

using Boxes = std::vector<RecognizedTextLine>;
using ReceiptText::detail::isLetter;
using ReceiptText::detail::isNumberCharacter;
using ReceiptText::detail::isWhitespace;
using ReceiptText::detail::Pattern;
using ReceiptText::detail::scalars;

std::string merchantTrimmed(std::string_view text) {
  return std::string(text::trimmedBlanks(text));
}

bool hasAmounts(const ReceiptRows::Row& row, const CurrencyCode& currency) {
  return !ReceiptRows::amounts(row.boxes, currency).empty();
}

// A box without a confidence does not count as uncertain; one box below 1000 marks the whole row.
bool isUncertain(const Boxes& boxes) {
  return std::any_of(boxes.begin(), boxes.end(),
                     [](const auto& box) { return box.confidence && *box.confidence < 1000; });
}

std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Runs of spaces give no empty words. The search result is capped at the text size, so the last
// word is taken and start then passes the size, which ends the loop.
std::vector<std::string> merchantWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

// One of these words anywhere in a row rules it out as a name. Entries are compared with the
// output of ReceiptText::foldedWords, so a new one must be written in that folded form.
const ReceiptText::WordSet& merchantNoiseWords() {
  static const ReceiptText::WordSet words = {
      "NIF",     "CIF",     "VAT",    "TEL",     "TELF",         "TELEFONO", "PHONE",    "FAX",
      "WWW",     "HTTP",    "HTTPS",  "EMAIL",   "CORREO",       "COM",      "NET",      "ORG",
      "FACTURA", "INVOICE", "TICKET", "RECEIPT", "SIMPLIFICADA", "CALLE",    "AV",       "AVDA",
      "AVENIDA", "PLAZA",   "PZA",    "CTRA",    "POLIGONO",     "STREET",   "AVENUE",   "GRACIAS",
      "THANK",   "THANKS",  "CP",     "IVA",     "TOTAL",        "TOTALS",   "SUBTOTAL", "PAGAR",
      "DUE",     "IMPORTE", "IMPORT", "CASHIER", "CAJERO",       "CAJERA",   "ATENDIDO"};
  return words;
}

// Cuts a tax number together with its label, so «SHOP NIF B12345678» becomes «SHOP»; a row holding
// nothing else becomes empty, which isMerchantRow relies on.
std::string removingTaxID(std::string_view text) {
  static const Pattern taxID(
      R"((?i)\b(?:N\.?I\.?F\.?|C\.?I\.?F\.?)?:?\s*(?:[A-HJ-NP-SUVW]-?\d{7}[0-9A-J]|\d{8}-?[A-Z])\b)");
  return merchantTrimmed(taxID.replacingAll(text, ""));
}

std::optional<std::string> webAddressName(std::string_view text) {
  static const Pattern web(
      R"((?i)(?:www\.)?([a-z0-9-]*[a-z][a-z0-9-]*)\.(?:[a-z]{2,6})(?![a-z0-9]))");
  for (const auto& groups : web.allMatches(text)) {
    if (!groups[0] || !groups[1]) continue;
    const std::string whole = lowerAscii(*groups[0]);
    const std::string& name = *groups[1];
    if ((whole.starts_with("www.") || scalars(name).size() > 2) && lowerAscii(name) != "www")
      return name;
  }
  return std::nullopt;
}

// Counts insertions, deletions and substitutions between code points, not bytes, so an accented
// letter costs one edit. Only two rows of the table are kept.
std::size_t editDistance(std::string_view a, std::string_view b) {
  const std::u32string s = scalars(a);
  const std::u32string t = scalars(b);
  std::vector<std::size_t> previous(t.size() + 1);
  std::vector<std::size_t> current(t.size() + 1);
  for (std::size_t j = 0; j <= t.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= s.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= t.size(); ++j) {
      const std::size_t substitution = previous[j - 1] + (s[i - 1] == t[j - 1] ? 0 : 1);
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    // The finished row becomes the previous one, which is why the result is read from previous
    // after the loop.
    std::swap(previous, current);
  }
  return previous[t.size()];
}

// Replaces the first word only when it is exactly one edit from the web name: «MERCAO CENTRAL»
// with «mercado» has lengths 6 and 7 and distance 1, giving «MERCADO CENTRAL». First words under
// three characters are left alone, since one edit would change too much of them.
std::string correctingFirstWord(std::string_view name, std::string_view webName) {
  std::vector<std::string> words = merchantWords(name);
  if (words.empty()) return std::string(name);
  std::u32string first;
  for (char32_t c : scalars(ReceiptText::detail::foldedUpper(words.front())))
    if (isLetter(c) || isNumberCharacter(c)) first.push_back(c);
  const std::u32string web = scalars(ReceiptText::detail::foldedUpper(webName));
  // Lengths more than one apart are never one edit apart.
  const std::size_t gap =
      first.size() > web.size() ? first.size() - web.size() : web.size() - first.size();
  if (first.size() < 3 || first == web || gap > 1 ||
      editDistance(ReceiptText::detail::utf8(first), ReceiptText::detail::utf8(web)) != 1)
    return std::string(name);
  // The web name takes capitals only if the printed word had no lower-case letters; otherwise it
  // is used as written in the address.
  const bool upper = words.front() == text::upperCased(words.front());
  words.front() = upper ? text::upperCased(webName) : std::string(webName);
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

bool isMerchantRow(const Boxes& boxes, const CurrencyCode& currency) {
  if (!ReceiptRows::amounts(boxes, currency).empty()) return false;
  std::string text;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (i > 0) text += ' ';
    text += boxes[i].text;
  }
  if (removingTaxID(text).empty()) return false;
  const auto words = ReceiptText::foldedWords(text);
  bool anyLetter = false;
  for (const auto& word : words) {
    const std::u32string s = scalars(word);
    if (std::any_of(s.begin(), s.end(), isLetter)) anyLetter = true;
    if (merchantNoiseWords().count(word) > 0) return false;
    // A number of three or more digits points to a phone, postcode or document number; shorter
    // ones may belong to a name.
    if (s.size() >= 3 && std::all_of(s.begin(), s.end(), isNumberCharacter)) return false;
  }
  if (!anyLetter) return false;
  const std::string form = merchantTrimmed(ReceiptText::detail::foldedUpper(text));
  if (form.starts_with("C/") || form.starts_with("AV.")) return false;
  std::size_t letters = 0;
  std::size_t visible = 0;
  for (char32_t c : scalars(text)) {
    if (isWhitespace(c)) continue;
    ++visible;
    if (isLetter(c)) ++letters;
  }
  // At least half of the visible characters must be letters: «ABC 12» passes with 6 >= 5, «A1 23»
  // fails with 2 < 4.
  return 2 * letters >= visible;
}

MerchantReading merchantFromHeader(const std::vector<ReceiptRows::Row>& header,
                                   const CurrencyCode& currency) {
  const auto row = std::find_if(header.begin(), header.end(),
                                [&](const auto& r) { return isMerchantRow(r.boxes, currency); });
  if (row == header.end()) return {};
  std::string name = removingTaxID(row->text());
  // All header rows are searched, because a row with a web address often fails isMerchantRow
  // through words such as COM. Only the first address found is tried, even if it corrects nothing.
  for (const auto& r : header) {
    if (const auto web = webAddressName(r.text())) {
      name = correctingFirstWord(name, *web);
      break;
    }
  }
  return {std::move(name), isUncertain(row->boxes)};
}

MerchantReading merchant(const std::vector<ReceiptRows::Row>& rows,
                         std::optional<std::int64_t> before, const CurrencyCode& currency) {
  constexpr std::int64_t kUnlimited = std::numeric_limits<std::int64_t>::max();
  const std::int64_t limit = before.value_or(kUnlimited);
  std::int64_t headerEnd = limit;
  const auto firstAmount = std::find_if(rows.begin(), rows.end(),
                                        [&](const auto& r) { return hasAmounts(r, currency); });
  // The header ends at the nearer bound: with before at 12, a first amount at 5 ends it at 5, one
  // at 20 leaves it at 12.
  if (firstAmount != rows.end() && firstAmount->position < limit) headerEnd = firstAmount->position;

  std::vector<ReceiptRows::Row> header;
  for (const auto& row : rows)
    if (row.position < headerEnd && row.top() <= 299) header.push_back(row);

  const MerchantReading printed = merchantFromHeader(header, currency);
  if (printed.name) {
    if (const auto store = KnownStore::find(*printed.name))
      return {KnownStore::preferredName(*printed.name, store->name), printed.uncertain};
  }
  // The shop may be named below the row chosen as printed name, so each plausible header row is
  // looked up, with the uncertainty of its own boxes.
  for (const auto& row : header) {
    if (!isMerchantRow(row.boxes, currency)) continue;
    if (const auto store = KnownStore::find(row.text()))
      return {KnownStore::preferredName(removingTaxID(row.text()), store->name),
              isUncertain(row.boxes)};
  }
  for (const auto& row : header) {
    if (const auto store = KnownStore::fromLogoLetters(row.text()))
      return {store->name, printed.uncertain};
  }
  // Without a bound from the caller, the wider search stops before the last row with an amount, or
  // covers all rows if there is none.
  std::int64_t secondLimit = kUnlimited;
  if (before) {
    secondLimit = *before;
  } else {
    const auto last = std::find_if(rows.rbegin(), rows.rend(),
                                   [&](const auto& r) { return hasAmounts(r, currency); });
    if (last != rows.rend()) secondLimit = last->position;
  }
  // Header rows come first so that a match there wins over one further down. They can appear
  // twice, which is harmless as the first hit returns. The pointers refer to header and rows, so
  // neither may change from here on.
  std::vector<const ReceiptRows::Row*> searched;
  for (const auto& row : header) searched.push_back(&row);
  for (const auto& row : rows)
    if (row.position < secondLimit) searched.push_back(&row);
  for (const auto* row : searched) {
    if (const auto store = KnownStore::find(row->text())) return {store->name, false};
  }
  return printed;
}

}  // namespace coffer::ReceiptLineParser
