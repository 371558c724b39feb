# Shared build helpers.

function(vtx_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(VTX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# In the fuzz build every library is instrumented for coverage, so that the
# fuzzers see inside the code they drive.
if(VTX_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(VTX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Optimising at link time, GCC 12 takes std::string assignments that inlining
# brings together for writes past a 32-byte object, a false report. Only the
# optimised build links that way; the ci build keeps the warning, as an error.
if(CMAKE_INTERPROCEDURAL_OPTIMIZATION AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(-Wno-stringop-overflow)
endif()

# vtx_test(name SOURCES ... LIBS ...): one GoogleTest executable, registered
# with CTest. Tests run headless, with the build's bin/ as working folder.
function(vtx_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    VTX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VTX_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  vtx_warnings(${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${VTX_BIN_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "VTX_HEADLESS=1;${A_ENV}")
endfunction()

# vtx_driver(name [TEST_ONLY] SOURCES ... LIBS ...): a driver library
# DRIVERS/<name>.so, exporting DISPATCH and WEP with C linkage. A TEST_ONLY
# driver is listed in bin/test-drivers.txt, which installation media leave out.
function(vtx_driver name)
  cmake_parse_arguments(A "TEST_ONLY" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  string(TOLOWER ${name} lower)
  if(A_TEST_ONLY)
    set_property(GLOBAL APPEND PROPERTY VTX_TEST_DRIVERS "${lower}.so")
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${lower}
    LIBRARY_OUTPUT_DIRECTORY ${VTX_DRIVER_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} vtxshared)
  vtx_warnings(${name})
endfunction()

# vtx_fuzz(name SOURCES ... LIBS ...): a libFuzzer target, only in the fuzz build.
function(vtx_fuzz name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT VTX_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_property(GLOBAL APPEND PROPERTY VTX_FUZZ_TARGETS "${name}|${A_CORPUS}")
endfunction()

# Adds every immediate subfolder of the current folder that has a
# CMakeLists.txt, in name order.
function(vtx_subdirectories)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vtx_module(name [SOURCES ...] LIBS ...): a static library of the sources
# given and of those the subfolders of the current folder add with
# target_sources(); each subfolder is one service.
function(vtx_module name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/empty.cpp ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  vtx_warnings(${name})
  vtx_subdirectories()
endfunction()

# vtx_driver_test(name SOURCES ... [DRIVERS target ...] [LIBS ...]): a test of
# driver libraries through the driver test kit of testing/, built after the
# drivers it loads from DRIVERS.
function(vtx_driver_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DRIVERS;LIBS" ${ARGN})
  vtx_test(${name} SOURCES ${A_SOURCES} LIBS vtxtesting vtxdriverframework ${A_LIBS})
  if(A_DRIVERS)
    add_dependencies(${name} ${A_DRIVERS})
  endif()
endfunction()
