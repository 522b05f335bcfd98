// Spread of the observed-to-model ratios onto the source-surface cells and
// the update of the velocity and density maps.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "console/record_format.hpp"
#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/grid.hpp"
#include "tomography/grid_sphere.hpp"
#include "tomography/map_update.hpp"
#include "tomography/time_smooth.hpp"
#include "numerics/extent_check.hpp"

namespace scintomo {
namespace {

enum class MapKind { Velocity, Density };

// What differs between the velocity and the density update.
struct KindText {
  const char* source;   // Say source
  const char* sources;  // "velocity sources above"
  const char* map;      // "#V map convergence ="
};

constexpr KindText kVelocityText{"MkVMap", "velocity sources above", "#V map convergence ="};
constexpr KindText kDensityText{"MkDMapn", "density sources above", "#D map convergence ="};

std::size_t Ix(int i) { return static_cast<std::size_t>(i - 1); }

// A sum kept in a work map that starts out bad: the first addition starts from 0.
void AddTo(float& sum, float x) { sum = IsBad(sum) ? x : sum + x; }

struct UpdateArgs {
  MapKind kind;
  const LosPoints& los;
  const LosPoints& insitu;
  View<const float, 2> WTIJ;
  std::span<const float> WTIJ_IN;
  std::span<const float> FIX;
  int nObs, nIn, nLOS, nLng, nLat, nT;
  View<float, 3> MAP;
  float ANLIMIT, VLIM;
  std::span<const float> SSIG;
  float SIGB;
  int Reject;
  std::span<std::int32_t> NBS;
  float& MAPSIG;
  const MapUpdateWork& w;
  float XCRANGE, CONR, CONT, ANDAY;
};

// Step 1: the work maps set to their starting values (the sums kept as bad
// until their first addition, the others 0), the maps of the times on threads.
void ResetWorkMaps(const UpdateArgs& a) {
  const MapUpdateWork& w = a.w;
  const std::size_t plane = static_cast<std::size_t>(a.nLng) * static_cast<std::size_t>(a.nLat);
#pragma omp parallel for schedule(static)
  for (int n = 1; n <= a.nT; ++n) {
    for (auto* v : {&w.MAV, &w.AWTMAP, &w.WTSM, &w.ANMAP}) std::fill_n(v->at(1, 1, n), plane, BadR4());
    for (auto* v : {&w.FIXM, &w.MEANF, &w.FIXM2}) std::fill_n(v->at(1, 1, n), plane, 0.0f);
  }
  std::fill(w.WTP.flat().begin(), w.WTP.flat().end(), 0.0f);
  std::fill(w.WTP_IN.begin(), w.WTP_IN.end(), 0.0f);
}

// Step 2: the ratios of the observations in use onto their cells.
int Accumulate(const UpdateArgs& a) {
  int removed = 0;
  for (int i = 1; i <= a.nObs + a.nIn; ++i) {
    if (a.NBS[Ix(i)] == 0) continue;
    if (std::fabs(a.SSIG[Ix(i)]) > a.SIGB) {
      ++removed;
      if (a.Reject == 1) {
        a.NBS[Ix(i)] = 0;
        continue;
      }
    }
    const float fix = a.FIX[Ix(i)];
    // One cell of one segment: its share, its ratio, its crossing.
    auto cell = [&](int lon, int lat, int itim, float share, bool newCrossing) {
      const bool ratioOne = a.kind == MapKind::Velocity && !(a.MAP(lon, lat, itim) < a.VLIM);
      a.w.FIXM(lon, lat, itim) += ratioOne ? share : fix * share;
      AddTo(a.w.WTSM(lon, lat, itim), share);
      if (newCrossing) AddTo(a.w.ANMAP(lon, lat, itim), 1.0f);
    };
    if (i <= a.nObs) {
      int lonPrev = 0, latPrev = 0, timPrev = 0;
      for (int m = 1; m <= a.nLOS; ++m) {
        // A segment without a source point is left out; the next one is
        // compared with the last cell the line of sight did cross.
        if (!HasSourcePoint(a.los, m, i)) {
          a.w.WTP(m, i) = 0.0f;
          continue;
        }
        const int lon = a.los.LON(m, i), lat = a.los.LAT(m, i), itim = a.los.ITIM(m, i);
        const float share =
            a.kind == MapKind::Density ? std::fabs(a.WTIJ(m, i)) : a.WTIJ(m, i);
        a.w.WTP(m, i) = share;
        cell(lon, lat, itim, share, lon != lonPrev || lat != latPrev || itim != timPrev);
        lonPrev = lon;
        latPrev = lat;
        timPrev = itim;
      }
    } else {
      const int j = i - a.nObs;
      if (!HasSourcePoint(a.insitu, 1, j)) {
        a.w.WTP_IN[Ix(j)] = 0.0f;
        continue;
      }
      const int lon = a.insitu.LON(1, j), lat = a.insitu.LAT(1, j), itim = a.insitu.ITIM(1, j);
      const float w = a.WTIJ_IN[Ix(j)];
      const float share = a.kind == MapKind::Density ? std::fabs(w) : w;
      a.w.WTP_IN[Ix(j)] = share;
      cell(lon, lat, itim, share, lon != 0 || lat != 0 || itim != 0);
    }
  }
  return removed;
}

// Steps 3 and 4: the crossing counts smoothed over the sphere, compensated
// for the smaller cells toward the poles, and smoothed along time.
//
// The maps of the different times are independent, so they are smoothed on
// OpenMP threads (static division of the times). The first map with a
// crossing is done on the calling thread beforehand: it builds the smoother's
// weight tables (and reports a new grid), so the threads only read them.
void SmoothCountMap(const UpdateArgs& a, int n) {
  View<float, 3> map(a.w.ANMAP.at(1, 1, n), {a.nLng, a.nLat, 1});
  GridSphere2D(a.XCRANGE, a.nLng, a.nLat, 1, map, a.CONR, 3, 0.0f, 0.0f);
  for (int j = 1; j <= a.nLat; ++j) {
    float b = std::fabs(LatDeg(j, a.nLat));
    if (b >= 90.0f) b = 90.0f - 90.0f / static_cast<float>(a.nLat);
    const float f = std::sqrt(1.0f / std::cos(b * 3.14159265f / 180.0f));
    for (int l = 1; l <= a.nLng; ++l) {
      float& c = a.w.ANMAP(l, j, n);
      if (!IsBad(c)) c *= f;
    }
  }
}

void SmoothCounts(const UpdateArgs& a) {
  // Cells without a crossing are holes; only maps with a crossing are smoothed.
  std::vector<char> crossed(static_cast<std::size_t>(a.nT) + 1, 0);
  int first = 0;
  for (int n = 1; n <= a.nT; ++n) {
    for (int j = 1; j <= a.nLat; ++j)
      for (int l = 1; l <= a.nLng; ++l) {
        float& c = a.w.ANMAP(l, j, n);
        if (c == 0.0f) c = BadR4();
        if (!IsBad(c)) crossed[static_cast<std::size_t>(n)] = 1;
      }
    if (first == 0 && crossed[static_cast<std::size_t>(n)]) first = n;
  }
  if (first > 0) SmoothCountMap(a, first);
#pragma omp parallel for schedule(static)
  for (int n = first + 1; n <= a.nT; ++n)
    if (crossed[static_cast<std::size_t>(n)]) SmoothCountMap(a, n);
  TimeSmooth(a.nLng, a.nLat, a.nT, a.w.ANMAP, 0, a.CONT / a.ANDAY, 0.0f, a.w.Scratch);
}

// Step 5: each cell's weighted mean ratio and the corrected value. Longitudes
// are divided among the threads; every iteration writes only its own cells.
void CellRatios(const UpdateArgs& a) {
#pragma omp parallel for schedule(static)
  for (int l = 1; l <= a.nLng; ++l) {
    for (int n = 1; n <= a.nT; ++n) {
      for (int j = 1; j <= a.nLat; ++j) {
        const float fixm = a.w.FIXM(l, j, n);
        const float wtsm = a.w.WTSM(l, j, n);
        if (!(fixm > 0.0f) || !(wtsm > 0.0f)) {
          a.w.ANMAP(l, j, n) = 0.0f;
          continue;
        }
        const float mean = fixm / wtsm;
        a.w.MEANF(l, j, n) = mean;
        const float v = a.MAP(l, j, n);
        a.w.MAV(l, j, n) = IsBad(v) ? BadR4() : mean * v;
      }
    }
  }
}

// Step 6: the spread of the ratios about their cell means.
void Spread(const UpdateArgs& a) {
  for (int i = 1; i <= a.nObs + a.nIn; ++i) {
    if (a.NBS[Ix(i)] == 0) continue;
    const float fix = a.FIX[Ix(i)];
    auto add = [&](int lon, int lat, int itim, float share) {
      if (IsBad(a.w.MAV(lon, lat, itim))) return;
      const float d = fix - a.w.MEANF(lon, lat, itim);
      a.w.FIXM2(lon, lat, itim) += d * d * share;
    };
    if (i <= a.nObs) {
      for (int m = 1; m <= a.nLOS; ++m)
        if (HasSourcePoint(a.los, m, i))
          add(a.los.LON(m, i), a.los.LAT(m, i), a.los.ITIM(m, i), a.w.WTP(m, i));
    } else {
      const int j = i - a.nObs;
      if (HasSourcePoint(a.insitu, 1, j))
        add(a.insitu.LON(1, j), a.insitu.LAT(1, j), a.insitu.ITIM(1, j), a.w.WTP_IN[Ix(j)]);
    }
  }
}

// Step 7: a cell crossed too few times is left out; the new map is what is
// kept. Every cell on its own: the maps of the times on threads.
void Accept(const UpdateArgs& a) {
  const MapUpdateWork& w = a.w;
#pragma omp parallel for schedule(static)
  for (int n = 1; n <= a.nT; ++n)
    for (int j = 1; j <= a.nLat; ++j)
      for (int l = 1; l <= a.nLng; ++l) {
        const float count = w.ANMAP(l, j, n);
        if (!(count >= a.ANLIMIT)) w.MAV(l, j, n) = BadR4();
        const float wtsm = w.WTSM(l, j, n);
        if (!IsBad(count) && wtsm != 0.0f && !IsBad(wtsm)) w.AWTMAP(l, j, n) = wtsm;
        a.MAP(l, j, n) = w.MAV(l, j, n);
      }
}

// Ends the run unless the arrays are laid out for the counts of the call.
void CheckUpdateExtents(const UpdateArgs& a, const char* me) {
  const std::array<int, 3> cube{a.nLng, a.nLat, a.nT};
  CheckExtents(me, "map", a.MAP, cube);
  CheckExtents(me, "segment shares", a.WTIJ, {a.nLOS, a.nObs});
  CheckLosPoints(me, a.los, a.los.XCTIM.extent(0), a.nObs);
  CheckLosPoints(me, a.insitu, 1, a.nIn);
  CheckExtents(me, "ANMAP", a.w.ANMAP, cube);
  CheckExtents(me, "AWTMAP", a.w.AWTMAP, cube);
  CheckExtents(me, "MAV", a.w.MAV, cube);
  CheckExtents(me, "FIXM", a.w.FIXM, cube);
  CheckExtents(me, "WTSM", a.w.WTSM, cube);
  CheckExtents(me, "MEANF", a.w.MEANF, cube);
  CheckExtents(me, "FIXM2", a.w.FIXM2, cube);
  CheckExtents(me, "WTP", a.w.WTP, {a.nLOS, a.nObs});
  CheckExtents(me, "Scratch", a.w.Scratch, cube);
}

void UpdateMap(const UpdateArgs& a, const KindText& text) {
  const float mapsigPrevious = a.MAPSIG;
  const MapUpdateWork& w = a.w;

  ResetWorkMaps(a);  // 1.

  const int removed = Accumulate(a);  // 2.
  SmoothCounts(a);                    // 3, 4.
  CellRatios(a);                      // 5.
  Spread(a);                          // 6.

  Accept(a);  // 7.

  // 8. Convergence value: the mean spread of the cells kept, summed in cell order.
  int nValid = 0;
  float sumFixm2 = 0.0f;
  for (int n = 1; n <= a.nT; ++n)
    for (int j = 1; j <= a.nLat; ++j)
      for (int l = 1; l <= a.nLng; ++l) {
        if (IsBad(w.MAV(l, j, n))) continue;
        ++nValid;
        sumFixm2 += w.FIXM2(l, j, n);
      }
  a.MAPSIG = nValid > 0 ? sumFixm2 / static_cast<float>(nValid) : 0.0f;

  // 9. Report.
  static const RecordFormat kRemovedLayout("(A,F4.1,A,F5.1,A)");
  static const RecordFormat kRejectLayout("(A,I4,A)");
  static const RecordFormat kConvergenceLayout("(A,F9.1,A,F8.1,A)");
  const double percent =
      a.nObs > 0 ? static_cast<double>(removed) * 100.0 / static_cast<double>(a.nObs) : 0.0;
  std::string line, message;
  kRemovedLayout.WriteFrom(line, std::string(text.sources), a.SIGB, std::string(" sigma:"),
                           percent, std::string("%"));
  message = line;
  if (a.Reject == 1) {
    kRejectLayout.WriteFrom(line, std::string("#you just removed"), removed,
                            std::string(" sources"));
    message += line;
  }
  const double change =
      std::fabs(1.0 - static_cast<double>(a.MAPSIG) / mapsigPrevious) * 100.0;
  kConvergenceLayout.WriteFrom(line, std::string(text.map), a.MAPSIG,
                               std::string(", from last ="), change, std::string("%"));
  message += line;
  Say(text.source, "I", "Info", message);
}

}  // namespace

void MkVMaptdn0n_in(const LosPoints& los, const LosPoints& insitu, View<const float, 2> VWTIJ,
                    std::span<const float> VWTIJ_IN, std::span<const float> FIX, int nObs,
                    int nIn, int nLOS, int nLng, int nLat, int nT, View<float, 3> VMAP,
                    float ANLIMITV, float VLIM, std::span<const float> VSSIG, float VSIGB,
                    int Reject, std::span<std::int32_t> NBSV, float& VMAPSIG,
                    const MapUpdateWork& work, float XCRANGE, float CONRV, float CONVT,
                    float ANDAY) {
  const UpdateArgs a{MapKind::Velocity, los, insitu, VWTIJ, VWTIJ_IN, FIX, nObs, nIn, nLOS,
                     nLng, nLat, nT, VMAP, ANLIMITV, VLIM, VSSIG, VSIGB, Reject, NBSV, VMAPSIG,
                     work, XCRANGE, CONRV, CONVT, ANDAY};
  CheckUpdateExtents(a, "MkVMaptdn0n_in");
  UpdateMap(a, kVelocityText);
}

void MkDMaptdn0n_in(const LosPoints& los, const LosPoints& insitu, View<const float, 2> GWTIJ,
                    std::span<const float> GWTIJ_IN, std::span<const float> FIX, int nObs,
                    int nIn, int nLOS, int nLng, int nLat, int nT, View<float, 3> DMAP,
                    float ANLIMITG, std::span<const float> GSSIG, float GSIGB, int Reject,
                    std::span<std::int32_t> NBSG, float& DMAPSIG, const MapUpdateWork& work,
                    float XCRANGE, float CONRD, float CONDT, float ANDAY) {
  const UpdateArgs a{MapKind::Density, los, insitu, GWTIJ, GWTIJ_IN, FIX, nObs, nIn, nLOS,
                     nLng, nLat, nT, DMAP, ANLIMITG, 0.0f, GSSIG, GSIGB, Reject, NBSG, DMAPSIG,
                     work, XCRANGE, CONRD, CONDT, ANDAY};
  CheckUpdateExtents(a, "MkDMaptdn0n_in");
  UpdateMap(a, kDensityText);
}

}  // namespace scintomo
