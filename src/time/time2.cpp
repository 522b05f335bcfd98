// The two-integer time: the process-wide origin record, standardizing,
// arithmetic, unit changes, standard origins and real-valued day counts.
#include "time/time2.hpp"

#include <cmath>

#include "report/say.hpp"
#include "time/time2_internal.hpp"

namespace scintomo {
namespace {

// Millisecond units (86400000 per day): the start-up unit and the unit of every standard origin
// record below.
constexpr std::int32_t kMsPerDay = 86400000;

// The one origin record of the process.
class OriginRecord {
 public:
  // Function-local static, built on first use; every routine here that reads units or an origin
  // goes through this one record, so changing it changes how every time read afterwards is
  // interpreted.
  static OriginRecord& Instance() {
    static OriginRecord record;
    return record;
  }
  Time2Origin& Get() { return origin_; }
  void Reset() { origin_ = {0, 0, kMsPerDay}; }

 private:
  Time2Origin origin_{0, 0, kMsPerDay};
};

Time2Origin& Origin() { return OriginRecord::Instance().Get(); }

}  // namespace

// ---- helpers shared by the Time2 sources ----------------------------------

std::int64_t RoundHalfAway(double x) {
  // Halves go away from zero: 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) = -3.
  return static_cast<std::int64_t>(x < 0.0 ? std::ceil(x - 0.5) : std::floor(x + 0.5));
}

std::int64_t DivideRounded(std::int64_t num, std::int64_t den) {
  // Making den positive keeps the remainder's sign equal to num's, so the half test below compares
  // magnitudes against a positive divisor.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  const std::int64_t q = num / den;
  const std::int64_t r = num % den;  // same sign as num
  // Example: num = -7, den = 2 gives q = -3 and r = -1; 2*1 >= 2, so the result is -4, that is
  // -3.5 rounded away from zero.
  if (2 * (r < 0 ? -r : r) >= den) return num < 0 ? q - 1 : q + 1;
  return q;
}

// Floor division: units = -1 with U = 86400000 gives rest 86399999 and carry -1, so the result is
// {days - 1, 86399999}. The sums are made in 64 bits and narrowed only at the end.
Time2T Time2Make(std::int64_t days, std::int64_t units) {
  const std::int64_t U = Time2Units();
  std::int64_t carry = units / U;
  std::int64_t rest = units % U;
  if (rest < 0) {
    rest += U;
    carry -= 1;
  }
  return {static_cast<std::int32_t>(days + carry), static_cast<std::int32_t>(rest)};
}

double Time2DaysSince2000(const Time2T& T) {
  Time2T t2000;
  Time2TwoThousand(0, T, t2000);
  return t2000[0] + static_cast<double>(t2000[1]) / Time2Units();
}

// ---- origin record ---------------------------------------------------------

std::int32_t Time2Units() { return Origin()[2]; }

void Time2GetOrigin(Time2Origin& O) { O = Origin(); }

void Time2PutOrigin(const Time2Origin& O) { Origin() = O; }

void Time2ResetOrigin() { OriginRecord::Instance().Reset(); }

// Only the origin record is rescaled. Times that callers already hold stay in the old units and
// must be converted by the caller.
void Time2ChangeUnits(std::int32_t Unew) {
  if (Unew == 0) return;
  Time2Origin& O = Origin();
  Time2T offset{O[0], O[1]};
  Time2ConvertUnits(O[2], Unew, offset, offset);
  O = {offset[0], offset[1], Unew};
}

void Time2SetOrigin2000(std::int32_t Unew) {
  Origin() = {0, 0, kMsPerDay};
  Time2ChangeUnits(Unew);
}

void Time2GetOrigin2000(Time2Origin& O) { O = {0, 0, kMsPerDay}; }
void Time2GetOriginMJD(Time2Origin& O) { O = {-51544, 0, kMsPerDay}; }
void Time2GetOriginJD(Time2Origin& O) { O = {-2451545, kMsPerDay / 2, kMsPerDay}; }

// ---- arithmetic ------------------------------------------------------------

void Time2Standardize(const Time2T& T, Time2T& Tout) { Tout = Time2Make(T[0], T[1]); }

void Time2Add(const Time2T& T1, const Time2T& T2, Time2T& T3) {
  T3 = Time2Make(std::int64_t{T1[0]} + T2[0], std::int64_t{T1[1]} + T2[1]);
}

void Time2Delta(const Time2T& T1, const Time2T& T2, Time2T& T3) {
  T3 = Time2Make(std::int64_t{T1[0]} - T2[0], std::int64_t{T1[1]} - T2[1]);
}

void Time1to2(std::int64_t N, Time2T& T) { T = Time2Make(0, N); }

void Time2To1(const Time2T& T, std::int64_t& N) { N = std::int64_t{T[0]} * Time2Units() + T[1]; }

void Time2ConvertUnits(std::int32_t Ufrom, std::int32_t Uto, const Time2T& T, Time2T& Tout) {
  const std::int32_t day = T[0];
  std::int64_t sub = T[1];
  if (Ufrom != Uto) {
    // The multiply is exact when Uto is a whole multiple of Ufrom. Otherwise the count is rounded,
    // and the result can equal Uto: 86399999 ms becomes 86400 s. The day is not carried here, so
    // callers standardize.
    if (Ufrom != 0 && Uto % Ufrom == 0)
      sub *= Uto / Ufrom;
    else
      sub = DivideRounded(sub * Uto, Ufrom);
  }
  Tout = {day, static_cast<std::int32_t>(sub)};
}

// ---- standard origins ------------------------------------------------------

void Time2StandardOrigin(const Time2Origin& O, int ID, const Time2T& T, Time2T& Tout) {
  const Time2Origin& C = Origin();
  Time2T other{O[0], O[1]};
  Time2ConvertUnits(O[2], C[2], other, other);
  // Offset of the current origin from O, in current units.
  const std::int64_t dday = std::int64_t{C[0]} - other[0];
  const std::int64_t dsub = std::int64_t{C[1]} - other[1];
  if (ID == 0)
    Tout = Time2Make(T[0] + dday, T[1] + dsub);
  else
    Tout = Time2Make(T[0] - dday, T[1] - dsub);
}

void Time2TwoThousand(int ID, const Time2T& T, Time2T& Tout) {
  Time2Origin O;
  Time2GetOrigin2000(O);
  Time2StandardOrigin(O, ID, T, Tout);
}

void Time2JD(int ID, const Time2T& T, Time2T& Tout) {
  Time2Origin O;
  Time2GetOriginJD(O);
  Time2StandardOrigin(O, ID, T, Tout);
}

// ---- real-valued days ------------------------------------------------------

void Time2Day8(int ID, Time2T& T, double& D) {
  const std::int32_t U = Time2Units();
  if (ID == 0) {
    D = T[0] + static_cast<double>(T[1]) / U;
    return;
  }
  // The negated test also stops on NaN. After the message T is left as it was.
  if (!(std::fabs(D) < 2147483647.0)) {
    Say("Time2Day8", "E", "Stop", "Time2Day8: day count out of range");
    return;
  }
  // Truncation keeps the fraction's sign: D = -1.25 in ms units gives {-1, -21600000}, which is
  // not standardized.
  const double whole = std::trunc(D);
  T = {static_cast<std::int32_t>(whole), static_cast<std::int32_t>(RoundHalfAway((D - whole) * U))};
}

void Time2Day(int ID, Time2T& T, float& D) {
  double d = D;
  Time2Day8(ID, T, d);
  // D is written back only when it is an output. Going through float limits the precision of large
  // day counts.
  if (ID == 0) D = static_cast<float>(d);
}

void Time2JEpoch(int ID, Time2T& T, double& E) {
  // ID 0 and 1 give calendar epochs around 2000; ID 2 and 3 give years since J2000.0.
  const double base = (ID == 0 || ID == 1) ? 2000.0 : 0.0;
  if (ID == 0 || ID == 2) {
    E = base + (Time2DaysSince2000(T) - 0.5) / 365.25;
    return;
  }
  // Days since 2000 January 1 0h, split exactly into whole days and units
  // relative to the 2000 origin, then moved to the current origin.
  double d = (E - base) * 365.25 + 0.5;
  Time2T t2000;
  Time2Day8(1, t2000, d);
  // Time2Day8 leaves a sign-mixed pair, so it is standardized before the origin shift.
  Time2Standardize(t2000, t2000);
  Time2TwoThousand(1, t2000, T);
}

}  // namespace scintomo
