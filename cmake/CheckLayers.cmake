cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE_DIR=<repo>/src -P CheckLayers.cmake
# Fails, naming every offending line, when a file includes a folder its layer may not use, or
# when widget-free code includes a ui/ header.
include(${SOURCE_DIR}/Layers.cmake)

set(violations "")
foreach(layer IN LISTS MINIPT_LAYERS)
  set(allowed ${layer} ${MINIPT_LAYER_USES_${layer}})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
    set(in_ui FALSE)
    # The program on top links every window anyway; the rule is for the layers beneath it.
    if(shown MATCHES "/ui/" OR layer STREQUAL "program")
      set(in_ui TRUE)
    endif()
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
      if(NOT target MATCHES "/")
        continue() # a header beside the file, or a generated one
      endif()
      string(REGEX REPLACE "/.*" "" folder "${target}")
      if(NOT folder IN_LIST MINIPT_LAYERS)
        continue() # not one of ours
      endif()
      if(NOT folder IN_LIST allowed)
        string(APPEND violations "  ${shown}: includes ${target} (layer ${layer} uses only: ${allowed})\n")
      elseif(NOT in_ui AND target MATCHES "/ui/")
        string(APPEND violations "  ${shown}: includes ${target} (code outside ui/ has no widgets)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that cross the layers:\n${violations}")
endif()
message(STATUS "Layers kept: ${MINIPT_LAYERS}")
