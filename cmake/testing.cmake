# GoogleTest from the sources of Debian's googletest package, and helpers that
# make test programs and register them with CTest, run under Wine with a time-out.
enable_testing()
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE -Wno-error)
target_compile_options(gtest_main PRIVATE -Wno-error)

set(WINE_PREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix of the tests")
# Generous: the first Wine programs of a fresh prefix can wait most of a minute
# for Wine's own services; a hang still fails, just later.
set(TEST_TIMEOUT 300 CACHE STRING "Default time-out of one test program, in seconds")

# add_wine_run(TESTNAME EXE program [ARGS ...] [ENV VAR=value ...] [TIMEOUT s] [DISPLAY] [PLAIN])
# Registers one run of a program, judged by cmake/run_test.sh: a GoogleTest
# program passes only when it printed GoogleTest's summary with no failure and
# exited 0; PLAIN marks a program that is not a GoogleTest program, which passes
# when it exits 0. Either fails when Wine reports an unhandled exception.
# DISPLAY marks a run that makes windows: such runs take the display one at a
# time, so that focus and activation are not disturbed by another test program.
function(add_wine_run name)
  cmake_parse_arguments(R "DISPLAY;PLAIN" "EXE;TIMEOUT" "ARGS;ENV" ${ARGN})
  if(NOT R_TIMEOUT)
    set(R_TIMEOUT ${TEST_TIMEOUT})
  endif()
  set(kind gtest)
  if(R_PLAIN)
    set(kind plain)
  endif()
  add_test(NAME ${name}
    COMMAND bash ${PROJECT_SOURCE_DIR}/cmake/run_test.sh ${kind} ${CMAKE_CROSSCOMPILING_EMULATOR}
            $<TARGET_FILE:${R_EXE}> ${R_ARGS}
    WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${R_TIMEOUT}
    ENVIRONMENT "WINEPREFIX=${WINE_PREFIX_DIR};WINEDEBUG=-all;WINEARCH=win32;${R_ENV}")
  # A run in another locale makes Wine rewrite the user's "intl" settings
  # (Control Panel\International) at start-up; such runs take the "locale"
  # lock, as do the tests that read those settings.
  set(locks)
  if(R_DISPLAY)
    list(APPEND locks display)
  endif()
  if(R_ENV MATCHES "(^|;)LANG=")
    list(APPEND locks locale)
  endif()
  if(locks)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()

# add_wine_test(NAME SOURCES ... [LIBS ...] [ARGS ...] [ENV ...] [TIMEOUT s] [NO_MAIN] [DISPLAY])
# Makes a GoogleTest program and registers its run.
function(add_wine_test name)
  cmake_parse_arguments(T "NO_MAIN;DISPLAY" "TIMEOUT" "SOURCES;LIBS;ARGS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest)
  if(NOT T_NO_MAIN)
    target_link_libraries(${name} PRIVATE gtest_main)
  endif()
  set(extra)
  if(T_DISPLAY)
    set(extra DISPLAY)
  endif()
  if(T_TIMEOUT)
    list(APPEND extra TIMEOUT ${T_TIMEOUT})
  endif()
  add_wine_run(${name} EXE ${name} ARGS ${T_ARGS} ENV ${T_ENV} ${extra})
endfunction()

# Adds every direct subfolder of the current source folder that has a CMakeLists.txt.
macro(add_present_subdirectories)
  file(GLOB _children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _children)
  foreach(_child ${_children})
    get_filename_component(_dir ${_child} DIRECTORY)
    add_subdirectory(${_dir})
  endforeach()
endmacro()
