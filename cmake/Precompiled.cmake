# Precompiled headers for the test build (TYM_PCH): the Qt headers cost most of the
# compile time of a file. A header is compiled once per kind of target whose flags differ
# (the libraries here, the test programs in tests/common), and every target of that kind
# reuses it through tym_use_pch().
# tym_pch_carrier(KIND LIBS...): the target that compiles cmake/pch/KIND.h, with the
# libraries whose definitions the reusing targets have too.
function(tym_pch_carrier kind)
  add_library(tym_pch_${kind} OBJECT ${CMAKE_SOURCE_DIR}/cmake/pch/Carrier.cpp)
  target_link_libraries(tym_pch_${kind} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets ${ARGN})
  target_precompile_headers(tym_pch_${kind} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${kind}.h)
  set_target_properties(tym_pch_${kind} PROPERTIES AUTOMOC OFF)
endfunction()
tym_pch_carrier(Library)
