// The T3D parameter record: 48 process-wide single-precision slots that
// describe a volume file (mode bits, grid, times, reconstruction parameters,
// line-of-sight statistics, run marker). Slots are numbered from 1; integer
// quantities are stored as floating values and read back rounded to the
// nearest integer (halves away from zero). A count n <= 0 counts as 1.
//
// Slot 1 holds the mode bits (bit k has the value 2^k): bit 11 makes the
// volume writer skip the source-surface maps, bit 30 marks a time-dependent
// reconstruction (file names carry the run marker). The record lives for the
// whole run and is never reset by the run itself; T3DRecordReset exists for
// tests only.
#pragma once

#include <array>
#include <cstdint>

namespace scintomo {

inline constexpr int kT3DSlots = 48;

// Slot 1 := slot 1 - (slot 1 AND 2^iBit) + iOn * 2^iBit. iBit outside 0..31
// changes nothing.
void T3D_set_mode(int iBit, int iOn);
// iOn := 1 when bit iBit of slot 1 is set, else 0.
void T3D_get_mode(int iBit, int& iOn);

// Slots iSlot .. iSlot+n-1 := R(1..n) (real) or I(1..n) converted to real.
void T3D_set(int iSlot, int n, const float* R);
void T3D_iset(int iSlot, int n, const std::int32_t* I);
inline void T3D_set(int iSlot, float R) { T3D_set(iSlot, 1, &R); }
inline void T3D_iset(int iSlot, std::int32_t I) { T3D_iset(iSlot, 1, &I); }

// R(1..n) := slots; I(1..n) := slots rounded to the nearest integer.
void T3D_get(int iSlot, int n, float* R);
void T3D_iget(int iSlot, int n, std::int32_t* I);
// One slot's value.
inline float T3D_value(int iSlot) {
  float R = 0.0f;
  T3D_get(iSlot, 1, &R);
  return R;
}
inline std::int32_t T3D_ivalue(int iSlot) {
  std::int32_t I = 0;
  T3D_iget(iSlot, 1, &I);
  return I;
}

// Slot 9 := iTime; 10 := XC; 12, 13 := XCbeg, XCend; 14, 15 := XCroiBeg, XCroiEnd.
void T3D_fill_time(int iTime, float XC, float XCbeg, float XCend, float XCroiBeg, float XCroiEnd);

// The grid-wide quantities of a run, in the order of their slots' arguments.
struct T3DGlobal {
  int iIter = 0, nIter = 0, iOffset = 0;
  float XCstart = 0, dXC = 0, RR = 0, dR = 0;
  int nLng = 0, nLat = 0, nRad = 0, nTim = 0;
  float PV = 0, PG = 0, RPV = 0, RPG = 0, D1AU = 0;
  float SmoothV = 0, SmoothD = 0, FillV = 0, FillD = 0, TimeV = 0, TimeD = 0;
  float ClipLng = 0;
  std::array<float, 2> Scale{};
};
// Slots 7, 8, 6, 20, 21, 18, 19, 2-5, 22-32, 33; 16, 17 := -90, 90;
// 34, 35 and again 36, 37 := Scale(1), Scale(2).
void T3D_fill_global(const T3DGlobal& g);

// Slots 20, 21, 18, 19, 2-5; rdXC = 1/slot 21 (0 when slot 21 is 0);
// nLngM1 = nLng - 1, nLatM1 = nLat - 1.
void T3D_get_grid(float& XCstart, float& dXC, float& RR, float& dR, int& nLng, int& nLat, int& nRad,
                  int& nTim, float& rdXC, int& nLngM1, int& nLatM1);

// All slots back to 0 (tests only).
void T3DRecordReset();

}  // namespace scintomo
