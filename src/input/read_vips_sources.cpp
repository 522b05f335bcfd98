// The IPS velocity and g-level reads of a run.
#include "input/read_vips_sources.hpp"

#include "input/nagoya.hpp"
#include "input/ooty.hpp"
#include "input/read_vips.hpp"

namespace scintomo {
namespace {

// Gives the view of the whole array, so each observation field covers every slot the workspace
// holds.
template <class Array>
auto Whole(Array& array) {
  return array.view();
}

// Wraps the contiguous strings as a one-dimensional view whose extent is the container's size, so
// text fields can be passed like the numeric arrays.
View<std::string, 1> Whole(Texts& texts) {
  return View<std::string, 1>(texts.data(), {static_cast<int>(texts.size())});
}

// Builds the settings that the velocity and g-level reads share. The Carrington table comes from
// the workspace, with nCar as its length, and MJDread becomes the last accepted day, where 0 means
// no limit. bSave stays false, so ReadVIPSn8 never warns about keeping observations.
ReadVipsParameters Common(const RunParameters& p, const Workspace& w, int NCoff) {
  ReadVipsParameters par;
  par.nCar = static_cast<int>(w.JDCar.size());
  par.JDCar = w.JDCar.data();
  par.bSave = false;
  par.XCbeg = p.XCbeg;
  par.XCend = p.XCend;
  par.NCoff = NCoff;
  par.MJDlast = p.MJDread;
  // ReadVIPSn8 still lowers this to the observation set's capacity when that is smaller.
  par.NLmax = kNOBS;
  return par;
}

}  // namespace

// The last three views are empty, because the velocity set has no pixel or MJD arrays.
ObservationSet VelocityObservations(Workspace& w) {
  return {Whole(w.CVGFILES), Whole(w.SRCVG), Whole(w.SRCV),   Whole(w.IYRFV), Whole(w.IRECV),
          Whole(w.IYRSV),    Whole(w.DOYSV8), Whole(w.DISTV), Whole(w.XLSV),  Whole(w.XLLV),
          Whole(w.XDLV),     Whole(w.XCEV),  Whole(w.XEV),    Whole(w.XCV),   Whole(w.YLV),
          Whole(w.VOBS),     Whole(w.GGOBS), {},              {},             {}};
}

ObservationSet GLevelObservations(Workspace& w) {
  return {Whole(w.CGGFILES), Whole(w.SRCGV),   Whole(w.SRCGG),  Whole(w.IYRFG), Whole(w.IRECG),
          Whole(w.IYRSGG),   Whole(w.DOYSGG8), Whole(w.DISTGG), Whole(w.XLSGG), Whole(w.XLLGG),
          Whole(w.XDLGG),    Whole(w.XCEGG),   Whole(w.XEGG),   Whole(w.XCGG),  Whole(w.YLGG),
          Whole(w.VVOBS),    Whole(w.GGOBS),   Whole(w.IXPG),   Whole(w.IYPG),  Whole(w.IMJDG)};
}

void ReadIpsSources(const RunParameters& p, Workspace& w, int NCoff, int& NLV, int& NLG) {
  // EISCAT velocities use the Nagoya callbacks and the Nagoya wildcard. When Nagoya and Ooty are
  // both chosen, Nagoya wins.
  const bool bNagoyaV = p.bVNagoya || p.bVEISCAT;
  if (bNagoyaV || p.bVOoty) {
    ReadVipsParameters par = Common(p, w, NCoff);
    par.cWild = bNagoyaV ? p.CWILDNAGOYA : p.CWILDOOTY;
    par.RR = p.RRV;
    par.EloMin = p.XELOWV;
    par.EloMax = p.XEHIGHV;
    par.iEorW = p.IEORWV;
    par.dRAmax = p.XRLIMV;
    NLV = bNagoyaV ? ReadVIPSn8(iReadNagoyan8, iProcessNagoyan8, par, VelocityObservations(w))
                   : ReadVIPSn8(iReadOotyn8, iProcessOotyn8, par, VelocityObservations(w));
  }
  // For g-levels the precedence is reversed and Ooty wins. This read runs after the velocity read
  // and writes the shared GGOBS, so it replaces the values stored there.
  if (p.bGOoty || p.bGNagoya) {
    ReadVipsParameters par = Common(p, w, NCoff);
    par.cWild = p.bGOoty ? p.CWILDOOTY : p.CWILDNAGOYA;
    par.RR = p.RRG;
    par.EloMin = p.XELOWG;
    par.EloMax = p.XEHIGHG;
    par.iEorW = p.IEORWG;
    par.dRAmax = p.XRLIMG;
    NLG = p.bGOoty ? ReadVIPSn8(iReadOotyn8, iProcessOotyn8, par, GLevelObservations(w))
                   : ReadVIPSn8(iReadNagoyan8, iProcessNagoyan8, par, GLevelObservations(w));
  }
}

}  // namespace scintomo
