// The output sequence: fillings, the 3D series, error volumes, high-
// resolution volumes, time series at bodies and the magnetic field.
#include "driver/phase_products.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

#include "report/say.hpp"
#include "driver/series_names.hpp"
#include "driver/phase_products_maps.hpp"
#include "magnetic/magnetic_maps.hpp"
#include "magnetic/write3d_bbtm.hpp"
#include "output/extract_bodies.hpp"
#include "output/t3d_record.hpp"
#include "output/t3d_write.hpp"
#include "output/write3d.hpp"

namespace scintomo {
namespace {

using products::BandLimits;

constexpr float kClipLng = 90.0f;
constexpr int kRefine = 3;  // refinement of the high-resolution grid and intermediate times

// The velocity and density maps handed to a series writer, with the g-level
// time grid: every product uses that one grid.
SeriesInput Series(const RunParameters& p, Workspace& w, const RunState& s, int iMode, const char* prefix, int nSub,
                   R3& VMAP, R3& DMAP) {
  const TimeGrid& G = s.G;
  SeriesInput in;
  in.iMode = iMode;
  in.cPrefix = prefix;
  in.iIter = p.NITERT + 1;
  in.nIter = p.NITERT;
  in.nSub = nSub;
  in.iOffset = s.NCoff;
  in.XCINTD = G.XCINTD;
  in.XCBE = G.XCBE;
  in.T1 = G.XCtbeg;
  in.T2 = G.XCtend;
  in.iYr = G.IYRB;  // the year in which the bin times count their days
  in.RRS = p.RRS;
  in.dR = kLevelStep;
  in.nTim = G.NT;
  in.nCar = kNCar;
  in.JDCar = w.JDCar.data();
  in.run = {p.PWV, p.PWG, p.PWRV, p.PWRG, s.DEN1AU, p.CONRV, p.CONRD, p.CONSTV, p.CONSTG, p.CONVT, p.CONDT,
            kClipLng, {0.0f, 1.0f}};
  in.VMAP = MapView(VMAP, G.NT);
  in.DMAP = MapView(DMAP, G.NT);
  in.XCSHIFT = ShiftView(w.XCSHIFT, G.NT);
  in.DVFACT = FactorView(w.DVFACT, G.NT);
  in.DDFACT = FactorView(w.DDFACT, G.NT);
  return in;
}

// Time series at the chosen bodies from the maps on the g-level grid, with
// kRefine intermediate times per map time; with the radial field BR of the
// source surface when it is given.
void BodySeries(const RunParameters& p, Workspace& w, const RunState& s, const BodyFlags& bodies, const char* names,
                const View<const float, 3>* BR = nullptr) {
  const TimeGrid& G = s.G;
  const int nT = G.NT;
  if (BR)
    Extractdnnn(p.bForecast, bodies, names, kBodies, p.RRS, kLevelStep, G.XCBE, G.XCtbeg, G.XCtend, kNLngMax,
                kNLatMax, kNRadMax, nT, kRefine, p.FALLOFF, MapView(w.VMAPD, nT), MapView(w.DMAP, nT),
                ShiftView(w.XCSHIFT, nT), FactorView(w.DVFACT, nT), FactorView(w.DDFACT, nT), *BR, s.NCoff, p.XCrot,
                kNCar, w.JDCar.data());
  else
    Extractdnn(p.bForecast, bodies, names, kBodies, p.RRS, kLevelStep, G.XCBE, G.XCtbeg, G.XCtend, kNLngMax,
               kNLatMax, kNRadMax, nT, kRefine, p.FALLOFF, MapView(w.VMAPD, nT), MapView(w.DMAP, nT),
               ShiftView(w.XCSHIFT, nT), FactorView(w.DVFACT, nT), FactorView(w.DDFACT, nT), s.NCoff, p.XCrot,
               kNCar, w.JDCar.data());
}

// Time series at the bodies from the volumes with holes, nSub1 volumes per
// map time.
void VolumeSeries(const RunParameters& p, Workspace& w, const RunState& s, int nSub1) {
  const TimeGrid& G = s.G;
  const int nVol = G.NT * nSub1;
  Extractd3D(p.BODYFILE, p.RRS, kLevelStep, XcbeView(w.XCBE.data(), {2, nVol}), G.XCtbeg, G.XCtend, kNLngMax,
             kNLatMax, kNRadMax, G.NT, nSub1, View<const float, 4>(w.V3DT.data(), {kNLngMax, kNLatMax, kNRadMax, nVol}),
             View<const float, 4>(w.D3DT.data(), {kNLngMax, kNLatMax, kNRadMax, nVol}), s.NCoff, p.XCrot, kNCar,
             w.JDCar.data());
}

SeriesVolume Volume(Workspace& w) {
  SeriesVolume v;
  v.VM = w.VM.view();
  v.DM = w.DM.view();
  v.V3D = w.V3D.view();
  v.D3D = w.D3D.view();
  return v;
}

// The time-dependent arrays of the products; the shifts of the points (the
// largest of them) only for the magnetic field, the one reader of them.
enum class Shifts { Dropped, Kept };
SeriesInTime InTime(Workspace& w, Shifts shifts) {
  return {w.TT3D.flat(), shifts == Shifts::Kept ? w.XC3DT.view() : View<float, 5>(), w.V3DT.view(), w.D3DT.view()};
}

void Mark(const std::string& line) { std::cout << line << std::endl; }

// " Before ..." lines with XCBEGG(1, 1), XCtbegG and the rotation index.
void MarkAt(const RunParameters& p, const RunState& s, const char* text) {
  std::cout << text << " " << s.G.XCBE(1, 1) << " " << s.G.XCtbeg << " " << p.XCrot << std::endl;
}

void HighResolution(const RunParameters& p, Workspace& w, const RunState& s, const char* prefix, int kFirst,
                    bool BDDENER, bool BVDENER, bool BVVERER, bool BDVERER, float ERDLOS, float ERVLOS) {
  const SeriesInput in = Series(p, w, s, 0, prefix, kRefine, w.VMAPD, w.DMAP);
  HighResInput hr;
  hr.kL = hr.kB = hr.kR = kRefine;
  hr.kLast = std::min(p.IHRHIGH, kNRadMax);
  hr.kFirst = std::min(kFirst, hr.kLast);
  hr.bOneShot = p.bForecast;
  hr.H = p.XCrot;
  hr.NC = p.NC;
  hr.BDDENER = BDDENER, hr.BVDENER = BVDENER, hr.BVVERER = BVVERER, hr.BDVERER = BDVERER;
  hr.ERDLOS = ERDLOS, hr.ERVLOS = ERVLOS;
  hr.ANMAPD = MapView(w.ANMAPD, s.G.NT);
  hr.ANMAPVG = MapView(w.VPNT, s.G.NT);
  Write3D_infotd3Dm_hr(in, hr, {w.VMHR.flat(), w.DMHR.flat(), w.V3DHR.flat(), w.D3DHR.flat()});
}

// The line-of-sight entries of the volume headers: the numbers of lines of
// sight used, their segments and resolution, and the points per bin that make
// a deconvolution.
void LineOfSightHeader(const RunParameters& p, const RunState& s) {
  T3D_iset(40, s.NLVEND);
  T3D_iset(41, s.NLGEND);
  T3D_iset(44, kNLOS);
  T3D_iset(45, kNLOS);
  T3D_set(42, 0.05f);
  T3D_set(43, 0.05f);
  T3D_set(46, p.ANLIMITV);
  T3D_set(47, p.ANLIMITG);
}

// The header of the magnetic product (step 13.2).
void MagneticHeader(const RunParameters& p, const RunState& s) {
  const TimeGrid& G = s.G;
  const int n = G.NT;
  std::cout << " XCINTG:";
  for (int i = 0; i < n; ++i) std::cout << " " << G.XCINT[static_cast<std::size_t>(i)];
  const float step = n > 1 ? (G.XCINT[static_cast<std::size_t>(n - 1)] - G.XCINT[0]) / static_cast<float>(n - 1) : 0.0f;
  const float t1 = G.XCINT[0] + 0.5f * step;
  std::cout << "\n Time step " << step << " first time centre " << t1 << std::endl;
  T3D_set(33, kClipLng);
  T3D_iset(8, p.NITERT);
  T3D_iset(6, s.NCoff);
  T3D_set(18, p.RRS);
  T3D_set(19, kLevelStep);
  T3D_set(20, t1);
  T3D_set(21, step);
  T3D_iset(2, kNLngMax);
  T3D_iset(3, kNLatMax);
  T3D_iset(4, kNRadMax);
  T3D_iset(5, (p.NFILLED + 1) * G.NT);
  const float reals[] = {p.PWV, p.PWG, p.PWRV, p.PWRG, s.DEN1AU, p.CONRV, p.CONRD, p.CONSTV, p.CONSTG, p.CONVT, p.CONDT};
  T3D_set(22, 11, reals);
  LineOfSightHeader(p, s);
}

}  // namespace

void WriteProducts(const RunParameters& p, Workspace& w, RunState& s) {
  const TimeGrid& V = s.V;
  const TimeGrid& G = s.G;
  // Every product reads the shift cube on the g-level grid.
  if (s.shiftNT != G.NT) {
    Say("WriteProducts", "E", "ShiftGrid",
        "the shift cube holds " + std::to_string(s.shiftNT) + " map times, the g-level grid " + std::to_string(G.NT));
  }
  const float rrs2 = p.RRS * p.RRS;
  const BandLimits bandV{p.AEMAXV, p.AEMINV, p.AEANGV};
  const BandLimits bandD{p.AEMAXD / rrs2, p.AEMIND / rrs2, p.AEANGD};

  // 1-3. Filled velocity and density maps; the velocity on the g-level grid.
  products::FilledMap(w.VMAPHOLE, w.DMAPV, w.VMAP, V, p.CONSTV, bandV, p.RRS, p.SPEED, w);
  products::FilledMap(w.DMAPHOLE, w.VMAPD, w.DMAP, G, p.CONSTG, bandD, p.RRS, p.SPEED, w);
  products::VelocityOntoG(w, s, p.CONSTV, false);

  // 4. Time series at the bodies from the maps with holes.
  MarkAt(p, s, " Before the first Extractdn");
  BodySeries(p, w, s, p.BODYFILE, kCPREFIX);

  // 5. The volumes with holes. Every volume header of the run carries the
  // line-of-sight entries.
  LineOfSightHeader(p, s);
  SeriesVolume volume = Volume(w);
  Write3D_infotd3D(Series(p, w, s, p.IONEOR1, "nv3d", p.NHOLES, w.VMAPD, w.DMAP), volume,
                   InTime(w, Shifts::Dropped));
  for (int i = 1; i <= kNT3D; ++i) w.XCBE(1, i) = G.XCBE(1, 1), w.XCBE(2, i) = G.XCBE(2, 1);
  Mark("Out of write3D_infotd3D");

  // 6. Error volumes: line-of-sight crossings and projected weights.
  const float areaD = (p.CONRD / 10.0f) * (p.CONRD / 10.0f) * 3.14159f * p.CONDT / p.ANDAYG;
  const float areaV = (p.CONRV / 10.0f) * (p.CONRV / 10.0f) * 3.14159f * p.CONVT / p.ANDAYV;
  products::ErrorMap(w.ANMAPD, w.VDEV, G, p.CONSTG, areaD, w);
  products::ErrorMap(w.AWTMAPD, w.GDEV, G, p.CONSTG, areaD, w);
  products::ErrorMap(w.ANMAPV, w.VDEV, V, p.CONSTV, areaV, w);
  products::ErrorMap(w.AWTMAPV, w.GDEV, V, p.CONSTV, areaV, w);
  // The series writers read every map on the g-level grid: the velocity
  // crossings (VPNT, also the coverage of the high-resolution masking) and
  // weights (GPNT) are carried onto it.
  products::VelocityMapOntoG(w.ANMAPV, w.VPNT, s, p.CONSTV);
  products::VelocityMapOntoG(w.AWTMAPV, w.GPNT, s, p.CONSTV);
  if (p.BWRERR) {
    Mark("Before the error1 (L.O.S. crossings) write");
    Write3D_infotd3Dm(Series(p, w, s, 2, "er1_", 0, w.VPNT, w.ANMAPD), volume);
    Mark("Before the error2 (projected weights) write");
    Write3D_infotd3Dm(Series(p, w, s, 2, "er2_", 0, w.GPNT, w.AWTMAPD), volume);
  }

  // 7. Time series at the bodies from the volumes with holes.
  if (!p.bForecast) {
    MarkAt(p, s, " Before Extractd3D");
    VolumeSeries(p, w, s, p.NHOLES + 1);
  }

  // 8-9. Second filling and the mostly filled volumes.
  products::SecondFilling(w.VMAP, w.VZTMP, V, p.CONVT / p.ANDAYV, bandV, 0.5f * p.CONRV, p.RRS, p.SPEED, w);
  products::SecondFilling(w.DMAP, w.DTMP, G, p.CONDT / p.ANDAYG, bandD, 0.5f * p.CONRD, p.RRS, p.SPEED, w);
  products::VelocityOntoG(w, s, p.CONSTV, false);
  Write3D_infotd3D(Series(p, w, s, p.IONEOR2, "nv3f", p.NFILLED, w.VMAPD, w.DMAP), volume,
                   InTime(w, Shifts::Dropped));

  // 10. High-resolution volumes, from the density at 1 AU.
  const auto to1AU = static_cast<float>(std::pow(static_cast<double>(p.RRS / p.R1AU), static_cast<double>(p.FALLOFF)));
  const auto fromAU = static_cast<float>(std::pow(static_cast<double>(p.R1AU / p.RRS), static_cast<double>(p.FALLOFF)));
  products::ScaleDensity(w, G, to1AU);
  if (p.BWRITE3D_HR) {
    Mark("Before second write3D_infotd at High Resolution");
    HighResolution(p, w, s, "nv3h", std::min(p.IHRLOW, p.IHRHIGH), p.BDDENER, p.BVDENER, p.BVVERER, p.BDVERER,
                   p.ERDLOS, p.ERVLOS);
  }
  products::ScaleDensity(w, G, fromAU);

  // 11. Forecast without magnetic extraction: filled-body series.
  if (p.bForecast && !p.BMAGEX) {
    MarkAt(p, s, " Before 2nd Extractdn");
    BodySeries(p, w, s, p.BODYFILLED, kCPREFIXF);
  }

  // 12. Third and fourth fillings; completely filled and base volumes.
  if (p.BWRITE3DO || p.BWRITE3D_HRB || !p.bForecast) {
    Mark("Before third filling");
    products::CompleteFilling(1, w.VMAP, V, static_cast<float>(V.NT) * p.CONSTV, w);
    Mark("Before forth filling");
    products::CompleteFilling(0, w.DMAP, G, static_cast<float>(G.NT) * p.CONSTG, w);
    Mark("After forth filling");
    products::VelocityOntoG(w, s, p.CONSTG * p.ANDAYG, true);
    Mark("Before third write3D_infotd");
    if (p.BWRITE3DO) {
      products::ScaleDensity(w, G, to1AU);
      Write3D_infotd3Dm(Series(p, w, s, 0, "nv3o", kRefine, w.VMAPD, w.DMAP), volume);
      products::ScaleDensity(w, G, fromAU);
    }
    if (p.BWRITE3D_HRB) {
      products::ScaleDensity(w, G, to1AU);
      Mark("Before third write3D_infotd of High Resolution base");
      HighResolution(p, w, s, "nv3b", std::min(p.IHRBASE, p.IHRHIGH), p.BDDENERB, p.BVDENERB, p.BVVERERB,
                     p.BDVERERB, p.ERDLOSB, p.ERVLOSB);
      products::ScaleDensity(w, G, fromAU);
    }
  }

  // 13. The magnetic field.
  if (p.BMAGNETIC) {
    MagneticHeader(p, s);
    Write3D_infotd3Dmm(Series(p, w, s, p.IONEOR2, "null", p.NFILLED, w.VMAPD, w.DMAP), volume,
                       InTime(w, Shifts::Kept));
    const MagneticVolumeWriter writeField = [](const std::string& prefix, View<float, 3> BR, View<float, 3> BT) {
      std::string cPrefix = prefix, file;
      T3D_write_bb(cPrefix, BR.flat(), BT.flat(), {}, file);
    };
    Write3D_bbtm(p.MAGSOURCES, G.XCBE, volume.first, (p.NFILLED + 1) * G.NT, w.TT3D.data(), w.XC3DT.view(),
                 w.V3DT.view(), w.BR2DT.view(), w.BR3D.view(), w.BT3D.view(), writeField);
    if (p.BMAGEX) {
      MarkAt(p, s, " Before Final Extractdnnn");
      // The radial field of the source surface at the map times.
      const View<float, 3> BR(w.BR2DT.data(), {kNLngMax, kNLatMax, G.NT});
      BField_RadialMaps(p.MAGSOURCES, G.NT, G.XCINT.data(), G.XCBE, BR);
      const View<const float, 3> field = BR;
      BodySeries(p, w, s, p.BODYFILLED, kCPREFIXF, &field);
    }
  }

  // 14. Filled-body series without magnetic extraction. A forecast run has
  // written them already after the mostly filled volumes (step 11), under the
  // same names; they are written once, from the maps of those volumes.
  if (!p.BMAGEX && !p.bForecast) {
    MarkAt(p, s, " Before Final Extractdnn");
    BodySeries(p, w, s, p.BODYFILLED, kCPREFIXF);
  }
}

}  // namespace scintomo
