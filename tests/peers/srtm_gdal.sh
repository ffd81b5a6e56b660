#!/usr/bin/env bash
# lvtool elev over SRTM1 and SRTM3 tiles of seeded random heights with voids, against
# GDAL's reading of the same tiles: gdallocationinfo at grid nodes, gdalwarp's bilinear
# resampling between them (tests/peers/srtm_gdal.py).
source "$(dirname "$0")/common.bash"
need python3 gdallocationinfo gdalwarp

python3 "$(dirname "$0")/srtm_gdal.py" "$LVTOOL" "$work"
