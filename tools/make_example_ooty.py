#!/usr/bin/env python3
"""Writes a synthetic Ooty IPS yearly file for the bundled example run.

The records follow the Ooty layout
(2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3): about ten lines of
sight a day from March to June 2010, around rotation 2095, at elongations of
15 to 85 degrees in random directions from the Sun, with a two-state wind
(slow near the ecliptic, fast above 30 degrees) and g-levels near 1. Source
coordinates of date come from a low-precision solar position (the Sun's
ecliptic longitude to about 0.01 degree), close enough for a demonstration
data set. Not real observations.
"""
import datetime
import math
import random
import sys

random.seed(2095)
RAD = math.pi / 180.0


def jd(t):
    return 2440587.5 + t.timestamp() / 86400.0


def sun_longitude(j):
    """Geometric ecliptic longitude of the Sun (degrees) and the obliquity."""
    n = j - 2451545.0
    mean = 280.460 + 0.9856474 * n
    anomaly = (357.528 + 0.9856003 * n) * RAD
    lam = mean + 1.915 * math.sin(anomaly) + 0.020 * math.sin(2 * anomaly)
    return lam % 360.0, 23.439 - 4.0e-7 * n


def equatorial(lam, beta, eps):
    """Right ascension and declination (degrees) of ecliptic (lam, beta)."""
    l, b, e = lam * RAD, beta * RAD, eps * RAD
    ra = math.atan2(math.sin(l) * math.cos(e) - math.tan(b) * math.sin(e), math.cos(l))
    dec = math.asin(math.sin(b) * math.cos(e) + math.cos(b) * math.sin(e) * math.sin(l))
    return (ra / RAD) % 360.0, dec / RAD


def sexagesimal(value):
    """Three integer fields, each carrying the sign of the value."""
    sign = -1 if value < 0 else 1
    value = abs(value)
    whole = int(value)
    minutes = int((value - whole) * 60)
    seconds = int(round(((value - whole) * 60 - minutes) * 60))
    if seconds == 60:
        minutes, seconds = minutes + 1, 0
    if minutes == 60:
        whole, minutes = whole + 1, 0
    return sign * whole, sign * minutes, sign * seconds


out = sys.stdout
day = datetime.datetime(2010, 3, 1, tzinfo=datetime.timezone.utc)
count = 0
while day < datetime.datetime(2010, 7, 1, tzinfo=datetime.timezone.utc):
    for _ in range(10):
        t = day + datetime.timedelta(minutes=random.randint(4 * 60, 10 * 60))
        ut = t.hour + t.minute / 60.0
        lam_sun, eps = sun_longitude(jd(t))
        while True:
            dlon = random.choice([-1, 1]) * random.uniform(10.0, 80.0)
            beta = random.uniform(-60.0, 60.0)
            elong = math.acos(math.cos(dlon * RAD) * math.cos(beta * RAD)) / RAD
            ra, dec = equatorial(lam_sun + dlon, beta, eps)
            if 15.0 <= elong <= 85.0 and abs(dec) >= 1.0:
                break
        count += 1
        ira = sexagesimal(ra / 15.0)
        idec = sexagesimal(dec)
        speed = 420 + 330 * min(1.0, max(0.0, (abs(beta) - 20) / 20.0))
        vel = int(round(speed * random.uniform(0.9, 1.1)))
        g = random.uniform(0.7, 1.3) * (1.3 if abs(beta) < 20 else 0.9)
        name = f"OS{count:04d}"
        coords = "".join(f"{v:3d}" for v in ira + idec)
        out.write(f"  {t.year % 100:2d}{t.month:2d}{t.day:2d}{ut:8.3f}  {name:<8.8} "
                  f" {coords} {coords}{elong:7.2f}{0.1:7.3f}{vel:6d}"
                  f"{random.uniform(5, 30):6.1f}{random.uniform(0.1, 0.9):7.3f}{g:7.3f}\n")
    day += datetime.timedelta(days=1)
