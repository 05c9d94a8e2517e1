# Read by CTest before it runs the tests (a test include file of tym_test): lists the cases
# of one GoogleTest program and registers one CTest test per test suite, which runs the
# suite's cases in one process (--gtest_filter=Suite.*).
# A process per case cost each case a sanitized program start (about a second of CPU,
# mostly page faults and relocations), more than most cases take; a suite is the unit the
# cases are written to share: its fixture, its files and its windows.
# A program that cannot list its cases is registered as one test that fails, so that no
# broken build passes for a program with no tests.

function(tym_add_gtest_suites program environment timeout)
  get_filename_component(_program_name "${program}" NAME)
  execute_process(COMMAND "${program}" --gtest_list_tests
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 120)
  if(NOT _rc EQUAL 0)
    add_test("${_program_name}.ListingTheCases" "${program}" --gtest_list_tests)
    set_tests_properties("${_program_name}.ListingTheCases" PROPERTIES ENVIRONMENT "${environment}")
    return()
  endif()
  # A case's line may carry its parameter after " # ", with any characters: only the names
  # before it count, and list separators in it must not split the output.
  string(REPLACE ";" "," _out "${_out}")
  string(REPLACE "\n" ";" _lines "${_out}")
  set(_suite "")
  set(_suites "")
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^([^ #][^ ]*)\\.")
      set(_suite "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^  ([^ ]+)" AND NOT _suite STREQUAL "")
      # Cases and suites named DISABLED_ run only when a test asks for them by name (the
      # crash-point children); a suite with nothing else is not registered. (The case's
      # name is kept first: the next MATCHES overwrites CMAKE_MATCH_1.)
      set(_case "${CMAKE_MATCH_1}")
      if(NOT _suite MATCHES "(^|/)DISABLED_" AND NOT _case MATCHES "^DISABLED_")
        list(APPEND _suites "${_suite}")
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _suites)
  # A suite named SmallScreen... runs on an offscreen screen of 800 x 600 pixels (the
  # offscreen platform's own is larger), where a window too large for a small screen shows.
  string(REPLACE "QT_QPA_PLATFORM=offscreen"
         "QT_QPA_PLATFORM=offscreen:configfile=${TYM_SMALL_SCREEN_CONFIG}"
         _small "${environment}")
  # A suite named WideScreen... runs on a screen of 1280 x 800, the usual laptop's, where a
  # large scaling is chosen.
  string(REPLACE "QT_QPA_PLATFORM=offscreen"
         "QT_QPA_PLATFORM=offscreen:configfile=${TYM_WIDE_SCREEN_CONFIG}"
         _wide "${environment}")
  foreach(_suite IN LISTS _suites)
    add_test("${_suite}" "${program}" "--gtest_filter=${_suite}.*")
    set(_env "${environment}")
    if(_suite MATCHES "^SmallScreen")
      set(_env "${_small}")
    elseif(_suite MATCHES "^WideScreen")
      set(_env "${_wide}")
    endif()
    set_tests_properties("${_suite}" PROPERTIES ENVIRONMENT "${_env}" TIMEOUT "${timeout}")
  endforeach()
endfunction()
