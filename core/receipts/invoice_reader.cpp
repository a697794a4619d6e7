/*
 * Reads every non-empty page on its own into a PageReading, then combines the pages into one
 * result. On a page, the scanner's proposal supplies the issuer and the currency flag, while
 * dates, totals and the VAT rate come from rows built out of the upright, sorted lines. Labelled
 * and loose findings are both kept per page, because which of them counts is only known once all
 * pages are read. Words are looked up in folded row text, whereas dates are parsed from the row's
 * own text.
 */
#include "core/receipts/invoice_reader.h"

#include <algorithm>
#include <limits>
#include <set>

#include "core/dates/date_format.h"
#include "core/receipts/receipt_dates.h"
#include "core/receipts/receipt_orientation.h"
#include "core/receipts/receipt_scanner.h"
#include "core/support/unicode_text.h"

namespace coffer::InvoiceReader {

namespace {

// A page's findings before the pages are combined.
struct PageReading {
  std::optional<std::string> issuer;
  // Holds the label flag as well as the date, since a label without a date on one page also rules
  // out the loose dates of the others.
  LabelledDate labelled;
  std::optional<CalendarDate> looseDate;
  std::optional<LabelledTotal> labelledTotal;
  std::optional<Money> looseTotal;
  std::optional<std::int64_t> vatRate;
  bool printsOtherCurrency = false;
};

std::string foldedText(const ReceiptRows::Row& row) { return text::folded(row.text()); }

bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// Matches parts of words too, so a stem such as "retenc" finds "retencion".
bool containsAny(std::string_view text, std::span<const std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return contains(text, word); });
}

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The word with no letter a to z right before or after it.
bool containsAsWord(std::string_view text, std::string_view word) {
  // Goes on after a rejected hit: in "privat vat" the first "vat" follows an i, the second stands
  // alone and counts.
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    // Digits and punctuation end a word, so "iva21%" holds "iva". Upper-case letters would end one
    // as well, which is why the text must be folded first.
    if ((at == 0 || !isLowerLetter(text[at - 1])) &&
        (end == text.size() || !isLowerLetter(text[end])))
      return true;
  }
  return false;
}

// The length of one white-space character at `at` (ASCII or a Unicode
// space such as U+00A0), else 0.
std::size_t whiteSpaceAt(std::string_view text, std::size_t at) {
  // Callers pass the position right after a number, which may be the end of the text.
  if (at >= text.size()) return 0;
  const char c = text[at];
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  static constexpr std::array<std::string_view, 18> spaces = {
      "\u0085", "\u00A0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005",
      "\u2006", "\u2007", "\u2008", "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F"};
  // The length returned is in UTF-8 bytes, two or three for these characters, so that adding it to
  // a position lands on the next character.
  const std::string_view rest = text.substr(at);
  for (std::string_view space : spaces)
    if (rest.starts_with(space)) return space.size();
  if (rest.starts_with("\u3000")) return 3;
  return 0;
}

std::size_t digitsAt(std::string_view text, std::size_t at, std::size_t most) {
  std::size_t count = 0;
  while (count < most && at + count < text.size() && isDigit(text[at + count])) ++count;
  return count;
}

// Expects digits only and does not check for overflow: callers pass two digits at most for a rate
// and nine for a date part. An empty text gives 0.
std::int64_t numberOf(std::string_view digits) {
  std::int64_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// A rate may not start inside a number: «121%» is no 21 %, «100,5%» no 5 %.
bool startsANumber(std::string_view text, std::size_t at) {
  if (at == 0) return true;
  if (isDigit(text[at - 1])) return false;
  // A separator counts as part of a number only with a digit before it, so the 21 in "iva.21%" may
  // still start a rate.
  return !((text[at - 1] == '.' || text[at - 1] == ',') && at >= 2 && isDigit(text[at - 2]));
}

// The rate is in hundredths of a percent; the end is the position just after the percent sign,
// where the search resumes.
struct RateMatch {
  std::int64_t rate = 0;
  std::size_t end = 0;
};

// One or two digits, optionally "." or "," and one or two digits, an
// optional white space, "%": the first way that fits, as a backtracking
// pattern would take it.
std::optional<RateMatch> rateAt(std::string_view text, std::size_t at) {
  const std::size_t wholeDigits = digitsAt(text, at, 2);
  for (std::size_t whole = wholeDigits; whole >= 1; --whole) {
    const std::size_t afterWhole = at + whole;
    // Tries the longest decimals first and none last. "5,125%" fits no way, as neither 12 nor 1 is
    // followed by the percent sign, and startsANumber then refuses its later digits.
    std::vector<std::size_t> fractions;  // digits of the decimals; 0 for none
    if (afterWhole < text.size() && (text[afterWhole] == '.' || text[afterWhole] == ','))
      for (std::size_t f = digitsAt(text, afterWhole + 1, 2); f >= 1; --f) fractions.push_back(f);
    fractions.push_back(0);
    for (std::size_t fraction : fractions) {
      const std::size_t afterNumber = fraction == 0 ? afterWhole : afterWhole + 1 + fraction;
      for (std::size_t space : {whiteSpaceAt(text, afterNumber), std::size_t{0}}) {
        const std::size_t percent = afterNumber + space;
        if (percent < text.size() && text[percent] == '%') {
          std::string hundredths =
              fraction == 0 ? std::string() : std::string(text.substr(afterWhole + 1, fraction));
          // Pads on the right, so the 5 of "5,5" becomes 50 and the rate 5 * 100 + 50 = 550, while
          // "5,05" gives 505. Without decimals this is "00".
          hundredths.resize(2, '0');
          return RateMatch{numberOf(text.substr(at, whole)) * 100 + numberOf(hundredths),
                           percent + 1};
        }
      }
    }
  }
  return std::nullopt;
}

std::vector<std::int64_t> ratesIn(std::string_view text) {
  std::vector<std::int64_t> rates;
  std::size_t at = 0;
  while (at < text.size()) {
    if (isDigit(text[at]) && startsANumber(text, at)) {
      if (const auto match = rateAt(text, at)) {
        rates.push_back(match->rate);
        // Resumes behind the percent sign, so one printed rate is not read twice: "10% 21%" gives
        // 1000 and 2100.
        at = match->end;
        continue;
      }
    }
    ++at;
  }
  return rates;
}

PageReading readPage(const Page& lines, const CurrencyCode& currency) {
  PageReading page;
  const ReceiptProposal proposal = ReceiptScanner::propose(lines, currency);
  page.issuer = proposal.merchant;
  page.printsOtherCurrency = proposal.printedCurrencyDiffers(currency);

  // The row searches below depend on this order of steps: the date search takes the next row as
  // the one below, and the total searches walk up from the last row.
  std::vector<RecognizedTextLine> sorted = ReceiptOrientation::upright(lines);
  sortInReadingOrder(sorted);
  const std::vector<ReceiptRows::Row> rows = ReceiptRows::build(sorted, currency);
  page.labelled = labelledDate(rows);
  page.looseDate = looseDate(rows);
  page.labelledTotal = labelledTotal(rows, currency);
  page.looseTotal = looseTotal(rows, currency);
  page.vatRate = vatRate(rows);
  return page;
}

}  // namespace

// A row with one of these labels has its numeric dates read day first.
const std::array<std::string_view, 14>& dateLabels() {
  static constexpr std::array<std::string_view, 14> labels = {
      "fecha de factura", "fecha factura",       "f. factura",       "fecha de emision",
      "fecha emision",    "fecha de expedicion", "fecha expedicion", "date d'emission",
      "date de facture",  "date facture",        "rechnungsdatum",   "data fattura",
      "data da fatura",   "data de emissao"};
  return labels;
}

// Kept apart from the other labels because a date beside these is not assumed to be day first: a
// token with several readings is passed over.
const std::array<std::string_view, 5>& englishDateLabels() {
  static constexpr std::array<std::string_view, 5> labels = {
      "invoice date", "date of issue", "issue date", "issued on", "date issued"};
  return labels;
}

// Checked on the row below a label and on rows with loose dates, but not on the label row itself,
// which may name a due date as well.
const std::array<std::string_view, 15>& otherDateWords() {
  static constexpr std::array<std::string_view, 15> words = {
      "vencimiento", "vence",   "cargo",  "periodo",     "pago",    "due",      "payment", "period",
      "echeance",    "faellig", "fallig", "lieferdatum", "entrega", "delivery", "service"};
  return words;
}

// The order is part of the result: the index is the strength by which totals are ranked, within a
// page and between pages, so moving an entry can change which total wins.
const std::array<std::string_view, 16>& totalLabels() {
  static constexpr std::array<std::string_view, 16> labels = {
      "total factura",      "importe total", "total a pagar",   "total importe",
      "total iva incluido", "total con iva", "amount due",      "total due",
      "invoice total",      "total amount",  "total incl",      "balance due",
      "montant ttc",        "total ttc",     "rechnungsbetrag", "gesamtbetrag"};
  return labels;
}

const std::array<std::string_view, 6>& notTotalWords() {
  static constexpr std::array<std::string_view, 6> words = {"base",     "neto",    "net",
                                                            "subtotal", "sin iva", "excl"};
  return words;
}

// Short enough to turn up inside other words, so they are matched as whole words: "privado" does
// not count as "iva", nor "august" as "ust".
const std::array<std::string_view, 7>& vatWords() {
  static constexpr std::array<std::string_view, 7> words = {"iva",  "i.v.a", "vat", "tva",
                                                            "mwst", "ust",   "igic"};
  return words;
}

// One of these anywhere in a row discards the whole row, along with every rate on it.
const std::array<std::string_view, 11>& notVATWords() {
  static constexpr std::array<std::string_view, 11> words = {
      "irpf",   "retenc", "withholding", "dto",      "descuento", "discount",
      "remise", "rabatt", "incluido",    "included", "incl."};
  return words;
}

std::optional<CalendarDate> date(std::string_view text, bool dayFirst) {
  if (auto written = ReceiptText::writtenDate(text)) return written;
  for (const std::string& token : ReceiptText::dateTokens(text)) {
    const std::vector<CalendarDate> readings =
        ReceiptScanner::dottedDayFirst(ReceiptText::candidateDates(token), token);
    // A single reading needs no day order, so it is taken whichever label led here.
    if (readings.size() == 1) return readings.front();
    // Without a day order an ambiguous token is skipped, not guessed, and the next token gets its
    // chance.
    if (!dayFirst) continue;
    std::vector<std::int64_t> numbers;
    for (std::string_view part : DateFormatDetector::dateParts(token)) {
      // Parts too long for a day or a month match none of them.
      if (part.empty() || part.size() > 9 || !std::all_of(part.begin(), part.end(), isDigit))
        continue;
      numbers.push_back(numberOf(part));
    }
    if (numbers.size() != 3) continue;
    // Picks among the candidate readings and builds no date itself. Where 03/04/2024 has two
    // readings, the numbers 3 and 4 select 3 April; if no reading agrees, the next token is tried.
    for (const CalendarDate& reading : readings)
      if (reading.day == numbers[0] && reading.month == numbers[1]) return reading;
  }
  return std::nullopt;
}

LabelledDate labelledDate(const std::vector<ReceiptRows::Row>& rows) {
  // True means day first, false an English label, absent no label. A row with labels of both
  // tables counts as day first.
  const auto labelKind = [](std::string_view folded) -> std::optional<bool> {
    if (containsAny(folded, dateLabels())) return true;
    if (containsAny(folded, englishDateLabels())) return false;
    return std::nullopt;
  };
  LabelledDate result;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::optional<bool> dayFirst = labelKind(foldedText(rows[i]));
    if (!dayFirst) continue;
    // Set before any date is tried, so the flag survives when neither this row nor the next yields
    // one.
    result.labelled = true;
    if ((result.date = date(rows[i].text(), *dayFirst))) return result;
    if (i + 1 < rows.size()) {
      const std::string below = foldedText(rows[i + 1]);
      // A label row below is left for its own turn in the loop, where its own day order applies.
      if (!labelKind(below) && !containsAny(below, otherDateWords()))
        if ((result.date = date(rows[i + 1].text(), *dayFirst))) return result;
    }
  }
  return result;
}

std::optional<CalendarDate> looseDate(const std::vector<ReceiptRows::Row>& rows) {
  for (const ReceiptRows::Row& row : rows) {
    if (containsAny(foldedText(row), otherDateWords())) continue;
    // No label vouches for a day order here, so ambiguous numeric dates are passed over.
    if (auto found = date(row.text(), false)) return found;
  }
  return std::nullopt;
}

std::optional<LabelledTotal> labelledTotal(const std::vector<ReceiptRows::Row>& rows,
                                           const CurrencyCode& currency) {
  std::vector<std::string> folded;
  folded.reserve(rows.size());
  // Folded once up front, since each label may scan all the rows again.
  for (const ReceiptRows::Row& row : rows) folded.push_back(foldedText(row));
  const auto& labels = totalLabels();
  for (std::size_t strength = 0; strength < labels.size(); ++strength) {
    // Tests before decrementing, so the unsigned index stops at 0 and an empty list is never
    // entered.
    for (std::size_t i = rows.size(); i-- > 0;) {
      if (!contains(folded[i], labels[strength])) continue;
      const std::vector<Money> amounts = ReceiptRows::amounts(rows[i].boxes, currency);
      if (!amounts.empty()) return LabelledTotal{amounts.back(), strength};
      // Only the lowest row with this label is tried; rows above it with the same label are not,
      // and the next label starts again from the bottom.
      break;
    }
  }
  return std::nullopt;
}

bool isTotalRow(const ReceiptRows::Row& row, std::span<const std::string_view> excluding) {
  const std::string folded = foldedText(row);
  std::string_view trimmed = folded;
  const auto first = trimmed.find_first_not_of(" \t");
  if (first == std::string_view::npos) return false;
  trimmed = trimmed.substr(first, trimmed.find_last_not_of(" \t") - first + 1);
  // The row must begin with the word, which already keeps "subtotal" out.
  if (!trimmed.starts_with("total")) return false;
  const std::string_view rest = trimmed.substr(5);
  static constexpr std::array<std::string_view, 4> taxWords = {"iva", "vat", "tax", "tva"};
  // "total iva 21,00" is the tax and is refused, while "total iva incluido" passes because it
  // contains "incl".
  if (containsAny(rest, taxWords) && !contains(rest, "incl")) return false;
  return !containsAny(rest, excluding);
}

std::optional<Money> looseTotal(const std::vector<ReceiptRows::Row>& rows,
                                const CurrencyCode& currency) {
  for (std::size_t i = rows.size(); i-- > 0;) {
    if (!isTotalRow(rows[i], notTotalWords())) continue;
    const std::vector<Money> amounts = ReceiptRows::amounts(rows[i].boxes, currency);
    // The lowest total row decides alone: when it has no amount, the rows above are not searched.
    if (amounts.empty()) return std::nullopt;
    return amounts.back();
  }
  return std::nullopt;
}

std::optional<std::int64_t> vatRate(const std::vector<ReceiptRows::Row>& rows) {
  // A set, so 21 % printed on three rows is still one rate, while 10 % and 21 % make two and leave
  // the page without any.
  std::set<std::int64_t> rates;
  for (const ReceiptRows::Row& row : rows) {
    const std::string folded = foldedText(row);
    const bool vatRow = std::any_of(vatWords().begin(), vatWords().end(),
                                    [&](std::string_view w) { return containsAsWord(folded, w); });
    if (!vatRow || containsAny(folded, notVATWords())) continue;
    for (std::int64_t rate : ratesIn(folded)) rates.insert(rate);
  }
  if (rates.size() != 1) return std::nullopt;
  return *rates.begin();
}

InvoiceReading read(const std::vector<Page>& pages, const CurrencyCode& currency) {
  std::vector<PageReading> readPages;
  for (const Page& page : pages)
    if (!page.empty()) readPages.push_back(readPage(page, currency));

  InvoiceReading reading;
  const bool anyLabelled = std::any_of(readPages.begin(), readPages.end(),
                                       [](const PageReading& p) { return p.labelled.labelled; });
  for (const PageReading& page : readPages)
    if (!reading.date && page.labelled.date) reading.date = page.labelled.date;
  // A label anywhere blocks this step, because the loose date could then be some other date than
  // the one the label announces.
  if (!reading.date && !anyLabelled)
    for (const PageReading& page : readPages)
      if (!reading.date && page.looseDate) reading.date = page.looseDate;

  std::optional<LabelledTotal> strongest;
  // The strict comparison keeps the earlier page when two have the same strength.
  for (const PageReading& page : readPages)
    if (page.labelledTotal && (!strongest || page.labelledTotal->strength < strongest->strength))
      strongest = page.labelledTotal;
  if (strongest) {
    reading.total = strongest->amount;
  } else {
    // Each later page overwrites the earlier one, unlike the dates above, so the last page with a
    // loose total wins.
    for (const PageReading& page : readPages)
      if (page.looseTotal) reading.total = page.looseTotal;
  }

  // A page whose own rates disagreed has none and casts no vote: if page one prints 10 % and 21 %
  // and page two only 21 %, the result is 2100.
  std::set<std::int64_t> rates;
  for (const PageReading& page : readPages)
    if (page.vatRate) rates.insert(*page.vatRate);
  if (rates.size() == 1) reading.vatRate = *rates.begin();

  for (const PageReading& page : readPages) {
    if (!reading.issuer && page.issuer) reading.issuer = page.issuer;
    reading.printsOtherCurrency = reading.printsOtherCurrency || page.printsOtherCurrency;
  }
  return reading;
}

InvoiceReading read(const Page& lines, const CurrencyCode& currency) {
  return read(std::vector<Page>{lines}, currency);
}

}  // namespace coffer::InvoiceReader
