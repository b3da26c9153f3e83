# Shared build settings and the helpers every folder uses.

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(ppc|powerpc|s390|sparc|mips$)")
  message(FATAL_ERROR "kv99 reads its file formats as little-endian and needs a little-endian target")
endif()

add_library(kv99_options INTERFACE)
target_compile_options(kv99_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
  -Wcast-align -Wimplicit-fallthrough
  $<$<BOOL:${KV99_WERROR}>:-Werror>)
target_include_directories(kv99_options INTERFACE ${PROJECT_SOURCE_DIR})

if(KV99_SANITIZE_THREAD)
  target_compile_options(kv99_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(kv99_options INTERFACE -fsanitize=thread)
endif()

if(KV99_FUZZ)
  # Coverage for the fuzzer in every library; the fuzz targets add the driver.
  target_compile_options(kv99_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

if(KV99_SANITIZE)
  set(kv99_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_compile_options(kv99_options INTERFACE ${kv99_sanitize_flags})
  target_link_options(kv99_options INTERFACE ${kv99_sanitize_flags})
endif()

# kv99_library(<name> DEPS <targets...>): one static library per source folder,
# built from every .cpp in the folder.
function(kv99_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC kv99_options ${ARG_DEPS})
endfunction()

# kv99_test(<name> [SERIAL] DEPS <targets...>): one GoogleTest binary from every
# .cpp in the folder, with the common test main, registered with CTest test by
# test. SERIAL runs its tests alone: for tests that drive outside daemons whose
# timing a loaded machine upsets.
function(kv99_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE kv99_test_support ${ARG_DEPS})
  # g++ 12 reports false array bounds inside std::vector::insert at -O2
  # (the tests build byte images that way).
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 RUN_SERIAL ${serial})
endfunction()
