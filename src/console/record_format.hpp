// Fixed-column text records described by Fortran-style format texts.
//
// One engine reads and writes every formatted record of the program's data
// and product files: observation records such as
//   "(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)"                      (Nagoya)
//   "(2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3)"     (Ooty)
//   "(14Z2.0)", "(14F8.3)"                                         (Cambridge)
//   "(I4,2I4,10X,E12.4,24X,E12.4)"                                 (ACE level 2)
// A format is parsed once into a RecordFormat and then used for any number
// of lines:
//
//   static const RecordFormat kNagoya("(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)");
//   std::string source; int iy, im, id; float ut, dp; ...
//   if (RecordStatus s = kNagoya.ReadInto(line, source, iy, im, id, ut, dp, ...); !s)
//     Say("iReadNagoyan8", "W", "Format", s.message);
//
// Edit descriptors: Iw[.m] and Zw[.m] (integers, decimal and hexadecimal),
// Fw.d, Ew.d[Ee], Dw.d, Gw.d[Ee] (reals), A[w] (text), nX (skip), Tn, TLn,
// TRn (tab to column n, left or right by n), quoted literals ('...' or
// "..."), repeat counts and parenthesised groups ("2(1X,6I3)"). Letters may
// be in either case; blanks in the format text are ignored.
//
// Reading (as formatted input does): a line shorter than the format reads as
// if padded with blanks; blanks inside numeric fields are ignored and a blank
// field reads as zero; a real field without a decimal point takes d implied
// decimals ("1234" in F6.2 is 12.34), an explicit point overrides them, and
// an exponent may be written "E+02", "D+02" or just "+02"; A fields give
// their columns without trailing blanks, and A without a width takes the rest
// of the line. A field that cannot be read is not guessed at: the status
// names the field, its columns and its text, and the values of the fields
// before it are kept.
//
// Writing: numbers are rounded half away from zero and right-aligned; a
// number that does not fit its field comes out as asterisks (F8.3 of -0.5 is
// "  -0.500", E12.4 of 12.34 is "  0.1234E+02", I3 of 1000 is "***"). Text is
// written left-aligned in its field, padded with blanks or cut at the field
// width (the program's texts are blank-padded fields whose trailing blanks
// never count); A without a width writes the whole text. A zero in an Iw.0 or
// Zw.0 field is written as blanks.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace scintomo {

// The value of one data field: I and Z fields hold integers, F, E, D and G
// fields reals, A fields text.
using FieldValue = std::variant<std::int32_t, double, std::string>;

// Outcome of parsing a format, or of reading or writing one record.
struct RecordStatus {
  int field = 0;        // 1-based number of the data field at fault (0: none)
  std::string message;  // empty when all went well; otherwise what went wrong
  bool ok() const { return message.empty(); }
  explicit operator bool() const { return ok(); }
};

// One edit descriptor of a format, with repeat counts and groups expanded.
struct EditDescriptor {
  enum class Kind { Integer, Hex, Fixed, Exponent, General, Text, Skip, Tab, TabLeft, TabRight, Literal };
  Kind kind = Kind::Skip;
  char letter = 'X';        // as written, upper-cased: I Z F E D G A X T
  int width = 0;            // columns (0 for A without a width)
  int decimals = 0;         // d of F, E, D, G; m (minimum digits, -1 if absent) of I and Z
  int exponent_digits = 0;  // e of Ew.dEe and Gw.dEe (0: default)
  std::string literal;      // text of a quoted literal
  bool IsData() const { return kind <= Kind::Text; }
  std::string Name() const;  // "F6.2", "A9", ...
  // The 0-based column after this item when it starts at `column`.
  std::size_t MoveColumn(std::size_t column) const;
};

class RecordFormat {
 public:
  RecordFormat() = default;
  explicit RecordFormat(std::string_view format);

  bool ok() const { return status_.ok(); }
  const RecordStatus& status() const { return status_; }  // why the format text is invalid
  const std::string& text() const { return text_; }
  const std::vector<EditDescriptor>& items() const { return items_; }
  int fields() const { return fields_; }        // number of data fields
  std::size_t columns() const { return columns_; }  // record width (A without width counts 0)

  // Reads every data field of the line.
  RecordStatus Read(std::string_view line, std::vector<FieldValue>& values) const;

  // Reads fields into the targets in order: an integer target takes an I or Z
  // field, a float or double target an F, E, D or G field, a std::string an A
  // field; a std::array, std::vector or std::span takes one field per element.
  // Fields after the last target are not read.
  template <class... Targets>
  RecordStatus ReadInto(std::string_view line, Targets&... targets) const;

  // Writes the values into line (replacing its contents), one per data field.
  RecordStatus Write(std::span<const FieldValue> values, std::string& line) const;

  // Writes the sources into line: integers into I and Z fields, reals (or
  // integers) into F, E, D and G fields, texts into A fields; containers give
  // one field per element.
  template <class... Sources>
  RecordStatus WriteFrom(std::string& line, const Sources&... sources) const;

  // Writes a long series of values (an array, vector or span) as consecutive
  // records, the whole format serving each record in turn: a row of 109
  // values in "(10F10.4)" gives 11 records, the last one holding 9 values.
  template <class Range>
  RecordStatus WriteRecords(const Range& values, std::vector<std::string>& lines) const;

 private:
  std::string text_;
  std::vector<EditDescriptor> items_;
  int fields_ = 0;
  std::size_t columns_ = 0;
  RecordStatus status_{0, "no format"};
};

namespace record_detail {

// Walks the items of a format over one line being read.
class Reader {
 public:
  Reader(const RecordFormat& format, std::string_view line);
  void Take(std::int32_t& target);
  void Take(float& target);
  void Take(double& target);
  void Take(std::string& target);
  template <class T>
  void Take(T& target) {
    if constexpr (std::is_integral_v<T>) {
      std::int32_t value = 0;
      Take(value);
      if (status_.ok()) target = static_cast<T>(value);
    } else {
      for (auto& element : target) Take(element);
    }
  }
  bool AtEnd();  // no data field left
  const EditDescriptor* Peek();  // the next data field, positioning applied
  RecordStatus Finish() { return std::move(status_); }

 private:
  std::string_view FieldText();
  bool Expect(bool accepted, const char* what);
  const RecordFormat& format_;
  std::string_view line_;
  std::size_t item_ = 0;
  std::size_t column_ = 0;
  int field_ = 0;
  RecordStatus status_;
};

// Walks the items of a format over one line being written.
class Writer {
 public:
  Writer(const RecordFormat& format, std::string& line);
  void Put(std::int32_t value);
  void Put(double value);
  void Put(std::string_view value);
  template <class T>
  void Put(const T& value) {
    if constexpr (std::is_integral_v<T>) {
      Put(static_cast<std::int32_t>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
      Put(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      Put(std::string_view(value));
    } else {
      for (const auto& element : value) Put(element);
    }
  }
  RecordStatus Finish();

 private:
  const EditDescriptor* Next(const char* what);
  void Emit(const std::string& text);
  const RecordFormat& format_;
  std::string& line_;
  std::size_t item_ = 0;
  std::size_t column_ = 0;
  int field_ = 0;
  RecordStatus status_;
};

}  // namespace record_detail

template <class... Targets>
RecordStatus RecordFormat::ReadInto(std::string_view line, Targets&... targets) const {
  if (!ok()) return status_;
  record_detail::Reader reader(*this, line);
  (reader.Take(targets), ...);
  return reader.Finish();
}

template <class... Sources>
RecordStatus RecordFormat::WriteFrom(std::string& line, const Sources&... sources) const {
  line.clear();
  if (!ok()) return status_;
  record_detail::Writer writer(*this, line);
  (writer.Put(sources), ...);
  return writer.Finish();
}

template <class Range>
RecordStatus RecordFormat::WriteRecords(const Range& values, std::vector<std::string>& lines) const {
  lines.clear();
  if (!ok()) return status_;
  if (fields_ == 0) return {1, "format " + text_ + " has no data fields"};
  const std::span all(std::data(values), std::size(values));
  const auto per_record = static_cast<std::size_t>(fields_);
  for (std::size_t start = 0; start < all.size(); start += per_record) {
    RecordStatus status = WriteFrom(lines.emplace_back(), all.subspan(start, std::min(per_record, all.size() - start)));
    if (!status.ok()) return status;
  }
  return {};
}

// One value in the layout of one edit descriptor (asterisks when it does not
// fit); the building block of Write, also for writers that format single
// values such as a flag value.
std::string EditInteger(std::int64_t value, const EditDescriptor& edit);
std::string EditReal(double value, const EditDescriptor& edit);

// A single-precision value in an F descriptor (Fw.d), written into
// out[0 .. w - 1]: exactly the characters of EditReal, without building a
// string. This is the writer of the large volume blocks. A float times 10^d
// (d <= 9) is exact in double precision, so while that scaled magnitude stays
// below 2^52 the value is rounded and written with integer arithmetic; other
// values (and other descriptors) go through EditReal.
void EditFixedFloat(float value, const EditDescriptor& edit, char* out);

// Whether the descriptor is F10.4, the layout of the volume files.
inline bool IsF104(const EditDescriptor& edit) {
  return edit.kind == EditDescriptor::Kind::Fixed && edit.width == 10 && edit.decimals == 4;
}

// A single-precision value in an F10.4 field (edit), written into out[0 .. 9]:
// the characters of EditFixedFloat, from the same scaled magnitude rounded
// the same way, with the digits taken in pairs from a table and put in the
// field's fixed places (whole part right-aligned before the point in column
// 6, four decimals after it). Values too wide for the field, NaN and
// infinities go through EditFixedFloat.
inline void EditF104(float value, const EditDescriptor& edit, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const double scaled = std::fabs(static_cast<double>(value)) * 1e4 + 0.5;
  if (!(scaled < 1e9)) {  // ten digits or more, NaN, infinities
    EditFixedFloat(value, edit, out);
    return;
  }
  const auto q = static_cast<std::uint32_t>(scaled);
  std::uint32_t whole = q / 10000;
  const std::uint32_t decimals = q % 10000;
  std::memcpy(out, "     .", 6);
  std::memcpy(out + 6, kPairs + 2 * (decimals / 100), 2);
  std::memcpy(out + 8, kPairs + 2 * (decimals % 100), 2);
  char* p = out + 5;  // the whole part ends before the point
  for (; whole >= 100; whole /= 100) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * (whole % 100), 2);
  }
  if (whole >= 10) {
    p -= 2;
    std::memcpy(p, kPairs + 2 * whole, 2);
  } else {
    *--p = static_cast<char>('0' + whole);
  }
  if (value < 0.0f && q != 0) {  // a minus sign only before a digit that is not zero
    if (p == out) {
      std::memset(out, '*', 10);
      return;
    }
    *--p = '-';
  }
}

}  // namespace scintomo
