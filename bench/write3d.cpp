// Speed of the 3D products: the F10.4 number writers (the fast one of every
// Fw.d field and the one of the volume files), and a series of
// high-resolution volumes (433 x 73 x 117 points, velocity and density)
// computed and written as the default run does it for every quarter day of a
// rotation.
//
//
//   write3d [volumes]      (default 8: a series of some 600 MB)
//   write3d series         (the series on the map grid alone)
//
// Before them, one series of volumes on the map grid (three output times in
// most time bins) computed without files, as the run's series at Earth are.
//
// The volumes are compared with a plain write of the same number of bytes on
// the same disk (the bench's working directory), and both are timed until
// their bytes are on the disk (fdatasync of every file at the end). A default
// run writes some 8 GB of volumes, more than the kernel keeps as dirty pages,
// so there the disk and not the page cache sets the pace; a write of 75 MB
// without the sync would only time a copy into memory, and one volume alone
// would time the burst of the disk's own cache rather than its sustained rate.
// The time of the volumes before the sync (computed, formatted and handed to
// the kernel) is printed as well.
#include <omp.h>
#include <stdlib.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/record_format.hpp"
#include "numerics/array_view.hpp"
#include "output/t3d_header.hpp"
#include "output/t3d_record.hpp"
#include "output/write3d.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"

using namespace scintomo;
using Clock = std::chrono::steady_clock;

static double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Processor time of the process (all threads), seconds: on a loaded machine
// it shows what the work costs when the cores are free.
static double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The bytes of a file forced onto the disk.
static void SyncFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fdatasync(fd);
    ::close(fd);
  }
}

// Where the machine is a virtual one that hands the memory its system frees
// back to the host, memory used again soon after it was freed takes pages
// several times faster than memory the host has taken back: a plain write
// right after the volumes were deleted ran three times faster than one made
// while they were still there. So the plain write is made while the
// volumes are still there, and every series starts after a pause of a few
// seconds, so that the volumes and the plain write both find the memory of
// a long run: pages not used a moment before.
constexpr unsigned kSettleSeconds = 3;

// Wall time of a plain write of the given number of bytes into a new file
// in the current directory, in chunks of 1 MB, until they are on the disk:
// what the disk alone needs.
static double PlainWriteSeconds(std::uintmax_t bytes) {
  std::vector<char> chunk(1 << 20, '7');
  const auto t0 = Clock::now();
  std::FILE* f = std::fopen("plain_write.dat", "wb");
  for (std::uintmax_t done = 0; f && done < bytes;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(chunk.size(), bytes - done));
    if (std::fwrite(chunk.data(), 1, n, f) != n) break;
    done += n;
  }
  if (f) {
    std::fflush(f);
    ::fdatasync(::fileno(f));
    std::fclose(f);
  }
  const double s = Seconds(t0);
  std::filesystem::remove("plain_write.dat");
  return s;
}

// The F10.4 number writers, best of three over the same values.
static void NumberWriters() {
  const EditDescriptor f104 = RecordFormat("(F10.4)").items().front();
  constexpr int kValues = 4000000;
  std::vector<float> values(kValues);
  for (int i = 0; i < kValues; ++i) values[static_cast<std::size_t>(i)] = 300.0f + 0.37f * static_cast<float>(i % 9973) - 1000.0f * static_cast<float>(i % 3 == 0);
  std::vector<char> text(static_cast<std::size_t>(kValues) * 10);
  double best = 1e30, bestCpu = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    for (int i = 0; i < kValues; ++i) EditFixedFloat(values[static_cast<std::size_t>(i)], f104, text.data() + 10 * static_cast<std::size_t>(i));
    best = std::min(best, Seconds(t0));
    bestCpu = std::min(bestCpu, CpuSeconds() - c0);
  }
  std::printf("F10.4 fast writer: %.1f ns/value wall, %.1f ns/value processor time (%d values)\n", 1e9 * best / kValues,
              1e9 * bestCpu / kValues, kValues);
  best = bestCpu = 1e30;
  for (int rep = 0; rep < 3; ++rep) {
    const auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    for (int i = 0; i < kValues; ++i) EditF104(values[static_cast<std::size_t>(i)], f104, text.data() + 10 * static_cast<std::size_t>(i));
    best = std::min(best, Seconds(t0));
    bestCpu = std::min(bestCpu, CpuSeconds() - c0);
  }
  std::printf("F10.4 writer of the volume files: %.1f ns/value wall, %.1f ns/value processor time\n", 1e9 * best / kValues,
              1e9 * bestCpu / kValues);
  const auto tg = Clock::now();
  std::size_t chars = 0;
  for (int i = 0; i < kValues / 20; ++i) chars += EditReal(values[static_cast<std::size_t>(i)], f104).size();
  std::printf("F10.4 general writer: %.1f ns/value (%zu characters)\n", 1e9 * Seconds(tg) / (kValues / 20), chars);
}

int main(int argc, char** argv) {
  const bool seriesOnly = argc > 1 && std::string(argv[1]) == "series";
  if (!seriesOnly) NumberWriters();

  // ---- the grids of the volumes ----
  constexpr int L = 109, B = 19, R = 31, T = 30;
  std::vector<double> JDCar(2000);
  MAP_TZERO(Earth, 1985, 1.0f, 0.01f, 2000, JDCar.data());
  std::vector<double> XCINTD;
  for (int i = 0; i <= T; ++i) XCINTD.push_back(60.0 + 20.0 * i);
  Grid<float, 2> XCBE({2, T});
  for (int i = 1; i <= T; ++i) {
    const float x = XMAP_SC_POS8(Earth8, 2008, XCINTD[static_cast<std::size_t>(i - 1)], 2000, JDCar.data());
    XCBE(1, i) = x - 1.5f;
    XCBE(2, i) = x + 1.5f;
  }
  Grid<float, 3> VMAP({L, B, T}), DMAP({L, B, T}), crossings({L, B, T}, 3.0f);
  for (int n = 1; n <= T; ++n)
    for (int j = 1; j <= B; ++j)
      for (int l = 1; l <= L; ++l) {
        VMAP(l, j, n) = 350.0f + 2.0f * static_cast<float>((l * 7 + j * 3 + n) % 100);
        DMAP(l, j, n) = 3.0f + 0.05f * static_cast<float>((l + j * 5 + n) % 60);
      }
  Grid<float, 5> XCSHIFT({L, B, R, T, 3});
  Grid<float, 4> DVFACT({L, B, R, T}, 1.0f), DDFACT({L, B, R, T}, 1.0f);
  for (int n = 1; n <= T; ++n)
    for (int k = 1; k <= R; ++k)
      for (int j = 1; j <= B; ++j)
        for (int l = 1; l <= L; ++l) {
          XCSHIFT(l, j, k, n, 1) = -0.02f * static_cast<float>(k - 1);
          XCSHIFT(l, j, k, n, 3) = -0.4f * static_cast<float>(k - 1);
          DVFACT(l, j, k, n) = 1.0f + 0.001f * static_cast<float>(k);
        }
  SeriesInput in;
  in.iMode = 0;
  in.cPrefix = "nv3h";
  in.iIter = 19, in.nIter = 18, in.nSub = 0, in.iOffset = 1757;
  in.XCINTD = XCINTD;
  in.XCBE = XCBE.view();
  in.T1 = XCINTD.front() + 10.0, in.T2 = XCINTD.back() - 10.0;
  in.iYr = 2008, in.RRS = 0.1f, in.dR = 0.1f, in.nLng = L, in.nLat = B, in.nRad = R, in.nTim = T;
  in.nCar = 2000, in.JDCar = JDCar.data();
  in.VMAP = VMAP.view(), in.DMAP = DMAP.view(), in.XCSHIFT = XCSHIFT.view(), in.DVFACT = DVFACT.view(),
  in.DDFACT = DDFACT.view();
  // ---- the volume series on the map grid, computed only (prefix "null") ----
  {
    SeriesInput s = in;
    s.cPrefix = "null", s.nSub = 3;
    const int nOut = T * (s.nSub + 1);
    std::vector<float> TT3D(static_cast<std::size_t>(nOut));
    Grid<float, 5> XC3DT({3, L, B, R, nOut});
    Grid<float, 4> V3DT({L, B, R, nOut}), D3DT({L, B, R, nOut});
    Grid<float, 2> VM({L, B}), DM({L, B});
    Grid<float, 3> V3D({L, B, R}), D3D({L, B, R});
    for (const int threads : {1, 2}) {
      omp_set_num_threads(threads);
      SeriesVolume volume{VM.view(), DM.view(), V3D.view(), D3D.view()};
      double wall = 1e30, cpu = 1e30;
      for (int rep = 0; rep < 3; ++rep) {
        const auto t0 = Clock::now();
        const double c0 = CpuSeconds();
        Write3D_infotd3Dmm(s, volume, {TT3D, XC3DT.view(), V3DT.view(), D3DT.view()});
        wall = std::min(wall, Seconds(t0));
        cpu = std::min(cpu, CpuSeconds() - c0);
      }
      std::printf("volume series %dx%dx%d, output times %d..%d, %d thread(s): %.3f s wall, %.3f s processor time\n",
                  L, B, R, volume.first, volume.last, threads, wall, cpu);
    }
  }
  if (seriesOnly) return 0;

  HighResInput hr;
  hr.kFirst = 1, hr.kLast = 30, hr.bOneShot = true, hr.NC = 0;
  hr.BDDENER = hr.BVVERER = true, hr.ERDLOS = hr.ERVLOS = 1.2f;
  hr.ANMAPD = crossings.view(), hr.ANMAPVG = crossings.view();
  const int nLngH = RefinedCount(L, 3), nLatH = RefinedCount(B, 3), nRadH = 29 * 4 + 1;
  std::vector<float> VMHR(static_cast<std::size_t>(nLngH * nLatH)), DMHR = VMHR;
  std::vector<float> V3DHR(VMHR.size() * nRadH), D3DHR = V3DHR;

  std::string dir = (std::filesystem::temp_directory_path() / "scintomo_bench_XXXXXX").string();
  ::mkdtemp(dir.data());
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  T3D_set_mode(30, 1);
  // The series: one volume in each of the bins 2, 3, ... of the rotation.
  const int nVolumes = std::clamp(argc > 1 ? std::atoi(argv[1]) : 8, 1, T - 2);
  ::sleep(kSettleSeconds);
  for (const int threads : {1, 2}) {
    omp_set_num_threads(threads);
    const auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    for (int v = 1; v <= nVolumes; ++v) {
      hr.H = XMAP_SC_POS8(Earth8, 2008, XCINTD[static_cast<std::size_t>(v)], 2000, JDCar.data()) - 0.51f;
      Write3D_infotd3Dm_hr(in, hr, {VMHR, DMHR, V3DHR, D3DHR});
    }
    const double written = Seconds(t0), cpu = CpuSeconds() - c0;
    for (const auto& e : std::filesystem::directory_iterator(".")) SyncFile(e.path());
    const double synced = Seconds(t0);
    std::uintmax_t bytes = 0;
    for (const auto& e : std::filesystem::directory_iterator(".")) bytes += e.file_size();
    const double plain = PlainWriteSeconds(bytes);
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
    ::sleep(kSettleSeconds);
    const double MB = static_cast<double>(bytes) / 1e6;
    std::printf("%d high-resolution volumes %dx%dx%d, %d thread(s), %.0f MB:\n"
                "  computed and written %.3f s a volume (processor time %.3f s), %.3f s with the sync of the series\n"
                "  a plain write of the same bytes, synced: %.3f s a volume (%.0f MB/s); ratio %.2f\n",
                nVolumes, nLngH, nLatH, nRadH, threads, MB, written / nVolumes, cpu / nVolumes, synced / nVolumes,
                plain / nVolumes, MB / plain, synced / plain);
  }
  std::filesystem::current_path(cwd);
  std::filesystem::remove_all(dir);
  return 0;
}
