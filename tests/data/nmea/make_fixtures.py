#!/usr/bin/env python3
"""Writes the NMEA log fixtures of the tests, as receivers log them (CR LF, upper-case
checksums):

    zda_gga.log    a receiver that gives its date only in ZDA sentences, sent last in each
                   second: GGA fixes before the first ZDA, across midnight, a time with a
                   leading blank, one with a fraction and one that is no time at all;
    rmc_1998.log   RMC sentences of 1998 and 1999 (two-digit years).

    make_fixtures.py [FOLDER]     (default: the folder of this script)
"""
import os
import sys


def sentence(body):
    checksum = 0
    for byte in body.encode("ascii"):
        checksum ^= byte
    return "$%s*%02X\r\n" % (body, checksum)


def gga(time, lat, lon, ele):
    return "GPGGA,%s,%s,N,%s,E,1,08,0.9,%s,M,46.9,M,," % (time, lat, lon, ele)


ZDA_GGA = [
    gga("235957.00", "4730.000", "00815.000", "499.0"),
    "GPZDA,235958.00,31,12,2023,00,00",
    gga("235958.00", "4730.010", "00815.000", "500.0"),
    gga(" 235959", "4730.020", "00815.010", "500.5"),
    gga("000000.50", "4730.030", "00815.020", "501.0"),
    gga("0x0001", "4730.040", "00815.030", "501.5"),
    "GPZDA,000002.00,01,01,2024,00,00",
    gga("000002", "4730.050", "00815.040", "502.0"),
    gga("000003", "4730.060", "00815.050", "502.5"),
]

RMC_1998 = [
    "GPRMC,235958,A,4730.000,N,00815.000,E,0.5,90.0,311298,,",
    "GPRMC,235959,A,4730.010,N,00815.000,E,0.5,90.0,311298,,",
    "GPRMC,000000,A,4730.020,N,00815.000,E,0.5,90.0,010199,,",
    "GPRMC,120000,A,4730.030,N,00815.000,E,0.5,90.0,150699,,",
]

FIXTURES = {"zda_gga.log": ZDA_GGA, "rmc_1998.log": RMC_1998}


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, bodies in FIXTURES.items():
        with open(os.path.join(folder, name), "w", newline="", encoding="ascii") as out:
            out.write("".join(sentence(body) for body in bodies))


if __name__ == "__main__":
    main()
