include(GoogleTest)

# vl_library(<name> [DEPS <targets...>])
# A static library from every .cpp in the current folder; headers are included as
# "engine/<module>/X.h" from the repository root.
function(vl_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vl_test(<name> SOURCES <files...> DEPS <targets...>)
# A GoogleTest executable whose cases ctest lists one by one.
function(vl_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VL_TEST_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VL_ASSETS_DIR=${CMAKE_SOURCE_DIR}/assets")
endfunction()

# vl_fuzz_target(<name> SOURCES <files...> DEPS <targets...> [RUNS <n>])
# A target defines LLVMFuzzerTestOneInput and vl::fuzz::seeds(). With VL_FUZZ it links
# libFuzzer's main; otherwise the deterministic driver in tests/fuzz mutates the seeds, and
# ctest runs a short pass of RUNS inputs (default 20000).
function(vl_fuzz_target name)
  cmake_parse_arguments(ARG "" "RUNS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_RUNS)
    set(ARG_RUNS 20000)
  endif()
  if(VL_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/fuzz/FuzzDriver.cpp)
    add_test(NAME ${name}_smoke COMMAND ${name} --runs ${ARG_RUNS} --seed 7)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  add_dependencies(vl_fuzz_targets ${name})
endfunction()
