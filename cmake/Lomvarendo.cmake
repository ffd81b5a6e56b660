# lv_sources_of(<out> <root> <folder> <globs...>)
#   The files under <root>/<folder> matching the globs, sub-folders included, except those
#   under a sub-folder that is a library of its own (it has a CMakeLists.txt in the source
#   tree: formats/fit inside formats, platform/qt inside platform).
function(lv_sources_of out root folder)
  set(found)
  foreach(pattern IN LISTS ARGN)
    file(GLOB_RECURSE matches CONFIGURE_DEPENDS ${root}/${folder}/${pattern})
    list(APPEND found ${matches})
  endforeach()
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*/CMakeLists.txt)
  foreach(list IN LISTS lists)
    get_filename_component(nested ${list} DIRECTORY)
    file(RELATIVE_PATH nested ${PROJECT_SOURCE_DIR} ${nested})
    list(FILTER found EXCLUDE REGEX "^${root}/${nested}/")
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# lv_add_library(<folder> [DEPENDS lv_x ...] [LIBS ext ...])
#   The static library lv_<folder with / as _> from the folder's sources and those of its
#   sub-folders (items/, detail/, ui/ …). Includes are written from the project root:
#   #include "model/text/XmlElement.h".
function(lv_add_library folder)
  cmake_parse_arguments(A "" "" "DEPENDS;LIBS" ${ARGN})
  string(REPLACE "/" "_" name "lv_${folder}")
  lv_sources_of(sources ${PROJECT_SOURCE_DIR} ${folder} *.cpp)
  lv_sources_of(headers ${PROJECT_SOURCE_DIR} ${folder} *.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPENDS} ${A_LIBS} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY LV_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY LV_HEADERS ${headers})
  set_property(GLOBAL PROPERTY LV_FOLDER_OF_${name} ${folder})
endfunction()
