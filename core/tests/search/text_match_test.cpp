/*
 * Covers free-text matching of transactions in two layers. Raw terms are cut into pieces by
 * termPieces, and containsWordPrefixes looks for the pieces at the starts of words; matches then
 * joins that text test with ids, amounts and a date window. Within one Words value any hit is
 * enough, an alternative with words and amounts needs both, one fitting alternative suffices, and
 * the window applies on top. A match with nothing set is empty and finds no transaction.
 */
#include "core/search/text_match.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/search/transaction_filter.h"

namespace coffer {
namespace text_match_test {
namespace {

using Words = TransactionTextMatch::Words;
using Alternative = TransactionTextMatch::Alternative;

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }
Money usd(std::int64_t minor) { return Money(minor, CurrencyCode::usd()); }

const CalendarDate kToday{2024, 3, 15};

Words terms(std::vector<std::string> t) {
  Words w;
  w.terms = std::move(t);
  return w;
}
// The helpers take and return Words by value, so they nest: tags({tag}, terms(...)) builds one
// value holding both.
Words linesToo(Words w) {
  w.searchesLines = true;
  return w;
}
Words payees(std::set<Uuid> v, Words w = {}) {
  w.payeeIDs = std::move(v);
  return w;
}
Words categories(std::set<Uuid> v) {
  Words w;
  w.categoryIDs = std::move(v);
  return w;
}
Words tags(std::set<Uuid> v, Words w = {}) {
  w.tagIDs = std::move(v);
  return w;
}
Words accounts(std::set<Uuid> v) {
  Words w;
  w.accountIDs = std::move(v);
  return w;
}
Words products(std::set<Uuid> v) {
  Words w;
  w.productIDs = std::move(v);
  return w;
}

TEST(TransactionTextMatch, Emptiness) {
  // Asking for lines only says where to look, so without terms or ids the words stay empty.
  Words onlyLines;
  onlyLines.searchesLines = true;
  EXPECT_TRUE(onlyLines.isEmpty());
  EXPECT_FALSE(terms({"x"}).isEmpty());
  EXPECT_FALSE(tags({Uuid::random()}).isEmpty());
  EXPECT_FALSE(products({Uuid::random()}).isEmpty());

  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_TRUE((Alternative{onlyLines, {}}).isEmpty());
  EXPECT_TRUE((Alternative{std::nullopt, {}}).isEmpty());
  EXPECT_FALSE((Alternative{std::nullopt, {eur(450)}}).isEmpty());
  EXPECT_FALSE((Alternative{terms({"x"}), {}}).isEmpty());

  EXPECT_TRUE(TransactionTextMatch{}.isEmpty());
  EXPECT_TRUE(
      (TransactionTextMatch{{Alternative{}, Alternative{onlyLines, {}}}, std::nullopt}).isEmpty());
  // A window alone is enough to make the match non-empty, even with no alternatives.
  EXPECT_FALSE((TransactionTextMatch{{}, DateWindow::thisMonth()}).isEmpty());
  EXPECT_FALSE(
      (TransactionTextMatch{{Alternative{}, Alternative{std::nullopt, {eur(1)}}}, {}}).isEmpty());
}

TEST(TransactionTextMatch, IdentityCoversEveryField) {
  const TransactionTextMatch base{{Alternative{terms({"a", "b"}), {eur(1)}}},
                                  DateWindow::lastDays(3)};
  // The order of terms is part of identity, although both orders hold the same words.
  TransactionTextMatch reordered = base;
  reordered.alternatives[0].words->terms = {"b", "a"};
  TransactionTextMatch lines = base;
  lines.alternatives[0].words->searchesLines = true;
  TransactionTextMatch noWindow = base;
  noWindow.window.reset();
  EXPECT_NE(base, reordered);
  EXPECT_NE(base, lines);
  EXPECT_NE(base, noWindow);
  // base goes in twice and counts once, which needs equality and hash to agree.
  std::unordered_set<TransactionTextMatch> set = {base, reordered, lines, noWindow, base};
  EXPECT_EQ(set.size(), 4u);
}

TEST(TransactionTextMatch, TermPieces) {
  EXPECT_EQ(terms({"cof", "be"}).termPieces(), (std::vector<std::string>{"cof", "be"}));
  // Quotes separate like spaces and do not hold a phrase together.
  EXPECT_EQ(terms({"\"oat milk\""}).termPieces(), (std::vector<std::string>{"oat", "milk"}));
  EXPECT_EQ(terms({"\" \"", "", "  "}).termPieces(), std::vector<std::string>{});
  // The explicit length of 3 is needed because a plain literal would end at the zero byte. That
  // byte separates the two pieces.
  EXPECT_EQ(terms({std::string("%\0b", 3)}).termPieces(), (std::vector<std::string>{"%", "b"}));
  // Each invalid UTF-8 byte becomes one replacement character and stays in the piece. The literal
  // is split before A because A is a hex digit and would be read into the escape.
  EXPECT_EQ(terms({"\xBA\xB1"
                   "A"})
                .termPieces(),
            std::vector<std::string>{"\xEF\xBF\xBD\xEF\xBF\xBD"
                                     "A"});
  EXPECT_EQ(terms({" caf\xC3\xA9\t\"con\"leche "}).termPieces(),
            (std::vector<std::string>{"caf\xC3\xA9", "con", "leche"}));
}

TEST(TransactionTextMatch, WordPrefixes) {
  // The dash and the slash end words, so the last two names are words of their own.
  const std::string text = "Coffee beans — Caf\xC3\xA9 M\xC3\xBCller/Gro\xC3\x9F";
  struct Case {
    std::vector<std::string> pieces;
    bool expected;
  };
  // Every piece with a word in it must be found. A non-empty list in which no piece has a word
  // fails, while an empty list asks for nothing and holds.
  const Case cases[] = {
      {{"cof", "be"}, true},
      {{"cof", "tea"}, false},
      {{"offee"}, false},          // inside a word
      {{"CAFE", "muller"}, true},  // case and diacritics
      {{"gro\xC3\x9F"}, true},
      {{"gross"}, false},  // simple case folding: ß stays one letter
      // Inner punctuation parts a piece into a phrase of words.
      {{"m\xC3\xBCller/gro"}, true},
      {{"beans-caf"}, true},
      {{"m\xC3\xBCl/gro"}, false},  // only the last word of a phrase is a prefix
      {{"caf beans"}, false},
      {{"\xE2\x80\x94"}, false},  // no word at all finds nothing
      {{"\xE2\x80\x94", "%"}, false},
      {{"%", "cof", "\xFD\xB1"}, true},  // a piece without words is passed over
      {{}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(containsWordPrefixes(text, c.pieces), c.expected)
        << (c.pieces.empty() ? "" : c.pieces[0]);
  }
  // A later occurrence at a word start counts.
  EXPECT_TRUE(containsWordPrefixes("decaf caffeine", {"caf"}));
}

// The ids are random, so a match meets a subject only when both are built from the same Fixture.
struct Fixture {
  Uuid account = Uuid::random();
  Uuid food = Uuid::random();
  Uuid payee = Uuid::random();

  FilterSubject expense(std::int64_t minor, std::optional<Uuid> payeeID,
                        std::string text = "Coffee beans") const {
    return {LedgerTransaction::expense(Uuid::random(), kToday, account, food, eur(minor), payeeID,
                                       std::nullopt, TransactionStatus::cleared),
            false,
            {},
            std::nullopt,
            {},
            std::move(text)};
  }
};

TEST(TransactionTextMatch, Meaning) {
  const Fixture f;
  const FilterSubject atPayee = f.expense(450, f.payee);
  const FilterSubject elsewhere = f.expense(450, Uuid::random(), "Tea");
  const FilterSubject dearer = f.expense(500, f.payee);
  FilterSubject lastYear = f.expense(450, f.payee);
  // Same day and month but another year, so thisMonth has to compare the year too.
  lastYear.transaction.date = {2023, 3, 15};

  // Both parts must hold: 450 elsewhere and 500 at the payee each fail.
  const Alternative payeeAndAmount{payees({f.payee}), {eur(450)}};
  struct Case {
    const char* name;
    TransactionTextMatch match;
    FilterSubject subject;
    bool expected;
  };
  // A text miss is made up for by the payee in the same Words, but a text hit does not make up for
  // a wrong amount. Amounts compare by magnitude and currency, so -450 euros finds an expense of
  // 450 while 450 dollars does not.
  const Case cases[] = {
      {"nothing at all", {}, atPayee, false},
      {"only empty alternatives", {{Alternative{}}, std::nullopt}, atPayee, false},
      {"window alone", {{Alternative{}}, DateWindow::thisMonth()}, atPayee, true},
      {"window alone, outside", {{}, DateWindow::thisMonth()}, lastYear, false},
      {"payee and amount", {{payeeAndAmount}, {}}, atPayee, true},
      {"amount elsewhere", {{payeeAndAmount}, {}}, elsewhere, false},
      {"other amount at payee", {{payeeAndAmount}, {}}, dearer, false},
      {"negative amount by magnitude",
       {{Alternative{std::nullopt, {eur(-450)}}}, {}},
       atPayee,
       true},
      {"amount in another currency", {{Alternative{std::nullopt, {usd(450)}}}, {}}, atPayee, false},
      {"one of the amounts", {{Alternative{std::nullopt, {eur(1), eur(450)}}}, {}}, atPayee, true},
      {"prefixes", {{Alternative{terms({"cof", "be"}), {}}}, {}}, atPayee, true},
      {"prefixes, one missing",
       {{Alternative{terms({"cof", "be"}), {}}}, {}},
       f.expense(450, f.payee, "Coffee"),
       false},
      {"quoted term", {{Alternative{terms({"\"coffee bea\""}), {}}}, {}}, atPayee, true},
      {"words widen: text fails, payee fits",
       {{Alternative{payees({f.payee}, terms({"tea"})), {}}}, {}},
       atPayee,
       true},
      {"words and amount narrow",
       {{Alternative{terms({"coffee"}), {eur(999)}}}, {}},
       atPayee,
       false},
      {"alternatives widen",
       {{Alternative{terms({"tea"}), {}}, Alternative{std::nullopt, {eur(450)}}}, {}},
       atPayee,
       true},
      {"window narrows an alternative",
       {{Alternative{terms({"coffee"}), {}}}, DateWindow::thisMonth()},
       lastYear,
       false},
      {"category", {{Alternative{categories({f.food}), {}}}, {}}, atPayee, true},
      {"account", {{Alternative{accounts({f.account}), {}}}, {}}, atPayee, true},
      {"other account", {{Alternative{accounts({f.food}), {}}}, {}}, atPayee, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches(c.match, c.subject, kToday), c.expected) << c.name;
  }
}

TEST(TransactionTextMatch, ReceiptLinesTagsAndProducts) {
  const Fixture f;
  const Uuid product = Uuid::random(), tag = Uuid::random();
  // The transaction's own text holds neither oat nor milk, so hits on them can come only from the
  // line.
  FilterSubject t = f.expense(450, std::nullopt, "Corner shop");
  t.tagIDs = {tag};
  ReceiptLineItem line{Uuid::random(), t.transaction.id, std::nullopt, product,
                       f.food,         "OAT MILK 1L",    1000,         std::nullopt,
                       std::nullopt,   eur(129)};
  t.lines = {line};

  // Wraps the words in a single alternative with no amounts and no window, so only the words
  // decide.
  auto one = [](Words w) { return TransactionTextMatch{{Alternative{std::move(w), {}}}, {}}; };
  // Line texts are left aside until searchesLines is set.
  EXPECT_FALSE(matches(one(terms({"oat"})), t, kToday));
  EXPECT_TRUE(matches(one(linesToo(terms({"oat", "mil"}))), t, kToday));
  // All pieces must meet in one text.
  EXPECT_FALSE(matches(one(linesToo(terms({"oat", "corner"}))), t, kToday));
  EXPECT_TRUE(matches(one(tags({tag})), t, kToday));
  EXPECT_TRUE(matches(one(products({product})), t, kToday));
  EXPECT_FALSE(matches(one(products({Uuid::random()})), t, kToday));
  // Terms of nothing but quotes leave the other tests deciding.
  EXPECT_TRUE(matches(one(tags({tag}, terms({"\"\""}))), t, kToday));
}

}  // namespace
}  // namespace text_match_test
}  // namespace coffer
