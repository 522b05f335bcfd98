/*
 * Tests how T3D_header and the volume writers turn the shared record into file names and header
 * text. A name is the prefix, the Carrington time to four decimals, a five-digit run marker when
 * mode bit 30 is on, and an iteration suffix. Every fixture test starts from a reset record and
 * marker with a 3 x 2 x 2 grid over 5 times at time index 5 of 5, so the expected names and lines
 * follow from those values. The marker tests depend on call order: the first write of a run picks
 * its marker, later writes reuse it, and T3DMarkerReset starts a new run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "output/t3d_header.hpp"
#include "output/t3d_record.hpp"
#include "output/series_files.hpp"
#include "output/t3d_write.hpp"
#include "output_test_util.hpp"

namespace scintomo {
namespace {

using test::Captured;
using test::ReadLines;
using test::ScratchCwd;

class T3DHeaderTest : public testing::Test {
 protected:
  // Resets come before filling so that no slot or marker from an earlier test leaks into the
  // expected header lines; iIter 0 keeps names free of an iteration suffix.
  void SetUp() override {
    T3DRecordReset();
    T3DMarkerReset();
    T3D_set_mode(30, 1);
    T3DGlobal g;
    g.iIter = 0;
    g.nIter = 12;
    g.XCstart = 1884.5f;
    g.dXC = 0.25f;
    g.RR = 0.1f;
    g.dR = 0.1f;
    g.nLng = 3;
    g.nLat = 2;
    g.nRad = 2;
    g.nTim = 5;
    g.PV = 0.35f;
    g.D1AU = 5.0f;
    g.ClipLng = 90.0f;
    g.Scale = {1.0f, 2.0f};
    T3D_fill_global(g);
    T3D_fill_time(5, 1885.05f, 1884.0f, 1887.0f, 1884.55f, 1885.55f);
  }
  void TearDown() override {
    T3DRecordReset();
    T3DMarkerReset();
  }
  // T3D_header fills at most kT3DHeaderMax lines and reports the count in n; the vector is cut to
  // that count, which is 34 with this record.
  static std::vector<std::string> Header(const std::string& prefix, std::string& file) {
    std::vector<std::string> lines(kT3DHeaderMax);
    int n = 0;
    Captured([&] { T3D_header(prefix, file, kT3DHeaderMax, lines, n); });
    lines.resize(static_cast<std::size_t>(n));
    return lines;
  }
  // A volume file of the 3 x 2 x 2 grid with a user text; returns its name.
  static std::string WriteVolume(std::string prefix, std::string* out = nullptr) {
    // The empty and all-space user lines are not written, so the layout counts below hold only one
    // user line.
    std::vector<float> v(12, 400.0f), d(12, 5.0f), vm(6, 400.0f), dm(6, 5.0f);
    const std::vector<std::string> user = {"", "run by a test", "  "};
    std::string file;
    const std::string said = Captured([&] { T3D_write_nv(prefix, vm, dm, v, d, user, file); });
    if (out != nullptr) *out = said;
    return file;
  }
};

TEST_F(T3DHeaderTest, ThirtyFourLinesFromTheRecord) {
  ScratchCwd cwd;
  std::string file;
  const auto h = Header("nv3d", file);
  ASSERT_EQ(h.size(), 34u);
  EXPECT_EQ(file, "nv3d1885.0500_00001");
  EXPECT_EQ(h[0], "T3D_header, v1.04 FOR");
  EXPECT_EQ(h[1], "File name prefix: nv3d");
  // The universal time is the clock at the call, so only the line's width and the zero
  // milliseconds are compared.
  ASSERT_EQ(h[2].size(), std::string("Universal time: 1994:105:12:34:56.000").size()) << h[2];
  EXPECT_EQ(h[2].substr(h[2].size() - 4), ".000");
  EXPECT_EQ(h[3], "Carrington offset: 0");
  EXPECT_EQ(h[4], "Carrington time: 1885.0500");
  EXPECT_EQ(h[5], "Carrington limits of array (start/end): 1884.0000 1887.0000");
  EXPECT_EQ(h[7], "Carrington start time: 1884.5000");
  EXPECT_EQ(h[8], "Carrington time resolution: 0.25");
  EXPECT_EQ(h[10], "Latitude range (degrees): -90.0 90.0");
  EXPECT_EQ(h[15], "Density at 1 AU (cm^-3): 5.0");
  EXPECT_EQ(h[20], "Dimensions (nLng,nLat,nRad,nTim): 3 2 2 5");
  EXPECT_EQ(h[21], "Iteration: 0/12");
  EXPECT_EQ(h[22], "Time index: 5/5");
  EXPECT_EQ(h[31], "Linear scaling constants: 1.0 2.0 1.0 2.0");
  EXPECT_EQ(h[33], "Rotation counter: 1");
}

TEST_F(T3DHeaderTest, IterationSuffixHasTheDigitsOfTheIterationCount) {
  ScratchCwd cwd;
  struct Case {
    int iIter, nIter;
    const char* suffix;
  } cases[] = {{3, 12, "_03"}, {0, 12, ""}, {13, 12, ""}, {5, 9, "_5"}, {12, 100, "_012"}};
  for (const Case& c : cases) {
    T3D_iset(7, c.iIter);
    T3D_iset(8, c.nIter);
    std::string file;
    Header("nv3d", file);
    EXPECT_EQ(file, std::string("nv3d1885.0500_00001") + c.suffix) << c.iIter << "/" << c.nIter;
  }
}

TEST_F(T3DHeaderTest, WithoutTimeDependentModeNoMarker) {
  // With bit 30 cleared the name ends at the time and the rotation counter line shows 0.
  T3D_set_mode(30, 0);
  std::string file;
  const auto h = Header("er1_", file);
  EXPECT_EQ(file, "er1_1885.0500");
  EXPECT_EQ(h[33], "Rotation counter: 0");
}

TEST_F(T3DHeaderTest, MarkerSharedWithinARunAndRaisedForTheNext) {
  ScratchCwd cwd;
  EXPECT_EQ(WriteVolume(""), "nv3d1885.0500_00001");  // a blank prefix means "nv3d"
  T3D_fill_time(5, 1885.30f, 1884.0f, 1887.0f, 1884.8f, 1885.8f);
  EXPECT_EQ(WriteVolume("nv3d"), "nv3d1885.3000_00001");
  T3DMarkerReset();  // a second run in the same directory
  T3D_fill_time(5, 1885.05f, 1884.0f, 1887.0f, 1884.55f, 1885.55f);
  std::string said;
  EXPECT_EQ(WriteVolume("nv3d", &said), "nv3d1885.0500_00002");
  EXPECT_NE(said.find("%T3D_marker-I-new, marker"), std::string::npos) << said;
  // A later run whose first time label lies 0.0002 rotation away finds the
  // markers of its neighbour.
  T3DMarkerReset();
  // This time gets a name of its own, yet the marker search still sees markers 1 and 2 from the
  // files at 1885.0500, so this run takes 3.
  T3D_fill_time(5, 1885.0502f, 1884.0f, 1887.0f, 1884.55f, 1885.55f);
  EXPECT_EQ(WriteVolume("nv3d"), "nv3d1885.0502_00003");
}

TEST_F(T3DHeaderTest, MarkerNumberOfAName) {
  std::string name = "/data/run/nv3d2070.0500";
  int iNum = 0;
  // Mode 0 reads the time in the name as a number, so 2070.0500 gives 20700500; mode 1 writes a
  // number back into the name, so 20700500 - 501 = 20699999 gives 2069.9999.
  T3D_marker_num(0, name, iNum);
  EXPECT_EQ(iNum, 20700500);
  int earlier = iNum - 501;
  T3D_marker_num(1, name, earlier);
  EXPECT_EQ(name, "/data/run/nv3d2069.9999");
}

TEST_F(T3DHeaderTest, FirstFileFindingItsNameTakenMovesTheRunToTheNextMarker) {
  ScratchCwd cwd;
  // Another run has just written its first file under marker 1, after this
  // run's marker search found nothing.
  std::string file;
  Header("nv3d", file);
  ASSERT_EQ(file, "nv3d1885.0500_00001");
  // The marker-1 name computed above is now taken by a file from outside the run, before this run
  // has written anything.
  std::ofstream(file) << "another run\n";
  std::string said;
  EXPECT_EQ(WriteVolume("nv3d", &said), "nv3d1885.0500_00002");
  EXPECT_NE(said.find("nv3d1885.0500_00001 exists already; this run takes marker 00002"), std::string::npos) << said;
  EXPECT_EQ(ReadLines("nv3d1885.0500_00001"), std::vector<std::string>{"another run"});
  // Once the marker is in use, a taken name is not overwritten and not renamed.
  T3D_fill_time(5, 1885.30f, 1884.0f, 1887.0f, 1884.8f, 1885.8f);
  std::ofstream("nv3d1885.3000_00002") << "someone else\n";
  EXPECT_EQ(WriteVolume("nv3d", &said), "nv3d1885.3000_00002");
  EXPECT_NE(said.find("nv3d1885.3000_00002, exists already; not overwritten"), std::string::npos) << said;
  EXPECT_EQ(ReadLines("nv3d1885.3000_00002"), std::vector<std::string>{"someone else"});
}

TEST_F(T3DHeaderTest, VolumeFileLayout) {
  ScratchCwd cwd;
  const std::string file = WriteVolume("");
  const auto lines = ReadLines(file);
  // 2 first lines, 34 header lines, 1 user line, the label, 2 x 4 volume
  // records, the map label and 2 x 2 map records.
  ASSERT_EQ(lines.size(), 2u + 34u + 1u + 1u + 8u + 1u + 4u);
  EXPECT_EQ(lines[1], "; Bad value flag: -9999.9990");
  EXPECT_EQ(lines[2], "; T3D_header, v1.04 FOR");
  EXPECT_EQ(lines[36], "; User: run by a test");
  EXPECT_EQ(lines[37], "; Velocity (km s^-1)/normalized density (cm^-3)");
  EXPECT_EQ(lines[38], "  400.0000  400.0000  400.0000");
  EXPECT_EQ(lines[42], "    5.0000    5.0000    5.0000");
  EXPECT_EQ(lines[46], "; Velocity (km s^-1)/normalized density (cm^-3) at source surface");

  // Setting mode bit 11 leaves out the map label and its records, so the count falls to 46.
  T3D_set_mode(11, 1);  // volumes only
  T3D_fill_time(5, 1885.30f, 1884.0f, 1887.0f, 1884.8f, 1885.8f);
  EXPECT_EQ(ReadLines(WriteVolume("nv3f")).size(), 2u + 34u + 1u + 1u + 8u);
}

TEST_F(T3DHeaderTest, MagneticFileLayout) {
  ScratchCwd cwd;
  std::vector<float> br(12, 1.0f), bt(12, -1.0f);
  const std::vector<std::string> user = {"WSO"};
  std::string prefix, file;
  Captured([&] { T3D_write_bb(prefix, br, bt, user, file); });
  EXPECT_EQ(file, "bb3d1885.0500_00001");
  const auto lines = ReadLines(file);
  // The magnetic file has the same 46-line shape as a volumes-only file: no map part follows the
  // br and bt records.
  ASSERT_EQ(lines.size(), 2u + 34u + 1u + 1u + 8u);
  EXPECT_EQ(lines[36], ";  User: WSO");
  EXPECT_EQ(lines[37], "; Radial (r^2*B_r)/tangential (r*B_t) magnetic field");
  EXPECT_EQ(lines.back(), "   -1.0000   -1.0000   -1.0000");
}

TEST_F(T3DHeaderTest, GridWithZeroTimeResolutionHasZeroInverse) {
  // Slot 21 holds dXC. At 0 the inverse rdXC comes out 0, while nLngM1 and nLatM1 are still nLng -
  // 1 and nLat - 1.
  T3D_set(21, 0.0f);
  float XCstart, dXC, RR, dR, rdXC;
  int nLng, nLat, nRad, nTim, nLngM1, nLatM1;
  T3D_get_grid(XCstart, dXC, RR, dR, nLng, nLat, nRad, nTim, rdXC, nLngM1, nLatM1);
  EXPECT_EQ(rdXC, 0.0f);
  EXPECT_EQ(nLngM1, 2);
  EXPECT_EQ(nLatM1, 1);
}

// A full disk, imitated by a file-size limit: the volume is removed, and the
// run counts it among the products not written, so that it ends with status 2
// instead of reporting success.
TEST_F(T3DHeaderTest, AVolumeWhoseWriteFailsIsRemovedAndCountedAsNotWritten) {
  ScratchCwd cwd;
  std::string said, file;
  {
    // 512 bytes cannot hold the header, so the write fails partway; leaving the scope lifts the
    // limit before the checks run.
    test::FileSizeLimit full(512);  // less than the header
    file = WriteVolume("nv3d", &said);
  }
  EXPECT_NE(said.find("write error"), std::string::npos) << said;
  EXPECT_EQ(cwd.Files(), std::vector<std::string>{}) << file;
  EXPECT_EQ(nRefusedOutputs(), 1);
}

// Two runs started at the same moment in one directory: each writes three
// files at the same times; no file is written by both.
TEST_F(T3DHeaderTest, TwoRunsStartedTogetherWriteDisjointFiles) {
  ScratchCwd cwd;
  int go[2];
  // The pipe is a start gate: each child blocks in read until the parent writes two bytes, one per
  // child, so both runs search for markers at about the same moment.
  ASSERT_EQ(pipe(go), 0);
  pid_t child[2];
  for (pid_t& pid : child) {
    pid = fork();
    if (pid == 0) {
      char c;
      if (read(go[0], &c, 1) != 1) _exit(2);
      const float times[3] = {1885.05f, 1885.30f, 1885.55f};
      for (const float t : times) {
        T3D_fill_time(5, t, 1884.0f, 1887.0f, t - 0.5f, t + 0.5f);
        std::string prefix = "nv3d", file;
        std::vector<float> v(12, 400.0f), d(12, 5.0f), vm(6, 400.0f), dm(6, 5.0f);
        testing::internal::CaptureStdout();
        const WriteResult r = T3D_write_nv(prefix, vm, dm, v, d, {}, file);
        testing::internal::GetCapturedStdout();
        // Exit status 1 marks a write that did not end Written, and 2 marks a failed read of the
        // gate; the parent accepts only 0.
        if (r != WriteResult::Written) _exit(1);
      }
      _exit(0);
    }
  }
  ASSERT_EQ(write(go[1], "xx", 2), 2);
  for (const pid_t pid : child) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  close(go[0]);
  close(go[1]);
  const auto files = cwd.Files();
  ASSERT_EQ(files.size(), 6u);
  std::set<std::string> markers;
  // The six names may carry only markers 00001 and 00002, and each file's rotation counter header
  // line must match the marker in its own name.
  for (const std::string& f : files) markers.insert(f.substr(f.size() - 5));
  EXPECT_EQ(markers, (std::set<std::string>{"00001", "00002"}));
  for (const std::string& f : files) {
    const auto lines = ReadLines(f);
    ASSERT_GT(lines.size(), 35u);
    EXPECT_EQ(lines[35], "; Rotation counter: " + std::to_string(std::stoi(f.substr(f.size() - 5)))) << f;
  }
}

}  // namespace
}  // namespace scintomo
