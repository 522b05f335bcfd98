// Wr2DArr: formatted text of a 2D array with its flag value and header lines.
#include "output/wr2darr.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "console/record_format.hpp"
#include "report/say.hpp"
#include "console/text.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "files/os.hpp"
#include "numerics/bad_values.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

constexpr int kSequentialFormatted = 16 + 32;
constexpr int kNew = 1024;
constexpr int kAppend = 4096;
constexpr int kQuietOpen = 131072;
constexpr std::size_t kChunk = 1 << 20;  // bytes gathered before each write
constexpr int kParallelValues = 1 << 16;  // fewer values are checked and formatted faster on one thread

// The one edit descriptor of cFmt and the number of values per record.
struct ArrayFormat {
  EditDescriptor edit;
  int perRecord = 0;  // 0: as many as the row holds
  bool ok = false;
};

ArrayFormat ParseArrayFormat(std::string_view cFmt) {
  ArrayFormat out;
  const std::size_t open = cFmt.find('(');
  if (open == std::string_view::npos) return out;
  const std::string fmt = cUpperCase(cFmt.substr(open));
  const std::size_t letter = fmt.find_first_of("FEI");
  if (letter == std::string::npos) return out;
  if (letter > 1) out.perRecord = std::atoi(fmt.c_str() + 1);
  const std::size_t close = fmt.find(')', letter);
  const RecordFormat single("(" + fmt.substr(letter, close == std::string::npos ? std::string::npos : close - letter) + ")");
  if (!single.ok() || single.fields() != 1) return out;
  out.edit = single.items().front();
  out.ok = out.edit.width > 0;
  return out;
}

FlagValue FlagOf(const EditDescriptor& edit) {
  FlagValue flag;
  const int w = edit.width;
  if (edit.letter == 'I') {
    if (w >= 11) {
      flag.text = EditInteger(BadI4(), edit);
      flag.value = static_cast<float>(BadI4());
    } else {
      flag.text = "-" + std::string(static_cast<std::size_t>(w - 1), '9');
      flag.value = std::strtof(flag.text.c_str(), nullptr);
    }
  } else if (edit.letter == 'F') {
    // "-", then digits with the point at position w - d: seven nines, then zeros.
    flag.text = "-";
    int digits = 0;
    for (int position = 2; position <= w; ++position) {
      if (position == w - edit.decimals) {
        flag.text += '.';
      } else {
        flag.text += ++digits <= 7 ? '9' : '0';
      }
    }
    flag.value = std::strtof(flag.text.c_str(), nullptr);
  } else {
    flag.text = EditReal(BadR4(), edit);
    flag.value = BadR4();
  }
  return flag;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfloat-equal"
// Values that do not fit the field become bad (with the warnings); then a
// flag value already among the data is reported. One pass over the values,
// on OpenMP threads for large arrays: the flags are combined with an OR and
// the extremes with min and max, which give the same answer for any
// division of the values.
void FlagUnfitValues(std::span<float> A, const FlagValue& flag, std::string_view cFile) {
  const bool fitted = flag.value != BadR4();  // a flag of the field's own: values beyond it do not fit
  float smallest = std::numeric_limits<float>::max(), largest = std::numeric_limits<float>::lowest();
  bool small = false, large = false, present = false;
  float* const values = A.data();
  const auto n = static_cast<std::ptrdiff_t>(A.size());
#pragma omp parallel for schedule(static) if (n >= kParallelValues) \
    reduction(|| : small, large, present) reduction(min : smallest) reduction(max : largest)
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    float& a = values[i];
    if (fitted && !IsBad(a)) {
      if (a < flag.value) {
        small = true;
        smallest = std::min(smallest, a);
        a = BadR4();
      } else if (a > -flag.value) {
        large = true;
        largest = std::max(largest, a);
        a = BadR4();
      }
    }
    present = present || a == flag.value;
  }
  if (small) {
    Say("Wr2DArr", "W", cFile,
        "Input modified ! Small values not fitting format flagged as bad#Smallest value is " + cFlt2Str(smallest, 3));
  }
  if (large) {
    Say("Wr2DArr", "W", cFile,
        "Input modified ! Large values not fitting format flagged as bad#Largest values is " + cFlt2Str(largest, 3));
  }
  if (present && fitted) Say("Wr2DArr", "W", cFile, "Bad value flag " + flag.text + " already present in file");
}
#pragma GCC diagnostic pop

// Formatted records gathered into large chunks before they reach the file.
class ChunkWriter {
 public:
  explicit ChunkWriter(std::FILE* f) : file_(f), buffer_(std::make_unique_for_overwrite<char[]>(kChunk + 4096)), size_(kChunk + 4096) {}
  void Line(std::string_view text) {
    char* p = Grow(text.size() + 1);
    std::copy(text.begin(), text.end(), p);
    p[text.size()] = '\n';
    FlushIfFull();
  }
  // Room for n more characters at the end of the buffer (not initialised;
  // the caller fills them all).
  char* Grow(std::size_t n) {
    if (used_ + n > size_) {  // a larger buffer, its new part left as it is
      auto larger = std::make_unique_for_overwrite<char[]>(used_ + n);
      std::copy(buffer_.get(), buffer_.get() + used_, larger.get());
      buffer_ = std::move(larger);
      size_ = used_ + n;
    }
    char* p = buffer_.get() + used_;
    used_ += n;
    return p;
  }
  void FlushIfFull() {
    if (used_ >= kChunk) Flush();
  }
  bool Finish() {
    Flush();
    if (ok_ && std::fflush(file_) != 0) {  // the last buffered bytes: keep the system's reason
      ok_ = false;
      error_ = errno;
    }
    return ok_ && std::ferror(file_) == 0;
  }
  int error() const { return error_; }

 private:
  void Flush() {
    if (ok_ && used_ > 0 && std::fwrite(buffer_.get(), 1, used_, file_) != used_) {
      ok_ = false;
      error_ = errno;
    }
    used_ = 0;
  }
  std::FILE* file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
  std::size_t used_ = 0;
  bool ok_ = true;
  int error_ = 0;
};

// One value in the field of the format; bad values as the flag text.
void PutValue(float a, const EditDescriptor& edit, const FlagValue& flag, char* out) {
  if (IsBad(a)) {
    std::copy(flag.text.begin(), flag.text.end(), out);
  } else if (edit.kind == EditDescriptor::Kind::Fixed) {
    EditFixedFloat(a, edit, out);
  } else if (edit.kind == EditDescriptor::Kind::Integer) {
    const double t = std::trunc(static_cast<double>(a));
    const std::string text = std::isfinite(t) && std::fabs(t) < 9.0e18
                                 ? EditInteger(static_cast<std::int64_t>(t), edit)
                                 : std::string(static_cast<std::size_t>(edit.width), '*');
    std::copy(text.begin(), text.end(), out);
  } else {
    const std::string text = EditReal(a, edit);
    std::copy(text.begin(), text.end(), out);
  }
}

// The text of one row (count values, stride apart), n to a record: count
// fields and a line end after every record.
std::size_t RowTextSize(int count, int n, const EditDescriptor& edit) {
  const auto records = static_cast<std::size_t>((count + n - 1) / n);
  return static_cast<std::size_t>(edit.width) * static_cast<std::size_t>(count) + records;
}
void PutRow(char* p, const float* row, std::size_t stride, int count, int n, const EditDescriptor& edit,
            const FlagValue& flag) {
  const auto w = static_cast<std::size_t>(edit.width);
  const bool f104 = IsF104(edit) && flag.text.size() == 10;
  for (int first = 0; first < count; first += n) {
    const int m = std::min(n, count - first);
    const float* v = row + static_cast<std::size_t>(first) * stride;
    if (f104) {  // the volumes' layout, written without the general field logic
      for (int i = 0; i < m; ++i, p += 10, v += stride) {
        if (IsBad(*v)) {
          std::memcpy(p, flag.text.data(), 10);
        } else {
          EditF104(*v, edit, p);
        }
      }
    } else {
      for (int i = 0; i < m; ++i, p += w, v += stride) PutValue(*v, edit, flag, p);
    }
    *p++ = '\n';
  }
}

// Rows (row j starting rowStep values after row j - 1), formatted a batch at
// a time: the rows of a batch on OpenMP threads, each into its own place, so
// the text is the same for any number of threads. A batch is about a chunk,
// so that its text is still in the processors' caches when it is handed to
// the system (batches of 8 chunks made a high-resolution volume a third
// slower).
void PutRows(ChunkWriter& out, const float* values, std::size_t rowStep, int rows, std::size_t stride, int count,
             int n, const EditDescriptor& edit, const FlagValue& flag) {
  constexpr std::size_t kBatchBytes = kChunk;
  if (rows <= 0 || count <= 0) return;
  const std::size_t rowBytes = RowTextSize(count, n, edit);
  const int batch = static_cast<int>(std::clamp<std::size_t>(kBatchBytes / std::max<std::size_t>(rowBytes, 1), 1,
                                                             static_cast<std::size_t>(std::max(rows, 1))));
  for (int first = 0; first < rows; first += batch) {
    const int m = std::min(batch, rows - first);
    char* text = out.Grow(rowBytes * static_cast<std::size_t>(m));
#pragma omp parallel for schedule(static) if (m * count >= kParallelValues)
    for (int j = 0; j < m; ++j) {
      PutRow(text + static_cast<std::size_t>(j) * rowBytes, values + static_cast<std::size_t>(first + j) * rowStep,
             stride, count, n, edit, flag);
    }
    out.FlushIfFull();
  }
}

std::string ErrorText(int error) { return error == 0 ? "no free unit number" : std::strerror(error); }

}  // namespace

FlagValue Wr2DArrFlag(std::string_view cFmt) {
  const ArrayFormat format = ParseArrayFormat(cFmt);
  return format.ok ? FlagOf(format.edit) : FlagValue{};
}

WriteResult Wr2DArr(int iMode, int nX, int nY, std::span<float> A, std::string_view cFile,
                    std::string_view cFmt, int iLayout, int nHdr, std::span<const std::string> cHdr) {
  const std::string file(Trimmed(cFile));
  const ArrayFormat format = ParseArrayFormat(cFmt);
  if (!format.ok) {
    Say("Wr2DArr", "W", file, "invalid format " + std::string(cFmt) + "; nothing written");
    return WriteResult::Failed;
  }
  const bool byColumns = (iLayout & 1) != 0;
  const int n = format.perRecord > 0 ? format.perRecord : std::max(byColumns ? nY : nX, 1);
  const FlagValue flag = FlagOf(format.edit);
  const std::size_t size = static_cast<std::size_t>(std::max(nX, 0)) * static_cast<std::size_t>(std::max(nY, 0));
  if (A.size() < size) {
    Say("Wr2DArr", "W", file, "array shorter than its dimensions; nothing written");
    return WriteResult::Failed;
  }
  const std::span<float> values = A.first(size);
  FlagUnfitValues(values, flag, file);

  const bool create = iMode % 2 != 0;
  int iRecl = 0;
  errno = 0;
  const int iU = iOpenFile(kSequentialFormatted + kQuietOpen + (create ? kNew : kAppend), file, iRecl);
  if (iU == 0) {
    const int error = errno;
    if (create && error == EEXIST) {
      if (iMode < 2) Say("Wr2DArr", "W", file, "exists already; not overwritten");
      return WriteResult::NameTaken;
    }
    Say("Wr2DArr", "W", file, std::string(create ? "not created: " : "not opened to append: ") + ErrorText(error));
    return WriteResult::Failed;
  }
  if (iMode == 0 || iMode == 1) Say("Wr2DArr", "I", create ? "writing" : "appending", "to " + file);

  ChunkWriter out(LunFile(iU));
  if (create) {
    out.Line("; " + file + " created on " + std::string(Trimmed(cTime2System(""))));
    out.Line("; Bad value flag: " + flag.text);
  }
  bool first = true;
  for (int i = 0; i < std::min(nHdr, static_cast<int>(cHdr.size())); ++i) {
    const std::string_view line = Trimmed(cHdr[static_cast<std::size_t>(i)]);
    if (line.empty()) continue;
    out.Line("; " + std::string(line));
    if (first && (iMode == 0 || iMode == 1)) Say("Wr2DArr", "I", "Info", line);
    first = false;
  }
  if (byColumns) {
    PutRows(out, values.data(), 1, nX, static_cast<std::size_t>(nX), nY, n, format.edit, flag);
  } else {
    PutRows(out, values.data(), static_cast<std::size_t>(nX), nY, 1, nX, n, format.edit, flag);
  }
  const bool written = out.Finish();
  const int error = out.error();
  if (written) {
    iFreeLun(iU);
    return WriteResult::Written;
  }
  if (create) {
    iFreeLun(-iU);  // closed and removed
    Say("Wr2DArr", "W", file, "write error (" + ErrorText(error == 0 ? EIO : error) + "); file removed");
  } else {
    iFreeLun(iU);
    Say("Wr2DArr", "W", file, "write error (" + ErrorText(error == 0 ? EIO : error) + ") while appending");
  }
  return WriteResult::Failed;
}

}  // namespace scintomo
