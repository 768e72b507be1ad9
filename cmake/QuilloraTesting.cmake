# quillora_add_test(NAME SOURCES ... [LIBS ...] [DISPLAY] [WM] [COMPOSITOR] [TRAY] [UNTRUSTED] [TIMEOUT S]
#                   [FAILS_WITH REGEX] [ARGS ...])
#
# A Qt Test executable run by CTest through scripts/test-launcher, which gives every test its
# own HOME and XDG folders and, with DISPLAY, a private Xvfb (never the user's display); WM adds
# a window manager, COMPOSITOR a compositing manager and TRAY a tray host on that display;
# UNTRUSTED puts the display under access control with an untrusted cookie for the program the
# test starts. FAILS_WITH makes a test that must fail, and for the reason its output shows:
# WILL_FAIL, through the launcher's --fails-with.

# Every test runs through QUILLORA_TEST_LAUNCHER; in the sanitizer build it also sets the
# sanitizers' options (scripts/test-launcher --sanitized).
set(QUILLORA_TEST_LAUNCHER ${PROJECT_SOURCE_DIR}/scripts/test-launcher)
if(QUILLORA_SANITIZE)
  list(APPEND QUILLORA_TEST_LAUNCHER --sanitized)
endif()
if(QUILLORA_BUILD_TESTS AND NOT TARGET quillora_test_support)
  add_library(quillora_test_support STATIC
    ${PROJECT_SOURCE_DIR}/test-support/QuilloraTest.cpp ${PROJECT_SOURCE_DIR}/test-support/QuilloraTest.h
    ${PROJECT_SOURCE_DIR}/test-support/KnownFaults.cpp)
  target_include_directories(quillora_test_support PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(quillora_test_support PUBLIC Qt6::Test PRIVATE Qt6::TestPrivate)
  # A Quick Test runner's main() (QUICK_TEST_MAIN_WITH_SETUP, redefined in QuickTestMain.h).
  add_library(quillora_quick_test_support STATIC ${PROJECT_SOURCE_DIR}/test-support/QuickTestMain.cpp
    ${PROJECT_SOURCE_DIR}/test-support/QuickTestMain.h)
  set_target_properties(quillora_quick_test_support PROPERTIES AUTOMOC ON)
  target_link_libraries(quillora_quick_test_support PUBLIC quillora_test_support Qt6::QuickTest Qt6::Qml
                        PRIVATE Qt6::QuickTestPrivate)
endif()
# quillora_find_modules(TARGET): the program finds the modules of lib/quillora (loaded on first
# use) through its library path: the build folder's, as the tests, benchmarks and fuzz targets
# are never installed.
function(quillora_find_modules target)
  set_target_properties(${target} PROPERTIES BUILD_RPATH ${QUILLORA_MODULE_DIR})
  quillora_library_path_for_dlopen(${target})
endfunction()
# quillora_library_path_for_dlopen(TARGET): the program's library path is written as the older
# DT_RPATH. The loader searches a DT_RUNPATH only for the object that called dlopen, and under the
# sanitizers that caller is their runtime's dlopen wrapper, so a module would not be found; a
# program's DT_RPATH is searched for every caller that has no path of its own.
function(quillora_library_path_for_dlopen target)
  target_link_options(${target} PRIVATE LINKER:--disable-new-dtags)
endfunction()

# With QUILLORA_TEST_PROGRAMS_ON_DEMAND the test programs are left out of the default build and
# listed in test-programs.txt (a line "TEST TARGET FILE" for each test that runs a program of its
# own), so that scripts/run-tests builds, runs and removes them a batch at a time: a sanitizer
# build of every program at once takes more room than a small disk has.
option(QUILLORA_TEST_PROGRAMS_ON_DEMAND "Build test programs only when scripts/run-tests runs them" OFF)
function(quillora_test_runs test target)
  if(QUILLORA_TEST_PROGRAMS_ON_DEMAND)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    set_property(GLOBAL APPEND PROPERTY QUILLORA_TEST_PROGRAMS "${test} ${target} $<TARGET_FILE:${target}>")
  endif()
endfunction()
function(quillora_write_test_programs)
  get_property(programs GLOBAL PROPERTY QUILLORA_TEST_PROGRAMS)
  list(JOIN programs "\n" lines)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/test-programs.txt CONTENT "${lines}\n")
endfunction()
if(QUILLORA_TEST_PROGRAMS_ON_DEMAND)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quillora_write_test_programs)
else()
  file(REMOVE ${PROJECT_BINARY_DIR}/test-programs.txt)
endif()

# The CTest entry `test` that runs the test program `target` through the launcher, with the
# display, window manager, compositor, tray and access control asked for, its limit in seconds
# (300 by default) and the program's arguments.
function(quillora_add_test_command test target display wm compositor tray untrusted fails_with timeout)
  set(launcher_args)
  foreach(option IN ITEMS display wm compositor tray untrusted)
    if(${option})
      list(APPEND launcher_args --${option})
    endif()
  endforeach()
  if(fails_with)
    list(APPEND launcher_args --fails-with ${fails_with})
  endif()
  add_test(NAME ${test}
    COMMAND ${QUILLORA_TEST_LAUNCHER} ${launcher_args} -- $<TARGET_FILE:${target}> ${ARGN})
  if(NOT timeout)
    set(timeout 300)
  endif()
  # The sanitizers make a program two to four times slower: its limit doubles.
  if(QUILLORA_SANITIZE)
    math(EXPR timeout "${timeout} * 2")
  endif()
  # Qt Test's own watchdog (five minutes a test function) waits almost as long as the test may
  # take, so that a slow function on a loaded machine is cut off only near the test's limit, and
  # then with the watchdog's report of where it was.
  math(EXPR function_timeout_ms "${timeout} * 1000 - 15000")
  set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout}
    ENVIRONMENT "QTEST_FUNCTION_TIMEOUT=${function_timeout_ms}")
  if(fails_with)
    set_tests_properties(${test} PROPERTIES WILL_FAIL TRUE)
  endif()
endfunction()

# quillora_add_test_run(NAME PROGRAM [DISPLAY] [WM] [COMPOSITOR] [TRAY] [UNTRUSTED] [TIMEOUT S]
#                       [ARGS ...]): one more CTest entry for the test program of
# quillora_add_test(PROGRAM ...), with arguments of its own (test functions, data rows), so that
# the long parts of one program run beside one another, each within its own limit.
function(quillora_add_test_run name program)
  if(NOT QUILLORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DISPLAY;WM;COMPOSITOR;TRAY;UNTRUSTED" "TIMEOUT" "ARGS" ${ARGN})
  quillora_test_runs(${name} ${program})
  quillora_add_test_command(${name} ${program} "${T_DISPLAY}" "${T_WM}" "${T_COMPOSITOR}" "${T_TRAY}" "${T_UNTRUSTED}"
                            "" "${T_TIMEOUT}" ${T_ARGS})
endfunction()

function(quillora_add_test name)
  if(NOT QUILLORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DISPLAY;WM;COMPOSITOR;TRAY;UNTRUSTED" "TIMEOUT;FAILS_WITH" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  quillora_test_runs(${name} ${name})
  target_link_libraries(${name} PRIVATE Qt6::Test quillora_test_support ${T_LIBS})
  quillora_find_modules(${name})
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/test-support/QuilloraTest.h)
  if("Qt6::QuickTest" IN_LIST T_LIBS)
    target_link_libraries(${name} PRIVATE quillora_quick_test_support)
    # SHELL: keeps the second -include, which CMake would fold into the first.
    target_compile_options(${name} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/test-support/QuickTestMain.h")
  endif()
  target_compile_definitions(${name} PRIVATE
    QUILLORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUILLORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Tests whose bounds the sanitizers' own memory would break widen them under this definition.
  if(QUILLORA_SANITIZE)
    target_compile_definitions(${name} PRIVATE QUILLORA_SANITIZED=1)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/test-support/KeepLibrariesLoaded.cpp)
    target_link_options(${name} PRIVATE LINKER:--export-dynamic-symbol=dlclose)
  endif()
  quillora_add_test_command(${name} ${name} "${T_DISPLAY}" "${T_WM}" "${T_COMPOSITOR}" "${T_TRAY}" "${T_UNTRUSTED}"
                            "${T_FAILS_WITH}" "${T_TIMEOUT}" ${T_ARGS})
  # The Quick Test runners, whose TestCases qml_test_cases_all_run looks for.
  if("Qt6::QuickTest" IN_LIST T_LIBS)
    set_property(GLOBAL APPEND PROPERTY QUILLORA_QUICK_TEST_RUNNERS ${name})
  endif()
endfunction()

# quillora_add_library(NAME [SOURCES ...] [LIBS ...]): a subsystem library. A folder whose
# subsystem has no code yet gets an interface library, so the graph of targets stays whole.
# A library's own sources say how every literal becomes a QString
# (QStringLiteral, u""_s, QLatin1StringView); tests may write plain literals.
function(quillora_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
    # The classes' meta-object descriptions, which the interface module's type registration
    # reads for the native types it names (app/QmlTypes.h).
    get_target_property(automoc ${name} AUTOMOC)
    if(automoc AND "${L_SOURCES}" MATCHES "\\.h(;|$)")
      qt_extract_metatypes(${name})
    endif()
    target_compile_definitions(${name} PRIVATE QT_NO_CAST_FROM_ASCII)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# quillora_add_module(TARGET OUTPUT_NAME NAME FOR LIBRARY DEFINE MACRO SOURCES ... [LIBS ...]): code
# over a large library that an idle process does not need, in a module of lib/quillora that
# LIBRARY loads at its first use by the file name MACRO holds. The module shows only its entry
# point, is built with whatever links LIBRARY and is installed beside the program.
function(quillora_add_module name)
  cmake_parse_arguments(M "" "OUTPUT_NAME;FOR;DEFINE" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${M_LIBS})
  # Its dependencies are the system's: it needs no library path (and so none padded for the
  # installation's rewrite, whose empty entries the loader would read as the working folder).
  set_target_properties(${name} PROPERTIES
    OUTPUT_NAME ${M_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${QUILLORA_MODULE_DIR}
    INSTALL_RPATH ""
    BUILD_WITH_INSTALL_RPATH ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(QUILLORA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 14's address sanitizer takes the records of a library's globals, as it is loaded, from
    # the allocator it takes a new thread's record from, each under a lock of its own: a module
    # loaded while another thread starts one could give both the same memory, and the new thread
    # died on the sanitizer's own check ("sanitizer_common.h:522"). The program's own libraries
    # are in place before any thread starts; a module, loaded at its first use, registers none.
    target_compile_options(${name} PRIVATE --param=asan-globals=0)
  endif()
  target_compile_definitions(${M_FOR} PRIVATE ${M_DEFINE}="$<TARGET_FILE_NAME:${name}>")
  add_dependencies(${M_FOR} ${name})
  install(TARGETS ${name} LIBRARY DESTINATION ${QUILLORA_INSTALL_MODULE_DIR})
endfunction()

# quillora_add_fuzzer(NAME SOURCES ... [LIBS ...] CORPUS DIR): a libFuzzer target, built only
# in the fuzzing build (clang, -DQUILLORA_FUZZ=ON, see scripts/run-fuzz), which runs each one
# for a bounded time on its seed corpus.
if(QUILLORA_FUZZ AND NOT TARGET quillora_fuzzers)
  add_custom_target(quillora_fuzzers)
endif()
function(quillora_add_fuzzer name)
  if(NOT QUILLORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  quillora_find_modules(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz
                                           QUILLORA_CORPUS ${F_CORPUS})
  file(APPEND ${PROJECT_BINARY_DIR}/fuzzers.txt "${name} ${F_CORPUS}\n")
  add_dependencies(quillora_fuzzers ${name})
endfunction()

# quillora_add_bench(NAME SOURCES ... [LIBS ...]): a benchmark command; scripts/run-bench runs
# every one of them on a private Xvfb and prints its figures.
function(quillora_add_bench name)
  if(NOT QUILLORA_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${B_LIBS})
  quillora_find_modules(${name})
  target_compile_definitions(${name} PRIVATE QUILLORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endfunction()
