// Flagged copies of the IPS input files: every observation record copied in
// its own layout, with the value of an observation the reconstruction
// rejected overwritten by a flag. One copy per input file, named after it
// with the second character replaced ('v' velocity, 'g' g-level, 'e' both).
//
// Site kinds (record length, velocity flag, g-level flag):
//   0  VEKO layout  115  columns 23-31 -999.0 (F9.1)   none
//   1  Nagoya       66   columns 50-54 -999 (I5)       columns 59-66 0.0 (F8.5)
//   2  Ooty         105  columns 81-85 -9999 (I5)      columns 99-105 -99.999 (F7.3)
// In-situ records (the Nagoya layout) follow the IPS ones at nObs + 1 ..
// nObs + nIn; a record without an input file name has no copy.
//
// cFiles, cRecords: input file names (11 characters) and raw records;
// good flags: the use counts of the observations (0: rejected).
#pragma once

#include <cstdint>
#include <string>

#include "numerics/array_view.hpp"

namespace scintomo {

void WriteGoodSourceV(int iSite, View<const std::string, 1> cFiles, View<const std::string, 1> cRecords,
                      View<const std::int32_t, 1> bGood, int nObs, int nIn);
void WriteGoodSourceG(int iSite, View<const std::string, 1> cFiles, View<const std::string, 1> cRecords,
                      View<const std::int32_t, 1> bGood, int nObs, int nIn);
// Both flags; with site kind 1 a rejected g-level after the first nObs
// records is flagged -0.99999.
void WriteGoodSourceGV(int iSite, View<const std::string, 1> cFiles, View<const std::string, 1> cRecords,
                       View<const std::int32_t, 1> bGoodV, View<const std::int32_t, 1> bGoodG, int nObs,
                       int nIn);

}  // namespace scintomo
