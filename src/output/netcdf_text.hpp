// What a netCDF volume series says about itself: variable names, long names
// and units by the kind of series, the global attributes, and the coordinate
// values of the grid.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/netcdf_series.hpp"

namespace scintomo {

inline constexpr const char* kTimeUnits = "days since 2000-01-01 00:00:00";
inline constexpr const char* kCarringtonTimeName =
    "Carrington rotation number and fraction of the volume's time (Earth's Carrington longitude)";
inline constexpr const char* kLongitudeName =
    "Carrington longitude, continued past 360 degrees across the rotations of the grid";
inline constexpr const char* kCarringtonVariableName =
    "Carrington rotation number and fraction of each longitude (decreasing with longitude)";

struct VariableText {
  const char* name;
  const char* longName;
  const char* units;
  const char* comment;
};

// The two volumes and the two source-surface maps of a series.
struct ContentText {
  std::string title;
  VariableText volume[2];
  VariableText map[2];
};

// By the kind of file and its prefix: "er1_" and "er2_" hold the error
// quantities, the magnetic files the two field components, the others
// velocity and density.
ContentText ContentTextOf(VolumeContent content, std::string_view prefix);

struct GlobalText {
  std::vector<std::pair<std::string, std::string>> texts;
};

// Conventions, title, frame, the header lines of the series' first volume,
// the dialog's questions and answers and the command line.
GlobalText GlobalTextOf(std::string_view prefix, const ContentText& content, std::span<const std::string> header,
                        std::span<const std::string> answers, std::string_view commandLine);

// Coordinate values of a grid: distances r0 + (k - 1) dr; latitudes from -90
// to 90; for longitude index n the Carrington variable
// XC = E - (n - 1)(E - B)/(nLng - 1) + offset and the longitude
// 360 (ceil(XC(1)) - XC): index 1 (the end of the range, as in the text
// blocks) lies in [0, 360), every further index one grid step further east.
struct Axes {
  std::vector<double> distance, latitude, longitude, carrington;
};
Axes AxesOf(std::size_t nLng, std::size_t nLat, std::size_t nRad, float r0, float dr, float B, float E, int offset);

}  // namespace scintomo
