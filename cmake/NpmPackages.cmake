# Packages from the npm registry that the build takes assets from, installed once per build
# folder into ${QUILLORA_NPM_DIR}/node_modules at pinned versions.
set(QUILLORA_NPM_DIR ${CMAKE_BINARY_DIR}/npm)

# quillora_npm_package(<name> <version>): installs <name>@<version> unless that version is there.
function(quillora_npm_package name version)
  set(manifest ${QUILLORA_NPM_DIR}/node_modules/${name}/package.json)
  if(EXISTS ${manifest})
    file(READ ${manifest} json)
    string(JSON installed ERROR_VARIABLE no_version GET "${json}" version)
    if(installed STREQUAL version)
      return()
    endif()
  endif()
  find_program(NPM_EXECUTABLE npm REQUIRED)
  file(MAKE_DIRECTORY ${QUILLORA_NPM_DIR})
  message(STATUS "Installing ${name}@${version} from npm")
  execute_process(
    COMMAND ${NPM_EXECUTABLE} install --prefix ${QUILLORA_NPM_DIR} --no-audit --no-fund
            --no-save --ignore-scripts ${name}@${version}
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT EXISTS ${manifest})
    message(FATAL_ERROR "npm could not install ${name}@${version}:\n${errors}")
  endif()
endfunction()
