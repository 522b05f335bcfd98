// Speed of the fixed-column record engine on the two heaviest uses: writing
// the F10.4 blocks of a 3D volume file (109 longitudes per record, 19 x 31
// records for each of velocity and density: 128402 values per file) and
// reading Nagoya observation records (a year holds some 10^4).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/record_format.hpp"
#include "console/text.hpp"

int main() {
  using namespace scintomo;
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); };

  constexpr int kLng = 109, kRecords = 2 * 19 * 31;
  std::vector<float> row(kLng);
  const RecordFormat block("(109F10.4)");
  std::string line;
  std::size_t bytes = 0;
  double best = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const auto t0 = Clock::now();
    for (int r = 0; r < kRecords; ++r) {
      for (int i = 0; i < kLng; ++i) row[static_cast<std::size_t>(i)] = 300.0f + 0.37f * static_cast<float>(i * r % 997);
      block.WriteFrom(line, row);
      bytes += line.size();
    }
    best = std::min(best, seconds(t0));
  }
  std::printf("write F10.4 volume (%d values): %.3f s, %.0f ns/value (%zu bytes)\n", kLng * kRecords, best,
              1e9 * best / (kLng * kRecords), bytes / 3);

  const RecordFormat nagoya("(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)");
  const std::string record = "3C48     99 512  3.50 0.45 -12  -85 -10  275 1950  450  30 0.85000";
  std::string source;
  int iy = 0, im = 0, id = 0, ihla = 0, ihlo = 0, igla = 0, iglo = 0, irot = 0, ivel = 0, idvel = 0;
  float ut = 0, dp = 0, gval = 0;
  constexpr int kNagoya = 100000;
  const auto t1 = Clock::now();
  int good = 0;
  for (int n = 0; n < kNagoya; ++n) {
    good += nagoya.ReadInto(record, source, iy, im, id, ut, dp, ihla, ihlo, igla, iglo, irot, ivel, idvel, gval).ok();
  }
  const double read = seconds(t1);
  std::printf("read Nagoya records: %d in %.3f s, %.2f us/record\n", good, read, 1e6 * read / kNagoya);

  const auto t2 = Clock::now();
  std::size_t length = 0;
  for (int n = 0; n < kNagoya; ++n) length += cFlt2Str(0.001f * static_cast<float>(n), 3).size();
  const double flt = seconds(t2);
  std::printf("Flt2Str: %.0f ns/value (%zu characters)\n", 1e9 * flt / kNagoya, length);
  return 0;
}
