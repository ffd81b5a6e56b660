#!/usr/bin/env python3
"""scripts/check-links passes on the build's link graph and fails on each planted violation.

  check_links_test.py ROOT GRAPH CMAKE CXX GENERATOR MAKE_PROGRAM

Planted twice: in a copy of the build's graph (a library or a library's tests linking Qt,
directly or through another), and in a small project configured with the build's own
cmake/Lomvarendo.cmake, so that the graph CMake writes is shown to carry what was linked.
The small project takes the build's generator: a machine may lack make.
"""
import os
import subprocess
import sys
import tempfile

from planted import judge, report, run

ROOT, GRAPH, CMAKE, CXX, GENERATOR, MAKE_PROGRAM = sys.argv[1:7]
SCRIPT = os.path.join(ROOT, "scripts", "check-links")

# (line to change, links added to it, expected fragment of the report; None: must pass)
GRAPH_CASES = [
    ("lv_mapview", ["Qt6::Widgets"], "lv_mapview (mapview) links Qt: lv_mapview -> Qt6::Widgets"),
    ("lv_core_services", ["lv_core_ui"], "lv_mapview (mapview) links Qt: lv_mapview -> lv_core_services -> lv_core_ui ->"),
    ("lv_garmin_render", ["$<LINK_ONLY:Qt6::Gui>"], "lv_garmin_render (garmin/render) links Qt"),
    ("lv_model", ["/usr/lib/x86_64-linux-gnu/libQt6Core.so"], "lv_model (model) links Qt"),
    ("test_mapview", ["lv_platform_qt"], "test_mapview (mapview) links Qt: test_mapview -> lv_platform_qt"),
    # allowed
    ("lv_shell", ["Qt6::PrintSupport"], None),
    ("lv_core_ui", ["Qt6::Gui"], None),
]

# The small project: five folders of the table, one source each; Qt6::Widgets stands in
# as an imported target, so that no Qt is needed. PLANT picks the violation.
PROJECT = r"""
cmake_minimum_required(VERSION 3.25)
project(LinkPlant LANGUAGES CXX)
find_package(Threads REQUIRED)
include(@ROOT@/cmake/Lomvarendo.cmake)
add_library(Qt6::Widgets INTERFACE IMPORTED)
add_library(Dep::Wrapper INTERFACE IMPORTED)
set_property(TARGET Dep::Wrapper PROPERTY INTERFACE_LINK_LIBRARIES "$<LINK_ONLY:Qt6::Widgets>")
lv_add_library(platform)
lv_add_library(platform/qt DEPENDS lv_platform LIBS Qt6::Widgets)
if(PLANT STREQUAL "private")
  lv_add_library(core DEPENDS lv_platform)
  target_link_libraries(lv_core PRIVATE lv_platform_qt)
elseif(PLANT STREQUAL "wrapper")
  lv_add_library(core DEPENDS lv_platform LIBS Dep::Wrapper)
else()
  lv_add_library(core DEPENDS lv_platform)
endif()
lv_add_library(core/ui DEPENDS lv_core lv_platform_qt LIBS Qt6::Widgets)
if(PLANT STREQUAL "mapview")
  lv_add_library(mapview DEPENDS lv_core LIBS Qt6::Widgets)
else()
  lv_add_library(mapview DEPENDS lv_core)
endif()
add_executable(test_mapview main.cpp)
target_link_libraries(test_mapview PRIVATE lv_mapview)
if(PLANT STREQUAL "test")
  target_link_libraries(test_mapview PRIVATE lv_platform_qt)
endif()
set_property(GLOBAL APPEND PROPERTY LV_TEST_BINARIES test_mapview)
set_property(GLOBAL PROPERTY LV_FOLDER_OF_test_mapview mapview)
lv_write_link_graph(${PROJECT_BINARY_DIR}/link-graph.tsv)
"""

CMAKE_CASES = [
    ("", None),
    ("mapview", "lv_mapview (mapview) links Qt: lv_mapview -> Qt6::Widgets"),
    ("private", "lv_mapview (mapview) links Qt: lv_mapview -> lv_core -> lv_platform_qt -> Qt6::Widgets"),
    ("wrapper", "lv_core (core) links Qt: lv_core -> Dep::Wrapper -> Qt6::Widgets"),
    ("test", "test_mapview (mapview) links Qt: test_mapview -> lv_platform_qt -> Qt6::Widgets"),
]


def plant_in_graph(work, target, links):
    lines = open(GRAPH, encoding="utf-8").read().splitlines()
    found = False
    for i, line in enumerate(lines):
        if line.split("\t")[0] == target:
            lines[i] = "\t".join([line] + links)
            found = True
    path = os.path.join(work, "graph-" + target + ".tsv")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    return path if found else None


def make_project(work):
    src = os.path.join(work, "src")
    for folder in ("platform", "platform/qt", "core", "core/ui", "mapview"):
        os.makedirs(os.path.join(src, folder))
        name = folder.replace("/", "_")
        with open(os.path.join(src, folder, name + ".cpp"), "w") as f:
            f.write(f"int {name}() {{ return 0; }}\n")
        if folder != "platform" and folder != "core":
            open(os.path.join(src, folder, "CMakeLists.txt"), "w").close()
    with open(os.path.join(src, "main.cpp"), "w") as f:
        f.write("int main() { return 0; }\n")
    with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
        f.write(PROJECT.replace("@ROOT@", ROOT))
    return src


def main():
    failures = 0
    cases = 1 + len(GRAPH_CASES) + len(CMAKE_CASES)
    code, out = run(SCRIPT, GRAPH)
    if code != 0:
        print("the build's own graph fails:\n" + out)
        failures += 1
    with tempfile.TemporaryDirectory() as work:
        for target, links, expected in GRAPH_CASES:
            path = plant_in_graph(work, target, links)
            if path is None:
                print(f"{target}: not in {GRAPH}")
                failures += 1
                continue
            code, out = run(SCRIPT, path)
            failures += judge(f"graph {target} + {' '.join(links)}", code, out, expected)

        src = make_project(work)
        build = os.path.join(work, "build")
        for plant, expected in CMAKE_CASES:
            p = subprocess.run([CMAKE, "-S", src, "-B", build, "-G", GENERATOR, f"-DCMAKE_MAKE_PROGRAM={MAKE_PROGRAM}",
                                f"-DCMAKE_CXX_COMPILER={CXX}", f"-DPLANT={plant}"],
                               capture_output=True, text=True)
            if p.returncode != 0:
                print(f"cmake with PLANT={plant} failed:\n{p.stdout}{p.stderr}")
                failures += 1
                continue
            code, out = run(SCRIPT, os.path.join(build, "link-graph.tsv"))
            failures += judge(f"cmake PLANT={plant or 'none'}", code, out, expected)
    return report(cases, failures)


if __name__ == "__main__":
    sys.exit(main())
