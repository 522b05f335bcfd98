// Heliographic positions of the bodies named by a body code.
//
// Body codes: 1 Mercury, 2 Venus, 3 Earth, 4 Mars, 5 Jupiter, 6 Saturn,
// 7 Uranus, 8 Neptune, 9 Pluto, 10 Ulysses, 11 Helios 1, 12 Helios 2,
// 13 STEREO A, 14 STEREO B, 15 MESSENGER.
#pragma once

#include <span>
#include <string_view>

namespace scintomo {

inline constexpr int kBodyCodes = 15;

// Two-letter abbreviations indexed by body code (characters 2*code-1 and
// 2*code): mixed case for messages, upper case for file names. Saturn and
// STEREO A share "Sa"/"SA".
inline constexpr std::string_view kBodyAbbreviations = "MeVeEaMaJuSaUrNePlUlH1H2SaSbMS";
inline constexpr std::string_view kBodyAbbreviationsUpper = "MEVEE3MAJUSAURNEPLULH1H2SASBMX";

// The abbreviation of body code iBody (1-15); blank for any other code.
std::string_view BodyAbbreviation(int iBody);
std::string_view BodyAbbreviationUpper(int iBody);

// Position of body iBody at year iYr, fractional day of year Doy (double):
// Pos = (heliographic (Carrington) longitude, heliographic latitude (deg),
// distance from the Sun (AU)). The Earth comes from Newcomb's theory of the
// Sun, Helios 1 and 2 from their perihelion tables, the other spacecraft and
// the planets from their two-body orbits. The planets' and those spacecraft's
// elements are referred to the ecliptic and equinox of J2000.0: their
// positions are precessed to the ecliptic and equinox of date before the
// heliographic rotation. A code outside 1-15 ends the run through Say.
void ExtractPositionn8(int iBody, int iYr, double Doy, std::span<float, 3> Pos);

}  // namespace scintomo
