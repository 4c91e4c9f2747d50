cmake_minimum_required(VERSION 3.25)
# cmake -DCHECK=<CheckLayers.cmake> -DFIXTURE=<tree> -P CheckLayersCatches.cmake
# The layer check run on a tree that crosses every rule once must fail and name each crossing,
# and nothing that keeps the rules.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT_DIR=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree that crosses the layers")
endif()
set(expected
    "src/base/Below.h: includes server/Above.h"
    "src/server/Above.h: includes sim/Agent.h"
    "src/server/Above.h: includes peers/agent/core/Wire.h"
    "src/server/Above.h: includes base/ui/Window.h"
    "common/Shared.h: includes base/Below.h"
    "sim/Agent.h: includes server/Above.h"
    "peers/agent/Wire.h: includes src/base/Below.h"
    "peers/agent/Wire.h: includes sim/Agent.h"
    "peers/agent/Wire.h: includes peers/server/core/Dispatch.h"
    "sim/Agent.h: includes peers/server/service/Main.h"
    "peers/server/core/Dispatch.h: includes peers/server/backends/Nft.h"
    "peers/server/core/Dispatch.h: includes peers/agent/Wire.h")
foreach(line IN LISTS expected)
  string(FIND "${output}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check missed \"${line}\":\n${output}")
  endif()
endforeach()
foreach(kept "common/Fine.h: includes" "Below.h: includes common" "includes base/Below.h (layer server"
             "peers/agent/Wire.h: includes peers/agent" "Wire.h: includes common"
             "sim/Agent.h: includes peers/server/core" "Nft.h: includes peers/server/core" "Dispatch.h: includes common")
  string(FIND "${output}" "${kept}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the layer check refused an allowed include (\"${kept}\"):\n${output}")
  endif()
endforeach()
string(REGEX MATCHALL ": includes " lines "${output}")
list(LENGTH lines count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  message(FATAL_ERROR "the layer check named ${count} crossings, the tree has ${wanted}:\n${output}")
endif()
