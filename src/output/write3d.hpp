// The 3D file series: velocity and density volumes at a sequence of output
// times, traced from the source-surface maps through the shift cube and the
// change factors of the traceback, each written as one T3D volume file.
//
// Output times: every time bin i = 1..nTim of the (g-level) map time grid is
// cut into nSub + 1 equal sub-steps; output index m = (i - 1)(nSub + 1) + j.
// A volume point (longitude n, latitude l, level k) lies at the Carrington
// variable x = E - (n - 1)(E - B)/(nLng - 1) of the bin's range [B, E],
// latitude -90 + (l - 1)180/(nLat - 1) and distance RRS + (k - 1)dR. Its wind
// left the source surface at x + s1 (limited to [B, E]), latitude + s2 and
// time t + s3 (limited to [T1, T2]), s the shift of XCSHIFT there; the
// velocity there times DVFACT and the density times DDFACT give the values
// at the point. A point whose shift or change factor is bad has bad values.
//
// The points of a volume are independent: they are computed on OpenMP
// threads (a level at a time to whichever thread is free), with results
// that do not depend on the number of threads. Output times, messages and
// files are handled by the calling thread.
#pragma once

#include <array>
#include <span>
#include <string>

#include "numerics/array_view.hpp"
#include "tomography/grid.hpp"

namespace scintomo {

// The reconstruction quantities the T3D header records (slots 22-37).
struct T3DRunQuantities {
  float PWV = 0, PWG = 0, PWRV = 0, PWRG = 0, DEN1AU = 0;
  float CONRV = 0, CONRD = 0, CONSTV = 0, CONSTG = 0, CONVT = 0, CONDT = 0;
  float ClipLng = 90.0f;
  std::array<float, 2> SCALE{};
};

// What every series writer reads.
struct SeriesInput {
  int iMode = 0;        // < 0: compute only, no files; -1 and 1: 10/(k - 1) beyond level 11
  std::string cPrefix;  // file prefix ("nv3d", ...)
  int iIter = 0, nIter = 0;  // iteration number and count (file name, header)
  int nSub = 0;         // extra output times inside each time bin
  int iOffset = 0;      // Carrington offset of the header (NCoff)
  // The map time grid: nTim + 1 bin boundaries (day of year in year iYr), the
  // Carrington range of every map, the time range.
  std::span<const double> XCINTD;
  XcbeView XCBE;
  double T1 = 0, T2 = 0;
  int iYr = 0;
  float RRS = 0, dR = kLevelStep;
  int nLng = kNLngMax, nLat = kNLatMax, nRad = kNRadMax, nTim = 0;
  int nCar = 0;                    // the Carrington start-date table
  const double* JDCar = nullptr;
  T3DRunQuantities run;
  View<const float, 3> VMAP, DMAP;  // velocity and density source maps (nLng, nLat, nTim)
  View<const float, 5> XCSHIFT;     // (nLng, nLat, nRad, nTim, 3)
  View<const float, 4> DVFACT, DDFACT;  // (nLng, nLat, nRad, nTim)
};

// The volume of the last output time computed (written to its file).
struct SeriesVolume {
  View<float, 2> VM, DM;    // (nLng, nLat): the source-surface level
  View<float, 3> V3D, D3D;  // (nLng, nLat, nRad)
  int first = 0, last = 0;  // first and last output index computed (0: none)
};

// The volumes at all output times, for the time series and the magnetic field.
struct SeriesInTime {
  std::span<float> TT3D;   // Earth's Carrington variable of each output time (bad outside the window)
  View<float, 5> XC3DT;    // (3, nLng, nLat, nRad, NT3D): shifts s1, s2, s1 of each point; an empty
                           // view when nothing reads them (only the magnetic field does)
  View<float, 4> V3DT;     // (nLng, nLat, nRad, NT3D): velocity
  View<float, 4> D3DT;     // density with the (RRS/r)^2 fall-off, not normalised
};

// Main volumes ("nv3d", "nv3f"): the density of the file normalised to 1 AU
// (times RRS^2), the time-dependent arrays filled.
void Write3D_infotd3D(const SeriesInput& in, SeriesVolume& out, const SeriesInTime& series);
// Error volumes and other series: no time-dependent arrays, density fD * D0.
void Write3D_infotd3Dm(const SeriesInput& in, SeriesVolume& out);
// As Write3D_infotd3D; the prefix "null" fills the arrays without touching
// the T3D record or writing files.
void Write3D_infotd3Dmm(const SeriesInput& in, SeriesVolume& out, const SeriesInTime& series);

// The high-resolution series ("nv3h", "nv3b").
struct HighResInput {
  int kL = 3, kB = 3, kR = 3;  // refinements of longitude, latitude and distance
  int kFirst = 1, kLast = kNRadMax;  // coarse levels of the volume
  bool bOneShot = false;       // stop after the first volume past H + 0.5 + 0.7
  float H = 0;                 // rotation index of the reconstruction (table-relative)
  float half = 0.5f;
  int NC = 0;                  // rotations averaged: volumes up to NC + H + 0.5 (the range end when 0)
  // Masking by line-of-sight coverage at the source point.
  bool BDDENER = false, BVDENER = false, BVVERER = false, BDVERER = false;
  float ERDLOS = 0, ERVLOS = 0;
  View<const float, 3> ANMAPD;   // density crossings (nLng, nLat, nTim)
  View<const float, 3> ANMAPVG;  // velocity crossings carried onto the same time grid
};
struct HighResVolume {
  std::span<float> VMHR, DMHR;    // refined source-surface maps (nLngH, nLatH)
  std::span<float> V3DHR, D3DHR;  // refined volumes (nLngH, nLatH, nRadH), compact
};

// Refined grid sizes.
inline int RefinedCount(int n, int k) { return (n - 1) * (k + 1) + 1; }

// Volumes on the refined grid, of the levels kFirst..kLast: the file holds
// (kLast - kFirst)(kR + 1) + 1 refined levels from RRS + (kFirst - 1)dR. The
// refined source-surface maps (level 1) are always computed. The density map
// is expected at 1 AU already (no distance factor is applied).
void Write3D_infotd3Dm_hr(const SeriesInput& in, const HighResInput& hr, const HighResVolume& out);

}  // namespace scintomo
