#!/usr/bin/env python3
"""scripts/check-image-decoding passes on the tree and fails on a decoding call outside the
image decoder.

  check_image_decoding_test.py ROOT
"""
import os
import sys

from planted import check_tree, plant_cases, report

ROOT = sys.argv[1]
SCRIPT = os.path.join(ROOT, "scripts", "check-image-decoding")

# (file, content, expected fragment of the report; None where the tree must pass)
CASES = [
    ("raster/Load.cpp", "\nFIBITMAP* b = FreeImage_Load(FIF_PNG, name, 0);\n", "raster/Load.cpp:2: FreeImage_Load decodes"),
    ("online/Tile.cpp", "b = FreeImage_LoadFromMemory(fif, memory, 0);", "FreeImage_LoadFromMemory decodes"),
    ("garmin/Pages.h", "auto* m = FreeImage_OpenMultiBitmap(FIF_TIFF, n, 0, 1, 0, 0);", "FreeImage_OpenMultiBitmap"),
    ("core/Page.cpp", "FIBITMAP* p = FreeImage_LockPage(m, 0);", "FreeImage_LockPage"),
    ("raster/Rotate.cpp", "FreeImage_JPEGTransform(a, b, FIJPEG_OP_ROTATE_90, TRUE);", "FreeImage_JPEGTransform"),
    ("views/Plus.cpp", "#include <FreeImagePlus.h>\n", "views/Plus.cpp:1: FreeImagePlus.h"),
    # allowed: the decoder itself, what runs beside the program, a signature, comments, text
    ("formats/imagedecoder/Main.cpp", "FreeImage_LoadFromHandle(fif, &io, h, 0);", None),
    ("tests/formats/ReferenceTest.cpp", "FreeImage_LoadFromMemory(fif, memory, 0);", None),
    ("bench/Decode.cpp", "FreeImage_LoadFromMemory(fif, memory, 0);", None),
    ("fuzz/targets/Image.cpp", "FreeImage_Load(fif, name, 0);", None),
    ("formats/Probe.cpp", "f = FreeImage_GetFileType(name, 0); // not FreeImage_Load\n/* FreeImage_LoadU */", None),
    ("formats/Text.cpp", 'const char* s = "FreeImage_Load";', None),
]


def main():
    failures = check_tree(SCRIPT, ROOT) + plant_cases(SCRIPT, CASES)
    return report(len(CASES) + 1, failures)


if __name__ == "__main__":
    sys.exit(main())
