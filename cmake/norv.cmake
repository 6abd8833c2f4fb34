# One place for how every target of the project is built: warnings, the
# deterministic floating-point flags, sanitizers, and the target helpers.
include_guard(GLOBAL)
include(GoogleTest)

set(NORV_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wcast-align -Wunused -Woverloaded-virtual)
if(NORV_WERROR)
  list(APPEND NORV_WARNINGS -Werror)
endif()
# GCC 12 reports std::string copies inlined at -O2 as overlapping memcpy
# (-Wrestrict) where none can overlap; the warning says nothing about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND NORV_WARNINGS -Wno-restrict)
endif()

# Same input, same bytes on every machine: no contraction into FMA, no fast-math.
# Math functions need not set errno (nothing reads it after them), so square
# roots compile to the instruction, also in vector form; results do not change.
set(NORV_FP_FLAGS -ffp-contract=off -fno-fast-math -fno-math-errno)
# Nothing of ours is meant to be replaced by a preloaded library, so calls
# within a shared library may bind and inline directly, as in a program.
set(NORV_CODEGEN_FLAGS -fno-semantic-interposition)
# Optimised builds go to -O3: its loop vectorisation leaves floating-point
# sums in their written order (no fast-math), so the bytes do not change.
list(APPEND NORV_CODEGEN_FLAGS $<$<CONFIG:Release,RelWithDebInfo>:-O3>)

function(norv_apply_common target)
  target_compile_options(${target} PRIVATE ${NORV_WARNINGS} ${NORV_FP_FLAGS} ${NORV_CODEGEN_FLAGS})
  if(NORV_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${NORV_SANITIZE} -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${NORV_SANITIZE})
  endif()
endfunction()

# norv_add_target(<name> SHARED|STATIC|OBJECT|EXECUTABLE|TEST
#                 [SOURCES ...] [LIBS ...] [HIDDEN])
# TEST targets are GoogleTest executables registered with CTest.
function(norv_add_target name kind)
  cmake_parse_arguments(ARG "HIDDEN" "" "SOURCES;LIBS" ${ARGN})
  if(kind STREQUAL "EXECUTABLE" OR kind STREQUAL "TEST")
    add_executable(${name} ${ARG_SOURCES})
  else()
    add_library(${name} ${kind} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  if(ARG_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
  endif()
  norv_apply_common(${name})
  if(ARG_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
  # The address sanitizer's defaults for our programs (asan_defaults.cpp says why).
  if(NORV_SANITIZE MATCHES "address" AND (kind STREQUAL "EXECUTABLE" OR kind STREQUAL "TEST"))
    target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/asan_defaults.cpp")
  endif()
  # Whatever can run the platform may load its backend libraries.
  if(TARGET norvplatform_backends AND (kind STREQUAL "EXECUTABLE" OR kind STREQUAL "TEST" OR
                                       kind STREQUAL "SHARED"))
    add_dependencies(${name} norvplatform_backends)
  endif()
  if(kind STREQUAL "TEST" OR kind STREQUAL "EXECUTABLE")
    # Tests and programs can tell which backends this build has.
    target_compile_definitions(${name} PRIVATE NORV_HAVE_QT=$<BOOL:${NORV_WITH_QT}>
                                               NORV_HAVE_CUPS=$<BOOL:${NORV_WITH_CUPS}>)
  endif()
  if(kind STREQUAL "TEST")
    target_link_libraries(${name} PRIVATE norv_test_support GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "NORV_UI_BACKEND=headless")
  endif()
endfunction()

# Adds every listed child folder that has a CMakeLists.txt, and with no
# arguments every such child folder, in name order.
function(norv_add_subdirectories)
  set(dirs ${ARGN})
  if(NOT dirs)
    file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
    list(SORT children)
    set(dirs ${children})
  endif()
  foreach(dir IN LISTS dirs)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
