# The libraries compile their sources in batches (unity builds): a name in an anonymous
# namespace or a static one must be unique within its library, or its file is left out of
# the batches (SKIP_UNITY_BUILD_INCLUSION in the folder's CMakeLists.txt).
option(LV_UNITY_BUILD "Compile each library's sources in batches" ON)
set(LV_UNITY_BATCH_SIZE 8 CACHE STRING "Sources in one batch of a unity build")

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
  if(LV_UNITY_BUILD)
    # Once the folder's CMakeLists.txt has said which sources stay out of the batches.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL lv_batch_sources ${name})")
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPENDS} ${A_LIBS} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY LV_LIBRARIES ${name})
  set_property(GLOBAL APPEND PROPERTY LV_HEADERS ${headers})
  set_property(GLOBAL PROPERTY LV_FOLDER_OF_${name} ${folder})
endfunction()

# lv_batch_sources(<target>)
#   The unity build of a library: its sources in batches of LV_UNITY_BATCH_SIZE, each batch
#   one generated source that includes them, so that the headers are parsed once a batch.
#   Sources set SKIP_UNITY_BUILD_INCLUSION or given definitions or options of their own
#   compile alone.
#   The batches name their sources from the project root, not by absolute path (as CMake's
#   own unity build does), so that they compile alike in every checkout and hit the cache.
function(lv_batch_sources target)
  get_target_property(sources ${target} SOURCES)
  set(index 0)
  set(count 0)
  set(batch "")
  list(APPEND sources "")  # flushes the last batch
  foreach(source IN LISTS sources)
    if(source)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
      get_source_file_property(definitions ${source} COMPILE_DEFINITIONS)
      get_source_file_property(options ${source} COMPILE_OPTIONS)
      if(skip OR definitions OR options)
        continue()
      endif()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
      string(APPEND batch "#include \"${rel}\"\n")
      set_source_files_properties(${source} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR count "${count} + 1")
    endif()
    if(count GREATER 0 AND (count EQUAL LV_UNITY_BATCH_SIZE OR NOT source))
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${index}.cpp)
      file(CONFIGURE OUTPUT ${unit} CONTENT "${batch}")
      target_sources(${target} PRIVATE ${unit})
      math(EXPR index "${index} + 1")
      set(count 0)
      set(batch "")
    endif()
  endforeach()
endfunction()

# lv_write_link_graph(<file>)
#   For scripts/check-links: one line per target, tab-separated: its name, its folder (set
#   for the libraries and for the test binary of each library, "-" for any other target)
#   and every library it links directly. The libraries (LV_LIBRARIES) and the test binaries
#   (LV_TEST_BINARIES) come first; each target they link, interface and imported ones too,
#   gets a line of its own, so that the script can follow every path. Call it once every
#   target is made and linked.
function(lv_write_link_graph file)
  get_property(queue GLOBAL PROPERTY LV_LIBRARIES)
  get_property(tests GLOBAL PROPERTY LV_TEST_BINARIES)
  list(APPEND queue ${tests})
  set(seen)
  set(content "")
  while(queue)
    list(POP_FRONT queue target)
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      set(target ${aliased})
    endif()
    if(target IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    # A target built here names all it links, private or not; any other only its interface.
    if(imported OR type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    if(NOT links)
      set(links)
    endif()
    get_property(folder GLOBAL PROPERTY LV_FOLDER_OF_${target})
    if(NOT folder)
      set(folder "-")
    endif()
    set(line "${target}\t${folder}")
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      string(APPEND line "\t${link}")
      if(TARGET "${link}")
        list(APPEND queue "${link}")
      endif()
    endforeach()
    string(APPEND content "${line}\n")
  endwhile()
  file(CONFIGURE OUTPUT ${file} CONTENT "${content}" @ONLY)
endfunction()
