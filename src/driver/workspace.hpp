// The storage of a run: every large array the driver owns, at the fixed
// maxima of the program, obtained once at start-up and kept until the
// process ends (about 560 MB). Phases receive views of these arrays; nothing
// is allocated during a run. Every array starts at zero (the time nodes and
// observation times are preset to 5000.0 by the start-up, Workspace::Preset).
//
// Index conventions: first index fastest, 1-based; maps (lng, lat, time),
// volumes (lng, lat, level[, time]), the shift cube (lng, lat, level, time,
// component), lines of sight (point, observation).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/zero_grid.hpp"
#include "observations/observation_set.hpp"
#include "numerics/array_view.hpp"
#include "tomography/grid.hpp"

namespace scintomo {

inline constexpr int kNOBS = 30000;          // observations per kind, IPS and in-situ
inline constexpr int kNT3D = 4 * kNTMax;     // volumes kept in time for the products
inline constexpr int kNCar = 2000;           // entries of the Carrington start-date table
inline constexpr int kNRatio = 200;          // iteration phases with a summed ratio
inline constexpr int kNLngHR = (kNLngMax - 1) * 4 + 1;  // refined high-resolution grid
inline constexpr int kNLatHR = (kNLatMax - 1) * 4 + 1;
inline constexpr int kNRadHR = (kNRadMax - 1) * 4 + 1;
inline constexpr float kLaterThanAnyData = 5000.0f;  // Carrington variable after all data

using R1 = ZeroGrid<float, 1>;
using D1 = ZeroGrid<double, 1>;
using I1 = ZeroGrid<std::int32_t, 1>;
using R2 = ZeroGrid<float, 2>;
using D2 = ZeroGrid<double, 2>;
using I2 = ZeroGrid<std::int32_t, 2>;
using R3 = ZeroGrid<float, 3>;
using R4 = ZeroGrid<float, 4>;
using R5 = ZeroGrid<float, 5>;
using Texts = Grid<std::string, 1>;  // blank-padded fixed-width fields

struct Workspace {
  Workspace();

  // Start-up presets: observation times and time nodes later than any data.
  void Preset();

  // The observation sets handed to the readers, the screening and the
  // tomography: velocity observations, and g-level observations as read.
  ObservationSet VelocitySet();
  ObservationSet GLevelSet();

  // ---- velocity observations (NOBS) ----
  // GGOBSV: the g-level of each velocity line of sight, kept apart from the
  // g-level observations (GGOBS) so that neither reader overwrites the other.
  R1 XCEV, XEV, XCV, YLV, VOBS, GGOBSV, DISTV, XLSV, XLLV, XDLV, VSSIG;
  I1 IYRSV, IRECV, IYRFV, NBSV;
  D1 DOYSV8;
  Texts SRCV, SRCVSAV, SRCVG, SRCVGSAV, CVGFILES;

  // ---- g-level observations as read (NOBS) ----
  R1 XCEGG, XEGG, XCGG, YLGG, GGOBS, DISTGG, XLSGG, XLLGG, XDLGG, VVOBS;
  I1 IYRSGG, IMJDG, IXPG, IYPG, IRECG, IYRFG;
  D1 DOYSGG8;
  Texts SRCGG, SRCGV, SRCGSAV, SRCGVSAV, CGGFILES;

  // ---- g-level observations in use (NOBS) ----
  R1 XCEG, XEG, XCG, YLG, GOBS, DISTG, XLSG, XLLG, XDLG, GSSIG;
  I1 IYRSG, NBSG;
  D1 DOYSG8;

  // ---- time grids (NTmax; Carrington ranges 2 x NTmax) ----
  R1 XCINTV, XCINTG, DOYV, DOYG;
  D1 XCINTDV, XCINTDG;
  I1 IYRV, IYRG;
  R2 XCBEV, XCBEGG;

  // ---- source maps and their work maps (nLng x nLat x NTmax) ----
  R3 VMAP, DMAP, DMAPV, VMAPD, VPNT, VDEV, GPNT, GDEV, VMAPHOLE, DMAPHOLE, PPGMAP, VZTMP, DTMP;
  R3 VFIXM2V, VMEANFV, WTSMV, FIXMV, VMAV, AWTMAPV, ANMAPV;
  R3 DFIXM2D, DMEANFD, WTSMD, FIXMD, DMAD, AWTMAPD, ANMAPD;

  // ---- kinematics ----
  R5 XCSHIFT;          // nLng x nLat x nRad x NTmax x 3
  R4 DVFACT, DDFACT;   // nLng x nLat x nRad x NTmax
  R4 VTMP, VTMPV;      // nLng x nLat x NTmax x 3

  // ---- lines of sight (41 points x NOBS; weights 40 x NOBS) ----
  D2 XCTIM, XCTPR;
  R2 XLONP, XLAT, RPX, XLON, XLPROJ, VFAC, DFAC;
  I2 LON, LAT, ITIM;
  R2 WTSV, WTSG, VWTIJ, GWTIJ, WTPV, WTPD;
  // the in-situ points (NOBS)
  D1 XCTIM_IN, XCTPR_IN;
  R1 XLONP_IN, XLAT_IN, RPX_IN, XLON_IN, XLPROJ_IN, VFAC_IN, DFAC_IN;
  I1 LON_IN, LAT_IN, ITIM_IN;
  R1 WTSV_IN, WTSG_IN, VWTIJ_IN, GWTIJ_IN, WTPV_IN, WTPD_IN;
  // modelled values, ratios, source counts (NOBS)
  R1 VMOD, GMOD2, FIX, GMWTI, GOBSS;
  I1 NSRV, NSRG;

  // ---- 3D volumes ----
  R3 V3D, D3D, BR3D, BT3D;   // nLng x nLat x nRad
  R4 V3DT, D3DT;             // nLng x nLat x nRad x NT3D
  R5 XC3DT;                  // 3 x nLng x nLat x nRad x NT3D
  R1 TT3D;                   // NT3D
  R2 XCBE;                   // 2 x NT3D

  // ---- high resolution ----
  R3 V3DHR, D3DHR;           // nLngHR x nLatHR x nRadHR
  R2 VMHR, DMHR;             // nLngHR x nLatHR

  // ---- magnetic ----
  R3 BR2DT;                  // nLng x nLat x NT3D

  // ---- per iteration ----
  R1 VRATION, GRATION;       // 200

  // ---- miscellaneous ----
  D1 JDCar;                  // Carrington start-date table
  ZeroGrid<std::int8_t, 3> NSIDE;  // nLng x nLat x 9 neighbour flags
  R2 DM, VM;                 // nLng x nLat
  R1 DDD, VVV;               // nLng

  // Bytes held by all arrays.
  std::size_t Bytes() const { return bytes_; }

 private:
  std::size_t bytes_ = 0;
  template <class T, int Rank>
  void Make(ZeroGrid<T, Rank>& grid, const std::array<int, Rank>& extent);
  void Make(Texts& texts, int n, std::size_t width);
};

}  // namespace scintomo
