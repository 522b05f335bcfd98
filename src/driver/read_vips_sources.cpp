// The IPS velocity and g-level reads of a run.
#include "driver/read_vips_sources.hpp"

#include "input/nagoya.hpp"
#include "input/ooty.hpp"
#include "input/read_vips.hpp"

namespace scintomo {
namespace {

// Both reads start from a fresh copy of these shared settings, so the velocity read's template,
// distance and elongation limits never carry into the g-level read. nCar is taken from the size of
// JDCar. NLmax caps the number stored at kNOBS.
ReadVipsParameters Common(const RunParameters& p, const Workspace& w, int NCoff) {
  ReadVipsParameters par;
  par.nCar = static_cast<int>(w.JDCar.size());
  par.JDCar = w.JDCar.data();
  par.bSave = false;
  par.XCbeg = p.XCbeg;
  par.XCend = p.XCend;
  par.NCoff = NCoff;
  par.MJDlast = p.MJDread;
  par.NLmax = kNOBS;
  return par;
}

}  // namespace

void ReadIpsSources(const RunParameters& p, Workspace& w, int NCoff, int& NLV, int& NLG) {
  // EISCAT velocities go through the Nagoya reader with CWILDNAGOYA. When Nagoya or EISCAT and
  // Ooty are all chosen, the Nagoya reader wins and the Ooty velocities are not read.
  const bool bNagoyaV = p.bVNagoya || p.bVEISCAT;
  if (bNagoyaV || p.bVOoty) {
    ReadVipsParameters par = Common(p, w, NCoff);
    par.cWild = bNagoyaV ? p.CWILDNAGOYA : p.CWILDOOTY;
    par.RR = p.RRV;
    par.EloMin = p.XELOWV;
    par.EloMax = p.XEHIGHV;
    par.iEorW = p.IEORWV;
    par.dRAmax = p.XRLIMV;
    NLV = bNagoyaV ? ReadVIPSn8(iReadNagoyan8, iProcessNagoyan8, par, w.VelocitySet())
                   : ReadVIPSn8(iReadOotyn8, iProcessOotyn8, par, w.VelocitySet());
  }
  if (p.bGOoty || p.bGNagoya) {
    ReadVipsParameters par = Common(p, w, NCoff);
    // For g-levels the precedence is the other way round: with both chosen, Ooty is read and
    // Nagoya is not.
    par.cWild = p.bGOoty ? p.CWILDOOTY : p.CWILDNAGOYA;
    par.RR = p.RRG;
    par.EloMin = p.XELOWG;
    par.EloMax = p.XEHIGHG;
    par.iEorW = p.IEORWG;
    par.dRAmax = p.XRLIMG;
    NLG = p.bGOoty ? ReadVIPSn8(iReadOotyn8, iProcessOotyn8, par, w.GLevelSet())
                   : ReadVIPSn8(iReadNagoyan8, iProcessNagoyan8, par, w.GLevelSet());
  }
}

}  // namespace scintomo
