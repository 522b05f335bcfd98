// T3D_write_nv and T3D_write_bb: a volume file in the T3D layout.
#include "output/t3d_write.hpp"

#include <array>
#include <string_view>
#include <vector>

#include "report/say.hpp"
#include "console/text.hpp"
#include "files/os.hpp"
#include "output/netcdf_series.hpp"
#include "output/series_files.hpp"
#include "output/t3d_header.hpp"
#include "output/t3d_record.hpp"

namespace scintomo {
namespace {

constexpr std::string_view kFormat = "(F10.4)";
constexpr int kMaxMarkerTries = 1000;

struct VolumeFile {
  std::string_view defaultPrefix;
  std::string_view userLabel;  // "User: " or " User: "
  std::string_view label;      // the label line before the blocks
};

// The first block creates the file (taking the next run marker while the
// first file of the run finds its name taken); the other blocks are appended.
// blocks: (array, number of records); maps: written after a comment line
// unless empty.
WriteResult WriteVolume(const VolumeFile& kind, std::string& cPrefix, std::span<const std::string> cUser,
                        std::span<const std::span<float>> volumes, std::span<const std::span<float>> maps,
                        std::string& cFile) {
  if (Trimmed(cPrefix).empty()) cPrefix = std::string(kind.defaultPrefix);
  std::int32_t grid[3] = {};
  T3D_iget(2, 3, grid);
  const int nLng = grid[0], nLat = grid[1], nRad = grid[2];

  std::vector<std::string> header(kT3DHeaderMax);
  WriteResult result = WriteResult::Failed;
  std::vector<std::string> lines;
  for (int attempt = 0; attempt < kMaxMarkerTries; ++attempt) {
    int nHdr = 0;
    T3D_header(cPrefix, cFile, kT3DHeaderMax, header, nHdr);
    lines.assign(header.begin(), header.begin() + nHdr);
    for (const std::string& user : cUser) {
      if (!Trimmed(user).empty()) lines.push_back(std::string(kind.userLabel) + std::string(Trimmed(user)));
    }
    lines.emplace_back(kind.label);
    result = Wr2DArr(3, nLng, nLat * nRad, volumes[0], cFile, kFormat, 0, static_cast<int>(lines.size()), lines);
    if (result != WriteResult::NameTaken || !T3DMarkerTaken(cFile)) break;
  }
  // A volume not written ends the run with status 2 once the other products are out.
  if (result == WriteResult::NameTaken) {
    Say("T3D_write", "W", cFile, "exists already; not overwritten");
    NoteOutputNotWritten();
    return result;
  }
  if (result == WriteResult::Failed) {
    NoteOutputNotWritten();
    return result;
  }
  T3DMarkerUsed();

  bool complete = true;
  for (std::size_t b = 1; b < volumes.size() && complete; ++b) {
    complete = Wr2DArr(2, nLng, nLat * nRad, volumes[b], cFile, kFormat, 0, 0, {}) == WriteResult::Written;
  }
  if (complete && !maps.empty()) {
    const std::array<std::string, 1> mapLabel = {std::string(kind.label) + " at source surface"};
    for (std::size_t b = 0; b < maps.size() && complete; ++b) {
      complete = Wr2DArr(2, nLng, nLat, maps[b], cFile, kFormat, 0, b == 0 ? 1 : 0, mapLabel) == WriteResult::Written;
    }
  }
  if (!complete) {
    iOSDeleteFile(cFile);
    Say("T3D_write", "W", cFile, "incomplete file removed");
    NoteOutputNotWritten();
    return WriteResult::Failed;
  }
  // The netCDF series (when asked for) from the same arrays and header.
  NetcdfAddVolume(kind.defaultPrefix == "bb3d" ? VolumeContent::Magnetic : VolumeContent::VelocityDensity, cPrefix,
                  cFile, lines, volumes, maps);
  return WriteResult::Written;
}

}  // namespace

WriteResult T3D_write_nv(std::string& cPrefix, std::span<float> VSS, std::span<float> DSS, std::span<float> V3D,
                         std::span<float> D3D, std::span<const std::string> cUser, std::string& cFile) {
  static constexpr VolumeFile kKind{"nv3d", "User: ", "Velocity (km s^-1)/normalized density (cm^-3)"};
  int volumesOnly = 0;
  T3D_get_mode(11, volumesOnly);
  const std::array<std::span<float>, 2> volumes = {V3D, D3D};
  const std::array<std::span<float>, 2> maps = {VSS, DSS};
  return WriteVolume(kKind, cPrefix, cUser, volumes,
                     volumesOnly ? std::span<const std::span<float>>() : std::span<const std::span<float>>(maps), cFile);
}

WriteResult T3D_write_bb(std::string& cPrefix, std::span<float> BR, std::span<float> BT,
                         std::span<const std::string> cUser, std::string& cFile) {
  static constexpr VolumeFile kKind{"bb3d", " User: ", "Radial (r^2*B_r)/tangential (r*B_t) magnetic field"};
  const std::array<std::span<float>, 2> volumes = {BR, BT};
  return WriteVolume(kKind, cPrefix, cUser, volumes, {}, cFile);
}

}  // namespace scintomo
