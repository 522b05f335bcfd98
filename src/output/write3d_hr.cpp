// Write3D_infotd3Dm_hr: the volume series on a refined grid, masked by the
// line-of-sight coverage of the source points.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "output/t3d_record.hpp"
#include "output/t3d_write.hpp"
#include "output/write3d.hpp"
#include "output/write3d_trace.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"

namespace scintomo {
namespace {

using write3d_detail::PackedMaps;
using write3d_detail::Scaled;
using write3d_detail::Traced;
using write3d_detail::VolumeTrace;

// Days of a synodic rotation; turns half an output step into a Carrington-variable margin: a
// 0.5-day step gives 0.25/27.2753 ≈ 0.0092.
constexpr double kSynodicDays = 27.2753;

// Sizes and coordinates of the refined grid of one call.
struct Refined {
  int nLngH, nLatH, nRadH;
  int kFirst;
  // Refined longitude spacing: with nLng = 73 and kL = 3 the range is cut into 288 steps, so the
  // 289 refined points run from E down to B.
  float LngStep(float B, float E, const SeriesInput& in, const HighResInput& hr) const {
    return (E - B) / static_cast<float>((in.nLng - 1) * (hr.kL + 1));
  }
};

// One message line for a value outside the allowed range, with the factor and the source value it
// came from.
std::string Line(const char* what, int n, int l, int k, float value, float f, float source) {
  char text[160];
  std::snprintf(text, sizeof text, " Bad write3d %s %d %d %d %.7g %.7g %.7g 1.0", what, n, l, k,
                static_cast<double>(value), static_cast<double>(f), static_cast<double>(source));
  return text;
}

// Velocity and density at one refined point, with the coverage masking and
// the range check (messages for values that do not fit, from valid sources).
struct PointValues {
  float v, d;
};
bool DensityCoverage(const HighResInput& hr) { return hr.BDDENER || hr.BVDENER; }
bool VelocityCoverage(const HighResInput& hr) { return hr.BVVERER || hr.BDVERER; }

// The maps read at the source points: density, velocity, then the crossings
// that mask them; returns their number.
int SourceMaps(const SeriesInput& in, const HighResInput& hr, const float* (&maps)[4]) {
  maps[0] = in.DMAP.data();
  maps[1] = in.VMAP.data();
  int nMaps = 2;
  if (DensityCoverage(hr)) maps[nMaps++] = hr.ANMAPD.data();
  if (VelocityCoverage(hr)) maps[nMaps++] = hr.ANMAPVG.data();
  return nMaps;
}

PointValues ValuesAt(const SeriesInput& in, const HighResInput& hr, const Traced& p, float r, int nh, int lh, int rh,
                     std::vector<std::string>& messages) {
  const bool densityCoverage = DensityCoverage(hr);
  const bool velocityCoverage = VelocityCoverage(hr);
  // Masking acts on the source values before scaling: e.g. with BDDENER set and ERDLOS = 1, a
  // density crossing value of 0.5 or a bad one makes D0 bad, and BVDENER would make V0 bad too.
  float D0 = p.source[0], V0 = p.source[1];
  int extra = 2;
  if (densityCoverage) {
    const float c = p.source[extra++];
    if (IsBad(c) || c < hr.ERDLOS) {
      if (hr.BDDENER) D0 = BadR4();
      if (hr.BVDENER) V0 = BadR4();
    }
  }
  if (velocityCoverage) {
    const float c = p.source[extra++];
    if (IsBad(c) || c < hr.ERVLOS) {
      if (hr.BVVERER) V0 = BadR4();
      if (hr.BDVERER) D0 = BadR4();
    }
  }
  PointValues out{Scaled(p.fV, V0), Scaled(p.fD, D0)};
  // Values outside [-9999, 99999] are reported, with their indices, and replaced by the bad value.
  if (!IsBad(out.d) && (out.d < -9999.0f || out.d > 99999.0f)) {
    messages.push_back(Line("Density", nh, lh, rh, out.d, p.fD, D0));
    out.d = BadR4();
  }
  if (!IsBad(out.v) && (out.v < -9999.0f || out.v > 99999.0f)) {
    messages.push_back(Line("Velocity", nh, lh, rh, out.v, p.fV, V0));
    out.v = BadR4();
  }
  // In modes -1 and 1 the density falls with r beyond distance 1: at r = 2 it is halved.
  if ((in.iMode == -1 || in.iMode == 1) && r > 1.0f && !IsBad(out.d)) out.d /= r;
  return out;
}

// One refined volume at time t, and the refined source-surface maps.
void ComputeVolume(const SeriesInput& in, const HighResInput& hr, const PackedMaps& maps, const Refined& g, double t,
                   float B, float E, const HighResVolume& out) {
  const float lngStep = g.LngStep(B, E, in, hr);
  const float latStep = 180.0f / static_cast<float>((in.nLat - 1) * (hr.kB + 1));
  const float subLevel = in.dR / static_cast<float>(hr.kR + 1);
  const std::size_t slice = static_cast<std::size_t>(g.nLngH) * static_cast<std::size_t>(g.nLatH);
  // Refined level 0 is the source surface of the maps; 1..nRadH the volume.
  std::vector<float> x, theta, r;
  for (int nh = 1; nh <= g.nLngH; ++nh) x.push_back(E - static_cast<float>(nh - 1) * lngStep);
  for (int lh = 1; lh <= g.nLatH; ++lh) theta.push_back(-90.0f + static_cast<float>(lh - 1) * latStep);
  for (int rh = 0; rh <= g.nRadH; ++rh) {
    // Refined level rh lies sub-step a above coarse level k: with kFirst = 5 and kR = 3, rh = 1..4
    // fall at level 5 plus 0..3 sub-steps and rh = 5 at level 6; rh = 0 is level 1, the source
    // surface.
    const int k = rh == 0 ? 1 : g.kFirst + (rh - 1) / (hr.kR + 1);
    const int a = rh == 0 ? 0 : (rh - 1) % (hr.kR + 1);
    r.push_back(in.RRS + static_cast<float>(k - 1) * in.dR + static_cast<float>(a) * subLevel);
  }
  const VolumeTrace trace(in, t, B, E, x, theta, r, maps);
  // Messages are collected per level so that no two threads share a vector, and printed afterwards
  // in level order whatever the threads did.
  std::vector<std::vector<std::string>> messages(static_cast<std::size_t>(g.nRadH) + 1);
#pragma omp parallel
  {
    std::vector<Traced> row(static_cast<std::size_t>(g.nLngH));
#pragma omp for schedule(dynamic)  // levels differ in cost; each writes its own cells
    for (int rh = 0; rh <= g.nRadH; ++rh) {
      const bool toMaps = rh == 0;
      // Level 0 goes to the refined maps, level rh to slice rh - 1 of the compact volumes.
      float* V = toMaps ? out.VMHR.data() : out.V3DHR.data() + static_cast<std::size_t>(rh - 1) * slice;
      float* D = toMaps ? out.DMHR.data() : out.D3DHR.data() + static_cast<std::size_t>(rh - 1) * slice;
      for (int lh = 1; lh <= g.nLatH; ++lh) {
        trace.Row(lh - 1, rh, 0, g.nLngH, row.data());
        const std::size_t first = static_cast<std::size_t>(lh - 1) * static_cast<std::size_t>(g.nLngH);
        for (int nh = 1; nh <= g.nLngH; ++nh) {
          const PointValues p = ValuesAt(in, hr, row[static_cast<std::size_t>(nh - 1)], r[static_cast<std::size_t>(rh)],
                                         nh, lh, rh, messages[static_cast<std::size_t>(rh)]);
          V[first + static_cast<std::size_t>(nh - 1)] = p.v;
          D[first + static_cast<std::size_t>(nh - 1)] = p.d;
        }
      }
    }
  }
  for (const auto& level : messages) {
    for (const std::string& line : level) std::cout << line << '\n';
  }
}

}  // namespace

void Write3D_infotd3Dm_hr(const SeriesInput& in, const HighResInput& hr, const HighResVolume& out) {
  Refined g;
  g.nLngH = RefinedCount(in.nLng, hr.kL);
  g.nLatH = RefinedCount(in.nLat, hr.kB);
  g.kFirst = std::clamp(hr.kFirst, 1, in.nRad);
  const int kLast = std::clamp(hr.kLast, g.kFirst, in.nRad);
  // With kFirst = 1, kLast = 31 and kR = 3: 30 coarse intervals of 4 sub-levels plus the last
  // level, 121 refined levels; an inverted range clamps kLast up to kFirst, one level.
  g.nRadH = (kLast - g.kFirst) * (hr.kR + 1) + 1;
  const std::size_t slice = static_cast<std::size_t>(g.nLngH) * static_cast<std::size_t>(g.nLatH);
  if (out.VMHR.size() < slice || out.DMHR.size() < slice || out.V3DHR.size() < slice * g.nRadH ||
      out.D3DHR.size() < slice * g.nRadH) {
    Say("Write3D_infotd3Dm_hr", "E", "Size", "refined arrays too small for the grid asked");
    return;
  }
  // The header describes the refined grid: it starts at the first level asked for and steps by
  // dR/(kR + 1).
  if (in.iMode >= 0) {
    T3DGlobal glob = write3d_detail::GlobalOf(in);
    glob.RR = in.RRS + static_cast<float>(g.kFirst - 1) * in.dR;
    glob.dR = in.dR / static_cast<float>(hr.kR + 1);
    glob.nLng = g.nLngH, glob.nLat = g.nLatH, glob.nRad = g.nRadH;
    T3D_fill_global(glob);
  }
  T3D_set(38, 0.0f);
  T3D_set(39, 2.0f);

  const std::size_t volume = slice * static_cast<std::size_t>(g.nRadH);
  const float* sources[4] = {};
  const int nMaps = SourceMaps(in, hr, sources);
  const PackedMaps maps(in, nMaps, sources);
  // W, the end of the window, carries over between bins; a negative NC leaves it as it was, 0 at
  // the start.
  double W = 0.0;
  for (int i = 1; i <= in.nTim; ++i) {
    const double t0 = in.XCINTD[static_cast<std::size_t>(i - 1)];
    const double step = (in.XCINTD[static_cast<std::size_t>(i)] - t0) / (in.nSub + 1);
    const double delta = step * 0.5 / kSynodicDays;
    const float B = in.XCBE(1, i), E = in.XCBE(2, i);
    if (hr.NC >= 1) {
      W = hr.NC + static_cast<double>(hr.H) + hr.half;
    } else if (hr.NC == 0) {
      W = E;
    }
    for (int j = 0; j <= in.nSub; ++j) {
      const double t = t0 + j * step;
      const float X = XMAP_SC_POS8(Earth8, in.iYr, t, in.nCar, in.JDCar);
      const double start = static_cast<double>(hr.H) + hr.half;
      // Window [H + half - delta, W + delta]: with H = 10, half = 0.5 and NC = 1, X from about
      // 10.5 to 11.5, widened by delta on each side.
      if (!(start - delta <= X && X <= W + delta)) continue;
      // bOneShot returns before computing the first output time past start + 0.7.
      if (hr.bOneShot && X > start + 0.7) return;
      char line[120];
      std::snprintf(line, sizeof line, " Calculating 3D file %d at XCtim = %.4f or TT = %.4f", i, t,
                    static_cast<double>(X) + in.iOffset);
      std::cout << line << std::endl;
      ComputeVolume(in, hr, maps, g, t, B, E, out);
      if (in.iMode >= 0) {
        T3D_fill_time(i, X, B, E, X - 0.5f, X + 0.5f);  // time index: the map time of the file
        std::string prefix = in.cPrefix, file;
        // Only the parts of the buffers the grid uses are written.
        T3D_write_nv(prefix, out.VMHR.first(slice), out.DMHR.first(slice), out.V3DHR.first(volume),
                     out.D3DHR.first(volume), {}, file);
      }
    }
  }
}

}  // namespace scintomo
