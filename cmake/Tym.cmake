# Shared build helpers of the tymclock suite.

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
endfunction()

# tym_test(NAME LIBS...): one test executable per folder under tests/, made of every
# .cpp there plus the shared test main; each GoogleTest case is registered with CTest
# and runs offscreen, in the C locale, with a private home folder.
function(tym_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE tym_test_main ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      TYM_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures"
      TYM_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(_home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${_home})
  gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;HOME=${_home};XDG_CONFIG_HOME=${_home}/.config;XDG_DATA_HOME=${_home}/.local/share;XDG_RUNTIME_DIR=${_home}/run"
      TIMEOUT 300)
endfunction()
