# Every dependency comes from a Debian package that scripts/setup installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Test)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS regex)
find_package(PROJ 9 REQUIRED CONFIG)
find_package(ALGLIB REQUIRED CONFIG)
if(NOT TARGET Dep::ALGLIB)
  add_library(Dep::ALGLIB INTERFACE IMPORTED)
  target_link_libraries(Dep::ALGLIB INTERFACE ${ALGLIB_LIB})   # include as <libalglib/x.h>
endif()
find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
find_library(FREEIMAGEPLUS_LIBRARY freeimageplus REQUIRED)
if(NOT TARGET Dep::FreeImage)
  add_library(Dep::FreeImage UNKNOWN IMPORTED)
  set_target_properties(Dep::FreeImage PROPERTIES IMPORTED_LOCATION "${FREEIMAGE_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${FREEIMAGE_INCLUDE_DIR}")
  add_library(Dep::FreeImagePlus UNKNOWN IMPORTED)
  set_target_properties(Dep::FreeImagePlus PROPERTIES IMPORTED_LOCATION "${FREEIMAGEPLUS_LIBRARY}"
    INTERFACE_LINK_LIBRARIES Dep::FreeImage)
endif()
pkg_check_modules(MARKDOWN REQUIRED IMPORTED_TARGET libmarkdown)   # mkdio.h lacks extern "C"
pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(GEOGRAPHICLIB REQUIRED IMPORTED_TARGET geographiclib)
if(LV_TESTS)
  # libjpeg itself (the one FreeImage calls): the tests hold the JPEG segment walk to it.
  find_package(JPEG REQUIRED)
  find_package(GTest REQUIRED CONFIG)
  find_package(benchmark REQUIRED CONFIG)
endif()
