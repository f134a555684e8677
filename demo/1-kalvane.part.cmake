# kalvane: the sample plot to a PostScript page and to an EPS page, and to
# an SVG and a PDF page; the same plot as a figure, a PDF page no larger
# than its drawing, and as a DXF drawing for CAD programs.
execute_process(COMMAND ${TOOL_DIR}/kalvane_sample ${OUT_DIR} COMMAND_ERROR_IS_FATAL ANY)
demo_run(${BIN_DIR}/kalvane compass)
demo_run(${BIN_DIR}/kalvane -E compass)
demo_run(${BIN_DIR}/kalvane --svg compass)
demo_run(${BIN_DIR}/kalvane --pdf compass)
file(COPY_FILE ${OUT_DIR}/compass.plt ${OUT_DIR}/figure.plt)
demo_run(${BIN_DIR}/kalvane --pdf --tight figure)
demo_run(${BIN_DIR}/kalvane --dxf compass)
demo_render(compass.ps -sPAPERSIZE=letter)
demo_render(compass.eps -sPAPERSIZE=letter)
demo_page(compass.svg)
demo_page(compass.pdf)
demo_page(figure.pdf)
demo_page(compass.dxf)
