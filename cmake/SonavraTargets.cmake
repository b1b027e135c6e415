# Helpers that give every target of ours the same flags, include roots and test wiring.

set(SONAVRA_WARNINGS -Wall -Wextra -Werror)
# With -Werror, a task that nobody awaits, keeps or detaches does not compile.
set(SONAVRA_TASKS_ARE_USED "${CMAKE_CURRENT_LIST_DIR}/TasksAreUsed.h")

# Includes are qualified from two roots: "foundation/Log.h" (sonavra_ios/...) and
# "platform/keychain/...", "Sonatransform/..." (the repository root).
function(sonavra_target_defaults target)
  target_compile_options(${target} PRIVATE ${SONAVRA_WARNINGS}
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${SONAVRA_TASKS_ARE_USED}>")
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_include_directories(${target} PUBLIC
    "${CMAKE_SOURCE_DIR}/sonavra_ios" "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/generated")
endfunction()

# sonavra_add_library(NAME [SOURCES f...] [GLOB dir...] [LIBS lib...])
# A static library with our defaults. GLOB takes every .cpp/.h below the named folders
# (relative to the calling CMakeLists), so parallel work on one folder never edits the same list.
function(sonavra_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;GLOB;LIBS" ${ARGN})
  set(sources ${A_SOURCES})
  foreach(dir IN LISTS A_GLOB)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  sonavra_target_defaults(${name})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  # The library's meta-object description, so QML modules that link it (and qmllint) know the
  # properties, enumerations and invokables of its types.
  if(COMMAND qt_extract_metatypes)
    qt_extract_metatypes(${name})
  endif()
endfunction()

# sonavra_test_fixture(NAME SETUP cmd... [CLEANUP cmd...] [ENV VAR=value...])
# A service that tests can require (FIXTURES_REQUIRED); ENV is given to every test that uses it.
function(sonavra_test_fixture name)
  cmake_parse_arguments(F "" "" "SETUP;CLEANUP;ENV" ${ARGN})
  add_test(NAME fixture.${name}.setup COMMAND ${F_SETUP})
  set_tests_properties(fixture.${name}.setup PROPERTIES FIXTURES_SETUP ${name} ENVIRONMENT "${F_ENV}")
  if(F_CLEANUP)
    add_test(NAME fixture.${name}.cleanup COMMAND ${F_CLEANUP})
    set_tests_properties(fixture.${name}.cleanup PROPERTIES FIXTURES_CLEANUP ${name} ENVIRONMENT "${F_ENV}")
  endif()
  set_property(GLOBAL PROPERTY SONAVRA_FIXTURE_ENV_${name} "${F_ENV}")
  set_property(GLOBAL APPEND PROPERTY SONAVRA_FIXTURES ${name})
endfunction()

# sonavra_add_test(NAME LABEL label... SOURCES f... [LIBS lib...] [FIXTURES name...]
#                  [RESOURCE_LOCK name...] [ENV VAR=value...] [TIMEOUT s] [SERIAL])
# A GoogleTest program; each test case becomes one CTest test carrying the labels and the
# fixtures' environment. CTest adds a required fixture's setup and cleanup to any selection,
# so `ctest -L <label>` starts exactly the services it needs.
function(sonavra_add_test name)
  cmake_parse_arguments(T "SERIAL" "TIMEOUT" "LABEL;SOURCES;LIBS;FIXTURES;RESOURCE_LOCK;ENV" ${ARGN})
  if(NOT T_LABEL)
    message(FATAL_ERROR "sonavra_add_test(${name}): LABEL is required")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  sonavra_target_defaults(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock sonavra_test_main)
  set(env
    "QT_QPA_PLATFORM=offscreen" "QT_QUICK_BACKEND=software"
    "SONAVRA_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "SONAVRA_BINARY_DIR=${CMAKE_BINARY_DIR}"
    "SONAVRA_THIRD_PARTY=${SONAVRA_THIRD_PARTY}" ${T_ENV})
  foreach(fx IN LISTS T_FIXTURES)
    get_property(fx_env GLOBAL PROPERTY SONAVRA_FIXTURE_ENV_${fx})
    get_property(known GLOBAL PROPERTY SONAVRA_FIXTURES)
    if(NOT fx IN_LIST known)
      message(FATAL_ERROR "sonavra_add_test(${name}): unknown fixture ${fx}")
    endif()
    list(APPEND env ${fx_env})
  endforeach()
  # Tests are listed from the sources at configure time (TEST, TEST_F, TEST_P), so nothing
  # runs during the build and list-valued properties stay intact.
  gtest_add_tests(TARGET ${name} SOURCES ${T_SOURCES} TEST_PREFIX "${name}." TEST_LIST cases)
  set_tests_properties(${cases} PROPERTIES LABELS "${T_LABEL}" ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(T_FIXTURES)
    set_tests_properties(${cases} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_RESOURCE_LOCK)
    set_tests_properties(${cases} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
  endif()
  if(T_SERIAL)
    set_tests_properties(${cases} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()

# sonavra_add_bench(NAME SOURCES f... [LIBS lib...]): a Google Benchmark program, built
# with everything else and run only by scripts/bench.
function(sonavra_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  sonavra_target_defaults(${name})
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# Adds every child folder that has a CMakeLists.txt, in name order, except those named in EXCEPT.
function(sonavra_add_subdirectories)
  cmake_parse_arguments(S "" "" "EXCEPT" ${ARGN})
  file(GLOB children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(NOT child IN_LIST S_EXCEPT AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
