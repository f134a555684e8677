# The Wine server that the windows.* tests share: started once before them
# (ACTION=start), with the prefix made ready, and stopped after them
# (ACTION=stop). A server that one test started would otherwise hold that
# test's console pipes open for as long as the others keep it running, and
# a fresh prefix would be made inside the first test to start a program.
# The server is started detached from the tests' console, with its output
# in a log beside the prefix.
get_filename_component(prefix "$ENV{WINEPREFIX}" ABSOLUTE)
if(prefix STREQUAL "")
  message(FATAL_ERROR "WINEPREFIX is not set")
endif()
set(log "${prefix}.log")
if(ACTION STREQUAL "start")
  file(MAKE_DIRECTORY "${prefix}")
  # A server left from an earlier run on this prefix is stopped first.
  execute_process(COMMAND "${WINESERVER}" -k INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND "${WINESERVER}" -w INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
  # Persistent for ten minutes after the last program, so that a run cut
  # short leaves no server behind for long.
  execute_process(COMMAND "${WINESERVER}" -p600 INPUT_FILE /dev/null OUTPUT_FILE "${log}" ERROR_FILE "${log}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${WINESERVER} -p600 failed (${rc}); see ${log}")
  endif()
  execute_process(COMMAND "${WINE}" wineboot -i INPUT_FILE /dev/null OUTPUT_FILE "${log}.boot"
                  ERROR_FILE "${log}.boot" RESULT_VARIABLE rc TIMEOUT 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "wine wineboot -i failed (${rc}); see ${log}.boot")
  endif()
elseif(ACTION STREQUAL "stop")
  execute_process(COMMAND "${WINESERVER}" -k INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
else()
  message(FATAL_ERROR "ACTION must be start or stop")
endif()
