// The fillings, transfers and scalings of source maps in the output sequence.
#include "driver/phase_products_maps.hpp"

#include "driver/reconstruction_steps.hpp"

#include <algorithm>
#include <iostream>
#include <vector>

#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"
#include "tomography/grid_sphere.hpp"
#include "tomography/map_transfer.hpp"
#include "tomography/time_smooth.hpp"

namespace scintomo::products {
namespace {

// The neighbour flags of GridFill, a set for every thread, so that the maps
// of a series are filled side by side.
View<unsigned char, 4> Flags(Workspace&) {
  thread_local std::vector<unsigned char> flags;
  flags.resize(static_cast<std::size_t>(kNLngMax) * kNLatMax * 9);
  return View<unsigned char, 4>(flags.data(), {kNLngMax, kNLatMax, 3, 3}, {1, 1, -1, -1});
}

// Work space of the map transfers: at least max(nLng, nT) values.
void FillL(int mode, R3& M, const TimeGrid& g, int n) {
  FillMapL(mode, g.XCBE(1, n), g.XCBE(2, n), kNLngMax, kNLatMax, kCellsPerRot, SliceView(M, n));
}

void Grid(int mode, R3& M, int n, Workspace& w) {
  float amin = 0.0f, amax = 0.0f;
  GridFill(mode, kNLngMax, kNLatMax, SliceLevel(M, n), Flags(w), amin, amax);
}

void Band(R3& M, const TimeGrid& g, int n, BandLimits band, float RRS, float SPEED) {
  FillMapOLS(1, g.XCBE, View<const float, 1>(g.XCINT.data(), {g.NT + 1}), kNLngMax, kNLatMax, g.NT, n, RRS, SPEED,
             kCellsPerRot, band.max, band.min, band.angle, Map(M, g));
}

}  // namespace

void FilledMap(R3& hole, R3& work, R3& map, const TimeGrid& g, float Const, BandLimits band, float RRS,
               float SPEED, Workspace& w) {
  const std::size_t n = static_cast<std::size_t>(g.NT) * kSlice;
  std::copy(hole.data(), hole.data() + n, work.data());
  CopyDtoDVn(2, g.XCBE, g.XCtbeg, g.XCtend, g.XCtbeg, g.XCtend, kNLngMax, kNLatMax, g.NT, g.NT, Const, Map(work, g),
             Map(map, g));
  // Every map on its own: the maps run on OpenMP threads.
#pragma omp parallel for schedule(dynamic)
  for (int t = 1; t <= g.NT; ++t) {
    if (!HasValid(map, t)) continue;
    FillL(5, map, g, t);
    Grid(2, map, t, w);
    FillL(5, map, g, t);
    FillL(2, map, g, t);
    Band(map, g, t, band, RRS, SPEED);
    FillL(2, map, g, t);
    FillL(5, map, g, t);
  }
}

void SecondFilling(R3& map, R3& scratch, const TimeGrid& g, float width, BandLimits band, float halfFilter,
                   float RRS, float SPEED, Workspace& w) {
  TimeSmooth(kNLngMax, kNLatMax, g.NT, Map(map, g), 2, width, 0.75f * width, Map(scratch, g));
  // Every map on its own: the maps run on OpenMP threads.
#pragma omp parallel for schedule(dynamic)
  for (int t = 1; t <= g.NT; ++t) {
    if (!HasValid(map, t)) continue;
    Grid(2, map, t, w);
    FillL(5, map, g, t);
    FillL(2, map, g, t);
    Grid(2, map, t, w);
    FillL(5, map, g, t);
    Band(map, g, t, band, RRS, SPEED);
    FillL(2, map, g, t);
    GridSphere2D(kXCRANGE, kNLngMax, kNLatMax, 1, SliceLevel(map, t), halfFilter, 0, 0.0f, 0.0f);
  }
}

void CompleteFilling(int kind, R3& map, const TimeGrid& g, float Const, Workspace& w) {
  // Every map on its own: the maps run on OpenMP threads.
#pragma omp parallel for schedule(dynamic)
  for (int t = 1; t <= g.NT; ++t) {
    if (!HasValid(map, t)) continue;
    Grid(2, map, t, w);
    FillL(5, map, g, t);
    FillL(2, map, g, t);
  }
  // Every map on its own: the maps run on OpenMP threads.
#pragma omp parallel for schedule(dynamic)
  for (int t = 1; t <= g.NT; ++t) {
    if (HasValid(map, t)) Grid(0, map, t, w);
  }
  FillWholeT(kind, 0, 0, g.XCBE, kNLngMax, kNLatMax, g.NT, Const, Map(map, g));
  for (int t = 1; t <= g.NT; ++t) {
    float amin = 0.0f, amax = 0.0f;
    ArrR4GetMinMax(kSlice, Slice(map, t), amin, amax);
    std::cout << (kind == 1 ? "VMAP" : "DMAP") << " N, amin and amax =  " << t << " " << amin << " " << amax
              << '\n';
  }
  std::cout.flush();
}

void VelocityOntoG(Workspace& w, const RunState& s, float Const, bool announce) {
  const TimeGrid& V = s.V;
  const TimeGrid& G = s.G;
  if (GridsCoincide(s)) {
    if (announce) std::cout << "Copy array from VMAP to VMAPD directly" << std::endl;
    std::copy(w.VMAP.data(), w.VMAP.data() + static_cast<std::size_t>(G.NT) * kSlice, w.VMAPD.data());
    return;
  }
  CopyVtoVDn(1, G.XCBE, G.XCtbeg, G.XCtend, V.XCtbeg, V.XCtend, kNLngMax, kNLatMax, V.NT, G.NT, Const, Map(w.VMAP, V),
             Map(w.VMAPD, G));
}

void VelocityMapOntoG(R3& from, R3& to, const RunState& s, float Const) {
  const TimeGrid& V = s.V;
  const TimeGrid& G = s.G;
  if (GridsCoincide(s)) {
    std::copy_n(from.data(), G.NT * kSlice, to.data());
    return;
  }
  CopyVtoVDn(1, G.XCBE, G.XCtbeg, G.XCtend, V.XCtbeg, V.XCtend, kNLngMax, kNLatMax, V.NT, G.NT, Const, Map(from, V),
             Map(to, G));
}

void ErrorMap(R3& map, R3& work, const TimeGrid& g, float Const, float factor, Workspace& w) {
  // The map's own values are kept: the transfer on one grid fills the time
  // holes of the last pass's crossings from the neighbouring map times.
  std::copy_n(map.data(), static_cast<std::size_t>(g.NT) * kSlice, work.data());
  CopyDtoDVn(2, g.XCBE, g.XCtbeg, g.XCtend, g.XCtbeg, g.XCtend, kNLngMax, kNLatMax, g.NT, g.NT, Const, Map(work, g),
             Map(map, g));
  // Every map on its own: the maps run on OpenMP threads.
#pragma omp parallel for schedule(dynamic)
  for (int t = 1; t <= g.NT; ++t) {
    if (!HasValid(map, t)) continue;
    Grid(2, map, t, w);
    ArrR4TimesConstant(-kSlice, Slice(map, t), factor, Slice(map, t));
  }
}

void ScaleDensity(Workspace& w, const TimeGrid& g, float factor) {
  for (int t = 1; t <= g.NT; ++t) ArrR4TimesConstant(-kSlice, Slice(w.DMAP, t), factor, Slice(w.DMAP, t));
}

}  // namespace scintomo::products
