cmake_minimum_required(VERSION 3.25)
# cmake -DUNIT=<minipt-agent.service> -DAGENT=<built minipt-agent> -DWORK=<dir> -P VerifyUnit.cmake
# systemd-analyze verify on the shipped unit, with ExecStart pointing at the built program
# (the installed path does not exist here) and without looking up its manual page.
file(READ ${UNIT} unit)
string(REPLACE "/usr/sbin/minipt-agent" "${AGENT}" unit "${unit}")
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/minipt-agent.service "${unit}")
execute_process(COMMAND systemd-analyze verify --man=no ${WORK}/minipt-agent.service
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# Complaints about units of this machine that ours only names (network-online.target and the
# like inside a container) are not ours; any line naming our unit is.
if(NOT result EQUAL 0 OR output MATCHES "minipt-agent")
  message(FATAL_ERROR "systemd-analyze verify:\n${output}")
endif()
