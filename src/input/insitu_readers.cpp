// The ten in-situ readers: one layout descriptor each, one shared algorithm.
#include "input/insitu.hpp"

namespace scintomo {

namespace {

using D = InsituDate;

// routine, tag, count text, letter, format, date, year offset,
// fields year, month, day, hour, velocity, density, real-time, density reader
constexpr InsituLayout kACE8_v{"ReadACE8_v",
                               "readace8_v",
                               "Number of ACE L0 in-situ velocity sources =",
                               'A',
                               "(I4,2I3,I4,23X,2F11.1)",
                               D::MonthDay,
                               0,
                               0,
                               1,
                               2,
                               3,
                               5,
                               4,
                               false,
                               false};
constexpr InsituLayout kACE28_v{"ReadACE28_v",
                                "readace28_v",
                                "Number of ACE L2 in-situ velocity sources =",
                                'A',
                                "(I4,2I4,10X,E12.4,24X,E12.4)",
                                D::DayOfYear,
                                0,
                                0,
                                -1,
                                1,
                                2,
                                4,
                                3,
                                false,
                                false};
// The Wind layout also uses day of year. In "(I6,2I6,F10.1,20X,F10.2)" the fields are year 0, day
// 1 and hour 2. The F10.1 value at index 3 is velocity and the F10.2 value at index 4 is density.
constexpr InsituLayout kWind8_v{"ReadWind8_v",
                                "readWind8_v",
                                "Number of Wind in-situ velocity sources =",
                                'W',
                                "(I6,2I6,F10.1,20X,F10.2)",
                                D::DayOfYear,
                                0,
                                0,
                                -1,
                                1,
                                2,
                                3,
                                4,
                                false,
                                false};
// This CELIAS layout reads a two-digit I2 year at index 0 and gives it a year offset of 2000. In
// "(I2,I4,1X,I2,6X,F8.1,F9.3)" the I4 day of year is at index 1 and the I2 hour at index 2. They
// are followed by velocity F8.1 at index 3 and density F9.3 at index 4.
constexpr InsituLayout kCELIAS8_v{"ReadCELIAS8_v",
                                  "readCELIAS8_v",
                                  "Number of CELIAS in-situ velocity sources =",
                                  'C',
                                  "(I2,I4,1X,I2,6X,F8.1,F9.3)",
                                  D::DayOfYear,
                                  2000,
                                  0,
                                  -1,
                                  1,
                                  2,
                                  3,
                                  4,
                                  false,
                                  false};
// The real-time CELIAS layout differs from kCELIAS8_v only in its names, its format and the
// real-time flag set to true. The format skips 8 columns after the I2 year and reads an I3 day of
// year. The field indices 0 to 4 stay the same, so only the column positions move.
constexpr InsituLayout kCELIAS8R_v{"ReadCELIAS8R_v",
                                   "readCELIAS8R_v",
                                   "Number of CELIAS in-situ realtime velocity sources =",
                                   'C',
                                   "(I2,8X,I3,1X,I2,6X,F8.0,F9.2)",
                                   D::DayOfYear,
                                   2000,
                                   0,
                                   -1,
                                   1,
                                   2,
                                   3,
                                   4,
                                   true,
                                   false};

// The density member of a family: same layout, other names, density selection.
constexpr InsituLayout Density(InsituLayout L, std::string_view routine, std::string_view tag,
                               std::string_view countText) {
  // L is taken by value, so the velocity constant passed in stays unchanged. Only the copy is
  // given the new routine, tag and count text.
  L.routine = routine;
  L.tag = tag;
  L.countText = countText;
  // Setting the density flag is the only change of substance. Format, date kind, year offset and
  // every field index are inherited, so an edit to a velocity layout also changes its density
  // partner.
  L.density = true;
  return L;
}

// Each density constant is built at compile time from its velocity constant. It must therefore be
// declared after that constant within this unnamed namespace.
constexpr InsituLayout kACE8_d =
    Density(kACE8_v, "ReadACE8_d", "readace8_d", "Number of ACE L0 in-situ density sources =");
constexpr InsituLayout kACE28_d =
    Density(kACE28_v, "ReadACE28_d", "readace28_d", "Number of ACE L2 in-situ density sources =");
constexpr InsituLayout kWind8_d =
    Density(kWind8_v, "ReadWind8_d", "readWind8_d", "Number of Wind in-situ density sources =");
constexpr InsituLayout kCELIAS8_d = Density(kCELIAS8_v, "ReadCELIAS8_d", "readCELIAS8_d",
                                            "Number of CELIAS in-situ density sources =");
constexpr InsituLayout kCELIAS8R_d = Density(kCELIAS8R_v, "ReadCELIAS8R_d", "readCELIAS8R_d",
                                             "Number of CELIAS in-situ realtime density sources =");

}  // namespace

// Every accessor returns a reference to a namespace-scope constexpr object. That object has static
// storage, so the reference stays valid for the whole run and no layout is built per call.
const InsituLayout &InsituLayoutACE8_v() { return kACE8_v; }
const InsituLayout &InsituLayoutACE8_d() { return kACE8_d; }
const InsituLayout &InsituLayoutACE28_v() { return kACE28_v; }
const InsituLayout &InsituLayoutACE28_d() { return kACE28_d; }
const InsituLayout &InsituLayoutWind8_v() { return kWind8_v; }
const InsituLayout &InsituLayoutWind8_d() { return kWind8_d; }
const InsituLayout &InsituLayoutCELIAS8_v() { return kCELIAS8_v; }
const InsituLayout &InsituLayoutCELIAS8_d() { return kCELIAS8_d; }
const InsituLayout &InsituLayoutCELIAS8R_v() { return kCELIAS8R_v; }
const InsituLayout &InsituLayoutCELIAS8R_d() { return kCELIAS8R_d; }

// All ten readers have this same signature. NCoff is accepted but not used, and the other
// arguments are forwarded unchanged, so behaviour differs between readers only through the layout
// passed to ReadInsitu.
void ReadACE8_v(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                const ObservationSet &obs) {
  // nAdd is passed on by reference, so whatever ReadInsitu does to it reaches the caller directly.
  ReadInsitu(InsituLayoutACE8_v(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd,
             obs);
}

void ReadACE8_d(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                const ObservationSet &obs) {
  ReadInsitu(InsituLayoutACE8_d(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd,
             obs);
}

// Same as ReadACE8_v but with the day-of-year ACE L2 layout.
void ReadACE28_v(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                 float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                 const ObservationSet &obs) {
  ReadInsitu(InsituLayoutACE28_v(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd,
             obs);
}

void ReadACE28_d(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                 float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                 const ObservationSet &obs) {
  ReadInsitu(InsituLayoutACE28_d(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd,
             obs);
}

// The Wind velocity reader. Only its layout selects the I6 columns and the F10.1 velocity field.
void ReadWind8_v(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                 float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                 const ObservationSet &obs) {
  ReadInsitu(InsituLayoutWind8_v(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd,
             obs);
}

void ReadWind8_d(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                 float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                 const ObservationSet &obs) {
  ReadInsitu(InsituLayoutWind8_d(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd,
             obs);
}

// The CELIAS velocity reader, whose layout adds 2000 to the two-digit year.
void ReadCELIAS8_v(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                   float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                   const ObservationSet &obs) {
  ReadInsitu(InsituLayoutCELIAS8_v(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd,
             obs);
}

void ReadCELIAS8_d(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                   float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                   const ObservationSet &obs) {
  ReadInsitu(InsituLayoutCELIAS8_d(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd,
             obs);
}

// The real-time CELIAS velocity reader. It uses the same algorithm with the real-time layout.
void ReadCELIAS8R_v(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                    float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                    const ObservationSet &obs) {
  ReadInsitu(InsituLayoutCELIAS8R_v(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n,
             nAdd, obs);
}

// The real-time CELIAS density reader. Its layout is the real-time velocity layout with the
// density flag set.
void ReadCELIAS8R_d(std::string_view cWild, int nCar, const double *JDCar, float XCbeg, float XCend,
                    float ValMax, float ValMin, int /*NCoff*/, float RR, int n, int &nAdd,
                    const ObservationSet &obs) {
  ReadInsitu(InsituLayoutCELIAS8R_d(), cWild, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n,
             nAdd, obs);
}

}  // namespace scintomo
