// Allocation of the run's storage at the fixed maxima.
#include "driver/workspace.hpp"

#include <algorithm>

namespace scintomo {

// Every ZeroGrid goes through here, so Bytes() is the sum of element count times element size over
// them. The Texts overload adds nothing to bytes_.
template <class T, int Rank>
void Workspace::Make(ZeroGrid<T, Rank>& grid, const std::array<int, Rank>& extent) {
  grid.allocate(extent);
  bytes_ += grid.size() * sizeof(T);
}

// Each of the n fields is a string of width blanks, the blank-padded fixed-width form the header
// names.
void Workspace::Make(Texts& texts, int n, std::size_t width) { texts.resize({n}, std::string(width, ' ')); }

Workspace::Workspace() {
  // Short aliases of the maxima, so each extent list below reads in its index order.
  constexpr int L = kNLngMax, B = kNLatMax, R = kNRadMax, T = kNTMax, N = kNOBS, P = kNLOSPts, S = kNLOS;

  // Each loop gives every array in its list the same extent, reached through its address.
  for (R1* a : {&XCEV, &XEV, &XCV, &YLV, &VOBS, &GGOBSV, &DISTV, &XLSV, &XLLV, &XDLV, &VSSIG}) Make(*a, {N});
  for (I1* a : {&IYRSV, &IRECV, &IYRFV, &NBSV}) Make(*a, {N});
  Make(DOYSV8, {N});
  for (Texts* a : {&SRCV, &SRCVSAV}) Make(*a, N, kObsSourceLen);
  for (Texts* a : {&SRCVG, &SRCVGSAV}) Make(*a, N, kObsRecordLen);
  Make(CVGFILES, N, kObsFileLen);

  for (R1* a : {&XCEGG, &XEGG, &XCGG, &YLGG, &GGOBS, &DISTGG, &XLSGG, &XLLGG, &XDLGG, &VVOBS}) Make(*a, {N});
  for (I1* a : {&IYRSGG, &IMJDG, &IXPG, &IYPG, &IRECG, &IYRFG}) Make(*a, {N});
  Make(DOYSGG8, {N});
  for (Texts* a : {&SRCGG, &SRCGSAV}) Make(*a, N, kObsSourceLen);
  for (Texts* a : {&SRCGV, &SRCGVSAV}) Make(*a, N, kObsRecordLen);
  Make(CGGFILES, N, kObsFileLen);

  for (R1* a : {&XCEG, &XEG, &XCG, &YLG, &GOBS, &DISTG, &XLSG, &XLLG, &XDLG, &GSSIG}) Make(*a, {N});
  for (I1* a : {&IYRSG, &NBSG}) Make(*a, {N});
  Make(DOYSG8, {N});

  for (R1* a : {&XCINTV, &XCINTG, &DOYV, &DOYG}) Make(*a, {T});
  for (D1* a : {&XCINTDV, &XCINTDG}) Make(*a, {T});
  for (I1* a : {&IYRV, &IYRG}) Make(*a, {T});
  // Because the first index runs fastest, the two values of each node's Carrington range sit side
  // by side.
  for (R2* a : {&XCBEV, &XCBEGG}) Make(*a, {2, T});

  for (R3* a : {&VMAP, &DMAP, &DMAPV, &VMAPD, &VPNT, &VDEV, &GPNT, &GDEV, &VMAPHOLE, &DMAPHOLE, &PPGMAP, &VZTMP,
                &DTMP, &VFIXM2V, &VMEANFV, &WTSMV, &FIXMV, &VMAV, &AWTMAPV, &ANMAPV, &DFIXM2D, &DMEANFD, &WTSMD,
                &FIXMD, &DMAD, &AWTMAPD, &ANMAPD})
    Make(*a, {L, B, T});

  // The component index is last here, whereas XC3DT below puts it first.
  Make(XCSHIFT, {L, B, R, T, 3});
  for (R4* a : {&DVFACT, &DDFACT}) Make(*a, {L, B, R, T});
  for (R4* a : {&VTMP, &VTMPV}) Make(*a, {L, B, T, 3});

  // The point index comes first, so all points of one observation are contiguous. The weight
  // arrays below use S instead of P as their first extent.
  for (D2* a : {&XCTIM, &XCTPR}) Make(*a, {P, N});
  for (R2* a : {&XLONP, &XLAT, &RPX, &XLON, &XLPROJ, &VFAC, &DFAC}) Make(*a, {P, N});
  for (I2* a : {&LON, &LAT, &ITIM}) Make(*a, {P, N});
  for (R2* a : {&WTSV, &WTSG, &VWTIJ, &GWTIJ, &WTPV, &WTPD}) Make(*a, {S, N});
  // The in-situ arrays hold one point per observation, hence the extent N alone.
  for (D1* a : {&XCTIM_IN, &XCTPR_IN}) Make(*a, {N});
  for (R1* a : {&XLONP_IN, &XLAT_IN, &RPX_IN, &XLON_IN, &XLPROJ_IN, &VFAC_IN, &DFAC_IN, &WTSV_IN, &WTSG_IN,
                &VWTIJ_IN, &GWTIJ_IN, &WTPV_IN, &WTPD_IN, &VMOD, &GMOD2, &FIX, &GMWTI, &GOBSS})
    Make(*a, {N});
  for (I1* a : {&LON_IN, &LAT_IN, &ITIM_IN, &NSRV, &NSRG}) Make(*a, {N});

  for (R3* a : {&V3D, &D3D, &BR3D, &BT3D}) Make(*a, {L, B, R});
  for (R4* a : {&V3DT, &D3DT}) Make(*a, {L, B, R, kNT3D});
  Make(XC3DT, {3, L, B, R, kNT3D});
  Make(TT3D, {kNT3D});
  Make(XCBE, {2, kNT3D});

  for (R3* a : {&V3DHR, &D3DHR}) Make(*a, {kNLngHR, kNLatHR, kNRadHR});
  for (R2* a : {&VMHR, &DMHR}) Make(*a, {kNLngHR, kNLatHR});

  Make(BR2DT, {L, B, kNT3D});
  for (R1* a : {&VRATION, &GRATION}) Make(*a, {kNRatio});

  Make(JDCar, {kNCar});
  Make(NSIDE, {L, B, 9});
  for (R2* a : {&DM, &VM}) Make(*a, {L, B});
  for (R1* a : {&DDD, &VVV}) Make(*a, {L});
}

// Slots follow the ObservationSet order, with the record-width texts (SRCVG) before the
// source-width ones (SRCV), as in GLevelSet. The last three slots stay empty views because
// velocities have no arrays matching IXPG, IYPG and IMJDG.
ObservationSet Workspace::VelocitySet() {
  return {CVGFILES.view(), SRCVG.view(), SRCV.view(), IYRFV.view(), IRECV.view(), IYRSV.view(), DOYSV8.view(),
          DISTV.view(),    XLSV.view(),  XLLV.view(), XDLV.view(),  XCEV.view(),  XEV.view(),   XCV.view(),
          YLV.view(),      VOBS.view(),  GGOBSV.view(), {}, {}, {}};
}

// Fills all twenty slots, including the three left empty for velocities.
ObservationSet Workspace::GLevelSet() {
  return {CGGFILES.view(), SRCGV.view(), SRCGG.view(), IYRFG.view(), IRECG.view(), IYRSGG.view(), DOYSGG8.view(),
          DISTGG.view(),   XLSGG.view(), XLLGG.view(), XDLGG.view(), XCEGG.view(), XEGG.view(),   XCGG.view(),
          YLGG.view(),     VVOBS.view(), GGOBS.view(), IXPG.view(),  IYPG.view(),  IMJDG.view()};
}

// Fills the whole length of each array, used or not, so all their pages are touched at start-up.
// Only these four float arrays are preset; everything else stays zero.
void Workspace::Preset() {
  for (R1* a : {&XCEV, &XCEG, &XCINTV, &XCINTG}) std::ranges::fill(a->flat(), kLaterThanAnyData);
}

}  // namespace scintomo
