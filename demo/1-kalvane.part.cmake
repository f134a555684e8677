# kalvane: the sample plot to a PostScript page and to an EPS page, and to
# an SVG and a PDF page.
execute_process(COMMAND ${TOOL_DIR}/kalvane_sample ${OUT_DIR} COMMAND_ERROR_IS_FATAL ANY)
demo_run(${BIN_DIR}/kalvane compass)
demo_run(${BIN_DIR}/kalvane -E compass)
demo_run(${BIN_DIR}/kalvane --svg compass)
demo_run(${BIN_DIR}/kalvane --pdf compass)
demo_render(compass.ps -sPAPERSIZE=letter)
demo_render(compass.eps -sPAPERSIZE=letter)
demo_page(compass.svg)
demo_page(compass.pdf)
