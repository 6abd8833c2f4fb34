# The fuzzing build (NORV_FUZZ=ON): clang with libFuzzer's coverage in every
# target and the address and undefined-behaviour sanitizers; the fuzz
# programs themselves link libFuzzer (fuzz/CMakeLists.txt).
include_guard(GLOBAL)

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "NORV_FUZZ needs clang (libFuzzer); configure with CXX=clang++")
endif()
if(NOT NORV_SANITIZE)
  set(NORV_SANITIZE "address,undefined" CACHE STRING "" FORCE)
endif()
add_compile_options(-fsanitize=fuzzer-no-link)
add_link_options(-fsanitize=fuzzer-no-link)
# Clang 14 cannot build libstdc++'s std::source_location; the shim can.
add_compile_options(-include "${PROJECT_SOURCE_DIR}/fuzz/source_location_compat.h")
