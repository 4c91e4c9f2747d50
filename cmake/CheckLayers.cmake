cmake_minimum_required(VERSION 3.25)
# cmake -DROOT_DIR=<repo> -P CheckLayers.cmake
# Fails, naming every offending line, when a file includes a folder its layer may not use, or
# when widget-free code includes a ui/ header. Includes are written from the repository root for
# common/ and peers/ ("common/IniFile.h", "peers/agent/core/…") and from src/ for the console
# ("base/Log.h"); the simulator includes its own headers by bare name.
include(${ROOT_DIR}/src/Layers.cmake)

# Every first folder of an include that names code of ours, in any of the trees.
set(ours ${MINIPT_LAYERS} ${MINIPT_SHARED_LAYER} ${MINIPT_SIDE_TREES} src tests bench)
set(violations "")

# Appends "<file>: includes <target> (<why>)" for each include of `file` whose first folder is
# ours but that lies in none of the folders in `allowed` (each a path such as base or
# peers/server/core). With check_ui, code outside ui/ may not include a ui/ header.
function(check_file file shown allowed check_ui why)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    if(NOT target MATCHES "/")
      continue() # a header beside the file, or a generated one
    endif()
    string(REGEX REPLACE "/.*" "" folder "${target}")
    if(NOT folder IN_LIST ours)
      continue() # not one of ours
    endif()
    set(inside FALSE)
    foreach(prefix IN LISTS allowed)
      string(FIND "${target}" "${prefix}/" at)
      if(at EQUAL 0)
        set(inside TRUE)
      endif()
    endforeach()
    if(NOT inside)
      string(APPEND violations "  ${shown}: includes ${target} (${why})\n")
    elseif(check_ui AND target MATCHES "/ui/")
      string(APPEND violations "  ${shown}: includes ${target} (code outside ui/ has no widgets)\n")
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

function(sources_of dir out)
  file(GLOB_RECURSE found ${dir}/*.h ${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS MINIPT_LAYERS)
  set(allowed ${layer} ${MINIPT_LAYER_USES_${layer}} ${MINIPT_SHARED_LAYER})
  sources_of(${ROOT_DIR}/src/${layer} files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH shown ${ROOT_DIR} ${file})
    # The program on top links every window anyway; the rule is for the layers beneath it.
    set(check_ui TRUE)
    if(shown MATCHES "/ui/" OR layer STREQUAL "program")
      set(check_ui FALSE)
    endif()
    check_file(${file} ${shown} "${allowed}" ${check_ui} "layer ${layer} uses only: ${allowed}")
  endforeach()
endforeach()

sources_of(${ROOT_DIR}/${MINIPT_SHARED_LAYER} files)
foreach(file IN LISTS files)
  file(RELATIVE_PATH shown ${ROOT_DIR} ${file})
  check_file(${file} ${shown} "${MINIPT_SHARED_LAYER}" FALSE "${MINIPT_SHARED_LAYER} includes nothing above it")
endforeach()

# A file of a side tree follows the rule of the longest unit that holds it, else its tree's.
function(side_unit_of shown tree out)
  set(best "")
  foreach(unit IN LISTS MINIPT_SIDE_UNITS)
    string(LENGTH "${unit}" length)
    string(LENGTH "${best}" best_length)
    string(FIND "${shown}" "${unit}/" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${unit})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

foreach(tree IN LISTS MINIPT_SIDE_TREES)
  sources_of(${ROOT_DIR}/${tree} files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH shown ${ROOT_DIR} ${file})
    side_unit_of(${shown} ${tree} unit)
    if(unit STREQUAL "")
      set(allowed ${tree} ${MINIPT_SHARED_LAYER})
    else()
      set(allowed ${MINIPT_SIDE_USES_${unit}})
    endif()
    check_file(${file} ${shown} "${allowed}" FALSE "${shown} uses only: ${allowed}; never the console")
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that cross the layers:\n${violations}")
endif()
message(STATUS "Layers kept: ${MINIPT_SHARED_LAYER}, ${MINIPT_LAYERS}; beside them: ${MINIPT_SIDE_TREES}")
