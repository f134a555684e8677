# The slide converter: one sample slide as a monochrome PostScript page, a
# colour EPS page and a colour landscape page.
execute_process(COMMAND ${TOOL_DIR}/orbisk_sample ${OUT_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "orbisk_sample could not write the sample slide")
endif()
file(COPY_FILE ${OUT_DIR}/sample.sld ${OUT_DIR}/colour.sld)
file(COPY_FILE ${OUT_DIR}/sample.sld ${OUT_DIR}/landscape.sld)

demo_run(${BIN_DIR}/orbisk sample)
demo_render(sample.ps -sPAPERSIZE=11x17)
demo_run(${BIN_DIR}/orbisk -c -e colour)
demo_render(colour.eps -dEPSCrop)
demo_run(${BIN_DIR}/orbisk -c -r landscape)
demo_render(landscape.ps -sPAPERSIZE=11x17)
