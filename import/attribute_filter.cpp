/*
 * Turns a condition such as lanes >= 2 AND NOT surface IS NULL into a tree and tests features
 * against it in three-valued logic. Tokens cuts the whole text first; Parser then descends through
 * OR, AND and NOT to the single tests and appends each finished node to the filter's vector.
 * Children are stored before their parent, which refers to them by index, so the root ends up
 * last, where Matches starts. Evaluate walks down from there and asks the lookup for attribute
 * values as it needs them.
 */
#include "import/attribute_filter.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include "text/text_pieces.hpp"

namespace traxgen::import {

namespace {

enum class Truth { kFalse, kTrue, kUnknown };

// Unknown stays unknown: a feature without lanes is dropped by NOT lanes = 2 just as it is by
// lanes = 2.
Truth Not(Truth t) {
  if (t == Truth::kUnknown) return t;
  return t == Truth::kTrue ? Truth::kFalse : Truth::kTrue;
}

Truth Of(bool b) { return b ? Truth::kTrue : Truth::kFalse; }

// A text that is a whole number or decimal.
std::optional<double> NumberIn(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no leading blanks and ignores the locale. The test next != end refuses a
  // trailing rest, so "7.5" is a number and "7 m" is not; isfinite refuses "inf" and "nan", which
  // from_chars accepts.
  const auto [next, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || next != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// LIKE: % any run of characters, _ any one.
bool Like(std::string_view text, std::string_view pattern) {
  std::size_t t = 0, p = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
      ++t, ++p;
    } else if (p < pattern.size() && pattern[p] == '%') {
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      // The run taken by the last % grows by one character and the pattern resumes behind it. For
      // "abab" and "%ab" the first ab matches but leaves text over, so mark moves to 1, where b is
      // not a, then to 2, where ab reaches the end.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}

struct Token {
  enum Kind { kName, kText, kNumber, kSymbol, kEnd } kind;
  std::string text;  // a name, text or symbol; for a keyword in upper case
  std::size_t at;    // where it begins, for messages
  bool quoted = false;  // a "quoted" name, never a keyword
};

std::vector<Token> Tokens(std::string_view s) {
  std::vector<Token> tokens;
  std::size_t k = 0;
  // The position comes from k, counted from 1, so k is set back to the start of a token before a
  // fault of the whole token is reported.
  const auto fail = [&](const std::string& what) {
    throw FilterError(what + " at character " + std::to_string(k + 1));
  };
  while (k < s.size()) {
    const char c = s[k];
    const std::size_t at = k;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++k;
    } else if (c == '\'' || c == '"') {
      std::string text;
      for (++k;; ++k) {
        if (k >= s.size()) {
          k = at;
          fail(c == '\'' ? "a text without its closing '" : "a name without its closing \"");
        }
        if (s[k] == c) {
          // A doubled quote stands for one: 'it''s' gives it's. The ++k here and the one of the
          // loop step over both.
          if (k + 1 < s.size() && s[k + 1] == c) {
            text += c;
            ++k;
            continue;
          }
          break;
        }
        text += s[k];
      }
      ++k;
      tokens.push_back({c == '\'' ? Token::kText : Token::kName, text, at, c == '"'});
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
               (c == '-' && k + 1 < s.size() &&
                (std::isdigit(static_cast<unsigned char>(s[k + 1])) || s[k + 1] == '.'))) {
      ++k;
      // Letters are taken along on purpose, so 12abc is refused as one bad number and not split
      // into 12 and abc. A sign continues the number only right after an e: 1e-3 is one token, 1-3
      // gives 1 and -3.
      while (k < s.size() && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '.' ||
                              ((s[k] == '-' || s[k] == '+') && (s[k - 1] == 'e' || s[k - 1] == 'E')))) {
        ++k;
      }
      const std::string text(s.substr(at, k - at));
      if (!NumberIn(text)) {
        k = at;
        fail("\"" + text + "\" is not a number");
      }
      tokens.push_back({Token::kNumber, text, at});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      while (k < s.size() && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '_' ||
                              s[k] == ':')) {
        ++k;
      }
      tokens.push_back({Token::kName, std::string(s.substr(at, k - at)), at});
    } else {
      // Pairs are tried before single characters, otherwise <= would come out as < and =.
      static constexpr std::string_view kTwo[] = {"<>", "!=", "<=", ">=", "=="};
      const std::string_view two = s.substr(k, 2);
      if (std::find(std::begin(kTwo), std::end(kTwo), two) != std::end(kTwo)) {
        tokens.push_back({Token::kSymbol, std::string(two), at});
        k += 2;
      } else if (std::string_view("=<>(),").find(c) != std::string_view::npos) {
        tokens.push_back({Token::kSymbol, std::string(1, c), at});
        ++k;
      } else {
        fail(std::string("\"") + c + "\" is not understood");
      }
    }
  }
  // The parser steps over names, texts, numbers and symbols but not over this token, so Peek stays
  // within the vector. Its position is just behind the text, where a message about a missing rest
  // points.
  tokens.push_back({Token::kEnd, "", s.size()});
  return tokens;
}

}  // namespace

struct AttributeFilter::Node {
  enum Kind { kOr, kAnd, kNot, kCompare, kIn, kLike, kIsNull } kind;
  // Views string literals only, so it stays valid after the parser and its tokens are gone.
  std::string_view op;           // of a comparison: = <> < <= > >=
  bool negated = false;          // NOT IN, NOT LIKE, IS NOT NULL
  bool caseless = false;         // ILIKE
  // Indexes, because the vector may move its nodes while it grows. NOT uses left alone.
  std::size_t left = 0, right = 0;  // the nodes below an OR, AND or NOT
  struct Operand {
    bool attribute = false;
    std::string text;  // the attribute's name or the literal
    std::optional<double> number;  // of a literal
  };
  std::vector<Operand> operands;  // a comparison's two; IN's attribute and list
};

namespace {

using Node = AttributeFilter::Node;

class Parser {
 public:
  Parser(std::string_view text, std::vector<Node>& nodes, std::vector<std::string>& attributes)
      : tokens_(Tokens(text)), nodes_(nodes), attributes_(attributes) {}

  void Parse() {
    Or();
    if (Peek().kind != Token::kEnd) Fail("\"" + Peek().text + "\" is not expected");
  }

 private:
  const Token& Peek() const { return tokens_[next_]; }
  // Keywords match in either case, but a quoted name does not: "in" in double quotes is an
  // attribute.
  bool IsWord(const Token& t, std::string_view word) const {
    return t.kind == Token::kName && !t.quoted && LowerCase(t.text) == LowerCase(word);
  }
  bool TakeWord(std::string_view word) {
    if (!IsWord(Peek(), word)) return false;
    ++next_;
    return true;
  }
  bool TakeSymbol(std::string_view symbol) {
    if (Peek().kind != Token::kSymbol || Peek().text != symbol) return false;
    ++next_;
    return true;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw FilterError(what + " at character " + std::to_string(Peek().at + 1));
  }
  std::size_t Add(Node node) {
    nodes_.push_back(std::move(node));
    return nodes_.size() - 1;
  }
  // Each level calls the tighter binding one first, so AND goes before OR, and equal operators
  // group from the left. a = 1 OR b = 2 AND c = 3 stores the three tests as nodes 0 to 2, the AND
  // of 1 and 2 as node 3 and the OR of 0 and 3 as node 4.
  std::size_t Or() {
    std::size_t left = And();
    while (TakeWord("OR")) {
      const std::size_t right = And();
      left = Add({Node::kOr, "", false, false, left, right, {}});
    }
    return left;
  }
  std::size_t And() {
    std::size_t left = Negation();
    while (TakeWord("AND")) {
      const std::size_t right = Negation();
      left = Add({Node::kAnd, "", false, false, left, right, {}});
    }
    return left;
  }
  // NOT covers just the next test or parenthesis: NOT a = 1 AND b = 2 negates a = 1 only.
  // Parentheses add no node; the inner root's index is passed on.
  std::size_t Negation() {
    if (TakeWord("NOT")) {
      const std::size_t below = Negation();
      return Add({Node::kNot, "", false, false, below, 0, {}});
    }
    if (TakeSymbol("(")) {
      const std::size_t inner = Or();
      if (!TakeSymbol(")")) Fail("a \")\" is missing");
      return inner;
    }
    return Test();
  }
  Node::Operand Operand() {
    const Token t = Peek();
    if (t.kind == Token::kText) {
      ++next_;
      // A quoted literal gets no number even if it looks like one, which makes the comparison one
      // of texts: an attribute "7.0" equals 7 but not '7'.
      return {false, t.text, std::nullopt};
    }
    if (t.kind == Token::kNumber) {
      ++next_;
      return {false, t.text, NumberIn(t.text)};
    }
    if (t.kind == Token::kName && !IsKeyword(t)) {
      ++next_;
      if (std::find(attributes_.begin(), attributes_.end(), t.text) == attributes_.end()) {
        attributes_.push_back(t.text);
      }
      return {true, t.text, std::nullopt};
    }
    Fail(t.kind == Token::kEnd ? "the expression ends too soon"
                               : "an attribute, a 'text' or a number is expected");
  }
  bool IsKeyword(const Token& t) const {
    for (const char* word : {"AND", "OR", "NOT", "IN", "IS", "NULL", "LIKE", "ILIKE"}) {
      if (IsWord(t, word)) return true;
    }
    return false;
  }
  std::size_t Test() {
    // The left operand is read while the node is built, before any operator is looked at. Either
    // side may be an attribute or a literal.
    Node node{Node::kCompare, "", false, false, 0, 0, {Operand()}};
    if (TakeWord("IS")) {
      node.kind = Node::kIsNull;
      node.negated = TakeWord("NOT");
      if (!TakeWord("NULL")) Fail("IS takes NULL or NOT NULL");
      return Add(std::move(node));
    }
    node.negated = TakeWord("NOT");
    if (TakeWord("IN")) {
      node.kind = Node::kIn;
      if (!TakeSymbol("(")) Fail("IN takes a list in parentheses");
      do {
        node.operands.push_back(Operand());
      } while (TakeSymbol(","));
      if (!TakeSymbol(")")) Fail("a \")\" is missing");
      return Add(std::move(node));
    }
    if (IsWord(Peek(), "LIKE") || IsWord(Peek(), "ILIKE")) {
      node.kind = Node::kLike;
      // Takes whichever of the two words is there and sets the flag by it: ILIKE ends the test at
      // once with true, while LIKE is consumed by the second call, whose result is negated to
      // false.
      node.caseless = TakeWord("ILIKE") || !TakeWord("LIKE");
      node.operands.push_back(Operand());
      return Add(std::move(node));
    }
    if (node.negated) Fail("NOT here takes IN or LIKE");
    static constexpr std::pair<std::string_view, std::string_view> kComparisons[] = {
        {"=", "="}, {"==", "="}, {"<>", "<>"}, {"!=", "<>"},
        {"<", "<"}, {"<=", "<="}, {">", ">"},  {">=", ">="}};
    // Folds the synonyms == and != into = and <>, so Evaluate has six operators to tell apart.
    for (const auto& [symbol, op] : kComparisons) {
      if (TakeSymbol(symbol)) {
        node.op = op;
        node.operands.push_back(Operand());
        return Add(std::move(node));
      }
    }
    Fail(Peek().kind == Token::kEnd ? "the expression ends too soon"
                                    : "a comparison, IN, LIKE or IS is expected");
  }

  std::vector<Token> tokens_;
  std::size_t next_ = 0;
  std::vector<Node>& nodes_;
  std::vector<std::string>& attributes_;
};

}  // namespace

// A parse that throws leaves no filter behind, so a constructed one has at least one node. Matches
// relies on that and must not be called on a filter that was moved from.
AttributeFilter::AttributeFilter(std::string_view text) {
  Parser(text, nodes_, attributes_).Parse();
}

// These are defined here because the header only declares Node, and the vector needs the complete
// type to destroy or move its elements.
AttributeFilter::~AttributeFilter() = default;
AttributeFilter::AttributeFilter(AttributeFilter&&) noexcept = default;
AttributeFilter& AttributeFilter::operator=(AttributeFilter&&) noexcept = default;

namespace {

struct Value {
  bool null = true;
  std::string text;
  std::optional<double> number;
};

// A literal is never null and carries the number found while parsing; an attribute's text is
// looked up and tested for a number at each call.
Value ValueOf(const Node::Operand& operand, const AttributeLookup& lookup) {
  if (!operand.attribute) return {false, operand.text, operand.number};
  std::optional<std::string> text = lookup(operand.text);
  if (!text) return {};
  Value value{false, std::move(*text), std::nullopt};
  value.number = NumberIn(value.text);
  return value;
}

// -1, 0, 1: as numbers where both are, else as texts.
int Order(const Value& a, const Value& b) {
  // The attribute "10" against the literal 9 gives 1 as numbers; against '9' it is compared as
  // text and gives -1, since "1" sorts before "9".
  if (a.number && b.number) return *a.number < *b.number ? -1 : *a.number > *b.number ? 1 : 0;
  const int c = a.text.compare(b.text);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

Truth Evaluate(const std::vector<Node>& nodes, std::size_t at, const AttributeLookup& lookup) {
  const Node& node = nodes[at];
  switch (node.kind) {
    case Node::kOr: {
      const Truth a = Evaluate(nodes, node.left, lookup);
      if (a == Truth::kTrue) return a;
      const Truth b = Evaluate(nodes, node.right, lookup);
      if (b == Truth::kTrue) return b;
      // Reached when neither side is true: one unknown side then makes the whole unknown. AND
      // mirrors this with false as the deciding value.
      return a == Truth::kUnknown || b == Truth::kUnknown ? Truth::kUnknown : Truth::kFalse;
    }
    case Node::kAnd: {
      const Truth a = Evaluate(nodes, node.left, lookup);
      if (a == Truth::kFalse) return a;
      const Truth b = Evaluate(nodes, node.right, lookup);
      if (b == Truth::kFalse) return b;
      return a == Truth::kUnknown || b == Truth::kUnknown ? Truth::kUnknown : Truth::kTrue;
    }
    case Node::kNot:
      return Not(Evaluate(nodes, node.left, lookup));
    case Node::kIsNull:
      // The one test that answers true or false for an absent attribute as well.
      return Of(ValueOf(node.operands[0], lookup).null != node.negated);
    case Node::kCompare: {
      const Value a = ValueOf(node.operands[0], lookup), b = ValueOf(node.operands[1], lookup);
      if (a.null || b.null) return Truth::kUnknown;
      const int order = Order(a, b);
      const std::string_view op = node.op;
      return Of(op == "=" ? order == 0 : op == "<>" ? order != 0 : op == "<" ? order < 0
              : op == "<=" ? order <= 0 : op == ">" ? order > 0 : order >= 0);
    }
    case Node::kIn: {
      const Value a = ValueOf(node.operands[0], lookup);
      if (a.null) return Truth::kUnknown;
      bool found = false, unknown = false;
      for (std::size_t k = 1; k < node.operands.size() && !found; ++k) {
        const Value b = ValueOf(node.operands[k], lookup);
        if (b.null) unknown = true;
        else found = Order(a, b) == 0;
      }
      // A null in the list matters only when nothing matched, as it might have been the match.
      // With x as 'b' and y absent, x NOT IN ('a', y) is unknown and the feature is dropped.
      if (!found && unknown) return Truth::kUnknown;
      return Of(found != node.negated);
    }
    case Node::kLike: {
      const Value a = ValueOf(node.operands[0], lookup), b = ValueOf(node.operands[1], lookup);
      if (a.null || b.null) return Truth::kUnknown;
      const bool like = node.caseless ? Like(LowerCase(a.text), LowerCase(b.text))
                                      : Like(a.text, b.text);
      return Of(like != node.negated);
    }
  }
  return Truth::kUnknown;
}

}  // namespace

// Unknown counts as no match, so only a condition that is definitely true keeps the feature.
bool AttributeFilter::Matches(const AttributeLookup& lookup) const {
  return Evaluate(nodes_, nodes_.size() - 1, lookup) == Truth::kTrue;
}

}  // namespace traxgen::import
