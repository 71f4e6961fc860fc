# Shared build helpers.

# The Qt headers every widget-heavy target includes, compiled once per target.
set(PARVANE_PCH_HEADERS <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)

# parvane_library(NAME [SHARED] [OUTPUT_NAME out] DEPENDS libs...)
# Builds every .cpp of the current folder (and its subfolders) into one library.
# New files are picked up without touching this list.
function(parvane_library name)
  cmake_parse_arguments(P "SHARED;NO_PCH" "OUTPUT_NAME" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    # A folder whose code has not been written yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PARVANE_SOURCE_ROOT})
    target_link_libraries(${name} INTERFACE ${P_DEPENDS})
    return()
  endif()
  if(P_SHARED)
    add_library(${name} SHARED ${srcs})
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET default)
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  if(P_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${P_OUTPUT_NAME})
  endif()
  target_include_directories(${name} PUBLIC ${PARVANE_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${P_DEPENDS})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(NOT P_NO_PCH AND NOT PARVANE_FUZZ)
    target_precompile_headers(${name} PRIVATE ${PARVANE_PCH_HEADERS})
  endif()
endfunction()

# parvane_test(NAME DEPENDS libs...)
# One GoogleTest program of every *_test.cpp in the current folder (recursively),
# run headless through ctest.
function(parvane_test name)
  cmake_parse_arguments(P "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE parvane_testmain ${P_DEPENDS})
  target_compile_definitions(${name} PRIVATE
      PARVANE_FIXTURES="${PARVANE_SOURCE_ROOT_DIR}/tests/fixtures")
  target_compile_options(${name} PRIVATE -Wall -Wno-unused-parameter)
  target_precompile_headers(${name} PRIVATE ${PARVANE_PCH_HEADERS} <gtest/gtest.h>)
  gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
endfunction()
