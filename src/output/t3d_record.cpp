// The process-wide T3D parameter record and its setters and getters.
#include "output/t3d_record.hpp"

#include <cmath>

namespace scintomo {
namespace {

// The one copy of the record for the process.
class T3DRecord {
 public:
  // Built on the first call; every setter, getter and T3DRecordReset in the process share this one
  // object.
  static T3DRecord& Instance() {
    static T3DRecord record;
    return record;
  }
  // Slot i (1-based); slots outside 1..48 are ignored on write and read as 0.
  float get(int i) const { return InRange(i) ? slot_[static_cast<std::size_t>(i - 1)] : 0.0f; }
  void set(int i, float v) {
    if (InRange(i)) slot_[static_cast<std::size_t>(i - 1)] = v;
  }
  void reset() { slot_.fill(0.0f); }

 private:
  static bool InRange(int i) { return i >= 1 && i <= kT3DSlots; }
  std::array<float, kT3DSlots> slot_{};
};

T3DRecord& Record() { return T3DRecord::Instance(); }

// A count of 0 or less still moves one slot, so T3D_get(5, 0, R) fills R[0] from slot 5.
int Count(int n) { return n <= 0 ? 1 : n; }

// Nearest integer, halves away from zero.
std::int32_t Nint(float x) { return static_cast<std::int32_t>(std::lround(x)); }

// Slot 1 read back as an integer of mode bits, rounded to nearest.
std::int64_t ModeBits() { return static_cast<std::int64_t>(std::llround(Record().get(1))); }

}  // namespace

void T3D_set_mode(int iBit, int iOn) {
  if (iBit < 0 || iBit >= 32) return;
  const std::int64_t bit = std::int64_t{1} << iBit;
  // Clears the bit, then adds iOn times it: mode 5 with bit 2 off gives 5 - 4 + 0 = 1, and with
  // bit 1 on gives 5 - 0 + 2 = 7.
  const std::int64_t mode = ModeBits() - (ModeBits() & bit) + static_cast<std::int64_t>(iOn) * bit;
  Record().set(1, static_cast<float>(mode));
}

void T3D_get_mode(int iBit, int& iOn) {
  // Bits outside 0..31 always read as off.
  iOn = (iBit >= 0 && iBit < 32 && (ModeBits() & (std::int64_t{1} << iBit)) != 0) ? 1 : 0;
}

void T3D_set(int iSlot, int n, const float* R) {
  // Slots past 48 are dropped by set, so a run that crosses the end writes only its first part.
  for (int i = 0; i < Count(n); ++i) Record().set(iSlot + i, R[i]);
}

void T3D_iset(int iSlot, int n, const std::int32_t* I) {
  for (int i = 0; i < Count(n); ++i) Record().set(iSlot + i, static_cast<float>(I[i]));
}

void T3D_get(int iSlot, int n, float* R) {
  for (int i = 0; i < Count(n); ++i) R[i] = Record().get(iSlot + i);
}

void T3D_iget(int iSlot, int n, std::int32_t* I) {
  // Halves round away from zero: 2.5 gives 3, -2.5 gives -3.
  for (int i = 0; i < Count(n); ++i) I[i] = Nint(Record().get(iSlot + i));
}

void T3D_fill_time(int iTime, float XC, float XCbeg, float XCend, float XCroiBeg, float XCroiEnd) {
  T3DRecord& r = Record();
  // Slot 11 is left as it was.
  r.set(9, static_cast<float>(iTime));
  r.set(10, XC);
  r.set(12, XCbeg);
  r.set(13, XCend);
  r.set(14, XCroiBeg);
  r.set(15, XCroiEnd);
}

void T3D_fill_global(const T3DGlobal& g) {
  T3DRecord& r = Record();
  r.set(7, static_cast<float>(g.iIter));
  r.set(8, static_cast<float>(g.nIter));
  r.set(6, static_cast<float>(g.iOffset));
  r.set(20, g.XCstart);
  r.set(21, g.dXC);
  r.set(18, g.RR);
  r.set(19, g.dR);
  r.set(2, static_cast<float>(g.nLng));
  r.set(3, static_cast<float>(g.nLat));
  r.set(4, static_cast<float>(g.nRad));
  r.set(5, static_cast<float>(g.nTim));
  // In this order these fill slots 22 (PV) through 32 (TimeD).
  const float rest[] = {g.PV,    g.PG,    g.RPV,   g.RPG,   g.D1AU,  g.SmoothV,
                        g.SmoothD, g.FillV, g.FillD, g.TimeV, g.TimeD};
  for (int i = 0; i < 11; ++i) r.set(22 + i, rest[i]);
  r.set(33, g.ClipLng);
  // The latitude range is fixed at the poles, whatever the run.
  r.set(16, -90.0f);
  r.set(17, 90.0f);
  // Scale goes into both 34-35 and 36-37.
  r.set(34, g.Scale[0]);
  r.set(35, g.Scale[1]);
  r.set(36, g.Scale[0]);
  r.set(37, g.Scale[1]);
}

void T3D_get_grid(float& XCstart, float& dXC, float& RR, float& dR, int& nLng, int& nLat, int& nRad,
                  int& nTim, float& rdXC, int& nLngM1, int& nLatM1) {
  const T3DRecord& r = Record();
  XCstart = r.get(20);
  dXC = r.get(21);
  RR = r.get(18);
  dR = r.get(19);
  nLng = Nint(r.get(2));
  nLat = Nint(r.get(3));
  nRad = Nint(r.get(4));
  nTim = Nint(r.get(5));
  // A zero step gives 0 rather than an infinite reciprocal.
  rdXC = dXC == 0.0f ? 0.0f : 1.0f / dXC;
  nLngM1 = nLng - 1;
  nLatM1 = nLat - 1;
}

void T3DRecordReset() { Record().reset(); }

}  // namespace scintomo
