# orbisk: the sample slide as a monochrome PostScript page, a colour EPS page
# and a colour page turned to landscape, and the colour page as an SVG and a
# PDF page; the colour slide as a PDF figure whose lines stay at least 0.6 pt
# wide, and as a DXF drawing in its colour numbers.
execute_process(COMMAND ${TOOL_DIR}/orbisk_sample ${OUT_DIR} COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${OUT_DIR}/sample.sld ${OUT_DIR}/colour.sld)
file(COPY_FILE ${OUT_DIR}/sample.sld ${OUT_DIR}/landscape.sld)
demo_run(${BIN_DIR}/orbisk sample)
demo_run(${BIN_DIR}/orbisk -C -E colour)
demo_run(${BIN_DIR}/orbisk -C -R landscape)
demo_run(${BIN_DIR}/orbisk -C --svg colour)
demo_run(${BIN_DIR}/orbisk -C -R --pdf landscape)
demo_run(${BIN_DIR}/orbisk -C --pdf --min-width 0.6 colour)
demo_run(${BIN_DIR}/orbisk -C --dxf colour)
demo_render(sample.ps -sPAPERSIZE=11x17)
demo_render(colour.eps -dEPSCrop)
demo_render(landscape.ps -sPAPERSIZE=11x17)
demo_page(colour.svg)
demo_page(landscape.pdf)
demo_page(colour.pdf)
demo_page(colour.dxf)
