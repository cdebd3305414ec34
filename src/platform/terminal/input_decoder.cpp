// Terminal input as PC key events: a state machine fed one byte at a time,
// over the forms xterm, VT220, rxvt, the Linux console, tmux and kitty send.
#include "platform/terminal/input_decoder.h"

#include <array>

#include "platform/keys/key_names.h"
#include "platform/keys/pc_key_codes.h"
#include "platform/keys/raw_keys.h"
#include "platform/text/code_page_437.h"
#include "platform/text/utf8.h"

namespace orvane {
namespace {

// Bytes of the input with a meaning of their own.
constexpr std::uint8_t kNul = 0x00;
constexpr std::uint8_t kBackspaceByte = 0x08;
constexpr std::uint8_t kTabByte = 0x09;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kEscByte = 0x1B;
constexpr std::uint8_t kDelByte = 0x7F;
constexpr std::uint8_t kFirstHighByte = 0x80;
// A control code plus this is the key Ctrl was held with ('@', 'A'..'Z', '['..'_').
constexpr std::uint8_t kControlToKey = 0x40;

// ESC and one byte open a sequence; one final byte ends it.
constexpr std::size_t kIntroducerBytes = 2;
constexpr std::size_t kFinalBytes = 1;
constexpr std::size_t kMaxBodyBytes =
    InputDecoder::kMaxSequenceBytes - kIntroducerBytes - kFinalBytes;

constexpr char kCsiIntroducer = '[';
constexpr char kSs3Introducer = 'O';
constexpr char kApcIntroducer = '_';      // ESC _: application program command
constexpr char kStringTerminator = '\\';  // ESC and a backslash end it
constexpr char kGraphicsReplyMarker = 'G';
constexpr std::string_view kGraphicsOk = "OK";
constexpr std::string_view kGraphicsIdKey = "i=";
constexpr char kGraphicsKeySeparator = ',';
constexpr char kWindowOpsFinal = 't';
constexpr int kWindowPixelsReply = 4;  // CSI 4 ; height ; width t
constexpr int kCellPixelsReply = 6;    // CSI 6 ; height ; width t
constexpr std::size_t kWindowOpsFields = 3;
constexpr char kLinuxFunctionIntroducer = '[';  // ESC [ [ A..E
constexpr char kFirstLinuxFunction = 'A';
constexpr char kLastLinuxFunction = 'E';

// Byte classes of a control sequence: parameters, then intermediates, then one final.
constexpr std::uint8_t kFirstIntermediate = 0x20;
constexpr std::uint8_t kLastParameter = 0x3F;
constexpr std::uint8_t kFirstFinal = 0x40;
constexpr std::uint8_t kLastFinal = 0x7E;

constexpr char kFieldSeparator = ';';
constexpr char kSubFieldSeparator = ':';
constexpr char kQueryMarker = '?';
constexpr std::string_view kPrivateMarkers = "<=>?";

constexpr char kTildeFinal = '~';
constexpr char kRxvtShiftFinal = '$';  // rxvt: a ~ key with Shift
constexpr char kRxvtCtrlFinal = '^';   // with Ctrl
constexpr char kRxvtCtrlShiftFinal = '@';
constexpr char kKittyFinal = 'u';
constexpr char kDeviceAttributesFinal = 'c';
constexpr int kSixelAttribute = 4;          // in the primary device attributes, after the class
constexpr char kFocusInFinal = 'I';         // CSI I: focus reports
constexpr char kFocusOutFinal = 'O';        // CSI O
constexpr char kPositionReportFinal = 'R';  // also the final of F3 with modifiers

constexpr int kPasteStart = 200;
constexpr int kPasteEnd = 201;
constexpr int kModifyOtherKeys = 27;  // xterm and tmux: CSI 27 ; modifiers ; code ~
constexpr std::size_t kModifyOtherKeysFields = 3;

// Modifiers travel as 1 + a bit set.
constexpr int kModifierBase = 1;
constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;
constexpr int kCapsLockBit = 64;

constexpr int kEventPress = 1;
constexpr int kEventRepeat = 2;
constexpr int kEventRelease = 3;

constexpr int kAbsent = -1;              // a parameter left out
constexpr int kMaxCodePoint = 0x10FFFF;  // no parameter of a valid sequence is larger
constexpr int kDecimalBase = 10;
constexpr int kFirstSurrogate = 0xD800;
constexpr int kLastSurrogate = 0xDFFF;
constexpr int kFirstPrivateUse = 0xE000;  // kitty's functional keys live here
constexpr int kLastPrivateUse = 0xF8FF;
constexpr int kFirstNonControl = 0xA0;  // code points past the C1 controls
constexpr int kLastAscii = 0x7F;

constexpr std::array<std::uint8_t, kDecimalBase> kSet1KeypadDigits = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                                      0x4C, 0x4D, 0x47, 0x48, 0x49};

// A key as the PC sees it: what it types, its set-1 code, and what it types with Ctrl.
struct KeyInfo {
  Key key;  // kNoKey for keys that type nothing by themselves
  std::uint8_t set1_code = kNoSet1Code;
  std::uint8_t ctrl_scan = 0;  // the PC's extended code with Ctrl; 0: Ctrl changes nothing
};
constexpr Key kNoKey{0, 0};

constexpr KeyInfo kEscInfo{{kKeyEsc, 0}, kSet1Esc};
constexpr KeyInfo kEnterInfo{{kKeyEnter, 0}, kSet1Enter};
constexpr KeyInfo kTabInfo{{kKeyTab, 0}, kSet1Tab};
constexpr KeyInfo kBackspaceInfo{{kKeyBackspace, 0}, kSet1Backspace};
constexpr KeyInfo kUpInfo{{0, kScanUp}, kSet1Up};
constexpr KeyInfo kDownInfo{{0, kScanDown}, kSet1Down};
constexpr KeyInfo kLeftInfo{{0, kScanLeft}, kSet1Left, kScanCtrlLeft};
constexpr KeyInfo kRightInfo{{0, kScanRight}, kSet1Right, kScanCtrlRight};
constexpr KeyInfo kHomeInfo{{0, kScanHome}, kSet1Home, kScanCtrlHome};
constexpr KeyInfo kEndInfo{{0, kScanEnd}, kSet1End, kScanCtrlEnd};
constexpr KeyInfo kPageUpInfo{{0, kScanPageUp}, kSet1PageUp, kScanCtrlPageUp};
constexpr KeyInfo kPageDownInfo{{0, kScanPageDown}, kSet1PageDown, kScanCtrlPageDown};
constexpr KeyInfo kInsertInfo{{0, kScanInsert}, kSet1Insert};
constexpr KeyInfo kDeleteInfo{{0, kScanDeleteKey}, kSet1Delete};
constexpr KeyInfo kBeginInfo{kNoKey, kSet1Begin};
constexpr KeyInfo kF11Info{{0, kScanF11}, kSet1F11};
constexpr KeyInfo kF12Info{{0, kScanF12}, kSet1F12};
constexpr KeyInfo kKeypadEnterInfo{{kKeyEnter, 0}, kSet1Enter};
constexpr KeyInfo kKeypadPlusInfo{{'+', 0}, kSet1KeypadPlus};
constexpr KeyInfo kKeypadMinusInfo{{'-', 0}, kSet1KeypadMinus};
constexpr KeyInfo kKeypadStarInfo{{'*', 0}, kSet1KeypadStar};
constexpr KeyInfo kKeypadSlashInfo{{'/', 0}, kSet1KeypadSlash};
constexpr KeyInfo kKeypadDotInfo{{'.', 0}, kSet1Delete};
constexpr KeyInfo kKeypadCommaInfo{{',', 0}, kSet1Delete};  // the decimal key of some layouts
constexpr KeyInfo kKeypadEqualInfo{{'=', 0}, kNoSet1Code};  // no such key on the PC
constexpr KeyInfo kLeftShiftInfo{kNoKey, kSet1LeftShift};
constexpr KeyInfo kRightShiftInfo{kNoKey, kSet1RightShift};
constexpr KeyInfo kCtrlInfo{kNoKey, kSet1Ctrl};
constexpr KeyInfo kAltInfo{kNoKey, kSet1Alt};
constexpr KeyInfo kCapsLockInfo{kNoKey, kSet1CapsLock};
constexpr KeyInfo kNumLockInfo{kNoKey, kSet1NumLock};
constexpr KeyInfo kScrollLockInfo{kNoKey, kSet1ScrollLock};

// F1..F10 (number 1..10).
constexpr KeyInfo FunctionKeyInfo(int number) {
  const int offset = number - 1;
  return {{0, static_cast<std::uint8_t>(kScanF1 + offset)},
          static_cast<std::uint8_t>(kSet1F1 + offset)};
}

constexpr KeyInfo KeypadDigitInfo(int digit) {
  return {{static_cast<std::uint8_t>('0' + digit), 0},
          kSet1KeypadDigits[static_cast<std::size_t>(digit)]};
}

// A key of a table, by its number or final byte.
struct KeyEntry {
  int id;
  KeyInfo info;
};

// CSI n ~ (VT220, xterm, the Linux console, rxvt and kitty all share these).
constexpr auto kTildeKeys = std::to_array<KeyEntry>({
    {1, kHomeInfo},
    {2, kInsertInfo},
    {3, kDeleteInfo},
    {4, kEndInfo},
    {5, kPageUpInfo},
    {6, kPageDownInfo},
    {7, kHomeInfo},  // rxvt
    {8, kEndInfo},   // rxvt
    {11, FunctionKeyInfo(1)},
    {12, FunctionKeyInfo(2)},
    {13, FunctionKeyInfo(3)},
    {14, FunctionKeyInfo(4)},
    {15, FunctionKeyInfo(5)},
    {17, FunctionKeyInfo(6)},
    {18, FunctionKeyInfo(7)},
    {19, FunctionKeyInfo(8)},
    {20, FunctionKeyInfo(9)},
    {21, FunctionKeyInfo(10)},
    {23, kF11Info},
    {24, kF12Info},
    {57427, kBeginInfo},  // kitty
});

// CSI or SS3 with a letter final; cursor keys may carry modifiers first (CSI 5 D).
constexpr auto kCursorKeys = std::to_array<KeyEntry>({
    {'A', kUpInfo},
    {'B', kDownInfo},
    {'C', kRightInfo},
    {'D', kLeftInfo},
    {'H', kHomeInfo},
    {'F', kEndInfo},
    {'E', kBeginInfo},
});

constexpr auto kLetterKeys = std::to_array<KeyEntry>({
    {'P', FunctionKeyInfo(1)},
    {'Q', FunctionKeyInfo(2)},
    {'R', FunctionKeyInfo(3)},
    {'S', FunctionKeyInfo(4)},
    {'Z', kTabInfo},  // back-tab: Shift-Tab, and Shift is not told apart
});

// rxvt's arrows with Shift (after CSI) or Ctrl (after SS3).
constexpr auto kRxvtArrows = std::to_array<KeyEntry>({
    {'a', kUpInfo},
    {'b', kDownInfo},
    {'c', kRightInfo},
    {'d', kLeftInfo},
});

// SS3 x: the keypad in application mode.
constexpr auto kApplicationKeypad = std::to_array<KeyEntry>({
    {'M', kKeypadEnterInfo},
    {'k', kKeypadPlusInfo},
    {'m', kKeypadMinusInfo},
    {'j', kKeypadStarInfo},
    {'o', kKeypadSlashInfo},
    {'n', kKeypadDotInfo},
    {'l', kKeypadCommaInfo},
    {'X', kKeypadEqualInfo},
    {'p', KeypadDigitInfo(0)},
    {'q', KeypadDigitInfo(1)},
    {'r', KeypadDigitInfo(2)},
    {'s', KeypadDigitInfo(3)},
    {'t', KeypadDigitInfo(4)},
    {'u', KeypadDigitInfo(5)},
    {'v', KeypadDigitInfo(6)},
    {'w', KeypadDigitInfo(7)},
    {'x', KeypadDigitInfo(8)},
    {'y', KeypadDigitInfo(9)},
});

// Kitty's key numbers of keys that are not text (CSI number u).
constexpr auto kKittyKeys = std::to_array<KeyEntry>({
    {27, kEscInfo},
    {13, kEnterInfo},
    {9, kTabInfo},
    {127, kBackspaceInfo},
    {57358, kCapsLockInfo},
    {57359, kScrollLockInfo},
    {57360, kNumLockInfo},
    {57399, KeypadDigitInfo(0)},
    {57400, KeypadDigitInfo(1)},
    {57401, KeypadDigitInfo(2)},
    {57402, KeypadDigitInfo(3)},
    {57403, KeypadDigitInfo(4)},
    {57404, KeypadDigitInfo(5)},
    {57405, KeypadDigitInfo(6)},
    {57406, KeypadDigitInfo(7)},
    {57407, KeypadDigitInfo(8)},
    {57408, KeypadDigitInfo(9)},
    {57409, kKeypadDotInfo},
    {57410, kKeypadSlashInfo},
    {57411, kKeypadStarInfo},
    {57412, kKeypadMinusInfo},
    {57413, kKeypadPlusInfo},
    {57414, kKeypadEnterInfo},
    {57415, kKeypadEqualInfo},
    {57416, kKeypadCommaInfo},
    {57417, kLeftInfo},
    {57418, kRightInfo},
    {57419, kUpInfo},
    {57420, kDownInfo},
    {57421, kPageUpInfo},
    {57422, kPageDownInfo},
    {57423, kHomeInfo},
    {57424, kEndInfo},
    {57425, kInsertInfo},
    {57426, kDeleteInfo},
    {57427, kBeginInfo},
    {57441, kLeftShiftInfo},
    {57442, kCtrlInfo},
    {57443, kAltInfo},
    {57447, kRightShiftInfo},
    {57448, kCtrlInfo},
    {57449, kAltInfo},
});

// The US layout's characters with Shift, for text keys that kitty reports unshifted.
constexpr std::string_view kUnshiftedSymbols = "`1234567890-=[]\\;',./";
constexpr std::string_view kShiftedSymbols = "~!@#$%^&*()_+{}|:\"<>?";
static_assert(kUnshiftedSymbols.size() == kShiftedSymbols.size());

// The second byte of a UTF-8 character after these leads has a narrower range:
// this keeps out overlong forms, surrogates and code points past U+10FFFF.
struct SecondByteRange {
  std::uint8_t lead;
  std::uint8_t low;
  std::uint8_t high;
};
constexpr std::uint8_t kLowContinuation = 0x80;
constexpr std::uint8_t kHighContinuation = 0xBF;
constexpr auto kNarrowSecondBytes = std::to_array<SecondByteRange>({
    {0xE0, 0xA0, kHighContinuation},
    {0xED, kLowContinuation, 0x9F},
    {0xF0, 0x90, kHighContinuation},
    {0xF4, kLowContinuation, 0x8F},
});
constexpr std::uint8_t kFirstTwoByteLead = 0xC2;
constexpr std::uint8_t kFirstThreeByteLead = 0xE0;
constexpr std::uint8_t kFirstFourByteLead = 0xF0;
constexpr std::uint8_t kLastFourByteLead = 0xF4;
constexpr std::size_t kTwoBytes = 2;
constexpr std::size_t kThreeBytes = 3;
constexpr std::size_t kFourBytes = 4;

const KeyInfo* Find(const auto& table, int id) {
  for (const KeyEntry& entry : table) {
    if (entry.id == id) return &entry.info;
  }
  return nullptr;
}

bool IsAsciiLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
int ToLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
int ToUpper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsFinal(std::uint8_t byte) { return byte >= kFirstFinal && byte <= kLastFinal; }
bool IsParameterOrIntermediate(std::uint8_t byte) {
  return byte >= kFirstIntermediate && byte <= kLastParameter;
}
bool IsDecimal(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

struct Parameters {
  std::vector<std::vector<int>> fields;  // each with its colon-separated sub-fields

  int At(std::size_t field, std::size_t sub = 0) const {
    if (field >= fields.size() || sub >= fields[field].size()) return kAbsent;
    return fields[field][sub];
  }
  std::size_t SubCount(std::size_t field) const {
    return field < fields.size() ? fields[field].size() : 0;
  }
};

// Decimal fields separated by ';', sub-fields by ':'; nothing else.
std::optional<Parameters> ParseParameters(std::string_view body) {
  Parameters parameters;
  if (body.empty()) return parameters;
  parameters.fields.emplace_back(1, kAbsent);
  for (char c : body) {
    if (c == kFieldSeparator) {
      parameters.fields.emplace_back(1, kAbsent);
    } else if (c == kSubFieldSeparator) {
      parameters.fields.back().push_back(kAbsent);
    } else if (IsDigit(c)) {
      int& value = parameters.fields.back().back();
      const int digit = c - '0';
      if (value == kAbsent) value = 0;
      if (value > (kMaxCodePoint - digit) / kDecimalBase) return std::nullopt;
      value = value * kDecimalBase + digit;
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

struct Modifiers {
  int bits = 0;
  KeyEventKind kind = KeyEventKind::kPress;
  bool has_event = false;  // kitty's ":event" was there
};

// The field "modifiers[:event]".
std::optional<Modifiers> ReadModifiers(const Parameters& parameters, std::size_t field) {
  if (parameters.SubCount(field) > 2) return std::nullopt;
  Modifiers modifiers;
  const int value = parameters.At(field, 0);
  if (value != kAbsent) {
    if (value < kModifierBase) return std::nullopt;
    modifiers.bits = value - kModifierBase;
  }
  const int event = parameters.At(field, 1);
  if (event == kAbsent) return modifiers;
  modifiers.has_event = true;
  switch (event) {
    case kEventPress:
      modifiers.kind = KeyEventKind::kPress;
      return modifiers;
    case kEventRepeat:
      modifiers.kind = KeyEventKind::kRepeat;
      return modifiers;
    case kEventRelease:
      modifiers.kind = KeyEventKind::kRelease;
      return modifiers;
    default:
      return std::nullopt;
  }
}

DecodedInput KeyInput(std::optional<Key> key, std::uint8_t set1_code, KeyEventKind kind,
                      bool kitty) {
  DecodedInput input;
  input.key = key;
  input.set1_code = set1_code;
  input.kind = kind;
  input.reports_releases = kitty;
  return input;
}

DecodedInput FunctionalInput(const KeyInfo& info, const Modifiers& modifiers, bool kitty) {
  Key key = info.key;
  // Shift and Alt leave these keys as they are, as on the PC where it has no code for them.
  if ((modifiers.bits & kCtrlBit) != 0 && info.ctrl_scan != 0) key = ExtendedKey(info.ctrl_scan);
  return KeyInput(key == kNoKey ? std::nullopt : std::optional<Key>(key), info.set1_code,
                  modifiers.kind, kitty);
}

DecodedInput LegacyInput(const KeyInfo& info) { return FunctionalInput(info, Modifiers{}, false); }

// The PC's Alt with a letter: an extended key whose scan code is the letter's set-1 code.
DecodedInput AltLetterInput(int letter) {
  const std::uint8_t code = Set1CodeOfCharacter(static_cast<std::uint8_t>(ToLower(letter)));
  return KeyInput(ExtendedKey(code), code, KeyEventKind::kPress, false);
}

// A code point that can stand for a text key: printable, and not a kitty functional key.
bool IsTextCodePoint(int code_point) {
  if (code_point >= kFirstPrintable && code_point < kLastAscii) return true;
  if (code_point < kFirstNonControl || code_point > kMaxCodePoint) return false;
  if (code_point >= kFirstSurrogate && code_point <= kLastSurrogate) return false;
  return code_point < kFirstPrivateUse || code_point > kLastPrivateUse;
}

std::optional<Key> CharacterOf(int code_point) {
  if (!IsTextCodePoint(code_point)) return std::nullopt;
  const std::optional<std::uint8_t> code =
      Cp437FromUtf8(EncodeUtf8(static_cast<char32_t>(code_point)));
  if (!code) return std::nullopt;
  return CharacterKey(*code);
}

int UsShifted(int c) {
  const std::size_t position = kUnshiftedSymbols.find(static_cast<char>(c));
  if (c > kLastAscii || position == std::string_view::npos) return c;
  return kShiftedSymbols[position];
}

// A text key as kitty (or xterm's modifyOtherKeys) reports it: the unshifted
// key, optionally its shifted and base-layout forms and the text it types.
struct TextKey {
  int code = kAbsent;
  int shifted = kAbsent;
  int base = kAbsent;
  int text = kAbsent;
};

std::optional<Key> TypedCharacter(const TextKey& key, int bits) {
  if (key.text != kAbsent) return CharacterOf(key.text);
  const bool shift = (bits & kShiftBit) != 0;
  if (IsAsciiLetter(key.code)) {
    const bool upper = shift != ((bits & kCapsLockBit) != 0);
    return CharacterOf(upper ? ToUpper(key.code) : ToLower(key.code));
  }
  if (!shift) return CharacterOf(key.code);
  return CharacterOf(key.shifted != kAbsent ? key.shifted : UsShifted(key.code));
}

std::optional<DecodedInput> TextKeyInput(const TextKey& key, const Modifiers& modifiers,
                                         bool kitty) {
  if (!IsTextCodePoint(key.code) && !(key.code == 0 && key.text != kAbsent)) return std::nullopt;
  // The physical key in US-layout terms: the base-layout key when the terminal sends one.
  const int physical = key.base >= kFirstPrintable && key.base < kLastAscii ? key.base : key.code;
  const std::uint8_t set1_code = physical >= kFirstPrintable && physical < kLastAscii
                                     ? Set1CodeOfCharacter(static_cast<std::uint8_t>(physical))
                                     : kNoSet1Code;
  const bool ctrl = (modifiers.bits & kCtrlBit) != 0;
  const bool alt = (modifiers.bits & kAltBit) != 0;
  std::optional<Key> typed;
  if (ctrl || alt) {
    // Only letters have a PC key with Ctrl or Alt alone; other chords type nothing.
    const int letter = IsAsciiLetter(key.code)   ? ToLower(key.code)
                       : IsAsciiLetter(physical) ? ToLower(physical)
                                                 : kAbsent;
    if (letter != kAbsent && ctrl && !alt) {
      typed = CharacterKey(static_cast<std::uint8_t>(ToUpper(letter) - kControlToKey));
    } else if (letter != kAbsent && alt && !ctrl) {
      typed = AltLetterInput(letter).key;
    }
  } else {
    typed = TypedCharacter(key, modifiers.bits);
  }
  if (!typed && set1_code == kNoSet1Code) return std::nullopt;
  return KeyInput(typed, set1_code, modifiers.kind, kitty);
}

std::optional<DecodedInput> CodedKeyInput(const TextKey& key, const Modifiers& modifiers,
                                          bool kitty) {
  if (const KeyInfo* info = Find(kKittyKeys, key.code)) {
    return FunctionalInput(*info, modifiers, kitty);
  }
  return TextKeyInput(key, modifiers, kitty);
}

// CSI code[:shifted[:base]] ; modifiers[:event] ; text u
std::optional<DecodedInput> KittyKeyInput(const Parameters& parameters) {
  constexpr std::size_t kMaxFields = 3;
  constexpr std::size_t kMaxKeyCodes = 3;
  constexpr std::size_t kTextField = 2;
  if (parameters.fields.empty() || parameters.fields.size() > kMaxFields ||
      parameters.SubCount(0) > kMaxKeyCodes) {
    return std::nullopt;
  }
  TextKey key{parameters.At(0, 0), parameters.At(0, 1), parameters.At(0, 2)};
  if (key.code == kAbsent) return std::nullopt;
  // Text of several code points is a composition with no single PC key.
  if (parameters.SubCount(kTextField) == 1) key.text = parameters.At(kTextField);
  const std::optional<Modifiers> modifiers = ReadModifiers(parameters, 1);
  if (!modifiers) return std::nullopt;
  return CodedKeyInput(key, *modifiers, true);
}

// CSI n ~, with modifiers and kitty's event as "n;modifiers:event"; rxvt
// marks modifiers by the final instead.
std::optional<DecodedInput> TildeKeyInput(const Parameters& parameters, char final_byte) {
  if (final_byte == kTildeFinal && parameters.fields.size() == kModifyOtherKeysFields &&
      parameters.At(0) == kModifyOtherKeys && parameters.SubCount(2) == 1) {
    const std::optional<Modifiers> modifiers = ReadModifiers(parameters, 1);
    if (!modifiers || modifiers->has_event) return std::nullopt;
    return CodedKeyInput(TextKey{parameters.At(2)}, *modifiers, false);
  }
  if (parameters.fields.empty() || parameters.fields.size() > 2 || parameters.SubCount(0) != 1) {
    return std::nullopt;
  }
  const KeyInfo* info = Find(kTildeKeys, parameters.At(0));
  std::optional<Modifiers> modifiers = ReadModifiers(parameters, 1);
  if (!info || !modifiers) return std::nullopt;
  if (final_byte == kRxvtCtrlFinal || final_byte == kRxvtCtrlShiftFinal) {
    modifiers->bits |= kCtrlBit;
  }
  return FunctionalInput(*info, *modifiers, modifiers->has_event);
}

// CSI [1;modifiers[:event]] letter.
std::optional<DecodedInput> LetterKeyInput(const Parameters& parameters, const KeyInfo& info,
                                           bool cursor_key, bool position_report_form) {
  if (parameters.fields.size() > 2 || parameters.SubCount(0) > 1) return std::nullopt;
  std::optional<Modifiers> modifiers = Modifiers{};
  if (parameters.fields.size() == 1) {
    // Older xterm configurations put a cursor key's modifiers first (CSI 5 D).
    if (!cursor_key) return std::nullopt;
    modifiers = ReadModifiers(parameters, 0);
  } else if (parameters.fields.size() == 2) {
    const int first = parameters.At(0);
    if (first != 1 && (first != kAbsent || position_report_form)) return std::nullopt;
    modifiers = ReadModifiers(parameters, 1);
    // "CSI row ; column R" reports the cursor; F3 comes this way only when modified.
    if (modifiers && position_report_form && modifiers->bits == 0 && !modifiers->has_event) {
      return std::nullopt;
    }
  }
  if (!modifiers) return std::nullopt;
  return FunctionalInput(info, *modifiers, modifiers->has_event);
}

std::optional<DecodedInput> CsiKeyInput(const Parameters& parameters, char final_byte) {
  switch (final_byte) {
    case kTildeFinal:
    case kRxvtShiftFinal:
    case kRxvtCtrlFinal:
    case kRxvtCtrlShiftFinal:
      return TildeKeyInput(parameters, final_byte);
    case kKittyFinal:
      return KittyKeyInput(parameters);
    default:
      break;
  }
  if (const KeyInfo* info = Find(kCursorKeys, final_byte)) {
    return LetterKeyInput(parameters, *info, true, false);
  }
  if (const KeyInfo* info = Find(kLetterKeys, final_byte)) {
    return LetterKeyInput(parameters, *info, false, final_byte == kPositionReportFinal);
  }
  if (const KeyInfo* info = Find(kRxvtArrows, final_byte)) {
    if (parameters.fields.empty()) return LegacyInput(*info);
  }
  return std::nullopt;
}

// CSI ? flags u (kitty) and CSI ? ... c (primary device attributes).
std::optional<DecodedInput> ReplyInput(std::string_view body, char final_byte) {
  if (body.empty() || body.front() != kQueryMarker) return std::nullopt;
  DecodedInput reply;
  if (final_byte == kDeviceAttributesFinal) {
    reply.type = DecodedInput::Type::kDeviceAttributesReply;
    // The value tells whether the terminal announces sixel graphics.
    if (const std::optional<Parameters> parameters = ParseParameters(body.substr(1))) {
      for (std::size_t field = 1; field < parameters->fields.size(); ++field) {
        if (parameters->At(field) == kSixelAttribute) reply.value = kDeviceHasSixel;
      }
    }
    return reply;
  }
  if (final_byte != kKittyFinal) return std::nullopt;
  const std::optional<Parameters> parameters = ParseParameters(body.substr(1));
  if (!parameters || parameters->fields.size() > 1 || parameters->SubCount(0) > 1) {
    return std::nullopt;
  }
  reply.type = DecodedInput::Type::kKittyFlagsReply;
  reply.value = parameters->At(0) == kAbsent ? 0 : parameters->At(0);
  return reply;
}

// CSI 4 ; height ; width t and CSI 6 ; height ; width t.
std::optional<DecodedInput> PixelSizeInput(const Parameters& parameters) {
  if (parameters.fields.size() != kWindowOpsFields) return std::nullopt;
  for (std::size_t field = 0; field < kWindowOpsFields; ++field) {
    if (parameters.SubCount(field) != 1 || parameters.At(field) == kAbsent) return std::nullopt;
  }
  DecodedInput reply;
  if (parameters.At(0) == kWindowPixelsReply) {
    reply.type = DecodedInput::Type::kWindowPixelsReply;
  } else if (parameters.At(0) == kCellPixelsReply) {
    reply.type = DecodedInput::Type::kCellPixelsReply;
  } else {
    return std::nullopt;
  }
  reply.height = parameters.At(1);
  reply.width = parameters.At(2);
  return reply;
}

// G keys ; message: the answer to the start-up graphics query (other ids
// answer images the program never asks about).
std::optional<DecodedInput> GraphicsReplyInput(std::string_view body) {
  if (body.empty() || body.front() != kGraphicsReplyMarker) return std::nullopt;
  body.remove_prefix(1);
  const std::size_t separator = body.find(kFieldSeparator);
  if (separator == std::string_view::npos) return std::nullopt;
  std::string_view keys = body.substr(0, separator);
  const std::string_view message = body.substr(separator + 1);
  bool ours = false;
  while (!keys.empty()) {
    const std::size_t end = keys.find(kGraphicsKeySeparator);
    const std::string_view key = keys.substr(0, end);
    if (key == std::string(kGraphicsIdKey) + std::to_string(kGraphicsQueryId)) ours = true;
    keys = end == std::string_view::npos ? std::string_view{} : keys.substr(end + 1);
  }
  if (!ours) return std::nullopt;
  DecodedInput reply;
  reply.type = DecodedInput::Type::kGraphicsReply;
  reply.value = message == kGraphicsOk ? kGraphicsSupported : 0;
  return reply;
}

std::size_t Utf8Length(std::uint8_t lead) {
  if (lead < kFirstTwoByteLead) return 0;
  if (lead < kFirstThreeByteLead) return kTwoBytes;
  if (lead < kFirstFourByteLead) return kThreeBytes;
  if (lead <= kLastFourByteLead) return kFourBytes;
  return 0;
}

}  // namespace

void InputDecoder::Feed(std::string_view bytes, std::vector<DecodedInput>& out) {
  for (char byte : bytes) Step(static_cast<std::uint8_t>(byte), out);
}

void InputDecoder::Flush(std::vector<DecodedInput>& out) {
  const State state = state_;
  const bool bare_ss3 = state == State::kSs3 && sequence_.empty();
  state_ = State::kGround;
  sequence_.clear();
  drop_character_ = false;
  apc_overlong_ = false;
  if (state == State::kEscape) Emit(LegacyInput(kEscInfo), out);
  // ESC O alone is Alt with O, not the start of a keypad key.
  if (bare_ss3) Emit(AltLetterInput(kSs3Introducer), out);
}

void InputDecoder::Step(std::uint8_t byte, std::vector<DecodedInput>& out) {
  switch (state_) {
    case State::kGround:
      Ground(byte, out);
      return;
    case State::kEscape:
      Escape(byte, out);
      return;
    case State::kCsi:
      Csi(byte, out);
      return;
    case State::kSs3:
      Ss3(byte, out);
      return;
    case State::kLinuxFunction:
      LinuxFunction(byte, out);
      return;
    case State::kUtf8:
      Utf8(byte, out);
      return;
    case State::kDiscard:
      Discard(byte, out);
      return;
    case State::kApc:
      Apc(byte);
      return;
    case State::kApcEscape:
      ApcEscape(byte, out);
      return;
  }
}

void InputDecoder::Ground(std::uint8_t byte, std::vector<DecodedInput>& out) {
  switch (byte) {
    case kNul:
      return;
    case kEscByte:
      state_ = State::kEscape;
      return;
    case kBackspaceByte:
    case kDelByte:
      Emit(LegacyInput(kBackspaceInfo), out);
      return;
    case kTabByte:
      Emit(LegacyInput(kTabInfo), out);
      return;
    case kCarriageReturn:
      Emit(LegacyInput(kEnterInfo), out);
      return;
    default:
      break;
  }
  if (byte >= kFirstHighByte) {
    StartUtf8(byte, false);
    return;
  }
  const auto key_character =
      static_cast<std::uint8_t>(byte < kFirstPrintable ? byte + kControlToKey : byte);
  Emit(
      KeyInput(CharacterKey(byte), Set1CodeOfCharacter(key_character), KeyEventKind::kPress, false),
      out);
}

void InputDecoder::Escape(std::uint8_t byte, std::vector<DecodedInput>& out) {
  sequence_.clear();
  if (byte == kCsiIntroducer) {
    state_ = State::kCsi;
    return;
  }
  if (byte == kSs3Introducer) {
    state_ = State::kSs3;
    return;
  }
  if (byte == kApcIntroducer) {
    state_ = State::kApc;
    apc_overlong_ = false;
    return;
  }
  state_ = State::kGround;
  if (byte == kEscByte) {
    // The first ESC had nothing after it; the second may start a sequence.
    Emit(LegacyInput(kEscInfo), out);
    state_ = State::kEscape;
    return;
  }
  if (IsAsciiLetter(byte)) {
    Emit(AltLetterInput(byte), out);
    return;
  }
  if (byte >= kFirstHighByte) {
    StartUtf8(byte, true);
    return;
  }
  // Alt with any other character has no PC key, and must not act as Esc.
  if (byte >= kFirstPrintable && byte != kDelByte) return;
  // A control code cannot continue a sequence: the ESC was the Esc key.
  Emit(LegacyInput(kEscInfo), out);
  Ground(byte, out);
}

void InputDecoder::Csi(std::uint8_t byte, std::vector<DecodedInput>& out) {
  if (IsFinal(byte)) {
    if (byte == kLinuxFunctionIntroducer && sequence_.empty()) {
      state_ = State::kLinuxFunction;
      return;
    }
    state_ = State::kGround;
    FinishCsi(static_cast<char>(byte), out);
    return;
  }
  // rxvt ends "CSI n" with '$' where others would read an intermediate byte.
  if (byte == kRxvtShiftFinal && IsDecimal(sequence_)) {
    state_ = State::kGround;
    FinishCsi(static_cast<char>(byte), out);
    return;
  }
  if (IsParameterOrIntermediate(byte)) {
    Collect(byte);
    return;
  }
  // A control code or another ESC cannot be part of the sequence: drop what came so far.
  state_ = State::kGround;
  Ground(byte, out);
}

void InputDecoder::Ss3(std::uint8_t byte, std::vector<DecodedInput>& out) {
  if (IsFinal(byte)) {
    state_ = State::kGround;
    FinishSs3(static_cast<char>(byte), out);
    return;
  }
  if (IsParameterOrIntermediate(byte)) {
    Collect(byte);
    return;
  }
  state_ = State::kGround;
  if (sequence_.empty()) Emit(AltLetterInput(kSs3Introducer), out);
  Ground(byte, out);
}

void InputDecoder::LinuxFunction(std::uint8_t byte, std::vector<DecodedInput>& out) {
  state_ = State::kGround;
  if (byte >= kFirstLinuxFunction && byte <= kLastLinuxFunction) {
    Emit(LegacyInput(FunctionKeyInfo(byte - kFirstLinuxFunction + 1)), out);
    return;
  }
  if (byte >= kFirstIntermediate && byte <= kLastFinal) return;
  Ground(byte, out);
}

void InputDecoder::Utf8(std::uint8_t byte, std::vector<DecodedInput>& out) {
  std::uint8_t low = kLowContinuation;
  std::uint8_t high = kHighContinuation;
  if (sequence_.size() == 1) {
    const auto lead = static_cast<std::uint8_t>(sequence_.front());
    for (const SecondByteRange& range : kNarrowSecondBytes) {
      if (range.lead == lead) {
        low = range.low;
        high = range.high;
      }
    }
  }
  if (byte < low || byte > high) {
    // A broken character is dropped; the byte that broke it starts afresh.
    state_ = State::kGround;
    drop_character_ = false;
    Ground(byte, out);
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
  if (sequence_.size() < utf8_length_) return;
  state_ = State::kGround;
  if (drop_character_) {
    drop_character_ = false;
    return;
  }
  if (const std::optional<std::uint8_t> code = Cp437FromUtf8(sequence_)) {
    Emit(KeyInput(CharacterKey(*code), kNoSet1Code, KeyEventKind::kPress, false), out);
  }
}

void InputDecoder::Discard(std::uint8_t byte, std::vector<DecodedInput>& out) {
  if (IsParameterOrIntermediate(byte)) return;
  state_ = State::kGround;
  if (IsFinal(byte)) return;
  Ground(byte, out);
}

void InputDecoder::Apc(std::uint8_t byte) {
  if (byte == kEscByte) {
    state_ = State::kApcEscape;
    return;
  }
  // The whole string is consumed, however long; only its start is kept.
  if (sequence_.size() >= kMaxBodyBytes) {
    apc_overlong_ = true;
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
}

void InputDecoder::ApcEscape(std::uint8_t byte, std::vector<DecodedInput>& out) {
  if (byte == static_cast<std::uint8_t>(kStringTerminator)) {
    state_ = State::kGround;
    FinishApc(out);
    return;
  }
  // An ESC that does not end the string starts a new sequence; the broken
  // string is dropped.
  sequence_.clear();
  apc_overlong_ = false;
  state_ = State::kEscape;
  Escape(byte, out);
}

void InputDecoder::FinishApc(std::vector<DecodedInput>& out) {
  const bool overlong = apc_overlong_;
  apc_overlong_ = false;
  if (overlong) return;
  if (const std::optional<DecodedInput> reply = GraphicsReplyInput(sequence_)) Emit(*reply, out);
}

void InputDecoder::StartUtf8(std::uint8_t lead, bool alt_chord) {
  const std::size_t length = Utf8Length(lead);
  if (length == 0) return;  // a stray continuation byte or a byte UTF-8 never uses
  state_ = State::kUtf8;
  sequence_.assign(1, static_cast<char>(lead));
  utf8_length_ = length;
  drop_character_ = alt_chord;
}

void InputDecoder::Collect(std::uint8_t byte) {
  if (sequence_.size() >= kMaxBodyBytes) {
    // No real sequence is this long: skip the rest of it.
    state_ = State::kDiscard;
    sequence_.clear();
    return;
  }
  sequence_.push_back(static_cast<char>(byte));
}

void InputDecoder::FinishCsi(char final_byte, std::vector<DecodedInput>& out) {
  const std::string_view body = sequence_;
  if (!body.empty() && kPrivateMarkers.find(body.front()) != std::string_view::npos) {
    if (const std::optional<DecodedInput> reply = ReplyInput(body, final_byte)) Emit(*reply, out);
    return;
  }
  if (body.empty() && (final_byte == kFocusInFinal || final_byte == kFocusOutFinal)) {
    DecodedInput focus;
    focus.type =
        final_byte == kFocusInFinal ? DecodedInput::Type::kFocusIn : DecodedInput::Type::kFocusOut;
    Emit(focus, out);
    return;
  }
  const std::optional<Parameters> parameters = ParseParameters(body);
  if (!parameters) return;
  if (final_byte == kWindowOpsFinal) {
    if (const std::optional<DecodedInput> reply = PixelSizeInput(*parameters)) Emit(*reply, out);
    return;
  }
  if (final_byte == kTildeFinal && parameters->fields.size() == 1 && parameters->SubCount(0) == 1) {
    if (parameters->At(0) == kPasteStart) {
      in_paste_ = true;
      return;
    }
    if (parameters->At(0) == kPasteEnd) {
      in_paste_ = false;
      return;
    }
  }
  if (const std::optional<DecodedInput> input = CsiKeyInput(*parameters, final_byte)) {
    Emit(*input, out);
  }
}

void InputDecoder::FinishSs3(char final_byte, std::vector<DecodedInput>& out) {
  // Older xterm configurations send modifiers as digits here (ESC O 5 P).
  Modifiers modifiers;
  if (!sequence_.empty()) {
    const std::optional<Parameters> parameters = ParseParameters(sequence_);
    if (!parameters || parameters->fields.size() != 1 || parameters->SubCount(0) != 1) return;
    const std::optional<Modifiers> read = ReadModifiers(*parameters, 0);
    if (!read) return;
    modifiers = *read;
  }
  const KeyInfo* info = Find(kCursorKeys, final_byte);
  if (!info) info = Find(kLetterKeys, final_byte);
  if (!info) info = Find(kApplicationKeypad, final_byte);
  if (!info) {
    info = Find(kRxvtArrows, final_byte);
    modifiers.bits |= kCtrlBit;  // rxvt's Ctrl with an arrow
  }
  if (info) Emit(FunctionalInput(*info, modifiers, false), out);
}

void InputDecoder::Emit(const DecodedInput& input, std::vector<DecodedInput>& out) const {
  if (in_paste_ && input.type == DecodedInput::Type::kKey) {
    // A paste types text only: never Enter, Esc, a control or an extended key.
    const bool text = input.key && !input.key->extended() &&
                      input.key->character >= kFirstPrintable &&
                      input.key->character != kKeyDelete && input.kind == KeyEventKind::kPress;
    if (!text) return;
  }
  out.push_back(input);
}

}  // namespace orvane
