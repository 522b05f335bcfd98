// Carrington rotation number and fraction of a two-integer time, and back,
// from Earth's heliographic longitude (no rotation table needed).
#include <cmath>

#include "report/say.hpp"
#include "time/earth.hpp"
#include "time/time2.hpp"
#include "time/time2_internal.hpp"

namespace scintomo {
namespace {

constexpr std::int32_t kMsPerDay = 86400000;
// Mean start of rotation 1750: JD 2445871.91 = JD 2445871 + 78624000 ms.
constexpr Time2T kStart1750Jd{2445871, 78624000};
constexpr int kRotation1750 = 1750;
constexpr double kSynodicDays = 27.2753;  // mean synodic rotation period
constexpr int kMaxCorrections = 12;

// Runs f with the origin in millisecond units and T converted to them;
// T comes back in the caller's units. The caller's origin record is put
// back exactly, even when f ends the run.
template <typename F>
void InMilliseconds(Time2T& T, F f) {
  struct RestoreOrigin {
    Time2Origin origin;
    ~RestoreOrigin() { Time2PutOrigin(origin); }
  } saved{};
  Time2GetOrigin(saved.origin);
  const std::int32_t caller_units = saved.origin[2];
  Time2ChangeUnits(kMsPerDay);
  Time2ConvertUnits(caller_units, kMsPerDay, T, T);
  f(T);
  Time2PutOrigin(saved.origin);
  Time2ConvertUnits(kMsPerDay, caller_units, T, T);
  Time2Standardize(T, T);
}

// Days from the mean start of rotation 1750 to T (millisecond units).
double DaysSince1750(const Time2T& T) {
  Time2T jd, delta;
  Time2JD(0, T, jd);
  Time2Delta(jd, kStart1750Jd, delta);
  return delta[0] + static_cast<double>(delta[1]) / kMsPerDay;
}

void TimeToRotation(const Time2T& T, int& iCar, double& fCar) {
  const double L = HLngEarth(T);
  fCar = (360.0 - L) / 360.0;
  const double b = DaysSince1750(T) / kSynodicDays;
  const double whole = std::floor(b);
  const double c = (b - whole) - fCar;
  iCar = static_cast<int>(whole) + kRotation1750;
  if (c < -0.5) iCar -= 1;
  if (c > 0.5) iCar += 1;
}

void RotationToTime(int iCar, double fCar, Time2T& T) {
  // First guess from the mean synodic period.
  Time2T guess;
  double days = (iCar - kRotation1750 + fCar) * kSynodicDays;
  Time2Day8(1, guess, days);
  Time2Add(kStart1750Jd, guess, guess);
  Time2JD(1, guess, T);

  // Earth's longitude decreases by 360 degrees per synodic rotation: step
  // toward the target longitude until the step is below one unit.
  double unused = 0.0;
  const double target = 360.0 * (1.0 - std::modf(fCar, &unused));
  std::int64_t previous = 0;
  for (int n = 1;; ++n) {
    double delta = HLngEarth(T) - target;
    if (delta > 180.0) delta -= 360.0;
    if (delta < -180.0) delta += 360.0;
    std::int64_t step = RoundHalfAway(delta / 360.0 * kSynodicDays * kMsPerDay);
    // A one-unit step that undoes the previous one is an oscillation.
    if ((step == 1 || step == -1) && step == -previous) step = 0;
    if (step == 0) break;
    if (n >= kMaxCorrections) {
      Say("Time2Carrington", "E", "Iteration", "count exceeded");
      return;
    }
    T = Time2Make(T[0], T[1] + step);
    previous = step;
  }
}

}  // namespace

void Time2Carrington(int ID, Time2T& T, int& iCar, double& fCar) {
  InMilliseconds(T, [&](Time2T& t) {
    if (ID == 0)
      TimeToRotation(t, iCar, fCar);
    else
      RotationToTime(iCar, fCar, t);
  });
}

}  // namespace scintomo
