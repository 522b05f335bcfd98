// Parsing of format texts into edit descriptors, and whole-record reading and
// writing with FieldValue vectors.
#include "console/record_format.hpp"

#include <cctype>

namespace scintomo {
namespace {

// Limits the expanded item count: "(2(60000I1))" fails in Append, because the outer repeat would
// make 120000 items.
constexpr std::size_t kMaxItems = 100000;
// Groups nest at most this deep: each level is a frame of the recursive
// parser, and a text of a few thousand "(" would otherwise overflow the stack.
constexpr int kMaxDepth = 64;
using Kind = EditDescriptor::Kind;

// Recursive-descent parser of a format text; items are expanded as parsed.
class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : text_(text) {}

  // The whole text must be a single parenthesised group. On failure, items may hold what was
  // already parsed, which is why the constructor clears them.
  RecordStatus Parse(std::vector<EditDescriptor>& items) {
    SkipBlanks();
    if (!Accept('(')) return Fail("a format begins with \"(\"");
    if (!Group(items)) return status_;
    SkipBlanks();
    if (pos_ != text_.size()) return Fail("text after the closing \")\"");
    return status_;
  }

 private:
  // Only the first failure is recorded; later calls while the recursion unwinds return it
  // unchanged. The column is the 1-based position of pos_ at that moment.
  RecordStatus Fail(std::string what) {
    if (status_.ok()) {
      status_.message = "invalid format \"" + std::string(text_) + "\": " + what + " at column " +
                        std::to_string(pos_ + 1);
    }
    return status_;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // Blanks are skipped and case is ignored, so "( i 4 )" parses as "(I4)". '\0' signals the end of
  // the text.
  char PeekUpper() {
    SkipBlanks();
    return pos_ < text_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_]))) : '\0';
  }
  bool Accept(char c) {
    if (PeekUpper() != c) return false;
    ++pos_;
    return true;
  }
  // An unsigned number of at most 6 digits; -1 when there is none.
  int Number() {
    SkipBlanks();
    int value = -1;
    int digits = 0;
    // Blanks between digits are skipped as well, so "1 0" reads as 10. The six-digit cap keeps the
    // value below 10^7, well inside int.
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = (value < 0 ? 0 : value * 10) + (text_[pos_] - '0');
      ++pos_;
      if (++digits > 6) {
        Fail("number too large");
        return -1;
      }
      SkipBlanks();
    }
    return value;
  }

  // Items up to and including the closing ")" of the current group.
  bool Group(std::vector<EditDescriptor>& items) {
    // Commas are optional separators: "(I4I5)" parses like "(I4,I5)".
    while (status_.ok()) {
      if (Accept(')')) return true;
      if (Accept(',')) continue;
      if (PeekUpper() == '\0') {
        Fail("missing \")\"");
        return false;
      }
      if (!Item(items)) return false;
    }
    return false;
  }

  bool Item(std::vector<EditDescriptor>& items) {
    // A missing count (-1) means one copy; an explicit 0 is rejected.
    const int repeat = Number();
    if (!status_.ok()) return false;
    if (repeat == 0) return Fail("repeat count 0"), false;
    const std::size_t count = repeat < 0 ? 1 : static_cast<std::size_t>(repeat);
    std::vector<EditDescriptor> one;
    const char letter = PeekUpper();
    if (letter == '\0') return Fail("missing \")\""), false;  // the text ends after a count
    // Each nested group is a recursive Group call on its own vector, which is then repeated
    // `count` times as a unit.
    if (letter == '(') {
      if (depth_ == kMaxDepth) return Fail("groups nested more than " + std::to_string(kMaxDepth) + " deep"), false;
      ++pos_;
      ++depth_;
      const bool closed = Group(one);
      --depth_;
      if (!closed) return false;
    } else if (letter == '\'' || letter == '"') {
      EditDescriptor literal;
      literal.kind = Kind::Literal;
      literal.letter = letter;
      if (!Literal(letter, literal.literal)) return false;
      one.push_back(literal);
    } else if (letter == 'X') {
      ++pos_;
      EditDescriptor skip;
      skip.kind = Kind::Skip;
      skip.width = static_cast<int>(count);
      return Append(items, {skip}, 1);
    } else {
      EditDescriptor edit;
      if (!Descriptor(edit)) return false;
      if (!edit.IsData() && repeat >= 0) return Fail("repeat count before a tab"), false;
      one.push_back(edit);
    }
    return Append(items, one, count);
  }

  bool Append(std::vector<EditDescriptor>& items, const std::vector<EditDescriptor>& one, std::size_t count) {
    // Dividing the remaining room by the group size avoids overflowing count * one.size(). An
    // empty group passes and adds nothing.
    if (!one.empty() && count > (kMaxItems - items.size()) / one.size()) {
      return Fail("more than " + std::to_string(kMaxItems) + " items"), false;
    }
    for (std::size_t i = 0; i < count; ++i) items.insert(items.end(), one.begin(), one.end());
    return true;
  }

  // The raw text is read here, so blanks inside the quotes are kept. A doubled quote stands for
  // one: 'it''s' gives it's.
  bool Literal(char quote, std::string& out) {
    ++pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == quote) {
        if (pos_ < text_.size() && text_[pos_] == quote) {
          out += quote;
          ++pos_;
          continue;
        }
        return true;
      }
      out += c;
    }
    return Fail("unterminated text"), false;
  }

  // D shares the Exponent kind with E and differs only in its stored letter. On an unknown letter,
  // pos_ is reset so the error column points at that letter.
  bool Descriptor(EditDescriptor& edit) {
    const std::size_t start = pos_;
    edit.letter = PeekUpper();
    ++pos_;
    switch (edit.letter) {
      case 'I': edit.kind = Kind::Integer; break;
      case 'Z': edit.kind = Kind::Hex; break;
      case 'F': edit.kind = Kind::Fixed; break;
      case 'E':
      case 'D': edit.kind = Kind::Exponent; break;
      case 'G': edit.kind = Kind::General; break;
      case 'A': edit.kind = Kind::Text; break;
      case 'T':
        edit.kind = Kind::Tab;
        if (Accept('L')) edit.kind = Kind::TabLeft;
        else if (Accept('R')) edit.kind = Kind::TabRight;
        break;
      default:
        pos_ = start;
        return Fail(std::string("unsupported edit descriptor \"") + text_[start] + "\""), false;
    }
    edit.width = Number();
    if (!status_.ok()) return false;
    // A takes an optional width; a missing one (-1) is stored as 0, meaning "rest of the line".
    if (edit.kind == Kind::Text) {
      if (edit.width == 0) return Fail("field width 0"), false;
      edit.width = std::max(edit.width, 0);
      return true;
    }
    if (edit.width <= 0) {
      return Fail(edit.width == 0 ? "field width 0" : "missing field width"), false;
    }
    if (edit.kind == Kind::Tab || edit.kind == Kind::TabLeft || edit.kind == Kind::TabRight) return true;
    const bool point = Accept('.');
    const int decimals = point ? Number() : -1;
    if (!status_.ok()) return false;
    if (point && decimals < 0) return Fail("missing digits after \".\""), false;
    if (edit.kind == Kind::Integer || edit.kind == Kind::Hex) {
      edit.decimals = decimals;
      if (decimals > edit.width) return Fail("more digits than columns"), false;
      return true;
    }
    if (!point) return Fail("missing \".d\""), false;
    edit.decimals = decimals;
    if (edit.kind != Kind::Fixed && decimals == 0) return Fail("no significant digits"), false;
    if ((edit.kind == Kind::Exponent && edit.letter == 'E') || edit.kind == Kind::General) {
      if (Accept('E')) {
        edit.exponent_digits = Number();
        if (edit.exponent_digits <= 0) return Fail("missing exponent digits"), false;
      }
    }
    return true;
  }

  // A view of the caller's text, which must outlive the parser. The constructor passes its own
  // argument, which satisfies this.
  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;  // groups open inside the outermost parentheses
  RecordStatus status_;
};

}  // namespace

// Rebuilds the descriptor as text, for example "F6.2", "E12.4E3", "I3.2", "TL4", "5X", or "A" for
// A without a width.
std::string EditDescriptor::Name() const {
  std::string name(1, letter);
  switch (kind) {
    case Kind::Literal: return letter + literal + letter;
    case Kind::Skip: return std::to_string(width) + "X";
    case Kind::TabLeft: return "TL" + std::to_string(width);
    case Kind::TabRight: return "TR" + std::to_string(width);
    case Kind::Text: return width > 0 ? name + std::to_string(width) : name;
    case Kind::Integer:
    case Kind::Hex:
      name += std::to_string(width);
      if (decimals >= 0) name += "." + std::to_string(decimals);
      return name;
    case Kind::Tab: return name + std::to_string(width);
    default:
      name += std::to_string(width) + "." + std::to_string(decimals);
      if (exponent_digits > 0) name += "E" + std::to_string(exponent_digits);
      return name;
  }
}

// T n goes to the absolute 0-based column n - 1 (T10 gives 9). TL clamps at column 0, and every
// other item advances by its width or literal length, so A without a width advances 0.
std::size_t EditDescriptor::MoveColumn(std::size_t column) const {
  const auto w = static_cast<std::size_t>(width);
  switch (kind) {
    case Kind::Tab: return w - 1;
    case Kind::TabLeft: return column - std::min(column, w);
    case Kind::Literal: return column + literal.size();
    default: return column + w;
  }
}

// A failed parse leaves no items, and fields_ and columns_ stay 0.
RecordFormat::RecordFormat(std::string_view format) : text_(format) {
  status_ = FormatParser(format).Parse(items_);
  if (!status_.ok()) {
    items_.clear();
    return;
  }
  // columns_ is the furthest column reached, not the final one: "(I4,TL2,I3)" passes columns 4, 2
  // and 5, giving a record width of 5.
  std::size_t column = 0;
  for (const EditDescriptor& edit : items_) {
    if (edit.IsData()) ++fields_;
    column = edit.MoveColumn(column);
    columns_ = std::max(columns_, column);
  }
}

RecordStatus RecordFormat::Read(std::string_view line, std::vector<FieldValue>& values) const {
  values.clear();
  if (!ok()) return status_;
  record_detail::Reader reader(*this, line);
  while (const EditDescriptor* edit = reader.Peek()) {
    if (edit->kind == Kind::Integer || edit->kind == Kind::Hex) {
      std::int32_t value = 0;
      reader.Take(value);
      values.emplace_back(value);
    } else if (edit->kind == Kind::Text) {
      std::string value;
      reader.Take(value);
      values.emplace_back(std::move(value));
    } else {
      double value = 0;
      reader.Take(value);
      values.emplace_back(value);
    }
  }
  RecordStatus status = reader.Finish();
  // On failure, only the values of the fields before the faulty one remain: a failure in field 3
  // keeps 2 values, and a status without a field number keeps none.
  if (!status.ok()) values.resize(static_cast<std::size_t>(status.field > 0 ? status.field - 1 : 0));
  return status;
}

// Each value is passed to the Writer overload of its own alternative; any mismatch with the
// descriptors is reported in the status returned by Finish.
RecordStatus RecordFormat::Write(std::span<const FieldValue> values, std::string& line) const {
  line.clear();
  if (!ok()) return status_;
  record_detail::Writer writer(*this, line);
  for (const FieldValue& value : values) {
    std::visit([&](const auto& v) { writer.Put(v); }, value);
  }
  return writer.Finish();
}

}  // namespace scintomo
