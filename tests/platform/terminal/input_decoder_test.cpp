// Tests of the terminal input decoder on the byte sequences real terminals
// send (xterm, VT220, rxvt, the Linux console, tmux, kitty), fed whole, byte
// by byte and back to back, and on input that must never become keys.
#include "platform/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key_names.h"
#include "platform/text/code_page_437.h"

namespace orvane {

// Checks the decoder by feeding it byte strings and comparing the events it appends with lists
// built by small helper functions. One table of cases serves two tests: each row runs alone, whole
// and byte by byte, and then all rows run joined through one decoder, so a row must end with
// nothing held back. Later tests cover what needs more than one complete string: the timeout that
// settles a lone ESC, the length limit and random bytes. GoogleTest finds PrintTo by
// argument-dependent lookup, so it stays in the namespace of DecodedInput, outside the unnamed
// one, and mismatches print as readable fields.
void PrintTo(const DecodedInput& input, std::ostream* os) {
  *os << "{type " << static_cast<int>(input.type) << " kind " << static_cast<int>(input.kind)
      << " key ";
  // The key is optional: a modifier such as Shift arrives with a set-1 code and no key. The casts
  // to int make the byte-sized fields print as numbers, not as raw characters.
  if (input.key) {
    *os << static_cast<int>(input.key->character) << "," << static_cast<int>(input.key->scan);
  } else {
    *os << "none";
  }
  *os << " set1 " << static_cast<int>(input.set1_code) << " kitty " << input.reports_releases
      << " value " << input.value << "}";
}

namespace {

using namespace std::string_literals;

constexpr KeyEventKind kPress = KeyEventKind::kPress;
constexpr KeyEventKind kRepeat = KeyEventKind::kRepeat;
constexpr KeyEventKind kRelease = KeyEventKind::kRelease;

// Sets the fields of a key event and leaves type at its default. The reply and focus helpers below
// do the reverse: they set type and leave the key fields alone.
DecodedInput Event(std::optional<Key> key, std::uint8_t set1, KeyEventKind kind, bool kitty) {
  DecodedInput input;
  input.key = key;
  input.set1_code = set1;
  input.kind = kind;
  input.reports_releases = kitty;
  return input;
}

// A legacy press of a key as key scripts name it.
DecodedInput Named(std::string_view name) {
  // The table is built inside the first test that asks for it, so a name KeyByName does not know
  // is reported as a failure of that test.
  const std::optional<NamedKey> named = KeyByName(name);
  EXPECT_TRUE(named) << name;
  // ASSERT_TRUE cannot be used in a function that returns a value, so the test goes on after a bad
  // name. The empty event then stands in, and the empty optional is not dereferenced.
  return named ? Event(named->key, named->set1_code, kPress, false) : DecodedInput{};
}
// Legacy sequences carry no event kind, so what they decode to is expected as a press with
// reports_releases false.
DecodedInput Legacy(Key key, std::uint8_t set1) { return Event(key, set1, kPress, false); }
// The key may be nullopt while the set-1 code is still given: Ctrl-1 ("\033[49;5u") has no PC key
// code, yet the event must say that key 0x02 went down.
DecodedInput Kitty(KeyEventKind kind, std::optional<Key> key, std::uint8_t set1) {
  return Event(key, set1, kind, true);
}
// Takes key and set-1 code from the key's name and changes the rest, so a kitty "a" must decode to
// the same key and code as a legacy "a" and differ in kind and reports_releases alone.
DecodedInput Kitty(KeyEventKind kind, std::string_view name) {
  DecodedInput input = Named(name);
  input.kind = kind;
  input.reports_releases = true;
  return input;
}
// The value is the number between "?" and "u". A reply without a number, "\033[?u", is expected to
// read as 0.
DecodedInput FlagsReply(int flags) {
  DecodedInput reply;
  reply.type = DecodedInput::Type::kKittyFlagsReply;
  reply.value = flags;
  return reply;
}
DecodedInput Focus(DecodedInput::Type type) {
  DecodedInput focus;
  focus.type = type;
  return focus;
}
// The value is 0 unless the attributes list 4, the mark of sixel graphics: "\033[?62;22c" gives 0
// and "\033[?64;1;4;22c" gives kDeviceHasSixel. A secondary reply, with ">" in place of "?", gives
// no event at all.
DecodedInput AttributesReply(int value = 0) {
  DecodedInput reply;
  reply.type = DecodedInput::Type::kDeviceAttributesReply;
  reply.value = value;
  return reply;
}

// For the query's own id, 31, "OK" gives kGraphicsSupported and an error text gives 0. An answer
// with another id gives no event.
DecodedInput GraphicsReply(int value) {
  DecodedInput reply;
  reply.type = DecodedInput::Type::kGraphicsReply;
  reply.value = value;
  return reply;
}
// Height comes before width, the order in which the terminal sends them: "\033[4;768;1024t" is a
// window 768 pixels high and 1024 wide. Swapped arguments would still compile.
DecodedInput PixelsReply(DecodedInput::Type type, int height, int width) {
  DecodedInput reply;
  reply.type = type;
  reply.height = height;
  reply.width = width;
  return reply;
}

// Char and Extended fill different parts of a key: Char takes a character code, Extended the PC
// code of a key that has no character. The same number passed to the wrong one makes a different
// key.
Key Char(std::uint8_t character) { return CharacterKey(character); }
Key Extended(std::uint8_t scan) { return ExtendedKey(scan); }

// Set-1 codes and PC key codes the key names do not cover.
constexpr std::uint8_t kSet1A = 0x1E;
// Used for Ctrl-C on a Cyrillic layout: "\033[1089::99;5u" gives the layout's own letter first and
// 99, "c", as the key's place on a US keyboard. The expected character 3 and this code both follow
// from the 99.
constexpr std::uint8_t kSet1C = 0x2E;
constexpr std::uint8_t kSet1J = 0x24;
constexpr std::uint8_t kSet1O = 0x18;
constexpr std::uint8_t kSet1Digit1 = 0x02;
constexpr std::uint8_t kSet1Space = 0x39;
constexpr std::uint8_t kSet1Left = 0x4B;
constexpr std::uint8_t kSet1Home = 0x47;
constexpr std::uint8_t kSet1End = 0x4F;
constexpr std::uint8_t kSet1PageUp = 0x49;
constexpr std::uint8_t kSet1PageDown = 0x51;
constexpr std::uint8_t kSet1Right = 0x4D;
constexpr std::uint8_t kSet1F11 = 0x57;
constexpr std::uint8_t kSet1F12 = 0x58;
constexpr std::uint8_t kSet1LeftShift = 0x2A;
constexpr std::uint8_t kSet1RightShift = 0x36;
constexpr std::uint8_t kSet1Ctrl = 0x1D;
constexpr std::uint8_t kSet1Alt = 0x38;
// From here on these are PC key codes for Extended, not set-1 codes. The two agree for Alt-letters
// (30 is 0x1E, kSet1A) but not for the Ctrl keys: Ctrl-Left is PC code 115, while its set-1 code
// stays that of Left, 0x4B.
constexpr std::uint8_t kAltA = 30;
constexpr std::uint8_t kCtrlLeft = 115;
constexpr std::uint8_t kCtrlRight = 116;
constexpr std::uint8_t kCtrlEnd = 117;
constexpr std::uint8_t kCtrlPageDown = 118;
constexpr std::uint8_t kCtrlHome = 119;
constexpr std::uint8_t kCtrlPageUp = 132;
constexpr std::uint8_t kF11 = 133;
constexpr std::uint8_t kF12 = 134;

struct DecoderCase {
  std::string_view name;
  // A std::string, filled from literals with the s suffix, so that the NUL row really holds one
  // byte. Made from a plain char pointer it would be empty and test nothing.
  std::string bytes;
  // The events in order. An empty list is a check too: the bytes must be swallowed without typing
  // anything.
  std::vector<DecodedInput> expected;
};

// Starts a new decoder for each call, so no result depends on an earlier case.
std::vector<DecodedInput> Decode(std::string_view bytes, bool byte_by_byte) {
  InputDecoder decoder;
  std::vector<DecodedInput> out;
  if (byte_by_byte) {
    // Each view covers just the loop variable, which the next byte overwrites. A decoder that kept
    // the view, and not a copy of the byte, would fail here.
    for (char byte : bytes) decoder.Feed(std::string_view(&byte, 1), out);
  } else {
    decoder.Feed(bytes, out);
  }
  // Flush is not called, so the bytes must settle by themselves. A string that ends in a lone ESC
  // fails here and belongs in EscWaitsForTheTimeout.
  EXPECT_FALSE(decoder.HasPending());
  return out;
}

// In CSI sequences the modifier number is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, Caps Lock
// 64. A number after the colon is the event: 1 press, 2 repeat, 3 release. So "\033[116;6:3u" is
// key 116, "t", with 6 = 1 + 1 + 4 for Shift and Ctrl, released: Ctrl-T. Where a chord has no PC
// code, as Ctrl-Up in "\033[1;5A", the plain key is expected.
const std::vector<DecoderCase>& Cases() {
  // Built on the first call and shared after that. In the literals an octal escape ends after
  // three digits, so "\0331" is ESC and then "1"; a hex escape runs on through every hex digit, so
  // a letter from a to f or a digit must not follow one directly.
  static const std::vector<DecoderCase> cases = {
      // Text and control codes.
      {"letter", "a"s, {Named("a")}},
      {"capital", "Z"s, {Named("Z")}},
      {"main plus", "+"s, {Named("+")}},
      {"e acute", "\xC3\xA9"s, {Legacy(Char(0x82), 0)}},
      {"one half", "\xC2\xBD"s, {Legacy(Char(0xAB), 0)}},
      {"euro sign: not in the code page", "\xE2\x82\xAC"s, {}},
      {"smiley: the glyph of a control code", "\xE2\x98\xBA"s, {}},
      {"bytes that are not UTF-8", "\xFF\x80\xC0\xAF\xED\xA0\x80\xF5\x80\x80\x80"s, {}},
      {"broken character, then the byte that broke it", "\xC3("s, {Named("(")}},
      {"CR", "\r"s, {Named("Enter")}},
      {"LF is Ctrl-J", "\n"s, {Legacy(Char(10), kSet1J)}},
      {"DEL and BS", "\x7F\b"s, {Named("Bksp"), Named("Bksp")}},
      {"Tab", "\t"s, {Named("Tab")}},
      {"Ctrl-letters", "\x01\x10\x14"s, {Named("Ctrl-A"), Named("Ctrl-P"), Named("Ctrl-T")}},
      {"0x1C..0x1F", "\x1C\x1F"s, {Legacy(Char(0x1C), 0x2B), Legacy(Char(0x1F), 0x0C)}},
      {"NUL", "\0"s, {}},

      // The jog's speed keys on the main keyboard: "+" and "=" are one key
      // (0x0D), "-" another (0x0C), not the keypad's 0x4E and 0x4A.
      {"main plus, equals, minus", "+=-"s, {Named("+"), Named("="), Named("-")}},

      // Cursor and editing keys: xterm, VT220, the Linux console, rxvt, tmux.
      {"CSI arrows",
       "\033[A\033[B\033[C\033[D"s,
       {Named("Up"), Named("Down"), Named("Right"), Named("Left")}},
      {"SS3 arrows",
       "\033OA\033OB\033OC\033OD"s,
       {Named("Up"), Named("Down"), Named("Right"), Named("Left")}},
      {"Home and End",
       "\033[H\033[F\033OH\033OF"s,
       {Named("Home"), Named("End"), Named("Home"), Named("End")}},
      {"xterm ~ keys",
       "\033[2~\033[3~\033[5~\033[6~"s,
       {Named("Ins"), Named("Del"), Named("PgUp"), Named("PgDn")}},
      {"VT220 Home and End", "\033[1~\033[4~"s, {Named("Home"), Named("End")}},
      {"rxvt Home and End", "\033[7~\033[8~"s, {Named("Home"), Named("End")}},
      {"SS3 F1..F4",
       "\033OP\033OQ\033OR\033OS"s,
       {Named("F1"), Named("F2"), Named("F3"), Named("F4")}},
      {"rxvt F1..F5",
       "\033[11~\033[12~\033[13~\033[14~\033[15~"s,
       {Named("F1"), Named("F2"), Named("F3"), Named("F4"), Named("F5")}},
      {"F6..F10",
       "\033[17~\033[18~\033[19~\033[20~\033[21~"s,
       {Named("F6"), Named("F7"), Named("F8"), Named("F9"), Named("F10")}},
      {"F11 and F12",
       "\033[23~\033[24~"s,
       {Legacy(Extended(kF11), kSet1F11), Legacy(Extended(kF12), kSet1F12)}},
      {"Linux console F1..F5", "\033[[A\033[[B\033[[E"s, {Named("F1"), Named("F2"), Named("F5")}},
      {"Ctrl with a PC code",
       "\033[1;5D\033[1;5C\033[1;5F\033[6;5~\033[1;5H\033[5;5~"s,
       {Legacy(Extended(kCtrlLeft), kSet1Left), Legacy(Extended(kCtrlRight), kSet1Right),
        Legacy(Extended(kCtrlEnd), kSet1End), Legacy(Extended(kCtrlPageDown), kSet1PageDown),
        Legacy(Extended(kCtrlHome), kSet1Home), Legacy(Extended(kCtrlPageUp), kSet1PageUp)}},
      {"modifiers without a PC code",
       "\033[1;5A\033[1;2B\033[1;3C\033[1;5P\033[3;2~"s,
       {Named("Up"), Named("Down"), Named("Right"), Named("F1"), Named("Del")}},
      {"older xterm modifiers",
       "\033[5D\033O5D\033O2Q"s,
       {Legacy(Extended(kCtrlLeft), kSet1Left), Legacy(Extended(kCtrlLeft), kSet1Left),
        Named("F2")}},
      {"modified F3, not a cursor report", "\033[1;2R"s, {Named("F3")}},
      {"cursor position reports", "\033[2;5R\033[1;1R\033[12;40R"s, {}},
      {"rxvt modifier finals",
       "\033[5^\033[7$\033[2$\033[7@"s,
       {Legacy(Extended(kCtrlPageUp), kSet1PageUp), Named("Home"), Named("Ins"),
        Legacy(Extended(kCtrlHome), kSet1Home)}},
      {"rxvt Shift and Ctrl arrows",
       "\033[a\033Od"s,
       {Named("Up"), Legacy(Extended(kCtrlLeft), kSet1Left)}},
      {"back-tab", "\033[Z"s, {Named("Tab")}},
      {"tmux extended key", "\033[27;5;97~\033[27;2;13~"s, {Named("Ctrl-A"), Named("Enter")}},

      // The keypad in application mode.
      {"keypad Enter, plus, minus",
       "\033OM\033Ok\033Om"s,
       {Named("Enter"), Named("KP+"), Named("KP-")}},
      {"keypad others",
       "\033Oj\033Oo\033On\033Op\033Oy\033OX"s,
       {Legacy(Char('*'), 0x37), Legacy(Char('/'), 0x35), Legacy(Char('.'), 0x53),
        Legacy(Char('0'), 0x52), Legacy(Char('9'), 0x49), Legacy(Char('='), 0)}},

      // Alt chords.
      {"Alt-letter",
       "\033a\033A"s,
       {Legacy(Extended(kAltA), kSet1A), Legacy(Extended(kAltA), kSet1A)}},
      {"Alt with other characters types nothing", "\0331\033 \033\xC3\xA9\033~"s, {}},
      {"ESC before a control code is Esc",
       "\033\r\033\x7F"s,
       {Named("Esc"), Named("Enter"), Named("Esc"), Named("Bksp")}},

      // Unknown and malformed sequences.
      {"unknown", "\033[99~\033[1;2;3A\033[?1049h\033[>0;1u\033[3;0~\033[1x"s, {}},
      {"sequence broken by a control code", "\033[1;\r"s, {Named("Enter")}},

      // Kitty keyboard protocol.
      {"kitty letter press, repeat, release",
       "\033[97u\033[97;1:2u\033[97;1:3u"s,
       {Kitty(kPress, "a"), Kitty(kRepeat, "a"), Kitty(kRelease, "a")}},
      {"kitty Shift",
       "\033[97;2u\033[97:65;2u\033[49;2u\033[61:43;2u\033[97;65u"s,
       {Kitty(kPress, "A"), Kitty(kPress, "A"), Kitty(kPress, "!"), Kitty(kPress, "+"),
        Kitty(kPress, "A")}},
      {"kitty Ctrl and Alt",
       "\033[97;5u\033[116;6:3u\033[97;3u\033[49;5u"s,
       {Kitty(kPress, "Ctrl-A"), Kitty(kRelease, "Ctrl-T"), Kitty(kPress, Extended(kAltA), kSet1A),
        Kitty(kPress, std::nullopt, kSet1Digit1)}},
      {"kitty non-US layouts",
       "\033[233u\033[1089::99;5u"s,
       {Kitty(kPress, Char(0x82), 0), Kitty(kPress, Char(3), kSet1C)}},
      {"kitty functional keys",
       "\033[27u\033[13u\033[9u\033[127u\033[32u"s,
       {Kitty(kPress, "Esc"), Kitty(kPress, "Enter"), Kitty(kPress, "Tab"), Kitty(kPress, "Bksp"),
        Kitty(kPress, Char(' '), kSet1Space)}},
      // As kitty sends them while a jog captures keys (every key as CSI u, with
      // its events): Shift and "=" for "+", then the releases.
      {"kitty main plus with its Shift",
       "\033[57441;2u\033[61;2u\033[61;2:3u\033[57441;1:3u"s,
       {Kitty(kPress, std::nullopt, kSet1LeftShift), Kitty(kPress, "+"), Kitty(kRelease, "+"),
        Kitty(kRelease, std::nullopt, kSet1LeftShift)}},
      {"kitty main equals and minus",
       "\033[61u\033[61;1:3u\033[45u\033[45;1:3u"s,
       {Kitty(kPress, "="), Kitty(kRelease, "="), Kitty(kPress, "-"), Kitty(kRelease, "-")}},
      {"kitty plus on a key of its own (German layout)",
       "\033[43u\033[43;1:3u"s,
       {Kitty(kPress, "+"), Kitty(kRelease, "+")}},
      {"kitty KP+",
       "\033[57413u\033[57413;1:2u\033[57413;1:3u"s,
       {Kitty(kPress, "KP+"), Kitty(kRepeat, "KP+"), Kitty(kRelease, "KP+")}},
      {"kitty KP- and keypad Left",
       "\033[57412u\033[57417;5u"s,
       {Kitty(kPress, "KP-"), Kitty(kPress, Extended(kCtrlLeft), kSet1Left)}},
      {"kitty Up: the press comes in the legacy form",
       "\033[A\033[1;1:2A\033[1;1:3A"s,
       {Named("Up"), Kitty(kRepeat, "Up"), Kitty(kRelease, "Up")}},
      {"kitty ~ and letter keys with events",
       "\033[3;1:3~\033[13;1:3~\033[1;1:3P\033[1;5:3D"s,
       {Kitty(kRelease, "Del"), Kitty(kRelease, "F3"), Kitty(kRelease, "F1"),
        Kitty(kRelease, Extended(kCtrlLeft), kSet1Left)}},
      {"kitty modifier keys",
       "\033[57441;2u\033[57441;1:3u\033[57447;1:3u\033[57442;5u\033[57449;3u"s,
       {Kitty(kPress, std::nullopt, kSet1LeftShift), Kitty(kRelease, std::nullopt, kSet1LeftShift),
        Kitty(kRelease, std::nullopt, kSet1RightShift), Kitty(kPress, std::nullopt, kSet1Ctrl),
        Kitty(kPress, std::nullopt, kSet1Alt)}},
      {"kitty keys with no PC key", "\033[57376u\033[57444u\033[97;1:4u\033[97;0u"s, {}},
      {"replies",
       "\033[?1u\033[?0u\033[?u\033[?62;22c\033[?6c\033[>1;10;0c\033[?64;1;4;22c"s,
       {FlagsReply(1), FlagsReply(0), FlagsReply(0), AttributesReply(), AttributesReply(),
        AttributesReply(kDeviceHasSixel)}},
      // The graphics query's answer, before the attributes; other ids, error
      // messages and broken or endless strings type nothing.
      {"graphics replies",
       "\033_Gi=31;OK\033\\\033_Gi=31;ENOTSUPPORTED:no\033\\\033_Gi=7;OK\033\\"
       "\033_Gi=31\033\\\033_Xi=31;OK\033\\\033[?62c"s,
       {GraphicsReply(kGraphicsSupported), GraphicsReply(0), AttributesReply()}},
      {"graphics reply broken by a key", "\033_Gi=31;O\033[Ax"s, {Named("Up"), Named("x")}},
      {"overlong graphics string", "\033_G"s + std::string(300, 'i') + "\033\\q"s, {Named("q")}},
      {"pixel sizes",
       "\033[4;768;1024t\033[6;16;8t\033[5;1;2t\033[4;768t\033[4;1:2;3t"s,
       {PixelsReply(DecodedInput::Type::kWindowPixelsReply, 768, 1024),
        PixelsReply(DecodedInput::Type::kCellPixelsReply, 16, 8)}},
      // Focus reports; SS3 O and CSI with parameters are not focus reports.
      {"focus",
       "\033[O\033[I\033[1O\033OA"s,
       {Focus(DecodedInput::Type::kFocusOut), Focus(DecodedInput::Type::kFocusIn), Named("Up")}},

      // Bracketed paste: text only.
      {"paste",
       "\033[200~ab\rc\n\033[201~\r"s,
       {Named("a"), Named("b"), Named("c"), Named("Enter")}},
      {"paste with escapes",
       "\033[200~x\033y\033[Az\t\033\r\xC3\xA9\033[201~"s,
       {Named("x"), Named("z"), Legacy(Char(0x82), 0)}},
      {"long paste", "\033[200~"s + std::string(200, 'q') + "\033[201~"s,
       std::vector<DecodedInput>(200, Named("q"))},
      {"end of paste without a start", "\033[201~a"s, {Named("a")}},
  };
  return cases;
}

// Reads can split a sequence anywhere, so the split must not change the result: "\033[A" in three
// one-byte feeds is one Up, not Esc, "[" and "A".
TEST(InputDecoderTest, RealSequencesWholeAndByteByByte) {
  for (const DecoderCase& c : Cases()) {
    EXPECT_EQ(Decode(c.bytes, false), c.expected) << c.name;
    EXPECT_EQ(Decode(c.bytes, true), c.expected) << c.name << ", byte by byte";
  }
}

// A row that left a paste open or a sequence unfinished would spoil the rows after it, which the
// separate decoders of the test above cannot show. A mismatch here does not name the row.
TEST(InputDecoderTest, CasesBackToBackLeaveNoState) {
  std::string bytes;
  std::vector<DecodedInput> expected;
  for (const DecoderCase& c : Cases()) {
    bytes += c.bytes;
    // Appended in step with the bytes, since the comparison depends on order.
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
  }
  EXPECT_EQ(Decode(bytes, false), expected);
}

// Goes round from code to UTF-8 and back: 0x82 becomes the two bytes of e acute and must return as
// character 0x82. The set-1 code is 0 because such a character does not tell which key typed it.
TEST(InputDecoderTest, EveryUpperCodePageGlyphTypesItsCode) {
  constexpr int kFirstUpper = 0x80;
  constexpr int kLastDistinctGlyph = 0xFE;  // 0xFF shows as a plain space
  for (int code = kFirstUpper; code <= kLastDistinctGlyph; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    EXPECT_EQ(Decode(Cp437ToUtf8(byte), false), (std::vector<DecodedInput>{Legacy(Char(byte), 0)}))
        << "code " << code;
  }
}

// Input in several reads, with the front-end's timeout (Flush) between some.
struct TimedCase {
  std::string_view name;
  std::vector<std::optional<std::string>> reads;  // nullopt: the timeout passed
  std::vector<DecodedInput> expected;
};

// A lone ESC may be the Esc key or the start of something longer, and only time tells. ESC and "a"
// in successive reads make Alt-A; with the timeout between them they are Esc and "a". "ESC O" is
// held in the same way, since it also begins the SS3 keys.
TEST(InputDecoderTest, EscWaitsForTheTimeout) {
  const std::optional<std::string> timeout;
  // The paste row step by step: the first read opens the paste, CR is dropped inside it and ESC is
  // held. The timeout discards that ESC but keeps the paste open. Then "a" is text, "\033[201~"
  // closes the paste, and the last CR is Enter again. In the row before it, the timeout drops
  // 0xC3, so the 0xA9 that follows has no lead byte and types nothing.
  const std::vector<TimedCase> cases = {
      {"lone ESC", {"\033", timeout}, {Named("Esc")}},
      {"ESC ESC", {"\033\033", timeout}, {Named("Esc"), Named("Esc")}},
      {"ESC then a letter in the next read", {"\033", "a"}, {Legacy(Extended(kAltA), kSet1A)}},
      {"ESC, timeout, letter", {"\033", timeout, "a"}, {Named("Esc"), Named("a")}},
      {"ESC O alone is Alt-O", {"\033O", timeout}, {Legacy(Extended(kSet1O), kSet1O)}},
      {"an incomplete sequence is dropped", {"\033[1;5", timeout}, {}},
      {"an incomplete character is dropped", {"\xC3", timeout, "\xA9"}, {}},
      {"a paste stays open and never presses Esc",
       {"\033[200~", "\r\033", timeout, "a\033[201~\r"},
       {Named("a"), Named("Enter")}},
  };
  for (const TimedCase& c : cases) {
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    for (const std::optional<std::string>& read : c.reads) {
      if (read) {
        decoder.Feed(*read, out);
      } else {
        // HasPending tells a front-end that a timeout is worth waiting for, so it must be true
        // wherever a row has one, even with just half a character held.
        EXPECT_TRUE(decoder.HasPending()) << c.name;
        decoder.Flush(out);
      }
    }
    // Compared once after the last read, so the list covers the events of Feed and Flush together.
    EXPECT_EQ(out, c.expected) << c.name;
    EXPECT_FALSE(decoder.HasPending()) << c.name;
  }
}

TEST(InputDecoderTest, OverlongSequencesAreDroppedWhole) {
  InputDecoder decoder;
  std::vector<DecodedInput> out;
  // The final byte has not come yet, so none of the 1000 digits may leak out as typed text.
  decoder.Feed("\033[" + std::string(1000, '1'), out);
  EXPECT_TRUE(out.empty());
  // The "~" still belongs to the overlong sequence and ends it. A decoder that gave up at the
  // limit and returned to plain text would type the remaining digits and the "~" before the "a".
  decoder.Feed("~a", out);
  EXPECT_EQ(out, (std::vector<DecodedInput>{Named("a")}));

  // Up to the limit a sequence still counts, however it pads its numbers.
  const std::size_t longest_padding = InputDecoder::kMaxSequenceBytes - "\033[1~"s.size();
  // "\033[1~" is 4 bytes, so this padding makes the sequence exactly kMaxSequenceBytes long.
  // Leading zeros leave the number at 1, which is Home.
  EXPECT_EQ(Decode("\033[" + std::string(longest_padding, '0') + "1~", false),
            (std::vector<DecodedInput>{Named("Home")}));
  // One more zero puts the sequence a byte over the limit, and it must vanish, final "~" included.
  // The two checks together pin the limit from both sides.
  EXPECT_EQ(Decode("\033[" + std::string(longest_padding + 1, '0') + "1~", false),
            (std::vector<DecodedInput>{}));
}

// The seed is fixed, so a failure repeats with the same standard library. Another library may turn
// the same seed into other bytes, as the standard does not fix how its distributions compute their
// values.
TEST(InputDecoderTest, RandomBytesNeverBreakTheDecoder) {
  constexpr unsigned kSeed = 20240611;
  constexpr int kBytes = 200000;
  constexpr int kMaxChunk = 32;
  constexpr int kFlushOneIn = 16;
  // Half the bytes from the alphabet of sequences, so that many get deep into one.
  constexpr std::string_view kSequenceBytes = "\033\033[O;:?0123456789~u$^@ABPRcl\x9B\xC3\xE2";
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> any_byte(0, 255);
  // Both bounds are included, hence size() - 1. ESC stands twice in the alphabet and so comes up
  // twice as often as any other byte in it.
  std::uniform_int_distribution<std::size_t> sequence_byte(0, kSequenceBytes.size() - 1);
  std::uniform_int_distribution<int> chunk_size(1, kMaxChunk);
  std::uniform_int_distribution<int> flush(1, kFlushOneIn);

  InputDecoder decoder;
  std::vector<DecodedInput> out;
  int fed = 0;
  // Chunks are not cut to fit, so the last may run over: from 199999 bytes, a chunk of 32 ends at
  // 200031. The check after the loop therefore compares with fed, not with kBytes.
  while (fed < kBytes) {
    std::string chunk;
    // The size is drawn once, when the loop starts, and then counted down.
    for (int i = chunk_size(random); i > 0; --i) {
      chunk += (random() & 1) ? static_cast<char>(any_byte(random))
                              : kSequenceBytes[sequence_byte(random)];
    }
    fed += static_cast<int>(chunk.size());
    decoder.Feed(chunk, out);
    if (flush(random) == 1) decoder.Flush(out);
  }
  // No byte may yield more than one event. The bound covers the whole run, since out is not
  // cleared between chunks and takes the events of Flush too.
  EXPECT_LE(out.size(), static_cast<std::size_t>(fed));
  for (const DecodedInput& input : out) {
    // Only the kitty form reports repeats and releases.
    if (!input.reports_releases) {
      EXPECT_EQ(input.kind, kPress);
    }
  }

  // Whatever state the bytes left, the decoder comes back.
  decoder.Flush(out);
  decoder.Feed("\033[201~", out);
  // Drops the events of the run and any Esc the last Flush released, so that the final check sees
  // the "a" alone.
  out.clear();
  decoder.Feed("a", out);
  EXPECT_EQ(out, (std::vector<DecodedInput>{Named("a")}));
}

}  // namespace
}  // namespace orvane
