cmake_minimum_required(VERSION 3.25)
# cmake -DUNIT=<name.service> -DNAME=<name> -DPROGRAM=<built program> -DWORK=<dir>
#       [-DBESIDE=<unit>|<unit>…] [-DTYPE=<service type>] -P VerifyUnit.cmake
# systemd-analyze verify on a shipped unit, with ExecStart pointing at the built program (the
# installed path /usr/sbin/<name> does not exist here) and without looking up its manual page;
# the units it requires (BESIDE: its socket units) are verified with it. TYPE: the unit must
# name that Type= (notify: systemd counts the service as started only once it says so).
file(READ ${UNIT} unit)
if(DEFINED TYPE AND NOT unit MATCHES "\nType=${TYPE}\n")
  message(FATAL_ERROR "${UNIT} is not Type=${TYPE}")
endif()
string(REPLACE "/usr/sbin/${NAME}" "${PROGRAM}" unit "${unit}")
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/${NAME}.service "${unit}")
set(beside_units)
string(REPLACE "|" ";" beside "${BESIDE}")
foreach(extra IN LISTS beside)
  get_filename_component(extra_name ${extra} NAME)
  configure_file(${extra} ${WORK}/${extra_name} COPYONLY)
  list(APPEND beside_units ${WORK}/${extra_name})
endforeach()
execute_process(COMMAND systemd-analyze verify --man=no ${WORK}/${NAME}.service ${beside_units}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# Complaints about units of this machine that ours only names (network-online.target and the
# like inside a container) are not ours; any line naming our unit is.
if(NOT result EQUAL 0 OR output MATCHES "${NAME}")
  message(FATAL_ERROR "systemd-analyze verify:\n${output}")
endif()
