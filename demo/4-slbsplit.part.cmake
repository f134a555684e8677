# slbsplit: a library of three slides listed, then taken apart into a folder
# of its own; each slide then becomes a colour EPS page with orbisk.
execute_process(COMMAND ${TOOL_DIR}/slbsplit_sample ${OUT_DIR} COMMAND_ERROR_IS_FATAL ANY)
file(MAKE_DIRECTORY ${OUT_DIR}/symbols)
demo_run(${BIN_DIR}/slbsplit -l symbols)
demo_run(${BIN_DIR}/slbsplit -d symbols symbols)
foreach(member wheel door window)
  demo_run(${BIN_DIR}/orbisk -C -E symbols/${member})
  demo_render(symbols/${member}.eps -dEPSCrop)
endforeach()
