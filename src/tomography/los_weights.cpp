// Line-of-sight weights of IPS and Thomson-scattering observations.
#include <cmath>
#include <cstddef>
#include <string>

#include "console/say.hpp"
#include "tomography/los_weights.hpp"

namespace scintomo {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kAUkm = 1.4959787e8f;  // km per AU

// IPS telescopes: observing frequency (MHz) and radio-source size (arcsec).
constexpr float FREQS[3] = {327.0f, 81.5f, 73.8f};
constexpr float THETAS[3] = {0.1f, 0.3f, 0.3f};

// Thomson scattering: limb darkening, luminosity scale, solar radius (AU).
constexpr float U[3] = {0.8f, 0.77f, 0.62f};
constexpr float LUM[3] = {2.421029f, 2.728978f, 4.920395f};
constexpr float RSUN = 0.004652402f;

bool IsIpsType(int type) { return type >= 1 && type <= 3; }
bool IsThomsonType(int type) { return type >= 5 && type <= 7; }

}  // namespace

float IPSFuncQ(float q, float F, float a) {
  if (q == 0.0f) return 0.0f;
  float x = F * q * q / 12.566371f;
  while (x >= 0.7f) x -= 6283.1855f;
  const float aq2 = (a * q) * (a * q) / 2.0f;
  if (!(aq2 < 10.0f)) return 0.0f;  // beyond the source-size cut-off
  const float e = std::exp(-aq2);
  const float s = std::sin(x);
  return s * s * e / (q * q);
}

float AIPS_WTF(int type, float z) {
  if (!IsIpsType(type)) {
    Say("AIPS_WTF", "E", "Type", "no IPS weighting constants for weight type " + std::to_string(type));
    return 0.0f;
  }
  const float zk = z * kAUkm;
  const float a = THETAS[type - 1] * (kPi / 180.0f) / 3600.0f * zk;
  const float F = (0.29979247f / FREQS[type - 1]) * zk;
  if (a == 0.0f) return 0.0f;
  int n = 0;
  return Simpson([F, a](float q) { return IPSFuncQ(q, F, a); }, 0.0f, 7.745967f / a, 1.0e-5f, 13,
                 n);
}

float THOM_WTF(float D, float s, float E, int k) {
  const float cosE = std::cos(E * kPi / 180.0f);
  const float R = std::sqrt(D * D + s * (s - 2.0f * D * cosE));
  const float sinO = RSUN / R;
  const float x = sinO * sinO;
  const float cosO = std::sqrt(1.0f - x);
  const float L = std::log((1.0f + sinO) / cosO);
  const float u = U[k - 1];
  const float CD = (4.0f / 3.0f - cosO - cosO * (1.0f - x) / 3.0f) * (1.0f - u) +
                   ((x + 5.0f) - (1.0f - x) * (5.0f - x) * L / sinO) * u / 8.0f;
  const float AB = (1.0f - u) * cosO * x -
                   ((1.0f - 3.0f * x) - (3.0f * x + 1.0f) * (1.0f - x) * L / sinO) * u / 8.0f;
  const float sinX = std::sin(E * kPi / 180.0f) * D / R;
  return (CD + (CD - AB) * sinX * sinX) * LUM[k - 1] * 835.9088f / (1.0f - u / 3.0f);
}

void MkLOSWeightsm(int NLOSW, float dS, int nLOS, int nObs, std::span<const float> Elong,
                   std::span<const float> D, View<float, 2> WTS, float PWR) {
  if (nObs <= 0) return;
  if (!IsIpsType(NLOSW) && !IsThomsonType(NLOSW)) {
    Say("MkLOSWeightsm", "E", "Type",
        "no line-of-sight weighting for weight type " + std::to_string(NLOSW));
    return;
  }
  const float power = 2.0f * (2.0f - PWR);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nObs; ++i) {
    const float Di = D[static_cast<std::size_t>(i - 1)];
    const float Ei = Elong[static_cast<std::size_t>(i - 1)];
    for (int m = 1; m <= nLOS; ++m) {
      const float s = (static_cast<float>(m) - 0.5f) * dS;
      if (NLOSW < 5) {
        float w = AIPS_WTF(NLOSW, s * Di);
        if (power != 0.0f) {
          const float R = std::sqrt((s - 2.0f * Di * std::cos(Ei * kPi / 180.0f)) * s + Di * Di);
          w = w / std::pow(R, power);
        }
        WTS(m, i) = w;
      } else {
        WTS(m, i) = THOM_WTF(Di, s * Di, std::fabs(Ei), NLOSW - 4) * dS * Di;
      }
    }
  }
}

}  // namespace scintomo
