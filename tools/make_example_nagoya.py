#!/usr/bin/env python3
"""Writes a synthetic Nagoya IPS yearly file for the bundled example runs.

    make_example_nagoya.py [YEAR FIRST_MONTH LAST_MONTH] > nagoya.YEAR

The records follow the Nagoya layout (A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5):
about ten lines of sight a day, by default from April to July 2008
(nagoya.2008; nagoya.2010 is March to June 2010), placed around the Sun
at random, with a two-state wind (slow near the equator, fast above 30
degrees) and g-levels near 1. The Carrington rotation and longitude of the
point of closest approach follow the mean synodic rotation, which is close
enough for a demonstration data set. Not real observations.
"""
import datetime
import math
import random
import sys

random.seed(2070)
JD_CR2000 = 2452690.79   # start of Carrington rotation 2000
SYNODIC = 27.2753        # mean synodic rotation, days
SOURCES = ["3C48", "3C119", "3C147", "3C273", "3C279", "3C298", "CTA21", "4C07.32",
           "1148-00", "0531+19", "0431+20", "1116+12"]

def jd(t):
    return 2440587.5 + t.timestamp() / 86400.0

year, first, last = (int(a) for a in sys.argv[1:4]) if len(sys.argv) > 3 else (2008, 4, 7)
out = sys.stdout
day = datetime.datetime(year, first, 1, tzinfo=datetime.timezone.utc)
end = datetime.datetime(year + last // 12, last % 12 + 1, 1, tzinfo=datetime.timezone.utc)
while day < end:
    for src in random.sample(SOURCES, 10):
        t = day + datetime.timedelta(hours=random.uniform(1.0, 6.0))
        ut = t.hour + t.minute / 60.0
        t = t.replace(minute=int(round((ut - t.hour) * 60)) % 60, second=0)
        ut = round(t.hour + t.minute / 60.0, 2)
        dp = random.uniform(0.2, 0.8)
        hla = random.randint(-60, 60)
        hlo = random.choice([-1, 1]) * random.randint(10, 80)
        gla = hla
        xc_earth = 2000 + (jd(t) - JD_CR2000) / SYNODIC
        xc_p = xc_earth - hlo / 360.0
        irot = math.floor(xc_p)
        glo = int(round(360.0 * (1.0 - (xc_p - irot))))
        speed = 420 + 330 * min(1.0, max(0.0, (abs(gla) - 20) / 20.0))
        vel = int(round(speed * random.uniform(0.9, 1.1)))
        g = random.uniform(0.7, 1.3) * (1.3 if abs(gla) < 20 else 0.9)
        out.write(f"{src:<9.9}{t.year % 100:02d}{t.month:2d}{t.day:2d}{ut:6.2f}{dp:5.2f}"
                  f"{hla:4d}{hlo:5d}{gla:4d}{glo:5d}{irot:5d}{vel:5d}{random.randint(20, 90):4d}{g:8.5f}\n")
    day += datetime.timedelta(days=1)
