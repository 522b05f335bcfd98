// Benchmark of a whole standard run: a synthetic rotation (2070, seed 1) made
// by the generator, about 1800 Nagoya lines of sight of each kind and hourly
// ACE level 2 speeds and densities, reconstructed with the demonstration's
// answers (18 iterations, mostly filled volumes, Earth series, no
// high-resolution volumes) but Nagoya g-levels.
//
//   bench_standard_run [threads ...]        (default: 1 2)
//
// Each thread count runs the program's phases in a child process of its own
// (OMP_NUM_THREADS set before the OpenMP runtime starts, a fresh process-wide
// state, its own working directory), one after the other. The child times
// every phase, wall clock and processor time of all its threads (user +
// system); the parent takes the child's peak resident memory from wait4.
// Set BENCH_KEEP=1 to keep the data, logs and products under the temporary
// directory. The machine's speed may drift from one minute to the next: with
// BENCH_ROUNDS=n the thread counts run n times in turn (1 2 1 2 ...), each
// round's whole-run speed-up is printed, and so are the speed-up of the best
// time of every thread count and the median of the rounds' speed-ups; the
// table is the first round's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "report/run_end.hpp"
#include "report/say.hpp"
#include "driver/dialog.hpp"
#include "driver/phase_products.hpp"
#include "driver/phase_reading.hpp"
#include "driver/reconstruction.hpp"
#include "driver/screening.hpp"
#include "driver/series_names.hpp"
#include "driver/startup.hpp"
#include "driver/workspace.hpp"
#include "files/lun.hpp"
#include "output/series_files.hpp"
#include "synth/synthetic_run.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace scintomo;

struct Timer {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = ProcessCpu();
  static double ProcessCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  }
};

// One phase of a run: its name, wall-clock and processor seconds.
struct Phase {
  std::string name;
  double wall = 0.0, cpu = 0.0;
};

// The child: one whole run in the current directory, its standard input and
// output already the answer file and the log; the phase times go to figures.
int RunChild(const std::string& swaceWord, const std::string& figures) {
  std::vector<Phase> phases;
  Timer t;
  auto lap = [&](const std::string& name) {
    const Timer now;
    phases.push_back({name, std::chrono::duration<double>(now.wall - t.wall).count(), now.cpu - t.cpu});
    t = Timer();
  };
  int status = 1;
  try {
    auto w = std::make_unique<Workspace>();
    CommandLine args;
    int NCoff = 0;
    std::string word0 = "scintomo", word1 = swaceWord;
    char* argv[] = {word0.data(), word1.data(), nullptr};
    StartUp(2, argv, *w, args, NCoff);
    const RunParameters params = RunDialog(args, CarringtonTableRef{w->JDCar.data(), kNCar, NCoff});
    lap("start-up and dialog");
    const ObservationCounts counts = ReadObservations(params, *w, NCoff);
    lap("reading");
    RunState state = ScreenObservations(params, *w, counts, NCoff);
    CheckRunSeriesNames(params, state, *w);
    lap("screening");
    Reconstruct(params, *w, state, [&](int iter) { lap("pass " + std::to_string(iter)); });
    lap("after the passes");
    WriteProducts(params, *w, state);
    EndIfOutputsRefused();
    lap("products");
    Say("QUOR2020", "S", "Stop", "program successfully completed");
  } catch (const RunEnd& end) {
    status = end.status();
  }
  iFreeAllLun();
  std::cout.flush();
  std::ofstream out(figures);
  for (const Phase& p : phases) out << p.wall << ' ' << p.cpu << ' ' << p.name << '\n';
  return status == 1 ? 0 : 1;
}

struct ChildResult {
  std::vector<Phase> phases;
  double wall = 0.0, cpu = 0.0;  // the whole child process
  double peakMB = 0.0;
  bool ok = false;
};

ChildResult RunWithThreads(int threads, int round, const fs::path& dir, const fs::path& answers,
                           const std::string& dat) {
  const fs::path work = dir / ("run_" + std::to_string(threads) + "_threads" +
                               (round > 1 ? "_round_" + std::to_string(round) : std::string()));
  fs::create_directories(work);
  const fs::path figures = work / "phases.txt", log = work / "scintomo.log";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("OMP_NUM_THREADS=", 0) != 0 && std::string(*e).rfind("DAT=", 0) != 0) env.emplace_back(*e);
  env.push_back("OMP_NUM_THREADS=" + std::to_string(threads));
  env.push_back("DAT=" + dat);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = {"bench_standard_run", "--child", work.string(),
                                    "swace=" + dat + "/insitu/swace_????.hravg", figures.string()};
  std::vector<char*> argv;
  for (auto& a : words) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, answers.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  ChildResult r;
  if (posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data()) != 0) return r;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  r.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream in(figures);
  Phase p;
  while (in >> p.wall >> p.cpu && std::getline(in >> std::ws, p.name)) r.phases.push_back(p);
  if (!r.ok) std::fprintf(stderr, "the run with %d threads failed; its log: %s\n", threads, log.c_str());
  return r;
}

// The demonstration's answers with Nagoya g-levels in place of Ooty's.
void WriteAnswers(const fs::path& file) {
  std::ifstream in(fs::path(SCINTOMO_SOURCE_DIR) / "examples" / "demo" / "demo_insitu.txt");
  std::ofstream out(file);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) out << (n == 10 ? "Nagoya" : line) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--child") {
    fs::current_path(argv[2]);
    return RunChild(argv[3], argv[4]);
  }
  std::vector<int> threads;
  for (int k = 1; k < argc; ++k) threads.push_back(std::atoi(argv[k]));
  if (threads.empty()) threads = {1, 2};

  const fs::path dir = fs::temp_directory_path() / ("scintomo_bench_run_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  synth::SyntheticSettings s;
  s.OutDir = (dir / "data").string();
  {
    std::ostringstream sink;
    std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
    for (const auto& f : synth::MakeSyntheticSet(s))
      if (f.path.find("nagoya") != std::string::npos || f.path.find("insitu") != std::string::npos)
        std::fprintf(stderr, "%8d records  %s\n", f.records, fs::path(f.path).filename().c_str());
    std::cout.rdbuf(saved);
    iFreeAllLun();
  }
  WriteAnswers(dir / "answers.txt");

  const char* roundsWord = std::getenv("BENCH_ROUNDS");
  const int rounds = std::max(1, roundsWord != nullptr ? std::atoi(roundsWord) : 1);
  std::vector<std::vector<ChildResult>> byRound(static_cast<std::size_t>(rounds));
  for (int r = 1; r <= rounds; ++r)
    for (int t : threads)
      byRound[static_cast<std::size_t>(r - 1)].push_back(RunWithThreads(t, r, dir, dir / "answers.txt", s.OutDir));
  const std::vector<ChildResult>& results = byRound.front();

  std::printf("%-22s", "phase (seconds)");
  for (int t : threads) std::printf("  %2d thr wall    cpu", t);
  std::printf("\n");
  for (std::size_t k = 0; k < results.front().phases.size(); ++k) {
    std::printf("%-22s", results.front().phases[k].name.c_str());
    for (const auto& r : results)
      if (k < r.phases.size()) std::printf("  %11.3f %7.3f", r.phases[k].wall, r.phases[k].cpu);
    std::printf("\n");
  }
  std::printf("%-22s", "whole run");
  for (const auto& r : results) std::printf("  %11.3f %7.3f", r.wall, r.cpu);
  std::printf("\n%-22s", "peak memory (MB)");
  for (const auto& r : results) std::printf("  %19.1f", r.peakMB);
  std::printf("\n");
  for (std::size_t k = 1; k < results.size(); ++k)
    std::printf("wall-clock speed-up of %d threads over %d: %.2f\n", threads[k], threads[0],
                results[0].wall / results[k].wall);
  if (rounds > 1) {
    std::vector<double> best(threads.size(), 1e30);
    for (int r = 1; r <= rounds; ++r) {
      const auto& round = byRound[static_cast<std::size_t>(r - 1)];
      std::printf("round %d, whole run (wall):", r);
      for (std::size_t k = 0; k < round.size(); ++k) {
        std::printf("  %d thr %.3f s", threads[k], round[k].wall);
        best[k] = std::min(best[k], round[k].wall);
      }
      for (std::size_t k = 1; k < round.size(); ++k) std::printf("  speed-up %.2f", round[0].wall / round[k].wall);
      std::printf("\n");
    }
    for (std::size_t k = 1; k < best.size(); ++k)
      std::printf("best of %d rounds: %d thr %.3f s, %d thr %.3f s, speed-up %.2f\n", rounds, threads[0],
                  best[0], threads[k], best[k], best[0] / best[k]);
    // The middle of the rounds' speed-ups: on a machine whose cores change
    // speed from minute to minute, single rounds (and the best times, taken
    // from different rounds) stray far on either side.
    for (std::size_t k = 1; k < threads.size(); ++k) {
      std::vector<double> ratios;
      for (const auto& round : byRound) ratios.push_back(round[0].wall / round[k].wall);
      std::sort(ratios.begin(), ratios.end());
      const std::size_t m = ratios.size() / 2;
      const double median = ratios.size() % 2 == 1 ? ratios[m] : 0.5 * (ratios[m - 1] + ratios[m]);
      std::printf("median of the %d rounds' speed-ups of %d threads over %d: %.2f\n", rounds, threads[k],
                  threads[0], median);
    }
  }
  if (!std::getenv("BENCH_KEEP")) fs::remove_all(dir);
  else std::printf("kept in %s\n", dir.c_str());
  for (const auto& round : byRound)
    for (const auto& r : round)
      if (!r.ok) return 1;
  return 0;
}
