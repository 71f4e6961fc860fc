# Shared build helpers.

# The Qt headers every widget-heavy target includes, compiled once per target.
set(PARVANE_PCH_HEADERS <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>)
set(PARVANE_PCH_CORE_HEADERS <QtCore/QtCore>)

# -Wall -Wextra on all of the project's own code; CI turns warnings into errors.
set(PARVANE_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(PARVANE_WERROR)
  list(APPEND PARVANE_WARNINGS -Werror)
endif()

# Each library exports only its own folder. Its headers are reached through a
# folder of the build tree that holds one link, named as the folder is named
# under src/ ("core", "controls/plotwick"), so "core/db/Database.h" resolves
# only for a target that links parvane_core. An include from a library that is
# not declared fails to build.
function(parvane_export_folder name rel target_dir)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  get_filename_component(parent ${root}/${rel} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT EXISTS ${root}/${rel})
    file(CREATE_LINK ${target_dir} ${root}/${rel} SYMBOLIC)
  endif()
  set(PARVANE_EXPORT_ROOT ${root} PARENT_SCOPE)
endfunction()

# parvane_library(NAME [SHARED] [QT_CORE_ONLY] [OUTPUT_NAME out] DEPENDS libs...)
# Builds every .cpp of the current folder (and its subfolders) into one library.
# New files are picked up without touching this list. DEPENDS names every
# library the code or its headers use.
function(parvane_library name)
  cmake_parse_arguments(P "SHARED;NO_PCH;QT_CORE_ONLY" "OUTPUT_NAME" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  file(RELATIVE_PATH rel ${PARVANE_SOURCE_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  parvane_export_folder(${name} ${rel} ${CMAKE_CURRENT_SOURCE_DIR})
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    # A folder whose code has not been written yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PARVANE_EXPORT_ROOT})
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
  target_include_directories(${name} PUBLIC ${PARVANE_EXPORT_ROOT})
  target_link_libraries(${name} PUBLIC ${P_DEPENDS})
  target_compile_options(${name} PRIVATE ${PARVANE_WARNINGS})
  if(NOT P_NO_PCH AND NOT PARVANE_FUZZ)
    if(P_QT_CORE_ONLY)
      target_precompile_headers(${name} PRIVATE ${PARVANE_PCH_CORE_HEADERS})
    else()
      target_precompile_headers(${name} PRIVATE ${PARVANE_PCH_HEADERS})
    endif()
  endif()
endfunction()

# parvane_header(NAME FILE rel/path.h DEPENDS libs...)
# A header-only target that exports one header and nothing else of its folder.
function(parvane_header name)
  cmake_parse_arguments(P "" "FILE" "DEPENDS" ${ARGN})
  parvane_export_folder(${name} ${P_FILE} ${PARVANE_SOURCE_ROOT}/${P_FILE})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PARVANE_EXPORT_ROOT})
  target_link_libraries(${name} INTERFACE ${P_DEPENDS})
endfunction()

# parvane_test(NAME [EXCLUDE gtest-patterns] DEPENDS libs...)
# One GoogleTest program of every *_test.cpp in the current folder (recursively),
# run headless through ctest; EXCLUDE leaves out tests that run elsewhere
# (the server's own, see parvane_server_tests).
function(parvane_test name)
  cmake_parse_arguments(P "" "EXCLUDE" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
       ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE parvane_testmain ${P_DEPENDS})
  target_compile_definitions(${name} PRIVATE
      PARVANE_FIXTURES="${PARVANE_SOURCE_ROOT_DIR}/tests/fixtures")
  target_compile_options(${name} PRIVATE ${PARVANE_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${PARVANE_PCH_HEADERS} <gtest/gtest.h>)
  set(filter "*")
  if(P_EXCLUDE)
    set(filter "*-${P_EXCLUDE}")
  endif()
  gtest_discover_tests(${name}
      TEST_FILTER "${filter}"
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
endfunction()
