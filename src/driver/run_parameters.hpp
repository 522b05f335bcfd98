// The run parameters: every dialog answer and every fixed setting of a run,
// in one record. The dialog fills it once (RunDialog); every later phase
// receives it as const&. Initial values are the defaults the prompts show
// unless the dialog computes another default first.
//
// Units: distances in AU, angles in degrees, speeds in km/s and densities in
// cm^-3 as in the observation files, filters as used by the iterations.
// Carrington variables are table-relative (absolute rotation = XC + NCoff).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "magnetic/magnetic_maps.hpp"

namespace scintomo {

// Body codes 1..15 of the extraction files.
enum BodyCode : int {
  kMercury = 1, kVenus, kEarth, kMars, kJupiter, kSaturn, kUranus, kNeptune, kPluto,
  kUlysses, kHelios1, kHelios2, kStereoA, kStereoB, kMessenger
};
inline constexpr int kBodies = 15;

// Logical flags per body, indexed by body code 1..15 (element 0 unused).
using BodyFlags = std::array<bool, kBodies + 1>;

inline BodyFlags EarthOnly() {
  BodyFlags flags{};
  flags[kEarth] = true;
  return flags;
}

struct RunParameters {
  // ---- run mode and data sources ----
  bool bForecast = false;   // reconstruct up to now; time picked as a Modified Julian Day
  std::int32_t IOFFUT = 7;  // hours added to the computer's local time to get UT
  std::int32_t NITERT = 18; // iterations of the reconstruction loop
  float RRS = -15.0f;       // source-surface distance (AU after the dialog)
  bool bVcon = false;       // velocity from IPS velocities
  bool bGcon = false;       // density from IPS g-levels
  bool BVMV2 = false;       // velocity map from the density map through mv^2 = constant
  bool BGMV2 = false;       // density map from the velocity map through mv^2 = constant
  bool bVOoty = false, bVNagoya = false, bVEISCAT = false;
  bool bGCambridge = false, bGOoty = false, bGNagoya = false;
  std::int32_t NLOSWV = 1;  // line-of-sight weighting: 1 Ooty/Nagoya, 4 EISCAT
  std::int32_t NLOSWG = 1;  // 2 Cambridge, 1 Ooty/Nagoya
  bool bVACE = false, bVACE2 = false, bVWind = false, bVCELIAS = false;
  float VVMIN = 100.0f, VVMAX = 1500.0f;
  bool bDACE = false, bDACE2 = false, bDWind = false, bDCELIAS = false;
  bool bDinsitu = false;    // in-situ densities are fitted
  float DMIN = 0.1f, DMAX = 200.0f;
  bool bGmeanFit = false;   // mean g-level fitted to the in-situ density source
  std::string CCAM;         // "$CAM" when Cambridge is chosen
  std::string CWILDNAGOYA, CWILDOOTY;
  std::string CWILDACE, CWILDACE2, CWILDWIND, CWILDVCELIAS, CWILDDCELIAS;
  std::int32_t MJDFRST = 46100, MJDLAST = 60000;  // span of the data archive
  std::string CAMDIR;                             // directory of the Cambridge maps
  std::int32_t iEditedCambridge = 0;              // Cambridge maps: 1 edited, 0 unedited

  // ---- time binning ----
  bool bVDayToDay = true, bGDayToDay = true;
  float ANDAYV = 1.0f, ANDAYG = 1.0f;
  std::int32_t NMIDHRV = 0, NMIDHRG = 0;
  std::int32_t NTV = 44, NTG = 44;

  // ---- selection limits ----
  float ANLIMITV = 1.2f, ANLIMITG = 1.2f;
  std::int32_t LIMITOV = -1, LIMITOG = -1;
  std::int32_t IEORWV = 0, IEORWG = 0;  // 0 all, 1 East, -1 West
  float XELOWV = 11.5f, XELOWG = 11.5f;
  float XEHIGHV = 180.0f, XEHIGHG = 80.0f;
  float AEMAXV = 800.0f, AEMAXD = 10.0f;
  float AEMINV = 200.0f, AEMIND = 2.0f;
  float AEANGV = 135.0f, AEANGD = 135.0f;
  float XRLIMV = 90.0f, XRLIMG = 90.0f;
  float RRV = 0.0f, RRG = 0.0f;  // start as RRS
  bool BVPROXY = false, BDPROXY = false;
  float VLIM = 1200.0f, VLIL = 100.0f;
  float VLIMM = 1200.0f, VLIML = 201.0f;
  float GLIMP = 4.0f, GLIMM = 0.2f, GLIMF = 1.0f;

  // ---- filters and model powers ----
  float CONSTG = 1.0f, CONSTV = 1.0f;
  float CONRD = 14.0f, CONRV = 14.0f;
  float CONDT = 0.65f, CONVT = 0.65f;
  float PWG = 0.35f, PWV = 0.35f;
  float DEN1AU = 5.0f;
  float PWRG = 0.2f, PWRV = 0.2f;
  float SPEED = 400.0f;
  // Cambridge cells: g divided by r^GPOWER when not 0. Never asked, and no
  // value is set for the standard run: 0 keeps g as observed.
  float GPOWER = 0.0f;
  float RRX = 1.0f;

  // ---- reconstruction time ----
  float XCrot = 1964.6f;       // rotation asked; a table index after AdjustJDCar
  double MJDpick = 0.0;        // Modified Julian Day picked in forecast mode
  std::int32_t NC = 1;         // rotations averaged
  std::int32_t NINTERP = 1;    // intermediate rotations interpolated (not used later)
  float XCfirst = 0.0f, XClast = 0.0f;  // bounds of the rotation question (absolute)
  float XCbeg = 0.0f, XCend = 0.0f;     // reconstruction interval (table-relative)
  double MJDcntr = 0.0;        // Modified Julian Day of the middle of the interval
  std::int32_t IYRCNTR = 0;    // year of MJDcntr
  float DOYCNTR = 0.0f;        // fractional day of year of MJDcntr
  float ELNG = 0.0f, ELAT = 0.0f;  // Earth's heliographic longitude and latitude at MJDcntr
  double MJDread = 0.0;        // the readers' "present" Modified Julian Day

  // ---- output selection ----
  bool BWRITEMS = false, BWRITELOS = false, bOneShift = false;
  bool BSOURCE = true, BWRERR = true;
  bool BWRITE3D1 = false, BWRITE3D2 = false, BWRITE3D_HR = true;
  bool BWRITE3DO = false, BWRITE3D_HRB = false;
  bool BONEOR1 = false, BONEOR2 = false;
  std::int32_t NHOLES = 3, NFILLED = 3;
  std::int32_t IONEOR1 = -2, IONEOR2 = -2;
  float HRLOW = 0.0f, HRHIGH = 3.0f, HRBASE = 0.5f;
  std::int32_t IHRLOW = 1, IHRHIGH = 31, IHRBASE = 1;
  bool BDDENER = true, BVDENER = false, BVVERER = true, BDVERER = false;
  bool BDDENERB = true, BVDENERB = false, BVVERERB = true, BDVERERB = false;
  float ERDLOS = 1.2f, ERVLOS = 1.2f, ERDLOSB = 1.2f, ERVLOSB = 1.2f;
  BodyFlags BODYFILE = EarthOnly();
  BodyFlags BODYFILLED = EarthOnly();

  // ---- magnetic field ----
  bool BMAGNETIC = true, BMAGEX = true, BMAGNET = false;
  MagneticSources MAGSOURCES;  // the map wildcards chosen on the command line

  // ---- settings never asked ----
  std::int32_t NLVMIN = 200, NLGMIN = 200;  // minimum lines of sight (halved in forecast mode)
  float VUL = 1500.0f, VLL = 100.0f;        // source velocity limits after each update
  float DAV = 1.0f;
  float YLBEG = -90.0f, YLEND = 90.0f;      // latitude range of the maps
  float FALLOFF = 2.0f;
  float VSIG = 1.0f, VMAPSIG = 1.0f, VSIGB = 3.0f;
  float GSIG = 1.0f, DMAPSIG = 1.0f, GSIGB = 3.0f;
  float R1AU = 1.0f;
  float XCMARGIN = 0.5f;
  float DLL = 0.0f, DUL = 500.0f;           // density limits after each update
};

}  // namespace scintomo
