// GridSphere3D, GridSphere2D and GaussLookup: Gaussian smoothing of maps on
// the sphere.
#include "tomography/grid_sphere.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"
#include "tomography/fill.hpp"
#include "tomography/row_windows.hpp"

namespace scintomo {
namespace {

// Everything the weights between grid points depend on.
struct SphereKey {
  int nLng = 0;
  int nLat = 0;
  int nLev = 0;
  float XCRANGE = 0;
  float Width = 0;
  float RadialWidth = 0;
  float MaxLng = 0;
  bool lookup = false;
  bool wholeCircles = false;
  bool operator==(const SphereKey&) const = default;
};

// Weights of every neighbour of every row: for level distance dk = 0..levHalf,
// target row j and neighbour row jj within rowHalf of j, the 2 L(jj) + 1
// weights of the longitude distances -L(jj)..L(jj), stored one after another.
struct SphereWeights {
  int rowHalf = 0;
  int levHalf = 0;
  int pad = 0;                   // largest column half-window of any row
  std::vector<int> colHalf;      // L(jj), jj = 1..nLat
  std::vector<std::size_t> at;   // start of the weights of (dk, j, jj)
  std::vector<float> w;

  std::size_t Index(int dk, int j, int jj, int nLat) const {
    return (static_cast<std::size_t>(dk) * nLat + (j - 1)) * nLat + (jj - 1);
  }
};

constexpr double kDegToRad = std::numbers::pi / 180.0;

std::shared_ptr<const SphereWeights> BuildWeights(const SphereKey& key) {
  auto tab = std::make_shared<SphereWeights>();
  const int nLng = key.nLng;
  const int nLat = key.nLat;
  // Grid spacings (radians) and row latitudes: both ends included, or whole
  // circles with cell-centred latitudes.
  const double dLng = key.wholeCircles ? key.XCRANGE * 360.0 / nLng
                                       : (nLng > 1 ? key.XCRANGE * 360.0 / (nLng - 1) : 360.0);
  const double dLat = key.wholeCircles ? 180.0 / nLat : (nLat > 1 ? 180.0 / (nLat - 1) : 180.0);
  const double dLngR = dLng * kDegToRad;
  const double dLatR = dLat * kDegToRad;
  std::vector<double> sinLat(nLat + 1), cosLat(nLat + 1);
  for (int j = 1; j <= nLat; ++j) {
    const double lat = key.wholeCircles ? -90.0 + (j - 0.5) * dLat
                                        : (nLat > 1 ? -90.0 + (j - 1) * dLat : 0.0);
    sinLat[j] = std::sin(lat * kDegToRad);
    cosLat[j] = std::cos(lat * kDegToRad);
  }

  const bool plainMean = !(key.Width > 0.0f);
  const double w = key.Width * kDegToRad;
  const int cap = nLng / 2 - (nLng % 2 == 0 ? 1 : 0);
  tab->rowHalf = plainMean ? nLat - 1 : std::min(nLat - 1, static_cast<int>(3.0 * w / dLatR));
  tab->levHalf = key.RadialWidth < 0.0f
                     ? 0
                     : static_cast<int>(std::min<double>(key.nLev - 1, 3.0 * key.RadialWidth));
  tab->colHalf.assign(nLat + 1, 0);
  for (int jj = 1; jj <= nLat; ++jj) {
    int L = cap;
    if (!plainMean && cosLat[jj] > 0.0) {
      const double c = 3.0 * w / cosLat[jj] / dLngR;
      if (c < cap) L = static_cast<int>(c);
    }
    if (key.MaxLng > 0.0f) L = std::min(L, static_cast<int>(key.MaxLng / dLng));
    tab->colHalf[jj] = std::max(L, 0);
    tab->pad = std::max(tab->pad, tab->colHalf[jj]);
  }

  const int K = tab->levHalf;
  tab->at.assign(static_cast<std::size_t>(K + 1) * nLat * nLat, 0);
  for (int dk = 0; dk <= K; ++dk) {
    const double b = key.RadialWidth > 0.0f ? dk / static_cast<double>(key.RadialWidth) : 0.0;
    for (int j = 1; j <= nLat; ++j) {
      for (int jj = std::max(1, j - tab->rowHalf); jj <= std::min(nLat, j + tab->rowHalf); ++jj) {
        tab->at[tab->Index(dk, j, jj, nLat)] = tab->w.size();
        const int L = tab->colHalf[jj];
        for (int d = -L; d <= L; ++d) {
          const double c = sinLat[j] * sinLat[jj] + cosLat[j] * cosLat[jj] * std::cos(d * dLngR);
          const double angle = std::acos(std::clamp(c, -1.0, 1.0));
          float weight = 1.0f;
          if (!plainMean) {
            const double a = angle / w;
            weight = key.lookup ? GaussLookup(static_cast<float>(a), static_cast<float>(b))
                                : static_cast<float>(std::exp(-(a * a) - b * b));
          }
          tab->w.push_back(weight);
        }
      }
    }
  }
  return tab;
}

// The weight tables of the last few grids used, and the grid size of the last
// call (a change is reported as the refresh of the trigonometric tables).
class SphereCache {
 public:
  std::shared_ptr<const SphereWeights> Get(const SphereKey& key) {
    bool newLng = false;
    bool newLat = false;
    std::shared_ptr<const SphereWeights> found;
    {
      std::lock_guard lock(mutex_);
      newLng = key.nLng != nLngOld_ || key.XCRANGE != xcRangeOld_ || key.wholeCircles != wholeOld_;
      newLat = key.nLat != nLatOld_ || key.wholeCircles != wholeOld_;
      nLngOld_ = key.nLng;
      nLatOld_ = key.nLat;
      xcRangeOld_ = key.XCRANGE;
      wholeOld_ = key.wholeCircles;
      for (const auto& e : entries_)
        if (e.key == key) found = e.weights;
      if (!found) {
        found = BuildWeights(key);
        // Tables of very large grids are rebuilt on every call rather than kept.
        if (found->w.size() <= kMaxCachedWeights) {
          entries_[next_] = {key, found};
          next_ = (next_ + 1) % entries_.size();
        }
      }
    }
    if (newLng) Say("GridSphere3D", "I", "Refreshing", "cosLng array");
    if (newLat) Say("GridSphere3D", "I", "Refreshing", "cosLat and sinLat array");
    return found;
  }

 private:
  static constexpr std::size_t kMaxCachedWeights = 4u << 20;
  struct Entry {
    SphereKey key;
    std::shared_ptr<const SphereWeights> weights;
  };
  std::mutex mutex_;
  std::vector<Entry> entries_ = std::vector<Entry>(8);
  std::size_t next_ = 0;
  int nLngOld_ = 0;
  int nLatOld_ = 0;
  float xcRangeOld_ = 0;
  bool wholeOld_ = false;
};

SphereCache& TheSphereCache() {
  static SphereCache cache;
  return cache;
}

}  // namespace

void GridSphere3D(float XCRANGE, int nLng, int nLat, int nLev, View<float, 3> Map, float Width,
                  float RadialWidth, int Type, float Threshold, float MaxLng) {
  if (nLng < 1 || nLat < 1 || nLev < 1) return;
  const bool lookup = (Type / 100) % 10 != 0;
  const bool wholeCircles = (Type / 10) % 10 != 0;
  int units = Type % 10;
  const bool fillAfter = units > 2;
  if (fillAfter) units -= 2;

  const std::size_t nPlane = static_cast<std::size_t>(nLng) * nLat;
  const std::size_t total = nPlane * nLev;
  float* map = Map.data();
  std::size_t holes = 0;
  for (std::size_t i = 0; i < total; ++i)
    if (IsBad(map[i])) ++holes;
  if (holes == total) {
    Say("GridSphere3D", "W", "Invalid", "no valid array elements");
    return;
  }
  if (units == 2 && holes == 0) return;
  if (nLng > 1800 || nLat > 900 || total > 1620000u) {
    Say("GridSphere3D", "E", "Parameter", "too small: LAT, LNG or LNR");
    return;
  }

  const SphereKey key{nLng, nLat, nLev, XCRANGE, Width, RadialWidth, MaxLng, lookup, wholeCircles};
  const auto tab = TheSphereCache().Get(key);
  const int pad = tab->pad;
  const int rowLen = nLng + 2 * pad;

  // Every row of every level, extended cyclically by pad points at both ends,
  // as values (0 at holes) and as validity (1 or 0), so the weighted sums run
  // over contiguous memory without tests.
  std::vector<double> value(static_cast<std::size_t>(rowLen) * nLat * nLev);
  std::vector<double> valid(value.size());
  for (int k = 1; k <= nLev; ++k) {
    for (int jj = 1; jj <= nLat; ++jj) {
      const float* row = map + (k - 1) * nPlane + static_cast<std::size_t>(jj - 1) * nLng;
      const std::size_t off = (static_cast<std::size_t>(k - 1) * nLat + (jj - 1)) * rowLen;
      for (int e = 0, l0 = ((-pad) % nLng + nLng) % nLng; e < rowLen; ++e, l0 = l0 + 1 == nLng ? 0 : l0 + 1) {
        const bool ok = !IsBad(row[l0]);
        value[off + e] = ok ? row[l0] : 0.0;
        valid[off + e] = ok ? 1.0 : 0.0;
      }
    }
  }

  // Every row of every level is computed from the copies of the input values
  // alone, so the rows run on OpenMP threads, each with sums of its own, and
  // write their results straight into the map: a row reads only its own points
  // of the map (which of them to compute), each before it is written. Points
  // not computed are left untouched, so a map with a few holes costs no
  // rewrite of the rest (which would also move its memory to this thread's
  // core when the maps are shared among threads).
  const int R = tab->rowHalf;
  const int K = tab->levHalf;
  const int nRows = nLat * nLev;
  const bool worthThreads = static_cast<double>(total) * (2 * R + 1) * (2 * tab->pad + 1) > 2.0e5;
#pragma omp parallel if (worthThreads)
  {
    std::vector<double> sumValue(nLng), sumWeight(nLng), rowValue(nLng), rowWeight(nLng);
#pragma omp for schedule(static)
    for (int row = 0; row < nRows; ++row) {
      const int k = row / nLat + 1;
      const int j = row % nLat + 1;
      float* in = map + (k - 1) * nPlane + static_cast<std::size_t>(j - 1) * nLng;
      const auto wanted = [&](int l0) {
        return units == 1 || (units == 0 ? !IsBad(in[l0]) : IsBad(in[l0]));
      };
      int nWanted = 0;
      for (int l0 = 0; l0 < nLng; ++l0) nWanted += wanted(l0) ? 1 : 0;
      if (nWanted == 0) continue;
      // A row with many points to smooth sums every neighbour row for all its
      // points at once, weight by weight (vectorised along longitude); one
      // with a few holes to fill sums point by point. Either way every point
      // adds its products in the same order, so the sums are the same.
      const bool wholeRow = 4 * nWanted >= nLng;
      std::fill(sumValue.begin(), sumValue.end(), 0.0);
      std::fill(sumWeight.begin(), sumWeight.end(), 0.0);
      for (int kk = std::max(1, k - K); kk <= std::min(nLev, k + K); ++kk) {
        const int dk = kk > k ? kk - k : k - kk;
        for (int jj = std::max(1, j - R); jj <= std::min(nLat, j + R); ++jj) {
          const int L = tab->colHalf[jj];
          const float* wrow = tab->w.data() + tab->at[tab->Index(dk, j, jj, nLat)];
          const std::size_t off = (static_cast<std::size_t>(kk - 1) * nLat + (jj - 1)) * rowLen;
          if (wholeRow) {
            SumRowWindows(wrow, L, value.data() + off + pad - L, valid.data() + off + pad - L, nLng,
                          rowValue.data(), rowWeight.data());
            for (int l0 = 0; l0 < nLng; ++l0) {
              if (!wanted(l0)) continue;
              sumValue[l0] += rowValue[l0];
              sumWeight[l0] += rowWeight[l0];
            }
            continue;
          }
          for (int l0 = 0; l0 < nLng; ++l0) {
            if (!wanted(l0)) continue;
            const double* v = value.data() + off + pad + l0 - L;
            const double* ok = valid.data() + off + pad + l0 - L;
            double sv = 0.0;
            double sw = 0.0;
            for (int i = 0; i <= 2 * L; ++i) {
              sv += static_cast<double>(wrow[i]) * v[i];
              sw += static_cast<double>(wrow[i]) * ok[i];
            }
            sumValue[l0] += sv;
            sumWeight[l0] += sw;
          }
        }
      }
      for (int l0 = 0; l0 < nLng; ++l0) {
        if (!wanted(l0)) continue;
        in[l0] = sumWeight[l0] > Threshold ? static_cast<float>(sumValue[l0] / sumWeight[l0])
                                           : BadR4();
      }
    }
  }

  if (fillAfter) {
    std::vector<std::uint8_t> flags(nPlane * 9);
    for (int k = 1; k <= nLev; ++k) {
      View<float, 3> level(map + (k - 1) * nPlane, {nLng, nLat, 1});
      View<std::uint8_t, 4> flagView(flags.data(), {nLng, nLat, 3, 3}, {1, 1, -1, -1});
      float amin = 0;
      float amax = 0;
      GridFill(0, nLng, nLat, level, flagView, amin, amax);
    }
  }
}

void GridSphere2D(float XCRANGE, int nLng, int nLat, int nLev, View<float, 3> Map, float Width,
                  int Type, float Threshold, float MaxLng) {
  GridSphere3D(XCRANGE, nLng, nLat, nLev, Map, Width, -1.0f, Type, Threshold, MaxLng);
}

float GaussLookup(float a, float b) {
  static constexpr int kN = 1001;
  static constexpr float kStep = 0.01f;
  static std::vector<float> table;
  static std::once_flag built;
  std::call_once(built, [] {
    table.resize(static_cast<std::size_t>(kN) * kN);
#pragma omp parallel for schedule(static)
    for (int j = 1; j <= kN; ++j) {
      const float y = kStep * static_cast<float>(j - 1);
      for (int i = 1; i <= kN; ++i) {
        const float x = kStep * static_cast<float>(i - 1);
        table[static_cast<std::size_t>(j - 1) * kN + (i - 1)] = std::exp(-(x * x + y * y));
      }
    }
  });
  const float aa = std::abs(a);
  const float bb = std::abs(b);
  if (aa > 10.0f || bb > 10.0f) return 0.0f;
  const int N[2] = {kN, kN};
  const float P[2] = {aa / kStep + 1.0f, bb / kStep + 1.0f};
  return FLINT(2, N, table.data(), P, kNodeTol);
}

}  // namespace scintomo
