// A body series as CSV beside its text file ("Ea_2070.000" gets
// "Ea_2070.000.csv"), written when the command-line word "netcdf=yes" was
// given. One header row of names that carry their units:
//   time_utc,distance_au,latitude_deg,carrington_longitude_deg,density_cm-3,velocity_km_s-1
// (and radial_field_r2_nT_AU2,tangential_field_r_nT_AU for the series with
// the magnetic field), then one row per record of the text file: the time in
// ISO 8601 UTC to the second, the other fields with the values and decimals
// of the text record, a missing value (-9999.999 in the text) empty.
//
// The rows go to "<name>.csv.part", created exclusively; Finish gives the
// file its name (never over an existing file). A series that is not
// finished, or whose writing failed (reported), leaves no file.
#pragma once

#include <array>
#include <cstdio>
#include <span>
#include <string>

#include "output/extract_bodies_path.hpp"

namespace scintomo::series {

class SeriesCsv {
 public:
  // nValues: 2 (density, velocity) or more (then the two field columns).
  SeriesCsv(const std::string& textName, std::size_t nValues);
  ~SeriesCsv();
  SeriesCsv(const SeriesCsv&) = delete;
  SeriesCsv& operator=(const SeriesCsv&) = delete;

  void Row(const WindowTime& t, const std::array<float, 3>& P, std::span<const float> values);
  void Finish();

 private:
  void Fail(const char* what, int reason);
  std::string final_, temp_;
  std::FILE* file_ = nullptr;
  std::size_t nColumns_ = 2;
};

// "2008-05-07T06:00:00Z" for a fractional day of year of a year, rounded to the second.
std::string IsoTime(int iYr, double Doy);

// The text of a CSV field for a value written by the text record in Fw.3
// (w = 7 or 9): the text's digits without its blanks, empty when the text
// shows the value missing.
std::string CsvField(float value, int width);

}  // namespace scintomo::series
