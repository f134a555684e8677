# adiconv: the demo's inputs gathered as an old archive keeps them, a disk
# for each kind, the plot with its pen table beside it, and the whole
# archive made into one PDF book, each file told by its content; the
# PostScript plot's EPS file goes beside it.
foreach(disk DISK1 DISK2 DISK3 DISK4)
  file(MAKE_DIRECTORY ${OUT_DIR}/archive/${disk})
endforeach()
file(COPY_FILE ${OUT_DIR}/compass.plt ${OUT_DIR}/archive/DISK1/COMPASS.PLT)
file(COPY_FILE ${OUT_DIR}/pen.cfg ${OUT_DIR}/archive/DISK1/PEN.CFG)
file(COPY_FILE ${OUT_DIR}/colour.sld ${OUT_DIR}/archive/DISK2/COLOUR.SLD)
file(COPY_FILE ${OUT_DIR}/landscape.sld ${OUT_DIR}/archive/DISK2/LANDSCAPE.SLD)
file(COPY_FILE ${OUT_DIR}/symbols.slb ${OUT_DIR}/archive/DISK3/SYMBOLS.SLB)
file(COPY_FILE ${OUT_DIR}/drawing.plt ${OUT_DIR}/archive/DISK4/DRAWING.PLT)
demo_run(${BIN_DIR}/adiconv -C --book archive.pdf archive)
demo_page(archive.pdf)
