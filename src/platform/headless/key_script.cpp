// The key script parser: one pass over the text, counting lines for messages.
#include "platform/headless/key_script.h"

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "platform/text/code_page_437.h"

namespace orvane {
namespace {

// Parses a key script into a list of items in script order. Parser::Run looks at the byte at the
// current position: line breaks are skipped, "<" leads through Bracketed to Item, bytes from 0x80
// up go to NonAscii, and other bytes become typed keys. The position and line number are shared by
// these steps, and each branch must move the position past what it used, or the loop would not
// end. The first error throws KeyScriptError through Fail, so a caller gets the whole list or
// none.
constexpr char kOpen = '<';
constexpr char kClose = '>';
constexpr char kSeparator = ' ';
constexpr std::string_view kLiteralOpen = "lt";
constexpr std::string_view kPress = "press";
constexpr std::string_view kHold = "hold";
constexpr std::string_view kWait = "wait";
constexpr std::string_view kScreen = "screen";
constexpr std::string_view kAttributes = "attributes";
constexpr std::string_view kStatus = "status";
constexpr std::string_view kGraphics = "graphics";
constexpr std::string_view kStock = "stock";
constexpr std::string_view kSpaceName = "Space";

// Long unclosed text is cut in messages so the message stays one line.
constexpr std::size_t kMaxQuotedLength = 40;

// Code page 437 codes a non-ASCII script character may stand for: the
// accented letters, symbols and line drawing. The glyphs of control codes are
// left out, since typing one would type a control key instead.
constexpr int kFirstHighCode = 0x80;
// 0xFF, the code page's no-break space, is outside the range, so the search never tries it.
constexpr int kLastHighCode = 0xFE;

constexpr unsigned char kFirstNonAscii = 0x80;

// The length of a UTF-8 sequence by its first byte: lead bytes from `first`
// (up to the next row's) start sequences of `length` bytes.
struct Utf8Lead {
  unsigned char first;
  std::size_t length;
};
// Rows must stay in ascending order, because the last row not above the byte wins: 0xE2 passes
// 0xC0 and 0xE0 and gives 3. The closing row turns 0xF8 and above back to 0.
constexpr std::array<Utf8Lead, 4> kUtf8Leads = {{{0xC0, 2}, {0xE0, 3}, {0xF0, 4}, {0xF8, 0}}};

// 0 for a byte that cannot start a sequence.
std::size_t Utf8Length(unsigned char lead) {
  std::size_t length = 0;
  for (const Utf8Lead& row : kUtf8Leads) {
    if (lead >= row.first) length = row.length;
  }
  return length;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

std::string Quoted(std::string_view text) {
  // The limit counts bytes: 40 are shown whole, 41 are cut to 40 and dots.
  if (text.size() > kMaxQuotedLength) {
    return "\"" + std::string(text.substr(0, kMaxQuotedLength)) + "...\"";
  }
  return "\"" + std::string(text) + "\"";
}

// Being noreturn, it lets callers use an optional right after the check that calls it.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw KeyScriptError("key script line " + std::to_string(line) + ": " + what);
}

// Runs of spaces count as one separator and yield no empty words, so "hold  A 2" gives three. Only
// the space separates; a tab stays inside its word. The views point into the caller's text.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    if (text[start] == kSeparator) {
      ++start;
      continue;
    }
    std::size_t end = text.find(kSeparator, start);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Seconds are written as plain decimals (2, 0.5, .25): no signs, exponents
// or words, so a typo is never taken for a number.
std::optional<double> Seconds(std::string_view text) {
  std::size_t digits = 0;
  std::size_t points = 0;
  for (char c : text) {
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // Rejects an empty text, a lone "." and "1.2.3". The scan above is needed because from_chars by
  // itself would accept "-1", "1e5" and "inf".
  if (digits == 0 || points > 1) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number too large for a double also ends here, as an out-of-range error.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Holds only a view of the script, which must outlive the parser. One parser serves one Run, since
// the items are moved out at the end.
class Parser {
 public:
  explicit Parser(std::string_view script) : script_(script) {}

  std::vector<ScriptItem> Run() {
    while (position_ < script_.size()) {
      const char c = script_[position_];
      if (c == '\n') {
        // Only "\n" counts a line, so "\r\n" endings count once. Neither character becomes a key.
        ++line_;
        ++position_;
      } else if (c == '\r') {
        ++position_;
      } else if (c == kOpen) {
        Bracketed();
      } else if (static_cast<unsigned char>(c) >= kFirstNonAscii) {
        NonAscii();
      } else {
        // Any other ASCII byte is a key as it stands, including a space, a tab or a ">" outside
        // brackets. Typed leaves the position alone, unlike Bracketed and NonAscii, so it is moved
        // here.
        Typed(static_cast<std::uint8_t>(c));
        ++position_;
      }
    }
    return std::move(items_);
  }

 private:
  void Typed(std::uint8_t character) {
    items_.push_back(
        {ScriptItemKind::kKey, Key{character, 0}, Set1CodeOfCharacter(character), 0.0, {}});
  }

  void NonAscii() {
    const std::size_t length = Utf8Length(static_cast<unsigned char>(script_[position_]));
    // A byte that cannot start a sequence is still taken as one byte, to have something to quote.
    // At the end of the script substr returns less than asked, which the size test below catches.
    const std::string_view character = script_.substr(position_, length == 0 ? 1 : length);
    if (length != 0 && character.size() == length) {
      // Searches the code page backwards by converting each code to UTF-8. For "é", bytes C3 A9,
      // the length is 2, code 0x82 matches, and the position moves by 2.
      for (int code = kFirstHighCode; code <= kLastHighCode; ++code) {
        if (Cp437ToUtf8(static_cast<std::uint8_t>(code)) == character) {
          Typed(static_cast<std::uint8_t>(code));
          position_ += length;
          return;
        }
      }
    }
    // A broken character may have swallowed a line break; the message names
    // only what stands on this line, so it stays one line.
    const std::string_view shown = character.substr(0, character.find_first_of("\r\n"));
    Fail(line_, "the character " + Quoted(shown) + " is not on a code page 437 keyboard");
  }

  void Bracketed() {
    // The search stops at a line break, so an item cannot span lines and the line count needs no
    // update here.
    std::size_t end = position_ + 1;
    while (end < script_.size() && script_[end] != kClose && !IsLineBreak(script_[end])) ++end;
    if (end >= script_.size() || script_[end] != kClose) {
      Fail(line_, "\"<\" without a closing \">\" in " +
                      Quoted(script_.substr(position_, end - position_)) +
                      " (write <lt> for \"<\")");
    }
    // For "<wait 2>" the inner text is "wait 2"; the whole, with its brackets, is kept for
    // messages.
    const std::string_view inner = script_.substr(position_ + 1, end - position_ - 1);
    const std::string_view whole = script_.substr(position_, end - position_ + 1);
    position_ = end + 1;
    Item(inner, whole);
  }

  void Item(std::string_view inner, std::string_view whole) {
    // Compared with the exact inner text, before any splitting, so "< lt >" is not the literal,
    // while "< wait 2 >" still works as an action.
    if (inner == kLiteralOpen) {
      Typed(static_cast<std::uint8_t>(kOpen));
      return;
    }
    // Key names are tried before actions. A single character such as "<A>" is turned away here and
    // ends as an unknown item.
    if (const auto named = KeyByName(inner); named && IsBracketKeyName(inner)) {
      items_.push_back({ScriptItemKind::kKey, named->key, named->set1_code, 0.0, {}});
      return;
    }
    const std::vector<std::string_view> words = Words(inner);
    // Empty brackets give an empty action, which matches no branch and fails as unknown.
    const std::string_view action = words.empty() ? std::string_view{} : words.front();
    const std::size_t arguments = words.size() - (words.empty() ? 0 : 1);
    if (action == kScreen || action == kAttributes || action == kStatus) {
      if (arguments != 0) Fail(line_, Quoted(whole) + " takes nothing after " + Quoted(action));
      const ScriptItemKind kind = action == kScreen       ? ScriptItemKind::kScreen
                                  : action == kAttributes ? ScriptItemKind::kAttributes
                                                          : ScriptItemKind::kStatus;
      items_.push_back({kind, Key{}, kNoSet1Code, 0.0, {}});
    } else if (action == kGraphics || action == kStock) {
      // Words are split at spaces, so a file name containing one counts as two arguments and is
      // refused.
      if (arguments != 1) Fail(line_, Quoted(whole) + " needs one file name");
      ScriptItem item{action == kGraphics ? ScriptItemKind::kGraphics : ScriptItemKind::kStock,
                      Key{},
                      kNoSet1Code,
                      0.0,
                      {}};
      // The name is copied, so the item does not depend on the script text after parsing.
      item.file = std::string(words[1]);
      items_.push_back(std::move(item));
    } else if (action == kWait) {
      if (arguments != 1) Fail(line_, Quoted(whole) + " needs one number of seconds");
      items_.push_back({ScriptItemKind::kWait, Key{}, kNoSet1Code, SecondsOf(words[1], whole), {}});
    } else if (action == kPress) {
      if (arguments != 1) Fail(line_, Quoted(whole) + " needs one key name");
      // KeyOf skips the bracket-name test, so single characters and Space are looked up here too.
      const NamedKey named = KeyOf(words[1], whole);
      items_.push_back({ScriptItemKind::kPress, named.key, named.set1_code, 0.0, {}});
    } else if (action == kHold) {
      if (arguments != 2) Fail(line_, Quoted(whole) + " needs a key name and a number of seconds");
      // The key is looked up before the seconds are read, so when both are bad the message names
      // the key.
      const NamedKey named = KeyOf(words[1], whole);
      items_.push_back(
          {ScriptItemKind::kHold, named.key, named.set1_code, SecondsOf(words[2], whole), {}});
    } else {
      Fail(line_, "unknown item " + Quoted(whole) + " (write <lt> for \"<\")");
    }
  }

  // In brackets only the names of keys stand; single characters and Space
  // are typed as they are.
  static bool IsBracketKeyName(std::string_view name) {
    return name.size() > 1 && name != kSpaceName;
  }

  NamedKey KeyOf(std::string_view name, std::string_view whole) const {
    const auto named = KeyByName(name);
    if (!named) Fail(line_, "unknown key name " + Quoted(name) + " in " + Quoted(whole));
    return *named;
  }

  double SecondsOf(std::string_view text, std::string_view whole) const {
    const auto seconds = Seconds(text);
    if (!seconds) {
      Fail(line_, "bad number of seconds " + Quoted(text) + " in " + Quoted(whole) +
                      " (a number of zero or more, such as 2 or 0.5)");
    }
    return *seconds;
  }

  std::string_view script_;
  // A byte offset into the script, not a character count.
  std::size_t position_ = 0;
  int line_ = 1;
  std::vector<ScriptItem> items_;
};

}  // namespace

std::vector<ScriptItem> ParseKeyScript(std::string_view script) { return Parser(script).Run(); }

}  // namespace orvane
