// Generation of a synthetic observation set: plan the observations, sample
// the known wind along every line of sight and along Earth's path, run the
// wind, and write the files.
#include "synth/synthetic_run.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>

#include "report/say.hpp"
#include "synth/evolving_wind.hpp"
#include "synth/synthetic_records.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/extract_position.hpp"

namespace scintomo::synth {
namespace {

// Rows in the table of rotation start times built from 1985 day 1; a rotation must fall within it
// for Start to index it.
constexpr int kNCar = 2000;
// flow.Run starts this many days before the observed interval.
constexpr double kSpinUpDays = 14.0;

// Normal deviates from a fixed generator by the Box-Muller method, so that
// a seed gives the same numbers with every standard library.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : rng_(seed) {}
  double Gauss() {
    // Taking the top 53 bits and adding 1 puts u1 in (0, 1], so the log never sees 0. Only the
    // cosine deviate is used, so each Gauss call consumes two draws.
    const double u1 = (static_cast<double>(rng_() >> 11) + 1.0) * 0x1.0p-53;
    const double u2 = static_cast<double>(rng_() >> 11) * 0x1.0p-53;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }
  double Uniform() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 rng_;
};

struct CarringtonTable {
  std::vector<double> JDCar = std::vector<double>(kNCar);
  int NCoff = 0;
  CarringtonTable() {
    MAP_TZERO(Earth, 1985, 1.0f, 0.01f, kNCar, JDCar.data());
    int iYr = 1985;
    float Doy = 1.0f;
    // NCoff converts rotation numbers into table rows in Start, and relative Carrington variables
    // into absolute ones in EarthXC.
    NCoff = N_CARRINGTON(iYr, Doy);
  }
  // Rotation NCoff + 1 is row 0. Start(rotation + 1) is also read, for the end of the last
  // rotation.
  double Start(int rotation) const { return JDCar[static_cast<std::size_t>(rotation - NCoff - 1)]; }
  // Absolute Carrington variable of the Earth at JD.
  double EarthXC(double JD) const {
    int iYr = 0;
    double Doy = 0.0;
    JDToYearDoy(JD, iYr, Doy);
    return static_cast<double>(XMAP_SC_POS8(Earth8, iYr, Doy, -kNCar, JDCar.data())) + NCoff;
  }
};

// An IPS observation waiting for its wind.
struct PendingObservation {
  // Holds each observation until flow.Run has filled the samples its line of sight refers to. site
  // is compared by address to pick the output format.
  const IpsSite* site = nullptr;
  PlannedObservation plan;
  LineOfSight los;
  SkyGeometry geometry;
  double PLat = 0.0, PRotation = 0.0;
};

struct EarthPoint {
  double JD = 0.0;
  float Pos[3] = {0, 0, 0};  // Carrington longitude, latitude, distance
  std::size_t sample = 0;
};

// Lines of one kind of file, grouped by year.
using YearlyLines = std::map<int, std::vector<std::string>>;

// The observed interval, and the reference time of the wind (the middle of
// the rotation or span).
struct RunInterval {
  double JDbeg = 0.0, JDend = 0.0, JDmid = 0.0;
  int first = 0, last = 0;  // rotations
  bool bSpan = false;
};

// A single rotation has RotationCount 0, which max turns into last = first. JDmid is the midpoint
// between the start of the first rotation and the start of the one after the last, e.g. the middle
// of rotation 2070 alone.
RunInterval IntervalOfTheRun(const SyntheticSettings& s, const CarringtonTable& table) {
  RunInterval r;
  r.bSpan = s.RotationCount > 0;
  r.first = s.Rotation;
  r.last = s.Rotation + std::max(1, s.RotationCount) - 1;
  r.JDbeg = table.Start(r.first) - s.DaysBefore;
  r.JDend = table.Start(r.last) + s.DaysAfter;
  r.JDmid = 0.5 * (table.Start(r.first) + table.Start(r.last + 1));
  return r;
}

// The map times: the middle of every rotation, with the rotation.
std::vector<std::pair<int, double>> MapTimes(const RunInterval& r, const CarringtonTable& table) {
  std::vector<std::pair<int, double>> times;
  for (int rotation = r.first; rotation <= r.last; ++rotation)
    times.emplace_back(rotation, 0.5 * (table.Start(rotation) + table.Start(rotation + 1)));
  return times;
}

void EarthLngLat(double JD, double& Lng, double& Lat) {
  int iYr = 0;
  double Doy = 0.0;
  JDToYearDoy(JD, iYr, Doy);
  float pos[3];
  ExtractPositionn8(3, iYr, Doy, pos);
  Lng = pos[0];
  Lat = pos[1];
}

// Chooses one wind, in order of precedence: uniform, then a resolution pattern, then the evolving
// wind of a span, then the demonstration wind with an optional ejection.
SourceParameters WindOfTheRun(const SyntheticSettings& s, const CarringtonTable& table, const RunInterval& r) {
  SourceParameters p;
  p.JDmid = r.JDmid;
  if (s.bUniformWind) {
    // Equal slow, fast and hole speeds remove every speed contrast; CmeJD stays 0, so there is no
    // ejection.
    p.Vslow = p.Vfast = p.HoleSpeed = s.UniformSpeed;
    p.Nfast = s.Powers.DEN1AU;
    return p;
  }
  if (s.Pattern.Kind != PatternKind::None) {
    p.Pattern = s.Pattern;
    // The pattern's time cells count from the start of the rotation.
    p.Pattern.JD0 = table.Start(s.Rotation);
    return p;
  }
  if (r.bSpan) {
    // The span's swings, holes and ejections are drawn from the seed over the whole observed
    // interval, with EarthLngLat supplying the Earth's position at a given time.
    DrawEvolvingWind(p, {r.JDbeg, r.JDend, s.Seed, s.bMassEjection, s.EjectionEvery}, EarthLngLat);
    return p;
  }
  if (s.bMassEjection) {
    // An ejection aimed at the Earth eight days into the rotation.
    p.CmeJD = table.Start(s.Rotation) + 8.0;
    int iYr = 0;
    double Doy = 0.0;
    JDToYearDoy(p.CmeJD, iYr, Doy);
    float pos[3];
    ExtractPositionn8(3, iYr, Doy, pos);
    p.CmeLng = pos[0];
    // The cone points at the Earth's Carrington longitude at launch and 5 degrees north of its
    // latitude, well inside the default 30-degree half-width.
    p.CmeLat = pos[1] + 5.0;
  }
  return p;
}

std::FILE* CreateNew(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // "wx" opens for writing only if the file does not exist yet, so an existing file is never
  // overwritten; parent directories are created first.
  std::FILE* f = std::fopen(path.c_str(), "wx");
  if (f == nullptr) Say("scintomo_synth", "E", "Exists", "cannot create " + path + " (exists already?)");
  return f;
}

WrittenFile WriteLines(const std::string& path, const std::vector<std::string>& header,
                       const std::vector<std::string>& lines) {
  std::FILE* f = CreateNew(path);
  for (const std::string& h : header) std::fprintf(f, "%s\n", h.c_str());
  for (const std::string& l : lines) std::fprintf(f, "%s\n", l.c_str());
  std::fclose(f);
  return {path, static_cast<int>(lines.size())};
}

std::string OutputDirectory(const SyntheticSettings& s) { return s.OutDir.empty() ? "." : s.OutDir; }

// The yearly file of one kind ("nagoya", "ooty", "insitu") under dir.
std::string YearlyFile(const std::string& dir, const std::string& kind, int year) {
  const std::string y = std::to_string(year);
  if (kind == "insitu") return dir + "/insitu/swace_" + y + ".hravg";
  return dir + "/" + kind + "/daily/" + kind + "." + y;
}

std::string Format(const char* fmt, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, fmt, values...);
  return buffer;
}

// The truth map files of one rotation: source map and ecliptic cut.
std::pair<std::string, std::string> MapFiles(const std::string& dir, const RunInterval& r, int rotation) {
  // A span gives per-rotation names such as source_map_2070.txt; a single rotation gives
  // source_map.txt.
  const std::string tail = r.bSpan ? Format("_%d.txt", rotation) : std::string(".txt");
  return {dir + "/truth/source_map" + tail, dir + "/truth/ecliptic" + tail};
}

// Stops before any work when a file the set would write exists already.
void RefuseExistingFiles(const std::string& dir, const RunInterval& r) {
  int first = 0, last = 0;
  double Doy = 0.0;
  // Years come from the two ends of the interval. Every kind is checked for every year, and
  // pattern.txt is checked whether or not a pattern is used, so all files the run might write are
  // covered.
  JDToYearDoy(r.JDbeg, first, Doy);
  JDToYearDoy(r.JDend, last, Doy);
  std::vector<std::string> paths = {dir + "/truth/earth.txt", dir + "/truth/pattern.txt"};
  for (int rotation = r.first; rotation <= r.last; ++rotation) {
    const auto [map, cut] = MapFiles(dir, r, rotation);
    paths.push_back(map);
    paths.push_back(cut);
  }
  for (int year = first; year <= last; ++year)
    for (const char* kind : {"nagoya", "ooty", "insitu"}) paths.push_back(YearlyFile(dir, kind, year));
  // Runs before the wind is computed or any file is opened, so an existing file stops the run with
  // nothing written.
  for (const std::string& path : paths)
    if (std::filesystem::exists(path))
      Say("scintomo_synth", "E", "Exists", path + " exists already: nothing written");
}

// The pattern of a resolution test as "name value" lines.
WrittenFile WritePattern(const std::string& dir, const SourcePattern& p) {
  return WriteLines(dir + "/truth/pattern.txt",
                    {"; truth/pattern.txt: the source pattern of a resolution test (cells in degrees and days,",
                     "; jd0 the start of the time cells, speeds in km/s, density at 1 AU in cm^-3, dn relative)"},
                    {std::string("kind ") + (p.Kind == PatternKind::Spike ? "spike" : "checker"),
                     Format("cell_lng %.6g", p.CellLng), Format("cell_lat %.6g", p.CellLat),
                     Format("cell_days %.6g", p.CellDays), Format("jd0 %.6f", p.JD0), Format("vmean %.6g", p.Vmean),
                     Format("dv %.6g", p.dV), Format("nmean %.6g", p.Nmean), Format("dn %.6g", p.dN),
                     Format("spike_lng %.6g", p.SpikeLng), Format("spike_lat %.6g", p.SpikeLat)});
}

// The samples of the truth at one map time: a source map and a cut at
// Earth's latitude.
struct TruthMaps {
  int rotation = 0;
  double JD = 0.0;
  float Earth[3] = {0, 0, 0};
  std::size_t mapFirst = 0, cutFirst = 0;
};

TruthMaps SampleMaps(const SyntheticSettings& s, const RadialFlow& flow, int rotation, double JDmap,
                     std::vector<WindSample>& samples) {
  TruthMaps m;
  m.rotation = rotation;
  m.JD = JDmap;
  int iYrMap = 0;
  double DoyMap = 0.0;
  JDToYearDoy(JDmap, iYrMap, DoyMap);
  ExtractPositionn8(3, iYrMap, DoyMap, m.Earth);
  m.mapFirst = samples.size();
  // 91 latitudes from -90 to 90 and 180 longitudes from 0 to 358, both in 2-degree steps, at
  // MapDistance. mapFirst records where they start, because samples is shared with the other truth
  // and the observations.
  for (int j = 0; j <= 90; ++j)
    for (int i = 0; i < 180; ++i)
      samples.push_back({JDmap, flow.Psi(2.0 * i, JDmap), -90.0 + 2.0 * j, s.MapDistance});
  m.cutFirst = samples.size();
  // 59 distances from 0.1 to 3.0 AU (0.1 + 0.05 * 58), at the Earth's heliographic latitude at the
  // map time.
  for (int k = 0; k <= 58; ++k)
    for (int i = 0; i < 180; ++i)
      samples.push_back({JDmap, flow.Psi(2.0 * i, JDmap), m.Earth[1], 0.1 + 0.05 * k});
  return m;
}

std::vector<WrittenFile> WriteMaps(const SyntheticSettings& s, const CarringtonTable& table, const TruthMaps& m,
                                   const std::vector<WindSample>& samples, const std::string& mapFile,
                                   const std::string& cutFile) {
  const std::string when = Format("rotation %d, JD %.4f (Carrington %.4f)", m.rotation, m.JD, table.EarthXC(m.JD));
  std::vector<std::string> map;
  for (int j = 0; j <= 90; ++j)
    for (int i = 0; i < 180; ++i) {
      // The index repeats the order of SampleMaps: latitude row j, then longitude i.
      const WindSample& w = samples[m.mapFirst + static_cast<std::size_t>(j * 180 + i)];
      // Density is multiplied by R squared to scale it to 1 AU: 20 cm^-3 at 0.5 AU is written as
      // 5.
      map.push_back(Format("%7.2f %7.2f %9.3f %10.4f", 2.0 * i, -90.0 + 2.0 * j, w.V,
                           w.N * w.R * w.R));
    }
  std::vector<std::string> cut;
  for (int k = 0; k <= 58; ++k)
    for (int i = 0; i < 180; ++i) {
      const WindSample& w = samples[m.cutFirst + static_cast<std::size_t>(k * 180 + i)];
      cut.push_back(Format("%7.2f %6.3f %9.3f %10.4f", 2.0 * i, w.R, w.V, w.N));
    }
  const std::string mapName = mapFile.substr(mapFile.rfind("truth/"));
  const std::string cutName = cutFile.substr(cutFile.rfind("truth/"));
  return {WriteLines(mapFile,
                     {"; " + mapName + ": the synthetic wind at " + Format("%.4f", s.MapDistance) + " AU at " + when,
                      ";  Long     Lat  Velocity  Density(normalized to 1 AU)"},
                     map),
          WriteLines(cutFile,
                     {"; " + cutName + ": the synthetic wind at Earth's heliographic latitude " +
                          Format("%.3f", m.Earth[1]) + " at " + when,
                      Format("; Earth: Carrington longitude %.3f, distance %.4f AU", m.Earth[0], m.Earth[2]),
                      ";  Long      R  Velocity   Density"},
                     cut)};
}

}  // namespace

// All samples (Earth every hour, every line of sight, the truth maps) are queued first, then one
// flow.Run fills them, and only then is noise drawn and files written. Samples must therefore be
// added before Run.
std::vector<WrittenFile> MakeSyntheticSet(const SyntheticSettings& s) {
  const CarringtonTable table;
  const RunInterval interval = IntervalOfTheRun(s, table);
  const double JDbeg = interval.JDbeg, JDend = interval.JDend;
  RefuseExistingFiles(OutputDirectory(s), interval);
  const SourceParameters source = WindOfTheRun(s, table, interval);
  RadialFlow flow(s.Grid, source, interval.JDmid, FastestSourceSpeed(source));
  std::vector<WindSample> samples;

  // The wind at Earth every hour.
  std::vector<EarthPoint> earth;
  // Whole hours counted from JD 0.5 (0h UT).
  for (double h = std::ceil((JDbeg - 0.5) * 24.0); h / 24.0 + 0.5 < JDend; h += 1.0) {
    // Hours are counted from JD 0.5, so each e.JD falls on a whole UT hour. The first is the first
    // whole hour at or after JDbeg, and the last lies before JDend.
    EarthPoint e;
    e.JD = h / 24.0 + 0.5;
    int iYr = 0;
    double Doy = 0.0;
    JDToYearDoy(e.JD, iYr, Doy);
    ExtractPositionn8(3, iYr, Doy, e.Pos);
    e.sample = samples.size();
    samples.push_back({e.JD, flow.Psi(e.Pos[0], e.JD), e.Pos[1], e.Pos[2]});
    earth.push_back(e);
  }

  // The lines of sight of both sites (a random share of them when not all
  // are kept).
  std::vector<PendingObservation> observations;
  // Thinning has its own generator (Seed + 1), so the keep draws do not shift the noise drawn
  // later from Seed.
  Noise thinning(s.Seed + 1);
  for (const IpsSite* site : {&NagoyaSite(), &OotySite()}) {
    // The planning step is 0.01 hour for Nagoya and 0.001 hour for Ooty, expressed in days.
    const double step = site == &NagoyaSite() ? 0.01 / 24.0 : 0.001 / 24.0;
    for (const PlannedObservation& plan : PlanObservations(*site, JDbeg, JDend, step)) {
      // Each sight line is kept with probability KeepFraction; at keep=1 no random number is
      // drawn.
      if (s.KeepFraction < 1.0 && thinning.Uniform() >= s.KeepFraction) continue;
      PendingObservation o;
      o.site = site;
      o.plan = plan;
      o.geometry = GeometryAt(plan.JD);
      const Vec3 dir = SourceDirection(*plan.source, o.geometry.iYr, o.geometry.Doy);
      o.los = SampleLineOfSight(o.geometry, dir, plan.JD, flow, samples);
      double PLng = 0.0;
      Direction(o.geometry.ToHeliographic(o.los.P), PLng, o.PLat);
      const double XCE = table.EarthXC(plan.JD) - table.NCoff;
      // The relative Earth Carrington variable goes into XMAP_OBS_POS with P's longitude. Adding
      // NCoff back gives the absolute rotation with fraction, which NagoyaLine splits into
      // rotation and longitude.
      o.PRotation = static_cast<double>(XMAP_OBS_POS(static_cast<float>(XCE), static_cast<float>(PLng))) + table.NCoff;
      observations.push_back(o);
    }
  }

  // The truth at the map times: a source map and a cut at Earth's latitude.
  std::vector<TruthMaps> maps;
  for (const auto& [rotation, JDmap] : MapTimes(interval, table)) maps.push_back(SampleMaps(s, flow, rotation, JDmap, samples));

  // One run computes the wind for every queued sample, starting kSpinUpDays before the interval.
  flow.Run(JDbeg - kSpinUpDays, samples);

  // Observed values with noise, drawn in a fixed order.
  Noise noise(s.Seed);
  YearlyLines nagoya, ooty, ace;
  for (const PendingObservation& o : observations) {
    const IpsValues v = IpsSignal(o.los, samples, s.Powers);
    // Relative noise is applied, then the speed is rounded and kept at 1 km/s or more. The listed
    // dV is 10% of the noisy speed: 450 gives 45.
    const int V = std::max(1, static_cast<int>(std::lround(v.V * (1.0 + s.NoiseV * noise.Gauss()))));
    const double G = std::max(0.001, v.G * (1.0 + s.NoiseG * noise.Gauss()));
    const RecordTime t = RecordTimeOf(o.plan.JD);
    if (o.site == &NagoyaSite())
      nagoya[t.iYr].push_back(NagoyaLine(o.plan.source->name, t, o.los.P, o.geometry.Earth, o.PLat,
                                         o.PRotation, V, static_cast<int>(std::lround(0.1 * V)), G));
    else
      ooty[t.iYr].push_back(OotyLine(o.plan.source->name, t, o.plan.source->RA, o.plan.source->Dec,
                                     o.los.Elong, V, G));
  }
  std::vector<std::string> truthEarth;
  for (const EarthPoint& e : earth) {
    const WindSample& w = samples[e.sample];
    const RecordTime t = RecordTimeOf(e.JD);
    // Rounding stops an hour such as 22.99999 from being truncated to 22.
    const int hour = static_cast<int>(std::lround(t.Hours));
    // The in-situ noise is drawn after all IPS noise from the same generator, so the order of
    // observations fixes every value for a seed. truth/earth.txt below gets the values without
    // noise.
    const double N = w.N * (1.0 + s.NoiseInsitu * noise.Gauss());
    const double V = w.V * (1.0 + s.NoiseInsitu * noise.Gauss());
    ace[t.iYr].push_back(AceLevel2Line(t.iYr, t.iDoy, hour, N, V));
    truthEarth.push_back(Format("%5d %11.6f %14.6f %10.5f %7.4f %7.3f %8.3f %9.3f %9.3f", t.iYr,
                                t.iDoy + hour / 24.0, e.JD, table.EarthXC(e.JD), e.Pos[2], e.Pos[1],
                                e.Pos[0], w.N, w.V));
  }

  const std::string dir = OutputDirectory(s);
  // Only years with at least one line get a file, in year order within each kind; these files have
  // no header.
  std::vector<std::pair<std::string, const std::vector<std::string>*>> files;
  for (const auto& [year, lines] : nagoya) files.emplace_back(YearlyFile(dir, "nagoya", year), &lines);
  for (const auto& [year, lines] : ooty) files.emplace_back(YearlyFile(dir, "ooty", year), &lines);
  for (const auto& [year, lines] : ace) files.emplace_back(YearlyFile(dir, "insitu", year), &lines);

  std::vector<WrittenFile> written;
  for (const auto& f : files)
    if (f.second != nullptr) written.push_back(WriteLines(f.first, {}, *f.second));

  const std::string rotations = interval.bSpan ? Format("rotations %d-%d", interval.first, interval.last)
                                               : "rotation " + std::to_string(s.Rotation);
  written.push_back(WriteLines(
      dir + "/truth/earth.txt",
      {"; truth/earth.txt: the synthetic solar wind at Earth, hourly (" + rotations + ")",
       ";Year   DOY          JD            Carrington R(AU)   Lat     Long    Density  Velocity"},
      truthEarth));
  if (source.Pattern.Kind != PatternKind::None) written.push_back(WritePattern(dir, source.Pattern));
  for (const TruthMaps& m : maps) {
    const auto [mapFile, cutFile] = MapFiles(dir, interval, m.rotation);
    const std::vector<WrittenFile> both = WriteMaps(s, table, m, samples, mapFile, cutFile);
    written.insert(written.end(), both.begin(), both.end());
  }
  return written;
}

}  // namespace scintomo::synth
