// The file-dialog filter of the image formats: "all files (*.*)|*.*|", then per format
// "Description (*.a *.b)|*.a;*.b|", ending with an extra "|". The map export leaves the
// Top50 row out; the map import keeps it.
#pragma once

#include <string>

std::wstring ImageFormatFilter(bool withTop50);
