// Tests of key scripts and key names: what each piece of script text gives,
// and that every malformed script is refused with its text and line.
#include "platform/headless/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvane {
namespace {

// Expected item for a key that yields a character: the code goes into the Key's first byte and the
// second stays 0. The set 1 code is given apart because the character doesn't settle it: "+" is
// 0x0D from the main keys but 0x4E from the keypad.
ScriptItem Typed(std::uint8_t character, std::uint8_t set1) {
  return {ScriptItemKind::kKey, Key{character, 0}, set1, 0.0, {}};
}
// The mirror of Typed, for keys without a character: the first byte stays 0 and the scan number
// fills the second. In the cases below that number equals the set 1 code, as with Up, where 72 is
// 0x48.
ScriptItem Extended(std::uint8_t scan, std::uint8_t set1) {
  return {ScriptItemKind::kKey, Key{0, scan}, set1, 0.0, {}};
}
// Takes a whole Key, not a single byte, since character keys and extended keys can both be
// pressed.
ScriptItem Press(Key key, std::uint8_t set1) {
  return {ScriptItemKind::kPress, key, set1, 0.0, {}};
}
ScriptItem Hold(Key key, std::uint8_t set1, double seconds) {
  return {ScriptItemKind::kHold, key, set1, seconds, {}};
}
// A wait has no key, so it carries an empty Key and kNoSet1Code beside its seconds.
ScriptItem Wait(double seconds) { return {ScriptItemKind::kWait, Key{}, kNoSet1Code, seconds, {}}; }
ScriptItem Dump(ScriptItemKind kind) { return {kind, Key{}, kNoSet1Code, 0.0, {}}; }
// The kind can be replaced because graphics and stock items have the same shape, a file name and
// nothing else.
ScriptItem Graphics(std::string file, ScriptItemKind kind = ScriptItemKind::kGraphics) {
  return {kind, Key{}, kNoSet1Code, 0.0, std::move(file)};
}

TEST(KeyScriptTest, ItemsOfScripts) {
  struct Case {
    std::string script;
    std::vector<ScriptItem> items;
  };
  // Line breaks give no items, whether written \r\n, \n\r or a lone \r: "1\r\n2\n\r3\r" yields
  // just three keys. Characters beyond ASCII become one byte each, é giving 0x82, with no set 1
  // code. Arguments may be parted by several blanks, and a fraction may lack its leading zero, so
  // "<hold  Esc   .25 >" holds for 0.25 seconds. A wait of 0 is valid and still gives an item.
  const std::vector<Case> cases = {
      {"", {}},
      {"a Z", {Typed('a', 0x1E), Typed(' ', 0x39), Typed('Z', 0x2C)}},
      {"<Enter><Esc><Bksp><Tab>",
       {Typed(13, 0x1C), Typed(27, 0x01), Typed(8, 0x0E), Typed(9, 0x0F)}},
      {"<Up><Down><Left><Right><PgUp><PgDn><Home><End><Ins><Del>",
       {Extended(72, 0x48), Extended(80, 0x50), Extended(75, 0x4B), Extended(77, 0x4D),
        Extended(73, 0x49), Extended(81, 0x51), Extended(71, 0x47), Extended(79, 0x4F),
        Extended(82, 0x52), Extended(83, 0x53)}},
      {"<F1><F10><Ctrl-A><Ctrl-P><Ctrl-Z><KP+><KP->",
       {Extended(59, 0x3B), Extended(68, 0x44), Typed(1, 0x1E), Typed(16, 0x19), Typed(26, 0x2C),
        Typed('+', 0x4E), Typed('-', 0x4A)}},
      // A literal "<", and a ">" standing on its own.
      {"<lt>Esc>",
       {Typed('<', 0x33), Typed('E', 0x12), Typed('s', 0x1F), Typed('c', 0x2E), Typed('>', 0x34)}},
      {"1\r\n2\n\r3\r", {Typed('1', 0x02), Typed('2', 0x03), Typed('3', 0x04)}},
      {"é°", {Typed(0x82, kNoSet1Code), Typed(0xF8, kNoSet1Code)}},
      {"<press Space><press c><press +><press KP+><press Up><press Ctrl-P>",
       {Press(Key{' ', 0}, 0x39), Press(Key{'c', 0}, 0x2E), Press(Key{'+', 0}, 0x0D),
        Press(Key{'+', 0}, 0x4E), Press(Key{0, 72}, 0x48), Press(Key{16, 0}, 0x19)}},
      {"<hold Up 1.5><hold - 2><hold  Esc   .25 >",
       {Hold(Key{0, 72}, 0x48, 1.5), Hold(Key{'-', 0}, 0x0C, 2.0), Hold(Key{27, 0}, 0x01, 0.25)}},
      {"<wait 2><wait 0><wait 0.125>", {Wait(2.0), Wait(0.0), Wait(0.125)}},
      {"<screen>x<attributes><status>",
       {Dump(ScriptItemKind::kScreen), Typed('x', 0x2D), Dump(ScriptItemKind::kAttributes),
        Dump(ScriptItemKind::kStatus)}},
      {"<graphics out/part.png>", {Graphics("out/part.png")}},
      {"<stock cut.png>", {Graphics("cut.png", ScriptItemKind::kStock)}},
  };
  for (const Case& c : cases) {
    // Comparing whole vectors checks the order and number of items as well as their contents.
    EXPECT_EQ(ParseKeyScript(c.script), c.items) << "script: " << c.script;
  }
}

TEST(KeyScriptTest, RefusesMalformedScriptsNamingTextAndLine) {
  struct Case {
    std::string script;
    std::string line;
    // Holds the surrounding quotes too, so the match is exact at both ends: a quoted "<" isn't
    // found in a message that quotes "<Enter".
    std::string offending;
  };
  const Case cases[] = {
      {"<Foo>", "line 1", "\"<Foo>\""},
      {"<enter>", "line 1", "\"<enter>\""},  // names are case-sensitive
      {"<F11>", "line 1", "\"<F11>\""},
      {"<Space>", "line 1", "\"<Space>\""},
      {"<c>", "line 1", "\"<c>\""},
      {"ab\r\ncd\n<Enter", "line 3", "\"<Enter\""},
      {"<Enter\n>", "line 1", "\"<Enter\""},
      {"x <", "line 1", "\"<\""},
      {"\n<wait -1>", "line 2", "\"-1\""},
      {"<wait x>", "line 1", "\"x\""},
      {"<wait 1e3>", "line 1", "\"1e3\""},
      {"<wait 1.2.3>", "line 1", "\"1.2.3\""},
      {"<wait .>", "line 1", "\".\""},
      {"<wait>", "line 1", "\"<wait>\""},
      {"<wait 1 2>", "line 1", "\"<wait 1 2>\""},
      {"<press Foo>", "line 1", "\"Foo\""},
      {"<press>", "line 1", "\"<press>\""},
      {"<press ab>", "line 1", "\"ab\""},
      {"<hold Up>", "line 1", "\"<hold Up>\""},
      {"<hold Up -2>", "line 1", "\"-2\""},
      {"<hold enter 2>", "line 1", "\"enter\""},
      {"<screen 2>", "line 1", "\"<screen 2>\""},
      {"\n\n\n€", "line 4", "\"€\""},
      {"\xF0\n<Enter>", "line 1", "\"\xF0\""},  // a broken character before a line break
  };
  for (const Case& c : cases) {
    try {
      ParseKeyScript(c.script);
      // Reached only if the script was accepted. It records a failure and lets the loop go on to
      // the remaining cases.
      ADD_FAILURE() << "accepted: " << c.script;
    } catch (const KeyScriptError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.line), std::string::npos) << message;
      EXPECT_NE(message.find(c.offending), std::string::npos) << message;
      // The \xF0 case needs this check: that byte announces a four-byte UTF-8 sequence, and taking
      // the next three bytes unchecked would pull the line break into the message.
      EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << "one line: " << message;
    }
  }
}

TEST(KeyScriptKeyNamesTest, NamesGiveKeyAndSet1Code) {
  struct Case {
    std::string name;
    Key key;
    // Names the physical key, so shifted pairs share it: "1" and "!" are both 0x02. Conversely,
    // Enter and Ctrl-M both give character 13 but differ here, 0x1C against 0x32.
    std::uint8_t set1;
  };
  const Case cases[] = {
      {"Esc", Key{27, 0}, 0x01},  {"1", Key{'1', 0}, 0x02},     {"9", Key{'9', 0}, 0x0A},
      {"0", Key{'0', 0}, 0x0B},   {"-", Key{'-', 0}, 0x0C},     {"=", Key{'=', 0}, 0x0D},
      {"+", Key{'+', 0}, 0x0D},   {"!", Key{'!', 0}, 0x02},     {")", Key{')', 0}, 0x0B},
      {"Q", Key{'Q', 0}, 0x10},   {"p", Key{'p', 0}, 0x19},     {"[", Key{'[', 0}, 0x1A},
      {"}", Key{'}', 0}, 0x1B},   {"Enter", Key{13, 0}, 0x1C},  {"a", Key{'a', 0}, 0x1E},
      {"L", Key{'L', 0}, 0x26},   {";", Key{';', 0}, 0x27},     {"\"", Key{'"', 0}, 0x28},
      {"`", Key{'`', 0}, 0x29},   {"\\", Key{'\\', 0}, 0x2B},   {"z", Key{'z', 0}, 0x2C},
      {"M", Key{'M', 0}, 0x32},   {",", Key{',', 0}, 0x33},     {".", Key{'.', 0}, 0x34},
      {"?", Key{'?', 0}, 0x35},   {"Space", Key{' ', 0}, 0x39}, {" ", Key{' ', 0}, 0x39},
      {"F1", Key{0, 59}, 0x3B},   {"F5", Key{0, 63}, 0x3F},     {"F10", Key{0, 68}, 0x44},
      {"Home", Key{0, 71}, 0x47}, {"KP-", Key{'-', 0}, 0x4A},   {"KP+", Key{'+', 0}, 0x4E},
      {"Del", Key{0, 83}, 0x53},  {"Ctrl-A", Key{1, 0}, 0x1E},  {"Ctrl-M", Key{13, 0}, 0x32},
  };
  for (const Case& c : cases) {
    const auto named = KeyByName(c.name);
    // ASSERT, not EXPECT, because the next line dereferences the optional, which must not happen
    // when it is empty.
    ASSERT_TRUE(named.has_value()) << c.name;
    // The parentheses around NamedKey keep the preprocessor from splitting the macro argument at
    // the comma inside the braces.
    EXPECT_EQ(*named, (NamedKey{c.key, c.set1})) << c.name;
  }
  // Near misses of valid names: wrong case, function keys outside F1 to F10 or with a leading
  // zero, and Ctrl with anything but a capital letter. A single printable character names itself,
  // but tab and DEL don't.
  for (const char* unknown :
       {"", "enter", "ESC", "F0", "F01", "F11", "Ctrl-a", "Ctrl-1", "ab", "\t", "\x7F", "KP*"}) {
    EXPECT_FALSE(KeyByName(unknown).has_value()) << unknown;
  }
}

}  // namespace
}  // namespace orvane
