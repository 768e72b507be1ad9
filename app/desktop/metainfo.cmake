# Writes the AppStream metainfo file: the template with the releases of CHANGELOG.md (each
# version with its date and what it added, changed and fixed, newest first) and the screenshots
# of the test run that the build publishes beside it.
#
#   cmake -DTEMPLATE=... -DCHANGELOG=... -DSCREENSHOTS=LIST-FILE -DSCREENSHOT_BASE=URL
#         -DOUTPUT=... -P metainfo.cmake
#   cmake -DSCREENSHOTS=LIST-FILE -DPICTURES=DIR -DPUBLISHED=DIR -DCOPY_ONLY=ON -P metainfo.cmake
#
# The list file names one screenshot a line, "file|caption". The pictures are the test run's
# (PICTURES, the build's screenshots/ folder): those there are copied to PUBLISHED, the folder
# that is put online at SCREENSHOT_BASE.
cmake_minimum_required(VERSION 3.25)

function(xml_escape out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

file(STRINGS "${SCREENSHOTS}" screenshot_entries ENCODING UTF-8)
# With -DCOPY_ONLY=ON only the pictures are copied (after every build, so that a test run's
# newer pictures are the ones published).
if(COPY_ONLY)
  foreach(entry IN LISTS screenshot_entries)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 file)
    if(EXISTS "${PICTURES}/${file}")
      file(COPY "${PICTURES}/${file}" DESTINATION "${PUBLISHED}")
    endif()
  endforeach()
  return()
endif()

file(STRINGS "${CHANGELOG}" lines ENCODING UTF-8)
set(releases "")
set(version "")
set(items "")
macro(finish_release)
  if(NOT version STREQUAL "")
    string(APPEND releases "    <release version=\"${version}\" date=\"${date}\"")
    if(version MATCHES "-")
      string(APPEND releases " type=\"development\"")
    endif()
    if(items STREQUAL "")
      string(APPEND releases "/>\n")
    else()
      string(APPEND releases ">\n      <description>\n        <ul>\n${items}        </ul>\n      </description>\n    </release>\n")
    endif()
  endif()
  set(version "")
  set(items "")
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^## \\[([0-9][^]]*)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
    finish_release()
    set(version "${CMAKE_MATCH_1}")
    set(date "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^## ")
    finish_release()
  elseif(NOT version STREQUAL "" AND line MATCHES "^- (.+)$")
    xml_escape(item "${CMAKE_MATCH_1}")
    # Inline markup of the changelog (`code`, **bold**) reads as plain text here.
    string(REPLACE "`" "" item "${item}")
    string(REPLACE "**" "" item "${item}")
    string(APPEND items "          <li>${item}</li>\n")
  endif()
endforeach()
finish_release()
if(releases STREQUAL "")
  message(FATAL_ERROR "metainfo: no release in ${CHANGELOG}")
endif()

set(screenshots "")
set(first TRUE)
foreach(entry IN LISTS screenshot_entries)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 caption)
  xml_escape(caption "${caption}")
  if(first)
    string(APPEND screenshots "    <screenshot type=\"default\">\n")
    set(first FALSE)
  else()
    string(APPEND screenshots "    <screenshot>\n")
  endif()
  string(APPEND screenshots "      <caption>${caption}</caption>\n      <image>${SCREENSHOT_BASE}/${file}</image>\n    </screenshot>\n")
endforeach()

set(QUILLORA_METAINFO_RELEASES "${releases}")
set(QUILLORA_METAINFO_SCREENSHOTS "${screenshots}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
