// The netCDF-4 volume series of a run: created at the first volume of a
// series, one volume appended along the unlimited time dimension at a time,
// renamed to their final names when the run has written all its products.
#include "output/netcdf_series.hpp"

#include <netcdf.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "prompts/ask.hpp"
#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "output/netcdf_text.hpp"
#include "output/series_files.hpp"
#include "output/t3d_header.hpp"
#include "output/t3d_record.hpp"

namespace scintomo {
namespace {

// This level applies only to the data variables; the coordinate variables are stored uncompressed.
constexpr int kDeflateLevel = 4;

// One open series file.
struct Series {
  // Find looks a series up by prefix. All volumes are written to temp, and only NetcdfFinishSeries
  // renames it to final.
  std::string prefix, temp, final;
  int ncid = -1;
  int varTime = -1, varCarrington = -1;
  // varMap stays -1 when the first volume came without maps; NetcdfAddVolume tests varMap[0] to
  // skip map writes.
  std::array<int, 2> varVolume{-1, -1}, varMap{-1, -1};
  // nTime is the time index the next volume goes to. The grid sizes and B, E are those of the
  // first volume, and every later volume must match them.
  std::size_t nTime = 0, nLng = 0, nLat = 0, nRad = 0;
  double seconds = 0.0;  // spent in the library on this series
  float B = 0, E = 0;  // Carrington range of the longitude grid
  bool created = false;  // the partial file is ours to remove
  bool failed = false;
};

// One state for the process, built on first use. Series are kept in the order of their first
// volumes.
struct NetcdfState {
  bool requested = false;
  std::string commandLine;
  std::vector<Series> series;
};
NetcdfState& State() {
  static NetcdfState state;
  return state;
}

// Set by any failed close and never cleared.
bool g_closeFailed = false;

// Every close goes through here, so bNetcdfCloseFailed sees each failure.
int CloseFile(int ncid) {
  const int status = nc_close(ncid);
  if (status != NC_NOERR) g_closeFailed = true;
  return status;
}

// A failed library call: reported with the library's reason, the partial
// file removed, the series written no further.
bool Failed(Series& s, int status, std::string_view what) {
  // Returns false on success, so callers can write "if (Failed(...)) return".
  if (status == NC_NOERR) return false;
  Say("NetcdfSeries", "W", s.final,
      std::string(what) + " failed: " + nc_strerror(status) + "#the series is not written");
  if (s.ncid >= 0) CloseFile(s.ncid);
  s.ncid = -1;
  // Only a file this series created is unlinked. A ".part" that already existed makes nc_create
  // fail while created is still false, so it is left alone.
  if (s.created) ::unlink(s.temp.c_str());
  s.created = false;
  // The missing output is counted once per series, even if Failed runs again for it.
  if (!s.failed) NoteOutputNotWritten();
  s.failed = true;
  return true;
}

// The text is stored with the view's length, without a terminating NUL.
int PutText(int ncid, int varid, const char* name, std::string_view text) {
  return nc_put_att_text(ncid, varid, name, text.size(), text.data());
}

// A coordinate or data variable with its long name and units.
int DefineVariable(Series& s, const char* name, nc_type type, std::span<const int> dims, const char* longName,
                   const char* units, int& varid) {
  // Each step runs only if the previous one succeeded, so the first error is returned. An empty
  // units string writes no units attribute.
  int status = nc_def_var(s.ncid, name, type, static_cast<int>(dims.size()), dims.data(), &varid);
  if (status == NC_NOERR) status = PutText(s.ncid, varid, "long_name", longName);
  if (status == NC_NOERR && units[0] != '\0') status = PutText(s.ncid, varid, "units", units);
  return status;
}

// A volume or map variable: float32, the bad value as fill value, chunks of
// one volume, deflated and shuffled.
int DefineData(Series& s, const VariableText& text, std::span<const int> dims, int& varid) {
  int status = DefineVariable(s, text.name, NC_FLOAT, dims, text.longName, text.units, varid);
  // A chunk is one time step of the whole grid, in the order of the dimensions. Three dimensions
  // mean a map, chunked (1, nLat, nLng).
  std::vector<std::size_t> chunks = {1, s.nRad, s.nLat, s.nLng};
  if (dims.size() == 3) chunks = {1, s.nLat, s.nLng};
  const float fill = BadR4();
  if (status == NC_NOERR) status = nc_def_var_chunking(s.ncid, varid, NC_CHUNKED, chunks.data());
  if (status == NC_NOERR) status = nc_def_var_deflate(s.ncid, varid, 1, 1, kDeflateLevel);
  // Fill mode is on with the bad value, so anything never written reads as the bad value.
  // missing_value carries the same number.
  if (status == NC_NOERR) status = nc_def_var_fill(s.ncid, varid, 0, &fill);
  if (status == NC_NOERR) status = nc_put_att_float(s.ncid, varid, "missing_value", NC_FLOAT, 1, &fill);
  if (status == NC_NOERR && text.comment[0] != '\0') status = PutText(s.ncid, varid, "comment", text.comment);
  if (status == NC_NOERR)
    status = PutText(s.ncid, varid, "coordinates", "carrington_time carrington_variable");
  return status;
}

// Writes the whole variable, so the vector must hold exactly the dimension's length.
int PutCoordinate(int ncid, int varid, const std::vector<double>& values) {
  return nc_put_var_double(ncid, varid, values.data());
}

// The file with its dimensions, coordinates and attributes, ready for volumes.
bool Create(Series& s, VolumeContent content, std::span<const std::string> header, bool withMaps) {
  // Checking the final name first means an existing series file is never replaced.
  if (::access(s.final.c_str(), F_OK) == 0) {
    Say("NetcdfSeries", "W", s.final, "exists already; the series is not written");
    NoteOutputNotWritten();
    s.failed = true;
    return false;
  }
  if (Failed(s, nc_create(s.temp.c_str(), NC_NETCDF4 | NC_NOCLOBBER, &s.ncid), "creating " + s.temp)) return false;
  s.created = true;
  int dTime = 0, dRad = 0, dLat = 0, dLng = 0;
  // The unlimited time dimension lets volumes be appended one per call.
  int status = nc_def_dim(s.ncid, "time", NC_UNLIMITED, &dTime);
  if (status == NC_NOERR) status = nc_def_dim(s.ncid, "distance", s.nRad, &dRad);
  if (status == NC_NOERR) status = nc_def_dim(s.ncid, "latitude", s.nLat, &dLat);
  if (status == NC_NOERR) status = nc_def_dim(s.ncid, "longitude", s.nLng, &dLng);
  int vRad = 0, vLat = 0, vLng = 0, vXC = 0;
  const int one[1] = {dTime};
  if (status == NC_NOERR)
    status = DefineVariable(s, "time", NC_DOUBLE, one, "time of the volume (UT)", kTimeUnits, s.varTime);
  if (status == NC_NOERR) status = PutText(s.ncid, s.varTime, "standard_name", "time");
  if (status == NC_NOERR) status = PutText(s.ncid, s.varTime, "calendar", "standard");
  if (status == NC_NOERR) status = PutText(s.ncid, s.varTime, "axis", "T");
  if (status == NC_NOERR)
    status = DefineVariable(s, "carrington_time", NC_DOUBLE, one, kCarringtonTimeName, "1", s.varCarrington);
  const int rad[1] = {dRad}, lat[1] = {dLat}, lng[1] = {dLng};
  if (status == NC_NOERR) status = DefineVariable(s, "distance", NC_DOUBLE, rad, "heliocentric distance", "AU", vRad);
  if (status == NC_NOERR)
    status = DefineVariable(s, "latitude", NC_DOUBLE, lat, "heliographic latitude", "degrees", vLat);
  if (status == NC_NOERR) status = DefineVariable(s, "longitude", NC_DOUBLE, lng, kLongitudeName, "degrees", vLng);
  if (status == NC_NOERR)
    status = DefineVariable(s, "carrington_variable", NC_DOUBLE, lng, kCarringtonVariableName, "1", vXC);
  const ContentText text = ContentTextOf(content, s.prefix);
  const int dims4[4] = {dTime, dRad, dLat, dLng}, dims3[3] = {dTime, dLat, dLng};
  // Both volume variables are always defined; the maps only when withMaps is set.
  for (int b = 0; b < 2 && status == NC_NOERR; ++b) status = DefineData(s, text.volume[b], dims4, s.varVolume[b]);
  for (int b = 0; b < 2 && status == NC_NOERR && withMaps; ++b) status = DefineData(s, text.map[b], dims3, s.varMap[b]);
  // The global texts include the header lines, the prompted answers and the command line recorded
  // by NetcdfRequest.
  const GlobalText global = GlobalTextOf(s.prefix, text, header, AskedAnswers(), State().commandLine);
  for (const auto& [name, value] : global.texts)
    if (status == NC_NOERR) status = PutText(s.ncid, NC_GLOBAL, name.c_str(), value);
  // Two integers of the T3D record are kept as global attributes under these names. Integer 6 is
  // also added to the Carrington time of each volume and passed to the axes.
  const int ints[2] = {T3D_ivalue(6), T3D_ivalue(48)};
  if (status == NC_NOERR) status = nc_put_att_int(s.ncid, NC_GLOBAL, "carrington_offset", NC_INT, 1, &ints[0]);
  if (status == NC_NOERR) status = nc_put_att_int(s.ncid, NC_GLOBAL, "run_marker", NC_INT, 1, &ints[1]);
  // Leaving define mode is needed before any values, the coordinates included, can be written.
  if (status == NC_NOERR) status = nc_enddef(s.ncid);
  if (Failed(s, status, "defining " + s.temp)) return false;

  // The coordinates are written once, from the first volume's grid and B, E.
  const Axes axes = AxesOf(s.nLng, s.nLat, s.nRad, T3D_value(18), T3D_value(19), s.B, s.E, T3D_ivalue(6));
  status = PutCoordinate(s.ncid, vRad, axes.distance);
  if (status == NC_NOERR) status = PutCoordinate(s.ncid, vLat, axes.latitude);
  if (status == NC_NOERR) status = PutCoordinate(s.ncid, vLng, axes.longitude);
  if (status == NC_NOERR) status = PutCoordinate(s.ncid, vXC, axes.carrington);
  return !Failed(s, status, "writing the coordinates of " + s.temp);
}

// The returned pointer points into the vector, and a later push_back can move it. Callers use it
// only within one call.
Series* Find(std::string_view prefix) {
  for (Series& s : State().series)
    if (s.prefix == prefix) return &s;
  return nullptr;
}

}  // namespace

// Each call starts from off and an empty command line. Keys are compared in lower case up to '=',
// so "NETCDF=Yes" counts. A word with no '=' is skipped. The last netcdf word decides: "netcdf=x
// netcdf=yes" ends on.
void NetcdfRequest(const std::vector<std::string>& words) {
  NetcdfState& state = State();
  state.requested = false;
  state.commandLine.clear();
  for (const std::string& word : words) {
    // All words are joined with single spaces, not only the netcdf ones.
    state.commandLine += (state.commandLine.empty() ? "" : " ") + word;
    std::string key = word.substr(0, word.find('='));
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (key != "netcdf" || key.size() == word.size()) continue;
    std::string value = word.substr(key.size() + 1);
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value == "yes" || value == "y") {
      state.requested = true;
    } else if (value == "no" || value == "n") {
      state.requested = false;
    } else {
      Say("NetcdfRequest", "W", "netcdf", "the word " + word + " takes yes or no;#no netCDF or CSV series are written");
      state.requested = false;
    }
  }
}

bool bNetcdfRequested() { return State().requested; }

void NetcdfAddVolume(VolumeContent content, std::string_view cPrefix, const std::string& cFile,
                     std::span<const std::string> header, std::span<const std::span<float>> volumes,
                     std::span<const std::span<float>> maps) {
  // Does nothing unless requested, and it needs exactly two volumes.
  if (!State().requested || volumes.size() != 2) return;
  std::int32_t grid[3] = {};
  // The three T3D integers read here are taken as nLng, nLat and nRad.
  T3D_iget(2, 3, grid);
  const std::size_t nLng = static_cast<std::size_t>(grid[0]), nLat = static_cast<std::size_t>(grid[1]),
                    nRad = static_cast<std::size_t>(grid[2]);
  const float B = T3D_value(12), E = T3D_value(13);
  const auto start = std::chrono::steady_clock::now();
  Series* s = Find(cPrefix);
  // The first volume of a prefix creates its series. Whether maps exist is decided by this first
  // call only.
  if (s == nullptr) {
    Series fresh;
    fresh.prefix = std::string(cPrefix);
    fresh.final = cFile + ".nc";
    fresh.temp = fresh.final + ".part";
    fresh.nLng = nLng, fresh.nLat = nLat, fresh.nRad = nRad, fresh.B = B, fresh.E = E;
    State().series.push_back(fresh);
    s = &State().series.back();
    // A failed creation leaves the entry in place with failed set, so later volumes of this prefix
    // return at the next check.
    if (!Create(*s, content, header, maps.size() == 2)) return;
  }
  if (s->failed) return;
  // The floats are compared exactly. Any change ends the series; NC_EEDGE serves only as the
  // status that Failed reports.
  if (nLng != s->nLng || nLat != s->nLat || nRad != s->nRad || B != s->B || E != s->E) {
    Failed(*s, NC_EEDGE, "adding " + cFile + " (another grid than the series' first volume)");
    return;
  }
  Time2T T{};
  // Days plus milliseconds over 86400000, so T = {9000, 43200000} gives 9000.5. When
  // T3D_universal_time fails, the time is the library's fill value.
  const double time = T3D_universal_time(T) ? T[0] + T[1] / 86400000.0 : NC_FILL_DOUBLE;
  const double carrington = static_cast<double>(T3D_ivalue(6)) + static_cast<double>(T3D_value(10));
  // The volume goes to time index nTime, covering the whole grid.
  const std::size_t at[4] = {s->nTime, 0, 0, 0};
  const std::size_t count4[4] = {1, nRad, nLat, nLng}, count3[3] = {1, nLat, nLng};
  int status = nc_put_var1_double(s->ncid, s->varTime, at, &time);
  if (status == NC_NOERR) status = nc_put_var1_double(s->ncid, s->varCarrington, at, &carrington);
  for (std::size_t b = 0; b < 2 && status == NC_NOERR; ++b) {
    // A block shorter than the grid is refused before the library reads it.
    if (volumes[b].size() < nLng * nLat * nRad) status = NC_EEDGE;
    else status = nc_put_vara_float(s->ncid, s->varVolume[b], at, count4, volumes[b].data());
  }
  // The maps are written only when the series has map variables. A later call that brings no two
  // full maps fails the series.
  for (std::size_t b = 0; b < 2 && status == NC_NOERR && s->varMap[0] >= 0; ++b) {
    if (maps.size() != 2 || maps[b].size() < nLng * nLat) status = NC_EEDGE;
    else status = nc_put_vara_float(s->ncid, s->varMap[b], at, count3, maps[b].data());
  }
  if (Failed(*s, status, "adding " + cFile + " to " + s->temp)) return;
  // nTime advances only after every write of the volume succeeded. seconds adds up library time
  // for the summary.
  ++s->nTime;
  s->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each open series is closed, then renamed. The list is cleared afterwards, so a later volume
// would start a new series.
void NetcdfFinishSeries() {
  for (Series& s : State().series) {
    if (s.failed || s.ncid < 0) continue;
    const auto start = std::chrono::steady_clock::now();
    const int status = CloseFile(s.ncid);
    s.ncid = -1;
    if (Failed(s, status, "closing " + s.temp)) continue;
    s.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The final name only when nothing has that name: never over a file.
    std::error_code ec;
    // The size is read from the ".part" before renaming. A failure to read it is shown as 0 MB.
    const auto bytes = std::filesystem::file_size(s.temp, ec);
    // 0 means the rename succeeded; any other value is taken as an errno for strerror.
    const int reason = iRenameNew(s.temp, s.final);
    if (reason == 0) {
      s.created = false;
      char summary[120];
      // For example "12 volumes, 3.4 MB, 0.8 s of writing".
      std::snprintf(summary, sizeof summary, "%zu volumes, %.1f MB, %.1f s of writing", s.nTime,
                    ec ? 0.0 : static_cast<double>(bytes) / 1.0e6, s.seconds);
      Say("NetcdfSeries", "I", "written", s.final + ": " + summary);
      continue;
    }
    Say("NetcdfSeries", "W", s.final,
        std::string("could not be given its name: ") + std::strerror(reason) + "#the series stays in " + s.temp);
    s.created = false;  // kept for the user under its partial name
    NoteOutputNotWritten();
  }
  State().series.clear();
}

// Nothing is renamed. Files still open are closed, and only partial files this process created are
// removed.
void NetcdfAbandonSeries() {
  for (Series& s : State().series) {
    if (s.ncid >= 0) CloseFile(s.ncid);
    if (s.created) ::unlink(s.temp.c_str());
  }
  State().series.clear();
}

// Stays true for the rest of the process once any close failed.
bool bNetcdfCloseFailed() { return g_closeFailed; }

}  // namespace scintomo
