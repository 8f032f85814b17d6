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
  # Each test program keeps a per-user configuration folder and a registry
  # store of its own: the program registers its servers in the user's store
  # at every start, and what a test finds (registry, password key, Qt's
  # settings) must not depend on what another program wrote there.
  # A test program that runs longer than its limit has hung (a walk that
  # loops) and fails, instead of holding the run until CTest's own limit of
  # 1,500 s. The slowest program but the sweep (which sets its own limit),
  # mainwindow_tests, takes about 170 s on two cores. In the sanitizer build
  # every start of the built program is slow: commandline_tests, which
  # starts it a few hundred times, takes 700 to 900 s there on a loaded
  # machine, mainwindow_tests about 440 s.
  if(TAMZO_SANITIZE)
    set(timeout 1800)
  else()
    set(timeout 600)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TAMZO_PLUGIN_DIR=${TAMZO_PLUGIN_DIR};TAMZO_REGISTRY_FILE=${CMAKE_BINARY_DIR}/Testing/registry/${name}.ini;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}-config")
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
  # Collected for the "programs" target, which builds what a user runs.
  set_property(GLOBAL APPEND PROPERTY TAMZO_PLUGINS ${name})
endfunction()

# tamzo_check_no_gui(<target>...)
# Fails the configuration when a target links Qt Gui or Qt Widgets, however
# deep in its link interface: the libraries the command-line run and the
# plug-ins load stay on Qt Core. Call it once every target is defined.
function(tamzo_check_no_gui)
  foreach(root IN LISTS ARGN)
    set(pending ${root})
    set(seen "")
    # The chain that reached each target, for the message (keyed by the
    # target's name made a plain identifier).
    string(MAKE_C_IDENTIFIER "${root}" key)
    set(chain_${key} ${root})
    while(pending)
      list(POP_FRONT pending current)
      if(current IN_LIST seen OR NOT TARGET ${current})
        continue()
      endif()
      list(APPEND seen ${current})
      string(MAKE_C_IDENTIFIER "${current}" key)
      set(chain "${chain_${key}}")
      if(current MATCHES "^Qt6?::(Gui|Widgets|PrintSupport|OpenGL|OpenGLWidgets)$" OR current MATCHES "QScintilla")
        string(REPLACE ";" " -> " chain "${chain}")
        message(FATAL_ERROR "${root} must not link ${current} (${chain})")
      endif()
      set(deps "")
      get_target_property(aliased ${current} ALIASED_TARGET)
      get_target_property(imported ${current} IMPORTED)
      get_target_property(type ${current} TYPE)
      if(aliased)
        list(APPEND deps ${aliased})
      else()
        if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
          get_target_property(direct ${current} LINK_LIBRARIES)
          if(direct)
            list(APPEND deps ${direct})
          endif()
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
          list(APPEND deps ${interface})
        endif()
      endif()
      foreach(dep IN LISTS deps)
        # $<LINK_ONLY:x> still links x; other generator expressions name
        # no target of their own here.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        if(dep MATCHES "\\$<" OR NOT TARGET ${dep})
          continue()
        endif()
        string(MAKE_C_IDENTIFIER "${dep}" depkey)
        if(NOT DEFINED chain_${depkey})
          set(chain_${depkey} "${chain};${dep}")
        endif()
        list(APPEND pending ${dep})
      endforeach()
    endwhile()
  endforeach()
endfunction()

# The version stamp: every program, plug-in and shared library the build
# makes carries the project version in an ELF section ".tamzo.version"
# (NUL-separated "name=value" strings), written from the one project
# version. GetFileInfo (core/environment.h) reads it from the file's section
# headers without loading the file; a file without it has no version.
# The stamp is compiled once, into one object every such file links.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/versionstamp/versionstamp.cpp CONTENT [[
// Written by the build: the version information of this file.
__attribute__((used, section(".tamzo.version"))) static const char tamzoVersionStamp[] =
    "ProductName=SQL Tamzo\0ProductVersion=@PROJECT_VERSION@\0FileVersion=@PROJECT_VERSION@\0";
]] @ONLY)
add_library(TamzoVersionStamp OBJECT ${CMAKE_BINARY_DIR}/versionstamp/versionstamp.cpp)
set_target_properties(TamzoVersionStamp PROPERTIES POSITION_INDEPENDENT_CODE ON)

# tamzo_stamp_versions(<dir>)
# Stamps every executable, plug-in and shared library defined in <dir> and
# the folders below it. Called once, after every target is defined.
function(tamzo_stamp_versions dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:TamzoVersionStamp>)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    tamzo_stamp_versions(${subdir})
  endforeach()
endfunction()
