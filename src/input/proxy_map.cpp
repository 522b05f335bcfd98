// Proxy maps.
#include "input/proxy_map.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "files/open_file.hpp"
#include "input/flt_arr.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {

namespace {

// Directory of the proxy maps: $HOME/dat/proxy/.
std::string ProxyDirectory() {
  // When HOME is unset, dir stays empty and the result is the relative path "dat/proxy/".
  const char* home = std::getenv("HOME");
  std::string dir = home != nullptr ? home : "";
  // A slash is appended only when one is missing, so HOME "/u" and "/u/" both give
  // "/u/dat/proxy/".
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "dat/proxy/";
}

// The "no data" marker of each kind as written in the files.
float NoDataMarker(int iType) {
  // Types 1 and 2 have their own markers. Every other type, including 3, uses -99.9999.
  switch (iType) {
    case 1:
      return -999.999f;
    case 2:
      return -999999.0f;
    default:
      return -99.9999f;
  }
}

}  // namespace

std::string ProxyMapName(int iType, float XC) {
  char name[64];
  switch (iType) {
    case 1:
    case 2:
      // The name is a letter followed by XC in eight columns with three decimals, e.g. type 1 with
      // XC 5.25 gives "v   5.250".
      std::snprintf(name, sizeof name, "%c%8.3f", iType == 1 ? 'v' : 'd', static_cast<double>(XC));
      return name;
    case 3:
      // XC is rounded half away from zero, e.g. 2003.5 gives "g2004.map".
      std::snprintf(name, sizeof name, "g%4ld.map", std::lround(XC));
      return name;
    default:
      return {};
  }
}

int iReadProxyMapn(int iType, float XC, int nLng, int nLat, std::span<float> Map) {
  const std::string name = ProxyMapName(iType, XC);
  // An unknown type gives an empty name, and it is rejected here together with non-positive sizes,
  // before any file is opened.
  if (name.empty() || nLng <= 0 || nLat <= 0) return 0;
  int nx = nLng, ny = nLat;
  const int result =
      iFltArr(InputOrCompressed(ProxyDirectory() + name), "ASCII", 1.0f, 0.0f, nx, ny, Map);
  if (result == 0) return 0;
  const float marker = NoDataMarker(iType);
  // The product is formed in size_t so that large grids do not overflow int.
  const std::size_t total = static_cast<std::size_t>(nLng) * static_cast<std::size_t>(nLat);
  for (std::size_t i = 0; i < total; ++i)
    if (Map[i] == marker) Map[i] = BadR4();
  return result;
}

}  // namespace scintomo
