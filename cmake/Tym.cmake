# Shared build helpers of the tymclock suite.

# The test programs and the libraries compile in batches of files (unity build): the Qt,
# standard, GoogleTest and GoogleMock templates that every file instantiates are compiled
# once per batch instead of once per file, in under half the time. Names local to a file
# (static, anonymous namespace) must therefore differ between the files of one folder, and
# a file keeps its `using namespace` inside a function or namespace, where it cannot reach
# the next file of its batch.
set(TYM_UNITY_BATCH 8 CACHE STRING "Test files compiled as one unit")
# The plain build compiles each library file on its own, so that it still finds the include
# a file forgot and the file before it in a batch brings along (0: no batches).
if(TYM_PCH)
  set(TYM_LIBRARY_UNITY_BATCH 8 CACHE STRING "Library files compiled as one unit (0: each alone)")
else()
  set(TYM_LIBRARY_UNITY_BATCH 0 CACHE STRING "Library files compiled as one unit (0: each alone)")
endif()

# tym_library(NAME DIR LIBS...): a static library made of every .cpp/.h of one folder
# (sub-folders excluded), so that adding a file needs no edit here.
function(tym_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "/${_ex}$")
  endforeach()
  add_library(${name} STATIC ${_src})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  tym_use_pch(${name} Library)
  if(TYM_LIBRARY_UNITY_BATCH GREATER 0)
    set_target_properties(${name} PROPERTIES
        UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TYM_LIBRARY_UNITY_BATCH})
    # A `using namespace` at file scope would reach every later file of its batch and could
    # quietly turn a call there to another overload: such a file compiles on its own.
    foreach(_file IN LISTS _src)
      if(_file MATCHES "\\.cpp$")
        file(STRINGS ${_file} _using REGEX "^using namespace ")
        if(_using)
          set_source_files_properties(${_file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endif()
    endforeach()
  endif()
endfunction()

# tym_resources(TARGET NAME ...): qt_add_resources for a library of the suite. The object
# library Qt adds to hold the compiled resources has no Qt classes: no moc pass for it.
function(tym_resources target name)
  qt_add_resources(${target} ${name} ${ARGN} OUTPUT_TARGETS _targets)
  if(_targets)
    set_target_properties(${_targets} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# tym_use_pch(TARGET KIND): TARGET reuses the precompiled header of its kind (Library or
# Test) where the build has them (TYM_PCH).
function(tym_use_pch target kind)
  if(TYM_PCH)
    target_precompile_headers(${target} REUSE_FROM tym_pch_${kind})
  endif()
endfunction()

# tym_test(NAME LIBS...): one test executable per folder under tests/, made of every
# .cpp there plus the shared test main; each GoogleTest case is registered with CTest
# and runs offscreen, in the C locale, with a private home folder.
function(tym_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE tym_test_main tym_hooks_on ${ARG_LIBS} GTest::gtest GTest::gmock)
  if(TYM_TEST_PCH)
    tym_use_pch(${name} Test)
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TYM_UNITY_BATCH})
  tym_sanitizer_options(${name})
  target_compile_definitions(${name} PRIVATE
      TYM_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
      TYM_BINARY_DIR="${CMAKE_BINARY_DIR}"
      TYM_PROGRAM_DIR="${TYM_TEST_PROGRAM_DIR}"
      TYM_PROGRAM_FOR_USE_DIR="${TYM_PROGRAM_DIR}")
  # The test code runs once per test: compiled without optimisation it builds in half the
  # time, while the libraries it tests keep their optimisation.
  if(TYM_SANITIZE OR TYM_FUZZ)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  set(_home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${_home})
  # One CTest test per GoogleTest suite, registered when CTest starts (cmake/GTestSuites.cmake).
  set(_env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;HOME=${_home};XDG_CONFIG_HOME=${_home}/.config;XDG_DATA_HOME=${_home}/.local/share;XDG_RUNTIME_DIR=${_home}/run")
  set(_include ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${_include} CONTENT
"set(TYM_SMALL_SCREEN_CONFIG [[${CMAKE_SOURCE_DIR}/tests/fixtures/small-screen.json]])
set(TYM_WIDE_SCREEN_CONFIG [[${CMAKE_SOURCE_DIR}/tests/fixtures/wide-screen.json]])
include([[${CMAKE_SOURCE_DIR}/cmake/GTestSuites.cmake]])
tym_add_gtest_suites([[$<TARGET_FILE:${name}>]] [[${_env}]] 900)
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()

# tym_fuzz_target(NAME LIBS...): tests/fuzz/NAME.cpp, a libFuzzer entry point
# (LLVMFuzzerTestOneInput), with its seed corpus in tests/fuzz/NAME/. Its code is compiled
# once, into the object library fuzz_NAME (add sources or definitions there), and linked
# twice: with a main that feeds it every seed once (fuzz_NAME_replay, the CTest test
# fuzz_NAME.seeds, so that every kept finding stays a regression test under the
# sanitizers) and, where the build has TYM_FUZZ, with libFuzzer into the program
# fuzzers/fuzz_NAME of the build folder that scripts/fuzz.sh runs.
function(tym_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(_target fuzz_${name})
  add_library(${_target} OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp ${CMAKE_CURRENT_SOURCE_DIR}/FuzzSupport.h)
  # An entry point holds no Qt classes: no moc pass for it (a target that compiles one in
  # turns it on).
  set_target_properties(${_target} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${_target} PUBLIC ${ARG_LIBS})
  if(TYM_FUZZ)
    target_compile_options(${_target} PRIVATE -fsanitize=fuzzer-no-link)
    tym_use_pch(${_target} Library)
    add_executable(${_target}_libfuzzer)
    # The two mains hold no Qt classes: no moc pass for them (one per program adds up).
    set_target_properties(${_target}_libfuzzer PROPERTIES OUTPUT_NAME ${_target}
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers AUTOMOC OFF)
    target_link_libraries(${_target}_libfuzzer PRIVATE ${_target} tym_hooks_on)
    target_link_options(${_target}_libfuzzer PRIVATE -fsanitize=fuzzer)
    tym_sanitizer_options(${_target}_libfuzzer)
    # The seeds run once each through libFuzzer's own main (-runs=0 reads the folders
    # through and stops after them): no second program to link per target.
    add_test(NAME ${_target}.seeds COMMAND ${_target}_libfuzzer -runs=0 ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  else()
    add_executable(${_target}_replay)
    set_target_properties(${_target}_replay PROPERTIES AUTOMOC OFF)
    target_link_libraries(${_target}_replay PRIVATE ${_target} tym_fuzz_replay_main tym_hooks_on)
    tym_sanitizer_options(${_target}_replay)
    add_test(NAME ${_target}.seeds COMMAND ${_target}_replay ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endif()
  set_tests_properties(${_target}.seeds PROPERTIES TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8")
endfunction()

# tym_sanitizer_options(TARGET): the sanitizers' built-in settings (suppressions of
# what Qt and the system libraries keep) for an executable of the sanitized builds.
# The settings are compiled once, into an object library every such executable links.
function(tym_sanitizer_options target)
  if(TYM_SANITIZE OR TYM_FUZZ)
    if(NOT TARGET tym_sanitizer_settings)
      add_library(tym_sanitizer_settings OBJECT ${CMAKE_SOURCE_DIR}/tests/sanitizer/SanitizerOptions.cpp)
      set_target_properties(tym_sanitizer_settings PROPERTIES AUTOMOC OFF)
      target_compile_definitions(tym_sanitizer_settings PRIVATE
          TYM_SANITIZER_DIR="${CMAKE_SOURCE_DIR}/tests/sanitizer")
    endif()
    target_link_libraries(${target} PRIVATE tym_sanitizer_settings)
  endif()
endfunction()

# tym_program(TARGET): one of the suite's programs. All of them land in bin/ of the build,
# so that each finds the others beside itself as it does when installed; `cmake --install`
# puts the program into bin/ of the prefix, with its desktop entry and icon
# (resources/desktop/TARGET.desktop and TARGET.svg) where desktops look for them.
# These programs ignore the test hooks. Where the tests are built, each program is linked a
# second time, as TARGET_test, with the hooks switched on (tym_hooks_on), into test-bin/
# under its own name, beside the other programs' test copies: the tests start those.
function(tym_program target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TYM_PROGRAM_DIR})
  if(TYM_BUILD_TESTS)
    # The program's own sources (its main) are compiled once, into an object library that
    # both links take.
    get_target_property(_sources ${target} SOURCES)
    get_target_property(_libs ${target} LINK_LIBRARIES)
    add_library(${target}_main OBJECT ${_sources})
    target_link_libraries(${target}_main PRIVATE ${_libs})
    set_property(TARGET ${target} PROPERTY SOURCES "")
    target_link_libraries(${target} PRIVATE ${target}_main)
    add_executable(${target}_test)
    target_link_libraries(${target}_test PRIVATE ${target}_main ${_libs} tym_hooks_on)
    set_target_properties(${target}_test PROPERTIES OUTPUT_NAME ${target}
        RUNTIME_OUTPUT_DIRECTORY ${TYM_TEST_PROGRAM_DIR})
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${target}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/${target}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endfunction()
