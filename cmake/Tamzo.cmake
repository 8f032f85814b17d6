# Shared build helpers.

# tamzo_add_test(<name> SOURCES ... LIBS ...)
# One GoogleTest binary per folder; registered with CTest under <name>.
function(tamzo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  # Test code is compiled without optimisation or debug information: it is
  # most of the build, and the tests run in seconds either way. Sanitizer
  # builds keep their debug information for the reports.
  if(NOT TAMZO_SANITIZE)
    target_compile_options(${name} PRIVATE -O0 -g0)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAMZO_PLUGIN_DIR=${TAMZO_PLUGIN_DIR}")
endfunction()

# tamzo_add_plugin(<name> SOURCES ... LIBS ...)
# A component server: a shared library in the plug-in folder exporting the
# four server entry points (see platform/com/server.h).
function(tamzo_add_plugin name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${TAMZO_PLUGIN_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()
