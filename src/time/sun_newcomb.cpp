// Newcomb's theory of the Sun: mean elements, equation of the centre, radius
// vector, and the perturbations by Venus, Mars, Jupiter, Saturn and the Moon.
#include "time/sun_newcomb.hpp"

#include <cmath>
#include <span>

#include "time/calendar.hpp"
#include "time/degrees.hpp"

namespace scintomo {
namespace {

// One planetary term c*cos(phi + k*g + m*X): g the Sun's mean anomaly, X the
// mean longitude argument of the perturbing planet.
struct PlanetTerm {
  double c;    // amplitude (arcsec in longitude, 1e-9 in log10 R)
  double phi;  // phase (deg)
  int k;       // multiple of the Sun's mean anomaly
  int m;       // multiple of the planet's argument
};

// Perturbations in longitude (arcsec).
constexpr PlanetTerm kVenusLng[] = {
    {4.838, 299.102, -1, 1}, {0.116, 148.9, -1, 2},  {5.526, 148.313, -2, 2},
    {2.497, 315.943, -3, 2}, {0.666, 177.71, -3, 3}, {1.559, 345.253, -4, 3},
    {1.024, 318.15, -5, 3},  {0.210, 206.2, -4, 4},  {0.144, 195.4, -5, 4},
    {0.152, 343.8, -6, 4},   {0.123, 195.3, -7, 5},  {0.154, 359.6, -8, 5}};
constexpr PlanetTerm kMarsLng[] = {
    {0.273, 217.7, 1, -1},  {2.043, 343.888, 2, -2}, {1.770, 200.402, 1, -2},
    {0.129, 294.2, 3, -3},  {0.425, 338.88, 2, -3},  {0.500, 105.18, 3, -4},
    {0.585, 334.06, 2, -4}, {0.204, 100.8, 3, -5},   {0.154, 227.4, 4, -6},
    {0.101, 96.3, 3, -6},   {0.106, 222.7, 4, -7}};
constexpr PlanetTerm kJupiterLng[] = {
    {0.163, 198.6, 2, -1},  {7.208, 179.532, 1, -1}, {2.600, 263.217, 0, -1},
    {2.731, 87.145, 2, -2}, {1.610, 109.493, 1, -2}, {0.164, 170.5, 3, -3},
    {0.556, 82.65, 2, -3},  {0.210, 98.5, 1, -3}};
constexpr PlanetTerm kSaturnLng[] = {
    {0.419, 100.58, 1, -1}, {0.320, 269.46, 0, -1}, {0.108, 290.6, 2, -2},
    {0.112, 293.6, 1, -2}};

// Perturbations in log10 R (units of 1e-9).
constexpr PlanetTerm kVenusRad[] = {
    {2359, 209.08, -1, 1}, {160, 58.4, -1, 2},   {6842, 58.318, -2, 2},
    {869, 226.7, -3, 2},   {1045, 87.57, -3, 3}, {1497, 255.25, -4, 3},
    {194, 49.5, -5, 3},    {376, 116.28, -4, 4}, {196, 105.2, -5, 4},
    {163, 145.4, -5, 5},   {141, 105.4, -7, 5}};
constexpr PlanetTerm kMarsRad[] = {
    {150, 127.7, 1, -1},  {2057, 253.828, 2, -2}, {151, 295.0, 1, -2},
    {168, 203.5, 3, -3},  {215, 249.0, 2, -3},    {478, 15.17, 3, -4},
    {105, 65.9, 2, -4},   {107, 324.6, 4, -5},    {139, 137.3, 4, -6}};
constexpr PlanetTerm kJupiterRad[] = {
    {208, 112.0, 2, -1},   {7067, 89.545, 1, -1}, {244, 338.6, 0, -1},
    {103, 350.5, 3, -2},   {4026, 357.108, 2, -2}, {1459, 19.467, 1, -2},
    {281, 81.2, 3, -3},    {803, 352.56, 2, -3},  {174, 8.6, 1, -3},
    {113, 347.7, 2, -4}};
constexpr PlanetTerm kSaturnRad[] = {
    {429, 10.6, 1, -1}, {162, 200.6, 2, -2}, {112, 203.1, 1, -2}};

// Sum of c*cos(phi + k*g + m*X) over the terms of one planet, in table order.
double SumTerms(std::span<const PlanetTerm> terms, double g, double X) {
  double sum = 0.0;
  for (const PlanetTerm& t : terms) sum += t.c * CosD(t.phi + t.k * g + t.m * X);
  return sum;
}

}  // namespace

void SunNewcombT(int ID, double T, double& Lng, double& Lat, double& R) {
  // Long-period term of the mean anomaly and mean longitude (arcsec).
  const double P = (1.882 - 0.016 * T) * SinD(57.24 + 150.27 * T) +
                   6.4 * SinD(231.19 + 20.2 * T) + 0.266 * SinD(31.8 + 119.0 * T);

  // Mean anomaly and mean longitude (deg); dL is the arcsecond part of L.
  const double g = std::fmod(35999.0 * T, 360.0) + 358.4758333 + ((179.1 - 0.54 * T) * T + P) / 3600.0;
  const double L = std::fmod(36000.0 * T, 360.0) + 279.6966778;
  const double dL = (2768.13 + 1.089 * T) * T + 0.202 * SinD(315.6 + 893.3 * T) + P;

  // Equation of the centre (arcsec) and log10 of the radius vector.
  double C = (6910.057 - 17.24 * T) * SinD(g) + (72.338 - 0.361 * T) * SinD(2.0 * g) +
             1.054 * SinD(3.0 * g);
  double logR = 3.057e-5 - 1.5e-7 * T + (-0.00727412 + 1.814e-5 * T) * CosD(g) +
                (-9.138e-5 + 4.6e-7 * T) * CosD(2.0 * g) - 1.45e-6 * CosD(3.0 * g);
  double beta = 0.0;

  if (ID == 1) {
    // Mean longitude arguments of the planets (deg).
    const double V = 212.45 + 58517.493 * T;
    const double M = 319.58 + 19139.977 * T;
    const double J = 225.28 + 3034.583 * T + (1300.0 / 3600.0) * SinD(133.775 + 39.804 * T);
    const double S = 175.6 + 1221.794 * T;
    // Moon: mean elongation, mean anomaly, argument of latitude (deg).
    const double D = 350.737486 + 445267.114217 * T;
    const double l = 296.104608 + 477198.849108 * T;
    const double F = 11.250889 + 483202.02515 * T;

    C += SumTerms(kVenusLng, g, V) + SumTerms(kMarsLng, g, M) + SumTerms(kJupiterLng, g, J) +
         SumTerms(kSaturnLng, g, S);
    C += 6.454 * SinD(D) + 0.177 * SinD(D + l) - 0.424 * SinD(D - l) + 0.172 * SinD(D - g);

    const double dR = SumTerms(kVenusRad, g, V) + SumTerms(kMarsRad, g, M) +
                      SumTerms(kJupiterRad, g, J) + SumTerms(kSaturnRad, g, S) +
                      13360.0 * CosD(D) + 370.0 * CosD(D + l) - 1330.0 * CosD(D - l) -
                      140.0 * CosD(D + g) + 360.0 * CosD(D - g);
    logR += dR * 1.0e-9;

    beta = -0.210 * CosD(151.8 + 3.0 * V - 4.0 * g) - 0.166 * CosD(265.5 + g - 2.0 * J) +
           0.576 * SinD(F);
  }

  Lng = Mod360(L + (dL + C) / 3600.0);
  Lat = beta;
  R = std::pow(10.0, logR);
}

void SunNewcomb(int ID, int iYr, float Doy, double& Lng, double& Lat, double& R) {
  double JD = 0.0, Yr = 0.0;
  Julian(0, iYr, Doy, JD, Yr);
  SunNewcombT(ID, (Yr - 1900.0) / 100.0, Lng, Lat, R);
}

void SunNewcomb8(int ID, int iYr, double Doy, double& Lng, double& Lat, double& R) {
  double JD = 0.0, Yr = 0.0;
  Julian8(0, iYr, Doy, JD, Yr);
  SunNewcombT(ID, (Yr - 1900.0) / 100.0, Lng, Lat, R);
}

}  // namespace scintomo
