// Names, units, global attributes and coordinates of the netCDF volume series.
#include "output/netcdf_text.hpp"

#include <cmath>

#include "time/time2.hpp"

namespace scintomo {
namespace {

// Text of the coordinate_frame global attribute, given as it stands.
constexpr const char* kFrame =
    "Carrington heliographic coordinates (HGC): heliocentric distance, heliographic latitude and Carrington "
    "longitude, rotating with the Sun (sidereal period 25.38 days); the longitude grid spans the rotations of "
    "the reconstruction, so a longitude modulo 360 names the same meridian in another rotation "
    "(see carrington_variable)";

// Comment attribute shared by the density volume and its source-surface map in the velocity and
// density series. The magnetic and error series do not use it.
constexpr const char* kNormalised = "density times (r / 1 AU)^2, the density brought to 1 AU along a radial fall-off";

// Date and time as OSGetDateAndTime writes them, for the history attribute. Each call reads them
// afresh.
std::string DateAndTime() {
  std::string text;
  OSGetDateAndTime(text);
  return text;
}

// Joins the lines with single newlines, with none before the first or after the last. {"a", "b"}
// gives "a\nb", and an empty span gives an empty string.
std::string Joined(std::span<const std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

// The magnetic test comes first, so a magnetic series gets the field names whatever its prefix.
// Its maps are given as {}, so both map entries hold null pointers.
ContentText ContentTextOf(VolumeContent content, std::string_view prefix) {
  if (content == VolumeContent::Magnetic) {
    return {"magnetic field carried outward from the source-surface maps (" + std::string(prefix) + ")",
            {{"radial_field_r2", "radial magnetic field times r^2 (r in AU)", "nT AU2",
              "source-surface map values times 1000: nT for maps in microtesla"},
             {"tangential_field_r", "tangential magnetic field times r (r in AU), Parker spiral", "nT AU",
              "source-surface map values times 1000: nT for maps in microtesla"}},
            {}};
  }
  // Only the exact prefixes "er1_" and "er2_" select the error names. Any other non-magnetic
  // prefix falls through to velocity and density.
  if (prefix == "er1_" || prefix == "er2_") {
    const bool crossings = prefix == "er1_";
    const char* what = crossings ? "line-of-sight crossings" : "projected line-of-sight weights";
    return {std::string("error volumes: ") + what + " of the velocity and the density reconstruction",
            {{crossings ? "velocity_los_crossings" : "velocity_los_weights",
              crossings ? "line-of-sight crossings of the velocity reconstruction"
                        : "projected line-of-sight weights of the velocity reconstruction",
              "1", "traced out from the source surface like the velocity"},
             {crossings ? "density_los_crossings" : "density_los_weights",
              crossings ? "line-of-sight crossings of the density reconstruction"
                        : "projected line-of-sight weights of the density reconstruction",
              "1", "traced out from the source surface like the density"}},
            {{crossings ? "velocity_los_crossings_source_surface" : "velocity_los_weights_source_surface",
              "velocity error quantity at the source surface", "1", ""},
             {crossings ? "density_los_crossings_source_surface" : "density_los_weights_source_surface",
              "density error quantity at the source surface", "1", ""}}};
  }
  // The velocity and density volumes and maps are the default; here the prefix appears only in the
  // title.
  return {"solar wind velocity and density (" + std::string(prefix) + " volumes)",
          {{"velocity", "solar wind speed", "km s-1", ""},
           {"density", "solar wind proton density normalised to 1 AU", "cm-3", kNormalised}},
          {{"velocity_source_surface", "solar wind speed at the source surface", "km s-1", ""},
           {"density_source_surface", "solar wind proton density normalised to 1 AU, at the source surface", "cm-3",
            kNormalised}}};
}

// The attributes keep the order of this list. The header lines and the dialog answers each become
// one newline-joined string, and the title puts the content's title after the prefix.
GlobalText GlobalTextOf(std::string_view prefix, const ContentText& content, std::span<const std::string> header,
                        std::span<const std::string> answers, std::string_view commandLine) {
  GlobalText g;
  g.texts = {{"Conventions", "CF-1.8"},
             {"title", "scintomo " + std::string(prefix) + " series: " + content.title},
             {"source", "scintomo: time-dependent tomography of the inner-heliosphere solar wind from "
                        "interplanetary scintillation"},
             {"history", "written by scintomo beside its text volumes, created on " + DateAndTime()},
             {"product_prefix", std::string(prefix)},
             {"coordinate_frame", kFrame},
             {"time_standard", "UTC; time is the universal time of each volume as its text file's header gives it"},
             {"bad_value", "missing values (the bad value of the text files, written there as -9999.9990) are "
                           "_FillValue"},
             {"header", Joined(header)},
             {"dialog", Joined(answers)},
             {"command_line", std::string(commandLine)}};
  return g;
}

Axes AxesOf(std::size_t nLng, std::size_t nLat, std::size_t nRad, float r0, float dr, float B, float E, int offset) {
  Axes a;
  for (std::size_t k = 0; k < nRad; ++k) a.distance.push_back(static_cast<double>(r0) + static_cast<double>(k) * dr);
  for (std::size_t l = 0; l < nLat; ++l)
    a.latitude.push_back(nLat > 1 ? -90.0 + static_cast<double>(l) * 180.0 / static_cast<double>(nLat - 1) : 0.0);
  // Carrington variables run down from E + offset to B + offset. top is the whole rotation at or
  // above the start and fixes where longitude 0 lies.
  const double end = static_cast<double>(E) + offset, span = static_cast<double>(E) - static_cast<double>(B);
  const double top = std::ceil(end);
  for (std::size_t n = 0; n < nLng; ++n) {
    // Worked case: B = 0.3, E = 1.3, offset = 1900 and nLng = 3 give, up to float rounding, XC of
    // 1901.3, 1900.8 and 1900.3 and top = 1902. The longitudes are then 252, 432 and 612. An
    // integral E + offset makes the first longitude 0, and a single longitude takes XC = end.
    const double XC = nLng > 1 ? end - static_cast<double>(n) * span / static_cast<double>(nLng - 1) : end;
    a.carrington.push_back(XC);
    a.longitude.push_back(360.0 * (top - XC));
  }
  return a;
}

}  // namespace scintomo
