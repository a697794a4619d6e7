/*
 * Turns typed text into a money amount in four passes: the text is cut into grapheme clusters, the
 * clusters become tokens, Parser builds a tree of nodes, and valueOf works the tree out in exact
 * fractions. evaluate drives the passes and rounds to minor units only at the end, so thirds and
 * percentages lose nothing on the way. Trouble with the text leaves as a thrown Failure from
 * whichever pass meets it; an unavailable ICU iterator is a std::runtime_error instead.
 */
#include "core/money/amount_expression.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <variant>

#include "core/money/amount_text.h"
#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"

namespace coffer::AmountExpression {

// Each case type carries its name as a static constant, so the visitor needs only the type. The
// decay strips the const reference from decltype(c), because :: cannot look inside a reference
// type.
std::string Failure::code() const {
  return std::visit([](const auto& c) { return std::string(std::decay_t<decltype(c)>::code); },
                    errorCase());
}

std::optional<std::string> Failure::detail() const {
  if (const auto* c = get<UnexpectedInput>()) return c->text;
  if (const auto* c = get<MalformedNumber>()) return c->text;
  if (const auto* c = get<CurrencyMismatch>()) return c->found.code();
  return std::nullopt;
}

namespace {

// ---- Exact fractions -------------------------------------------------------

// Most fraction digits a number may have: 10^38 still fits.
constexpr std::size_t kMaximumDecimals = 38;

// Returned, not thrown, so the throw stands in the caller and the compiler sees that the path ends
// there.
Failure overflow() { return Failure(Failure::Overflow{}); }

__int128 times(__int128 a, __int128 b) {
  if (auto product = checkedMultiply(a, b)) return *product;
  throw overflow();
}

__int128 plus(__int128 a, __int128 b) {
  if (auto sum = checkedAdd(a, b)) return *sum;
  throw overflow();
}

// Subtracts in unsigned arithmetic, where wrapping is defined; negating the most negative signed
// value would be undefined.
unsigned __int128 magnitude(__int128 v) {
  return v < 0 ? static_cast<unsigned __int128>(0) - static_cast<unsigned __int128>(v)
               : static_cast<unsigned __int128>(v);
}

// Euclid's algorithm. With b = 0 it returns a, so for a zero numerator the divisor is the whole
// denominator and 0/7 reduces to 0/1.
unsigned __int128 greatestCommonDivisor(unsigned __int128 a, unsigned __int128 b) {
  while (b != 0) {
    unsigned __int128 r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The loop is unchecked, so n must not exceed kMaximumDecimals; readNumber tests that before
// calling.
__int128 powerOfTen128(std::size_t n) {
  __int128 p = 1;
  for (std::size_t i = 0; i < n; ++i) p *= 10;
  return p;
}

// Always normalised: denominator >= 1, no common divisor, zero is 0/1, and
// neither part is the most negative 128-bit value (so negation is safe).
struct Ratio {
  __int128 numerator = 0;
  __int128 denominator = 1;

  // The way to build a Ratio from parts that may not be normalised. 6/-4 has its sign moved up to
  // give -6/4, then is divided by 2 to give -3/2.
  static Ratio make(__int128 n, __int128 d) {
    if (d == 0) throw Failure(Failure::DivisionByZero{});
    // Must come before the sign change below, since the most negative value has no positive
    // counterpart.
    if (n == kInt128Min || d == kInt128Min) throw overflow();
    if (d < 0) {
      n = -n;
      d = -d;
    }
    auto g = static_cast<__int128>(greatestCommonDivisor(magnitude(n), magnitude(d)));
    return {n / g, d / g};
  }
};

// Flipping the sign keeps the fraction normalised, so there is no need to go through make.
Ratio negated(const Ratio& x) { return {-x.numerator, x.denominator}; }

// Scales to the least common denominator to keep the parts small. For 1/4 + 1/6, g is 2 and the
// factors are 3 and 2, giving (3 + 2)/12 = 5/12.
Ratio sum(const Ratio& x, const Ratio& y) {
  auto g = static_cast<__int128>(
      greatestCommonDivisor(magnitude(x.denominator), magnitude(y.denominator)));
  __int128 yFactor = y.denominator / g;
  __int128 xFactor = x.denominator / g;
  return Ratio::make(plus(times(x.numerator, yFactor), times(y.numerator, xFactor)),
                     times(x.denominator, yFactor));
}

// The parts are multiplied before they are reduced, so a product can overflow here even if its
// reduced form would fit.
Ratio product(const Ratio& x, const Ratio& y) {
  return Ratio::make(times(x.numerator, y.numerator), times(x.denominator, y.denominator));
}

// Multiplies by the reciprocal. For a negative divisor make puts the sign back on top: dividing by
// -2/3 multiplies by 3/-2, which becomes -3/2.
Ratio quotient(const Ratio& x, const Ratio& y) {
  if (y.numerator == 0) throw Failure(Failure::DivisionByZero{});
  return product(x, Ratio::make(y.denominator, y.numerator));
}

Ratio hundredth(const Ratio& x) { return Ratio::make(x.numerator, times(x.denominator, 100)); }

struct Rounded {
  std::int64_t minorUnits;
  bool isExact;
};

// value × factor, rounded half to even to a whole number of minor units.
Rounded rounded(const Ratio& value, std::int64_t factor) {
  // With factor 100, 12.345 is held as 2469/200 and scales to 246900/200 = 1234.5. That rounds to
  // the even 1234, and the remainder of 100 marks it as not exact.
  __int128 scaled = times(value.numerator, factor);
  __int128 q = roundedQuotient(scaled, value.denominator);
  if (!fitsInt64(q)) throw overflow();
  return {static_cast<std::int64_t>(q), scaled % value.denominator == 0};
}

// ---- Tokens ----------------------------------------------------------------

enum class Operator { add, subtract, multiply, divide };

// raw keeps the run as typed, grouping marks included, so that an error can quote it.
struct NumberToken {
  Ratio value;
  std::string raw;
};
struct OperatorToken {
  Operator op;
  std::string raw;  // the sign as typed: "×", "x", "−", ...
};
struct PercentToken {};
struct OpenToken {};
struct CloseToken {};
using Token = std::variant<NumberToken, OperatorToken, PercentToken, OpenToken, CloseToken>;

// Characters dropped wherever they stand: currency signs, apostrophes and
// non-breaking spaces.
constexpr std::array<std::string_view, 10> kIgnored = {"\u20AC", "$", "\u00A3", "\u00A5", "\u20A9",
                                                       "\u20AA", "'", "\u2019", "\u00A0", "\u202F"};

// Compares whole clusters: a currency sign joined with a combining mark is a different cluster and
// is not dropped.
bool isIgnored(std::string_view character) {
  for (auto ignored : kIgnored)
    if (character == ignored) return true;
  return false;
}

// Accepts one-byte clusters only, so digits of other scripts are not read as numbers.
bool isNumberCharacter(std::string_view character) {
  if (character.size() != 1) return false;
  char c = character.front();
  return (c >= '0' && c <= '9') || c == '.' || c == ',';
}

// Expects a non-empty cluster, because U8_NEXT reads a byte before it checks anything.
UChar32 firstCodePoint(std::string_view character) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(character.data());
  std::int32_t i = 0;
  UChar32 c;
  U8_NEXT(bytes, i, static_cast<std::int32_t>(character.size()), c);
  return c;
}

std::optional<Operator> operatorOf(std::string_view character) {
  if (character == "+") return Operator::add;
  if (character == "-" || character == "\u2212") return Operator::subtract;
  if (character == "*" || character == "\u00D7" || character == "x" || character == "X")
    return Operator::multiply;
  if (character == "/" || character == "\u00F7") return Operator::divide;
  return std::nullopt;
}

// The extended grapheme clusters of valid UTF-8 text; more than the limit is
// TooComplex.
std::vector<std::string_view> characters(std::string_view s) {
  // The views point into s, so s must outlive the result.
  std::vector<std::string_view> result;
  if (s.empty()) return result;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  std::unique_ptr<UText, decltype(&utext_close)> utext(
      utext_openUTF8(nullptr, s.data(), static_cast<std::int64_t>(s.size()), &status), utext_close);
  // ICU calls do nothing once status holds a failure, so one check after the last call covers all
  // of them. On failure the iterator may be null and must not be touched.
  if (U_SUCCESS(status)) it->setText(utext.get(), status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU break iterator unavailable");
  std::int32_t start = it->first();
  for (std::int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
    // Tested before the push, so 1024 clusters pass and the 1025th throws.
    if (result.size() == maximumCharacters) throw Failure(Failure::TooComplex{});
    result.push_back(
        s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    start = end;
  }
  return result;
}

// Splits the run at the first decimal separator and reads all its digits as one integer over a
// power of ten. With "." as the separator, "1,234.50" becomes 123450/100 and reduces to 2469/2.
NumberToken readNumber(const std::string& run, char32_t decimalSeparator) {
  auto malformed = [&] { return Failure(Failure::MalformedNumber{run}); };

  // A run holds only ASCII digits, "." and ",", so a separator outside ASCII cannot occur in it
  // and the whole run is the integer part.
  std::size_t at =
      decimalSeparator < 0x80 ? run.find(static_cast<char>(decimalSeparator)) : std::string::npos;
  std::string_view integerPart(run);
  std::string_view fraction;
  if (at != std::string::npos) {
    integerPart = integerPart.substr(0, at);
    fraction = std::string_view(run).substr(at + 1);
  }
  // Neither grouping marks nor a second separator may follow the first one: "1.2.3" leaves the
  // fraction "2.3" and is malformed.
  for (char c : fraction)
    if (c < '0' || c > '9') throw malformed();

  std::optional<char> separator;
  if (decimalSeparator == '.' || decimalSeparator == ',')
    separator = static_cast<char>(decimalSeparator);
  if (!DigitGrouping::isGrouped(integerPart, separator)) throw malformed();

  bool anyDigit = false;
  __int128 n = 0;
  // Skips grouping marks, whose placement has been checked by now. Calling it for both parts in
  // turn continues the same integer n.
  auto append = [&](std::string_view digits) {
    for (char c : digits) {
      if (c < '0' || c > '9') continue;
      anyDigit = true;
      n = plus(times(n, 10), c - '0');
    }
  };
  // Has to run before powerOfTen128, whose product would not fit beyond this length. Trailing
  // zeros count as digits too.
  if (fraction.size() > kMaximumDecimals) throw overflow();
  append(integerPart);
  append(fraction);
  // A run of marks without a digit, such as a lone ".", would otherwise read as zero.
  if (!anyDigit) throw malformed();
  return {Ratio::make(n, powerOfTen128(fraction.size())), run};
}

std::vector<Token> tokens(std::string_view text, char32_t decimalSeparator) {
  // Ignored characters go before runs are formed, so "1'234" is the single run "1234". An ordinary
  // space stays until the loop below and ends a run: "1 234" gives two number tokens, which the
  // parser refuses.
  std::vector<std::string_view> kept;
  for (auto character : characters(text))
    if (!isIgnored(character)) kept.push_back(character);

  std::vector<Token> result;
  auto push = [&](Token token) {
    // Tested after the push, so 512 tokens pass and the 513th throws.
    result.push_back(std::move(token));
    if (result.size() > maximumTokens) throw Failure(Failure::TooComplex{});
  };
  for (std::size_t i = 0; i < kept.size();) {
    std::string_view character = kept[i];
    if (isNumberCharacter(character)) {
      std::string run;
      while (i < kept.size() && isNumberCharacter(kept[i])) run += kept[i++];
      push(readNumber(run, decimalSeparator));
      continue;
    }
    // Advances first, so that the continue for white space cannot loop forever on the same
    // character.
    ++i;
    if (u_isUWhiteSpace(firstCodePoint(character))) continue;
    if (auto op = operatorOf(character))
      push(OperatorToken{*op, std::string(character)});
    else if (character == "%")
      push(PercentToken{});
    else if (character == "(")
      push(OpenToken{});
    else if (character == ")")
      push(CloseToken{});
    else
      throw Failure(Failure::UnexpectedInput{std::string(character)});
  }
  return result;
}

// ---- Tree ------------------------------------------------------------------

// Nodes live in one vector and refer to their operands by index.
struct Node {
  // Parentheses have no kind of their own; they only shape the tree.
  enum class Kind { number, negated, percent, binary };
  Kind kind;
  Ratio value;                      // number
  Operator op = Operator::add;      // binary
  std::size_t left = 0, right = 0;  // negated and percent use left
};

// Recursive descent with one method per level of binding, loosest first: sum, product,
// signedOperand, postfixOperand, primary. Each returns the index of the node it built and leaves
// position_ at the first token it did not use. A parser is good for one parse.
class Parser {
 public:
  // The tokens are held by reference and must outlive the parser.
  Parser(const std::vector<Token>& tokens, std::optional<Ratio> startingValue)
      : tokens_(tokens), startingValue_(startingValue) {}

  // Returns the root's index into nodes().
  std::size_t parse() {
    std::size_t root = sum();
    // sum() stops at the first token that cannot continue the expression. In "2 3" that is the 3,
    // reported as unexpected; in "2)" it is a parenthesis that was never opened.
    if (position_ < tokens_.size()) {
      const Token& token = tokens_[position_];
      if (std::holds_alternative<CloseToken>(token))
        throw Failure(Failure::UnbalancedParenthesis{});
      throw Failure(Failure::UnexpectedInput{leftoverText(token)});
    }
    return root;
  }

  const std::vector<Node>& nodes() const { return nodes_; }

 private:
  // parse() has already dealt with a closing parenthesis, so the last case left is an opening one,
  // as in "2(3)".
  static std::string leftoverText(const Token& token) {
    if (const auto* number = std::get_if<NumberToken>(&token)) return number->raw;
    if (const auto* op = std::get_if<OperatorToken>(&token)) return op->raw;
    if (std::holds_alternative<PercentToken>(token)) return "%";
    return "(";
  }

  // Looks without consuming; the caller advances position_ once it accepts the operator.
  std::optional<Operator> nextOperator(Operator a, Operator b) const {
    if (position_ >= tokens_.size()) return std::nullopt;
    const auto* token = std::get_if<OperatorToken>(&tokens_[position_]);
    if (token && (token->op == a || token->op == b)) return token->op;
    return std::nullopt;
  }

  // Operands are added before the node that uses them, so the indices in a node point to earlier
  // entries. Indices stay valid when the vector grows, where pointers would not.
  std::size_t add(Node node) {
    nodes_.push_back(node);
    return nodes_.size() - 1;
  }
  std::size_t number(const Ratio& value) { return add({Node::Kind::number, value}); }
  std::size_t unary(Node::Kind kind, std::size_t operand) {
    return add({kind, {}, Operator::add, operand, 0});
  }
  std::size_t binary(Operator op, std::size_t left, std::size_t right) {
    return add({Node::Kind::binary, {}, op, left, right});
  }

  // The loop makes operators of equal rank group from the left: 10 - 4 - 3 is (10 - 4) - 3 = 3.
  std::size_t sum() {
    std::size_t left = product();
    while (auto op = nextOperator(Operator::add, Operator::subtract)) {
      ++position_;
      left = binary(*op, left, product());
    }
    return left;
  }

  std::size_t product() {
    std::size_t left;
    // The starting amount stands in for the first operand of the whole expression, so with 10 the
    // text "- 5" subtracts and "× 2 + 1" gives 21. It is cleared at once, so later calls read
    // their operand from the tokens.
    if (startingValue_) {
      left = number(*startingValue_);
      startingValue_.reset();
    } else {
      left = signedOperand();
    }
    while (auto op = nextOperator(Operator::multiply, Operator::divide)) {
      ++position_;
      left = binary(*op, left, signedOperand());
    }
    return left;
  }

  // Takes any run of signs, and two minuses cancel: "5 - -3" is 8. The percent sign binds tighter,
  // so "-10%" is a negated node over a percent node.
  std::size_t signedOperand() {
    bool negative = false;
    while (auto op = nextOperator(Operator::add, Operator::subtract)) {
      if (*op == Operator::subtract) negative = !negative;
      ++position_;
    }
    std::size_t operand = postfixOperand();
    return negative ? unary(Node::Kind::negated, operand) : operand;
  }

  // Percent signs may repeat, each dividing by a hundred: "50%%" is 0.005.
  std::size_t postfixOperand() {
    std::size_t operand = primary();
    while (position_ < tokens_.size() && std::holds_alternative<PercentToken>(tokens_[position_])) {
      ++position_;
      operand = unary(Node::Kind::percent, operand);
    }
    return operand;
  }

  std::size_t primary() {
    // An operand is due but the text has ended, as in "3 +".
    if (position_ >= tokens_.size()) throw Failure(Failure::Incomplete{});
    const Token& token = tokens_[position_];
    if (const auto* n = std::get_if<NumberToken>(&token)) {
      ++position_;
      return number(n->value);
    }
    if (const auto* op = std::get_if<OperatorToken>(&token))
      throw Failure(Failure::UnexpectedInput{op->raw});
    if (std::holds_alternative<PercentToken>(token)) throw Failure(Failure::UnexpectedInput{"%"});
    if (std::holds_alternative<CloseToken>(token)) throw Failure(Failure::UnbalancedParenthesis{});
    // An opening parenthesis.
    if (depth_ == maximumDepth) throw Failure(Failure::TooComplex{});
    // Counts the parentheses open at this point, which bounds the recursion back into sum(). A
    // throw abandons the parse, so the count needs no restoring then.
    ++depth_;
    ++position_;
    std::size_t inner = sum();
    --depth_;
    // Whatever stands here instead of ")" is Incomplete, the end of the text included.
    if (position_ >= tokens_.size() || !std::holds_alternative<CloseToken>(tokens_[position_]))
      throw Failure(Failure::Incomplete{});
    ++position_;
    // No node records the parentheses, so "200 + (10%)" is treated just like "200 + 10%".
    return inner;
  }

  const std::vector<Token>& tokens_;
  std::optional<Ratio> startingValue_;
  std::vector<Node> nodes_;
  std::size_t position_ = 0;
  int depth_ = 0;
};

// The tree's depth is bounded by the token limit, so recursion stays shallow.
Ratio valueOf(const std::vector<Node>& nodes, std::size_t index) {
  // Works from the leaves up, calling itself for each operand; a Failure from the arithmetic
  // passes straight through.
  const Node& node = nodes[index];
  switch (node.kind) {
    case Node::Kind::number:
      return node.value;
    case Node::Kind::negated:
      return negated(valueOf(nodes, node.left));
    case Node::Kind::percent:
      return hundredth(valueOf(nodes, node.left));
    case Node::Kind::binary:
      break;
  }
  Ratio left = valueOf(nodes, node.left);
  const Node& right = nodes[node.right];
  // Applies only when the percent node is itself the right operand. In "200 + 10% × 2" the right
  // operand is a product, so 10% is plain 0.1 and the sum is 200.2.
  if ((node.op == Operator::add || node.op == Operator::subtract) &&
      right.kind == Node::Kind::percent) {
    // "200 + 10%": ten per cent of the left value.
    Ratio part = hundredth(product(left, valueOf(nodes, right.left)));
    // right.left is the number under the percent sign, 10 and not 0.1, so for "200 + 10%" part is
    // 200 × 10 / 100 = 20 and the sum 220.
    return sum(left, node.op == Operator::add ? part : negated(part));
  }
  Ratio rightValue = valueOf(nodes, node.right);
  switch (node.op) {
    case Operator::add:
      return sum(left, rightValue);
    case Operator::subtract:
      return sum(left, negated(rightValue));
    case Operator::multiply:
      return product(left, rightValue);
    case Operator::divide:
      return quotient(left, rightValue);
  }
  return left;
}

constexpr __int128 kMaximumShares = 1000;

// n when the root is "left / n" with n a whole number from 1 to 1000.
std::optional<std::int64_t> shareCount(const std::vector<Node>& nodes, std::size_t root) {
  // Looks at the root alone: "100 / 4 + 1" has an addition there and gives nothing, while "100 / 2
  // / 5" gives 5.
  const Node& node = nodes[root];
  if (node.kind != Node::Kind::binary || node.op != Operator::divide) return std::nullopt;
  const Node& right = nodes[node.right];
  // Fractions are stored reduced, so "3.0" is 3/1 and counts as whole, while "2.5" is 5/2 and does
  // not.
  if (right.kind != Node::Kind::number || right.value.denominator != 1) return std::nullopt;
  __int128 n = right.value.numerator;
  if (n < 1 || n > kMaximumShares) return std::nullopt;
  return static_cast<std::int64_t>(n);
}

}  // namespace

Result evaluate(std::string_view text, const CurrencyCode& currency,
                const std::optional<Money>& startingAmount, char32_t decimalSeparator) {
  // Checked before the text is read, so a mismatch is reported even for empty text.
  if (startingAmount && startingAmount->currency.code() != currency.code())
    throw Failure(Failure::CurrencyMismatch{currency, startingAmount->currency});

  std::string valid = text::validUtf8(text);
  std::vector<Token> list = tokens(valid, decimalSeparator);
  // Text made up of nothing but white space and ignored characters, such as a lone "$", also ends
  // up here.
  if (list.empty()) {
    if (startingAmount) return {*startingAmount, true, std::nullopt};
    throw Failure(Failure::Empty{});
  }

  const std::int64_t factor = currency.minorUnitFactor();
  std::optional<Ratio> startingValue;
  // Minor units become a value in whole currency units: 1250 with factor 100 is 25/2, that is
  // 12.50.
  if (startingAmount) startingValue = Ratio::make(startingAmount->minorUnits, factor);

  Parser parser(list, startingValue);
  std::size_t root = parser.parse();
  const auto& nodes = parser.nodes();

  Rounded total = rounded(valueOf(nodes, root), factor);
  Result result{Money(total.minorUnits, currency), total.isExact, std::nullopt};

  // For "100 / 3" with factor 100 the total rounds to 33.33, but the left side is exactly 10000
  // minor units and is split in 3. For "10.005 / 3" the left side is 1000.5 units, so there are no
  // shares.
  if (auto count = shareCount(nodes, root)) {
    Rounded whole = rounded(valueOf(nodes, nodes[root].left), factor);
    if (whole.isExact) result.shares = Money(whole.minorUnits, currency).split(*count);
  }
  return result;
}

}  // namespace coffer::AmountExpression
