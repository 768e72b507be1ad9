# quillora_add_test(NAME SOURCES ... [LIBS ...] [DISPLAY] [ARGS ...])
#
# A Qt Test executable run by CTest through scripts/test-launcher, which gives every test its
# own HOME and XDG folders and, with DISPLAY, a private Xvfb (never the user's display).
function(quillora_add_test name)
  if(NOT QUILLORA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "DISPLAY" "TIMEOUT" "SOURCES;LIBS;ARGS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${name} PRIVATE
    QUILLORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUILLORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(launcher_args)
  if(T_DISPLAY)
    list(APPEND launcher_args --display)
  endif()
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/test-launcher ${launcher_args} -- $<TARGET_FILE:${name}> ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# quillora_add_library(NAME [SOURCES ...] [LIBS ...]): a subsystem library. A folder whose
# subsystem has no code yet gets an interface library, so the graph of targets stays whole.
function(quillora_add_library name)
  cmake_parse_arguments(L "" "" "SOURCES;LIBS" ${ARGN})
  if(L_SOURCES)
    add_library(${name} STATIC ${L_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()
