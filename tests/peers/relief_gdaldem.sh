#!/usr/bin/env bash
# lvtool relief at one sample per pixel against gdaldem hillshade of the same heights
# (tests/peers/relief_gdaldem.py).
source "$(dirname "$0")/common.bash"
need python3 gdaldem gdal_translate

python3 "$(dirname "$0")/relief_gdaldem.py" "$LVTOOL" "$work"
