# fenwix: kalvane's PostScript page (box in its trailer), renamed to .plt as
# a plotted PostScript file is named, becomes an EPSF file with the box in
# its header.
file(COPY_FILE ${OUT_DIR}/compass.ps ${OUT_DIR}/drawing.plt)
demo_run(${BIN_DIR}/fenwix drawing)
demo_render(drawing.eps -dEPSCrop)
