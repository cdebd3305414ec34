// Line input: the line editor and the checks of the typed item.
#include "platform/input/line_input.h"

#include <algorithm>

#include "platform/keys/key.h"
#include "platform/numbers/number_reading.h"

namespace orvane {
namespace {

constexpr char kQuote = '"';
constexpr char kComma = ',';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsTypable(const Key& key) {
  return !key.extended() && key.character >= kFirstPrintable && key.character != kKeyDelete;
}

// Where the typed text stands on the screen. The text wraps at column 80 and
// may scroll the text window, which moves its first row up.
class EchoedLine {
 public:
  EchoedLine(TextScreen& screen, std::string text)
      : screen_(screen),
        start_row_(screen.CursorRow()),
        start_column_(screen.CursorColumn()),
        text_(std::move(text)),
        position_(text_.size()) {
    // Below the text window nothing scrolls: the line must fit its row. In
    // the window the line may scroll, but never its first row out of sight.
    if (start_row_ > screen_.WindowBottom()) {
      capacity_ = static_cast<std::size_t>(kScreenColumns - start_column_);
    } else {
      int window_rows = screen_.WindowBottom() - screen_.WindowTop() + 1;
      int cells = window_rows * kScreenColumns - start_column_;
      capacity_ = std::min(capacity_, static_cast<std::size_t>(std::max(cells, 0)));
    }
    text_.resize(std::min(text_.size(), capacity_));
    position_ = text_.size();
    Redraw(0);
  }

  const std::string& text() const { return text_; }

  void Apply(const Key& key) {
    std::size_t old_length = text_.size();
    if (IsTypable(key)) {
      if (text_.size() >= capacity_) return;
      text_.insert(position_, 1, static_cast<char>(key.character));
      ++position_;
    } else if (!key.extended() && key.character == kKeyBackspace) {
      if (position_ == 0) return;
      text_.erase(--position_, 1);
    } else if (!key.extended() && key.character == kKeyEsc) {
      text_.clear();
      position_ = 0;
    } else if (key.extended()) {
      switch (key.scan) {
        case kScanLeft:
          position_ = position_ > 0 ? position_ - 1 : 0;
          break;
        case kScanRight:
          position_ = std::min(position_ + 1, text_.size());
          break;
        case kScanHome:
          position_ = 0;
          break;
        case kScanEnd:
          position_ = text_.size();
          break;
        case kScanDeleteKey:
          if (position_ < text_.size()) text_.erase(position_, 1);
          break;
        default:
          return;
      }
    } else {
      return;  // other control characters are ignored
    }
    Redraw(old_length > text_.size() ? old_length - text_.size() : 0);
  }

  // Leaves the cursor at the start of the line after the text.
  void Finish() {
    PlaceCursorAt(text_.size());
    screen_.WriteLine();
  }

 private:
  void Redraw(std::size_t stale_cells) {
    screen_.Locate(start_row_, start_column_);
    std::string shown = text_ + std::string(stale_cells, ' ');
    screen_.Write(shown);
    int expected_row = RowOfOffset(shown.size(), true);
    int actual_row = screen_.CursorRow();
    if (actual_row < expected_row) start_row_ -= expected_row - actual_row;
    PlaceCursorAt(position_);
  }

  // The row of the character at the given offset from the start; the end of
  // a text that fills its last row exactly counts as that row.
  int RowOfOffset(std::size_t offset, bool end_of_text) const {
    std::size_t cells = static_cast<std::size_t>(start_column_ - 1) + offset;
    if (end_of_text && offset > 0 && cells % kScreenColumns == 0) {
      return start_row_ + static_cast<int>(cells / kScreenColumns) - 1;
    }
    return start_row_ + static_cast<int>(cells / kScreenColumns);
  }

  void PlaceCursorAt(std::size_t offset) {
    std::size_t cells = static_cast<std::size_t>(start_column_ - 1) + offset;
    int row = start_row_ + static_cast<int>(cells / kScreenColumns);
    int column = static_cast<int>(cells % kScreenColumns) + 1;
    int bottom = screen_.WindowBottom();
    if (row > bottom && start_row_ <= bottom) {
      // The cursor belongs on a row that does not exist yet: scroll it in.
      screen_.Locate(bottom, kScreenColumns);
      screen_.WriteLine();
      start_row_ -= row - bottom;
      row = bottom;
    }
    screen_.Locate(std::min(row, kScreenRows), column);
  }

  TextScreen& screen_;
  int start_row_;
  int start_column_;
  std::string text_;
  std::size_t position_;
  std::size_t capacity_ = kMaxInputLength;
};

template <typename Item, typename Parse>
Item InputItem(TextScreen& screen, Keyboard& keyboard, std::string_view prompt,
               std::string_view pretyped, Parse parse) {
  for (;;) {
    screen.Write(prompt);
    std::optional<Item> item = parse(EditLine(screen, keyboard, pretyped));
    if (item) return *item;
    screen.WriteLine(kRedoFromStart);
    pretyped = {};
  }
}

}  // namespace

std::string EditLine(TextScreen& screen, Keyboard& keyboard, std::string_view pretyped) {
  std::string initial;
  for (char c : pretyped) {
    if (IsTypable(CharacterKey(static_cast<std::uint8_t>(c)))) initial.push_back(c);
  }
  EchoedLine line(screen, initial);
  for (;;) {
    Key key = keyboard.WaitKey();
    if (!key.extended() && key.character == kKeyEnter) break;
    line.Apply(key);
  }
  line.Finish();
  return line.text();
}

std::optional<std::string> ParseTextItem(std::string_view line) {
  std::string_view text = TrimBlanks(line);
  if (!text.empty() && text.front() == kQuote) {
    std::size_t closing = text.find(kQuote, 1);
    if (closing == std::string_view::npos) return std::string(text.substr(1));
    if (!TrimBlanks(text.substr(closing + 1)).empty()) return std::nullopt;
    return std::string(text.substr(1, closing - 1));
  }
  if (text.find(kComma) != std::string_view::npos) return std::nullopt;
  if (text.find(kQuote) != std::string_view::npos) return std::nullopt;
  return std::string(text);
}

std::optional<double> ParseNumberItem(std::string_view line) {
  std::string_view text = TrimBlanks(line);
  if (text.empty()) return 0.0;
  NumberScan scan = ScanNumber(text);
  if (!scan.found || scan.overflow) return std::nullopt;
  if (!TrimBlanks(text.substr(std::min(scan.length, text.size()))).empty()) return std::nullopt;
  return scan.value;
}

std::string InputText(TextScreen& screen, Keyboard& keyboard, std::string_view prompt,
                      std::string_view pretyped) {
  return InputItem<std::string>(screen, keyboard, prompt, pretyped, ParseTextItem);
}

double InputNumber(TextScreen& screen, Keyboard& keyboard, std::string_view prompt,
                   std::string_view pretyped) {
  return InputItem<double>(screen, keyboard, prompt, pretyped, ParseNumberItem);
}

}  // namespace orvane
