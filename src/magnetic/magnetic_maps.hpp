// Source-surface magnetic maps: the synoptic maps of the radial field that
// potential-field models compute from observatory magnetograms, found by a
// wildcard, placed in Carrington time and resampled onto the tomography grid.
//
// Three map sources, each configured by a command-line word "keyword=files":
//   1 "wso"      WSO source-surface maps       BList_WSO      BRead_WSO
//   2 "wso_noaa" WSO maps as NOAA gives them   BList_WSO_NOAA BRead_WSO_NOAA
//   3 "nso_noaa" NSO maps as NOAA gives them   BList_NSO_NOAA BRead_NSO_NOAA
//
// A map file as a reader returns it: Z(73, 37), longitudes 0..360 deg in
// 5-deg steps (column 1 is longitude 0 of the map's own axis, column 73 its
// first block), latitudes -90..90 deg in 5-deg steps; only rows 5..33
// (-70..70 deg) are filled, the others stay bad. Column c of a map lies at the
// Carrington variable XCend - (c - 1)/72 of that map.
//
// Text maps (the WSO layout): header lines up to the first line beginning
// "CT", then one block per longitude: "CTrrrr:lll" and values, three more
// lines, 30 values equally spaced in sine latitude (sin b = 14.5/15 down to
// -14.5/15) or 29 values at -70..70 deg, north first.
// FITS maps: a primary image of 73 x 29 or 73 x 30 single-precision values;
// image column i is map column i (longitude (i - 1)*5 deg), image row 1 is
// the southernmost latitude.
//
// Carrington variables are relative to the run's Carrington offset (slot 6 of
// the T3D record): absolute rotation = XC + offset.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "numerics/array_view.hpp"

namespace scintomo {

inline constexpr int kMapLngFile = 73;    // longitudes of a map file
inline constexpr int kMapLatFile = 37;    // latitude rows of a map file (-90..90)
inline constexpr float kWsoSourceSurface = 0.06978609f;  // AU (15 solar radii)
inline constexpr float kAUPerSolarRadius = 0.004652406f;
inline constexpr float kMapFieldScale = 1000.0f;  // resampled maps are multiplied by it

// Fixed spaces of the map readers.
inline constexpr int nFileMax = 400;                 // map files of one wildcard
inline constexpr int nTimeMax = 250;                 // requested times of one call
inline constexpr int nBinTempMax = 4033;             // points of one resampled map
inline constexpr int nBinSingleMax = (4 * 72 + 1) * 37;  // corotating axis: up to 4 rotations
inline constexpr int nBinGridMax = 4033;             // points of the tomography map

// The map sources chosen on the command line: one wildcard per source
// (blank: not configured), numbered as the sources above (CWILD[0] is source 1).
struct MagneticSources {
  std::array<std::string, 3> CWILD;
  bool Any() const;
};

// A map file's place in time as its lister finds it.
struct MapFileTimes {
  float XCmid = 0, XCbeg = 0, XCend = 0;  // centre, start and end of the map
  int iType = 1;                          // the larger type wins between two maps of one time
  float Rss = 0;                          // source-surface distance of the map (AU)
  float Scale = 0;                        // factor for the resampled map
};

// A listed map file.
struct MapFile {
  std::string file;
  MapFileTimes t;
};

// Lister: 1 when the file name (and for the NOAA formats its header) gives a
// valid time, else 0.
using BListFn = int (*)(std::string_view cFile, int iOffset, MapFileTimes& t);
// Reader: fills Z(73, 37) (rows outside -70..70 deg bad); 1 on success.
using BReadFn = int (*)(std::string_view cFile, View<float, 2> Z, int& nLngF, int& nLatF);

// ---- choosing and getting the field ----

// Reads "wso=", "wso_noaa=" and "nso_noaa=" words of the command line into
// src.CWILD and announces each configured source. True when one is.
bool BField_Choose(int nArg, const std::vector<std::string>& cArg, MagneticSources& src);

// Field maps B(nLng, nLat, nTim) of source iSource (1..3) at the map times
// XCt(nTim) with the longitude ranges XCbeg(nTim), XCend(nTim). 1 on
// success, 0 when the source is not configured or no data were found.
int BField_Get(const MagneticSources& src, int iSource, int nTim, const float* XCt,
               const float* XCbeg, const float* XCend, View<float, 3> B);

// The radial field r^2 B_r on the source surface (the maps of BField_Get
// times RRS^2, RRS from slot 18 of the T3D record) of the first source, in
// the order 1..3, that gives data, at the map times XCt(nT) with the ranges
// XCBE(2, nT). Returns that source's number, or 0 with B all bad.
int BField_RadialMaps(const MagneticSources& src, int nT, const float* XCt, View<const float, 2> XCBE,
                      View<float, 3> B);

// The same for one wildcard with its lister and reader; the grid comes from
// the T3D record. On failure B is all bad and 0 is returned.
int T3D_Read_B(std::string_view cWild, BListFn BList, BReadFn BRead, int nTim, const float* XCt,
               const float* XCbeg, const float* XCend, View<float, 3> B);

// ---- listers ----
int BList_WSO(std::string_view cFile, int iOffset, MapFileTimes& t);
int BList_WSO_NOAA(std::string_view cFile, int iOffset, MapFileTimes& t);
int BList_NSO_NOAA(std::string_view cFile, int iOffset, MapFileTimes& t);

// ---- readers (one reader serves all three sources) ----
// 1 when the map was read into Z; 0, with a warning naming the file, for a
// map that cannot be opened or read (a FITS image of other dimensions, a
// text map without its blocks or with a short block), which the callers
// leave out.
int BRead_WSO(std::string_view cFile, View<float, 2> Z, int& nLngF, int& nLatF);
int BRead_WSO_NOAA(std::string_view cFile, View<float, 2> Z, int& nLngF, int& nLatF);
int BRead_NSO_NOAA(std::string_view cFile, View<float, 2> Z, int& nLngF, int& nLatF);

// ---- lists and resampling ----

// The usable map files of cWild, sorted by centre time. iMode 0 (overlap):
// maps whose [XCbeg, XCend] overlaps [XCbeg, XCend]; iMode 1 (bracket): maps
// whose centre lies in the range plus the nearest one before and after it.
// Of two maps with the same start the one with the larger type is kept.
void BListAll(int iMode, std::string_view cWild, BListFn BList, int iOffset, float XCbeg,
              float XCend, std::vector<MapFile>& list);

// Time-dependent maps: the files around the times XCt(nTim) interpolated in
// time and resampled onto B(nLng, nLat, nTim) over [XCbeg, XCend] (index 1 at
// XCend). Rss := the maps' source-surface distance. 1 on success.
int MapReadTimes(std::string_view cWild, BListFn BList, BReadFn BRead, int iOffset, int nTim,
                 const float* XCt, float XCbeg, float XCend, int nLng, int nLat,
                 View<float, 3> B, float& Rss);

// One corotating map B(nLng, nLat) over [XCbeg, XCend] from all maps that
// overlap the range, averaged where they overlap. 1 on success.
int MapReadSingle(std::string_view cWild, BListFn BList, BReadFn BRead, int iOffset, float XCbeg,
                  float XCend, int nLng, int nLat, View<float, 2> B, float& Rss);

}  // namespace scintomo
