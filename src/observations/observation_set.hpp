// The line-of-sight observation record: one set of parallel arrays per kind of
// reconstruction input (the velocity set and the g-level set).
//
// Index i (1 .. capacity) addresses one observation across all arrays of a
// set. The IPS readers fill a set from index 1 and return the number stored;
// the in-situ readers append after the caller's count and return the number
// added. Carrington variables are table-relative (add NCoff for the absolute
// rotation number).
//
// Ownership: the run driver owns the storage of both sets for the whole run
// (ObservationStorage, 30000 observations each) and hands the readers, the
// screening and the tomography an ObservationSet of views into it. A view set
// never owns or resizes anything.
//
// Field          velocity set  g-level set   meaning, unit
//   cFile        CVGFILES      CGGFILES      name and type of the yearly file (11 characters)
//   cRecord      SRCVG         SRCGV         input record re-written in its own layout (115)
//   cSource      SRCV          SRCGG         radio source name, or the in-situ tag (9)
//   iYrFile      IYRFV         IYRFG         year taken from the file name
//   iRec         IRECV         IRECG         1-based record number in the file
//   iYr          IYRSV         IYRSGG        UT year of the observation
//   Doy          DOYSV8        DOYSGG8       fractional UT day of year (1.0 = 1 January 0h)
//   Dist         DISTV         DISTGG        Sun-Earth distance, AU
//   XLS          XLSV          XLSGG         geocentric ecliptic longitude of the Sun, degrees
//   XLL          XLLV          XLLGG         ecliptic longitude of the line of sight minus XLS, degrees
//   XDL          XDLV          XDLGG         ecliptic latitude of the line of sight, degrees
//   XCE          XCEV          XCEGG         Carrington variable of Earth at the observation
//   Elo          XEV           XEGG          elongation, degrees, signed by the side of the Sun
//   XC           XCV           XCGG          Carrington variable at which the wind left the
//                                            reference distance
//   Lat          YLV           YLGG          heliographic latitude of the point P, degrees
//   V            VOBS          VVOBS         observed velocity, km/s
//   G            GGOBS         GGOBS         observed scintillation level g
//   IXP, IYP     -             IXPG, IYPG    Cambridge map pixel of the source (g-level only)
//   IMJD         -             IMJDG         Cambridge map day, MJD (g-level only)
//
// The texts are stored blank-padded to their widths (StoreText).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "numerics/array_view.hpp"

namespace scintomo {

// Capacity of each observation set (IPS and in-situ together).
inline constexpr int NOBS = 30000;

// Widths of the text fields.
inline constexpr std::size_t kObsFileLen = 11;
inline constexpr std::size_t kObsRecordLen = 115;
inline constexpr std::size_t kObsSourceLen = 9;

// Views of the arrays of one observation set, all of the same extent (the
// capacity, NLmax). The Cambridge-only views IXP, IYP, IMJD may be empty
// (extent 0) for the velocity set.
struct ObservationSet {
  View<std::string, 1> cFile;
  View<std::string, 1> cRecord;
  View<std::string, 1> cSource;
  View<std::int32_t, 1> iYrFile;
  View<std::int32_t, 1> iRec;
  View<std::int32_t, 1> iYr;
  View<double, 1> Doy;
  View<float, 1> Dist;
  View<float, 1> XLS;
  View<float, 1> XLL;
  View<float, 1> XDL;
  View<float, 1> XCE;
  View<float, 1> Elo;
  View<float, 1> XC;
  View<float, 1> Lat;
  View<float, 1> V;
  View<float, 1> G;
  View<std::int32_t, 1> IXP;
  View<std::int32_t, 1> IYP;
  View<std::int32_t, 1> IMJD;

  // Number of observations the set can hold (NLmax).
  int capacity() const { return XC.extent(0); }
};

// Copies text into a fixed-width field: cut to width, blank-padded to width.
inline void StoreText(std::string& field, std::string_view text, std::size_t width) {
  field.assign(text.substr(0, std::min(text.size(), width)));
  field.resize(width, ' ');
}

// Owning storage of one observation set for up to nMax observations,
// allocated once; Set() hands out the views. Texts start as blank fields,
// numbers as 0.
class ObservationStorage {
 public:
  explicit ObservationStorage(int nMax = NOBS)
      : cFile_({nMax}, std::string(kObsFileLen, ' ')),
        cRecord_({nMax}, std::string(kObsRecordLen, ' ')),
        cSource_({nMax}, std::string(kObsSourceLen, ' ')),
        iYrFile_({nMax}), iRec_({nMax}), iYr_({nMax}), Doy_({nMax}),
        Dist_({nMax}), XLS_({nMax}), XLL_({nMax}), XDL_({nMax}), XCE_({nMax}),
        Elo_({nMax}), XC_({nMax}), Lat_({nMax}), V_({nMax}), G_({nMax}),
        IXP_({nMax}), IYP_({nMax}), IMJD_({nMax}) {}

  ObservationSet Set() {
    return {cFile_.view(), cRecord_.view(), cSource_.view(), iYrFile_.view(), iRec_.view(),
            iYr_.view(),   Doy_.view(),     Dist_.view(),    XLS_.view(),     XLL_.view(),
            XDL_.view(),   XCE_.view(),     Elo_.view(),     XC_.view(),      Lat_.view(),
            V_.view(),     G_.view(),       IXP_.view(),     IYP_.view(),     IMJD_.view()};
  }

 private:
  Grid<std::string, 1> cFile_, cRecord_, cSource_;
  Grid<std::int32_t, 1> iYrFile_, iRec_, iYr_;
  Grid<double, 1> Doy_;
  Grid<float, 1> Dist_, XLS_, XLL_, XDL_, XCE_, Elo_, XC_, Lat_, V_, G_;
  Grid<std::int32_t, 1> IXP_, IYP_, IMJD_;
};

}  // namespace scintomo
