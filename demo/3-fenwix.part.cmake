# fenwix: a PostScript page from kalvane (box in its trailer), renamed to
# .plt as a plotted PostScript file is named, becomes an EPSF file with the
# box in its header. The page is made here from kalvane's sample plot, since
# sample.ps has been written over by the slide converter's part by now.
file(COPY_FILE ${OUT_DIR}/sample.plt ${OUT_DIR}/page.plt)
demo_run(${BIN_DIR}/kalvane page)
file(COPY_FILE ${OUT_DIR}/page.ps ${OUT_DIR}/drawing.plt)
demo_run(${BIN_DIR}/fenwix drawing)
demo_render(drawing.eps -dEPSCrop)
