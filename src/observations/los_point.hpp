// Heliocentric position of a point on a line of sight, shared by the readers
// (which place each observation) and the reconstruction kernels.
#pragma once

namespace scintomo {

// A point at distance S (in observer distances, i.e. units of the observer's
// distance from the Sun) along the line of sight in the direction (Lon, Lat),
// degrees, measured from the direction of the Sun as seen by the observer.
//
// On return:
//   Lon    heliocentric longitude of the point relative to the observer, seen
//          from the Sun, degrees in [0, 360);
//   Lat    heliocentric latitude of the point, degrees;
//   S      heliocentric distance of the point, in observer distances;
//   Elong  elongation of the line of sight (angle Sun-observer-point), degrees;
//   Angle  angle at the Sun between observer and point, degrees;
//   Side   +1 when the line of sight lies at non-negative longitude (east of
//          the Sun), -1 otherwise.
// A negative S first reflects the direction (Lon + 180, -Lat, -S). A point at
// the Sun itself returns every output 0.
void Point_On_LOS(float& Lon, float& Lat, float& S, float& Elong, float& Angle, int& Side);

}  // namespace scintomo
