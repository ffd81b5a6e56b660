# lv_add_library(<folder> [DEPENDS lv_x ...] [LIBS ext ...])
#   The static library lv_<folder with / as _> from the folder's *.cpp and detail/*.cpp.
#   Includes are written from the project root: #include "model/XmlElement.h".
function(lv_add_library folder)
  cmake_parse_arguments(A "" "" "DEPENDS;LIBS" ${ARGN})
  string(REPLACE "/" "_" name "lv_${folder}")
  file(GLOB sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/detail/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${folder}/*.h ${PROJECT_SOURCE_DIR}/${folder}/detail/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPENDS} ${A_LIBS} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY LV_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY LV_HEADERS ${headers})
  set_property(GLOBAL PROPERTY LV_FOLDER_OF_${name} ${folder})
endfunction()
