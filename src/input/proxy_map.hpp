// Proxy maps: source-surface maps of velocity, density or g-level prepared
// outside the run, one text array per Carrington rotation, in $HOME/dat/proxy.
#pragma once

#include <span>
#include <string>

namespace scintomo {

// Name of the proxy map of kind iType (1 velocity, 2 density, 3 g-level) for
// the Carrington variable XC: "v" or "d" + XC in F8.3 ("v1965.500"), or
// "g" + the nearest integer to XC in 4 columns + ".map" ("g1965.map").
// Empty for an unknown kind.
std::string ProxyMapName(int iType, float XC);

// Reads the proxy map of kind iType for XC into Map(nLng, nLat) and replaces
// the kind's "no data" marker (-999.999, -999999, -99.9999) by the bad
// value. Returns non-zero when a map was read, 0 otherwise (Map unchanged
// when the file is missing).
int iReadProxyMapn(int iType, float XC, int nLng, int nLat, std::span<float> Map);

}  // namespace scintomo
