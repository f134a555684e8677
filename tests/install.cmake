# Installs the project as a user would and runs the installed programs once.
#
#   cmake -DMODE=install|package -DBUILD_DIR=<build> -DWORK_DIR=<scratch>
#         -DVERSION=<x.y.z> -DLICENSE=<the source tree's LICENSE>
#         -P tests/install.cmake
#
# install: cmake --install into a staging folder.
# package: cpack -G DEB, then the package's fields and file list are checked
#          and it is unpacked into a staging folder with dpkg-deb.
# Either way the staged tree must hold exactly the three programs, their
# manual pages and the licence as the package's copyright file; every page
# must render without a warning and name the project's version; and the
# staged programs convert a plot, a slide and a PostScript plot, the pen
# table first entered through the dialogue, and tell their version.
cmake_minimum_required(VERSION 3.25)

foreach(var MODE BUILD_DIR WORK_DIR VERSION LICENSE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(stage ${WORK_DIR}/stage)

# Runs a command; fails unless it ends with the status expected.
function(run status)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL status)
    string(JOIN " " shown ${ARGN})
    message(FATAL_ERROR "${shown}\nended with ${rc}, not ${status}:\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "install")
  run(0 ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage})
  set(prefix ${stage})
  set(manext "")
elseif(MODE STREQUAL "package")
  get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
  find_program(CPACK cpack HINTS ${cmake_bin})
  find_program(DPKG_DEB dpkg-deb)
  if(NOT DPKG_DEB)
    message("SKIPPED: dpkg-deb is not installed, so no Debian package can be made")
    return()
  endif()
  run(0 ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/package)
  file(GLOB debs ${WORK_DIR}/package/*.deb)
  list(LENGTH debs n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "cpack made ${n} packages: ${debs}")
  endif()
  foreach(field Package Version Architecture Maintainer Description Depends)
    run(0 ${DPKG_DEB} --field ${debs} ${field})
    string(STRIP "${out}" value)
    if(value STREQUAL "")
      message(FATAL_ERROR "the package has no ${field} field")
    endif()
    set(field_${field} "${value}")
  endforeach()
  if(NOT field_Package STREQUAL "adiconv" OR NOT field_Version STREQUAL VERSION)
    message(FATAL_ERROR "the package is ${field_Package} ${field_Version}, not adiconv ${VERSION}")
  endif()
  if(NOT field_Depends MATCHES "libc6")
    message(FATAL_ERROR "the package does not depend on the C library: ${field_Depends}")
  endif()
  run(0 ${DPKG_DEB} -x ${debs} ${stage})
  set(prefix ${stage}/usr)
  set(manext ".gz")
else()
  message(FATAL_ERROR "MODE must be install or package, not ${MODE}")
endif()

# Exactly the programs, their pages and the licence, nothing else.
file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
list(SORT found)
file(RELATIVE_PATH top ${stage} ${prefix})
if(top STREQUAL "")
  set(top ".")
endif()
set(expected)
foreach(prog fenwix kalvane orbisk)
  list(APPEND expected ${top}/bin/${prog})
endforeach()
foreach(prog fenwix kalvane orbisk)
  list(APPEND expected ${top}/share/man/man1/${prog}.1${manext})
endforeach()
list(APPEND expected ${top}/share/doc/adiconv/copyright)
list(TRANSFORM expected REPLACE "^\\./" "")
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "the staged tree holds\n  ${found}\nnot\n  ${expected}")
endif()
file(READ ${prefix}/share/doc/adiconv/copyright copyright)
file(READ ${LICENSE} licence)
if(NOT copyright STREQUAL licence OR NOT copyright MATCHES "^MIT License\n")
  message(FATAL_ERROR "the copyright file is not the project's licence:\n${copyright}")
endif()

# Every page renders cleanly, carries the version, and man finds it by name.
find_program(GROFF groff)
find_program(MAN man)
find_program(GZIP gzip)
foreach(prog kalvane orbisk fenwix)
  set(page ${prefix}/share/man/man1/${prog}.1${manext})
  set(source ${page})
  if(manext STREQUAL ".gz")
    if(NOT GZIP)
      message(FATAL_ERROR "gzip is needed to read ${page}")
    endif()
    execute_process(COMMAND ${GZIP} -dc ${page} OUTPUT_FILE ${WORK_DIR}/${prog}.1 RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${page} is no gzip file")
    endif()
    set(source ${WORK_DIR}/${prog}.1)
  endif()
  file(STRINGS ${source} th REGEX "^\\.TH ")
  string(TOUPPER ${prog} upper)
  if(NOT th MATCHES "^\\.TH ${upper} 1 [0-9-]+ \"adiconv ${VERSION}\"")
    message(FATAL_ERROR "${prog}.1 does not name version ${VERSION}: ${th}")
  endif()
  if(GROFF)
    execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${source} RESULT_VARIABLE rc ERROR_VARIABLE warnings)
    if(NOT rc EQUAL 0 OR NOT warnings STREQUAL "")
      message(FATAL_ERROR "${prog}.1 does not render cleanly:\n${warnings}")
    endif()
  endif()
  if(MAN)
    run(0 ${CMAKE_COMMAND} -E env MANWIDTH=80 ${MAN} -l ${page})
    if(NOT out MATCHES "EXIT STATUS" OR NOT out MATCHES "EXAMPLES")
      message(FATAL_ERROR "man -l ${page} shows no exit statuses or examples:\n${out}")
    endif()
    run(0 ${MAN} -M ${prefix}/share/man -w ${prog})
    string(STRIP "${out}" where)
    if(NOT where STREQUAL page)
      message(FATAL_ERROR "man finds ${prog} at ${where}, not ${page}")
    endif()
  endif()
endforeach()

# The staged programs, once each, in a folder of their own.
set(bin ${prefix}/bin)
set(run_dir ${WORK_DIR}/run)
file(MAKE_DIRECTORY ${run_dir})

# Byte strings are made with string(ASCII); every byte here is 1 or more.
function(bytes var)
  string(ASCII ${ARGN} s)
  set(${var} "${s}" PARENT_SCOPE)
endfunction()

# Runs a staged program in the run folder; checks its status and the end of
# what it printed.
function(convert status tail)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${run_dir} INPUT_FILE ${WORK_DIR}/answers
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(JOIN " " shown ${ARGN})
  if(NOT rc STREQUAL status)
    message(FATAL_ERROR "${shown}\nended with ${rc}, not ${status}:\n${out}\n${err}")
  endif()
  string(LENGTH "${tail}" n)
  string(LENGTH "${out}" m)
  if(m LESS n)
    set(n ${m})
  endif()
  math(EXPR at "${m} - ${n}")
  string(SUBSTRING "${out}" ${at} -1 end)
  if(NOT end STREQUAL tail)
    message(FATAL_ERROR "${shown} printed\n${out}\nwhich does not end with\n${tail}")
  endif()
endfunction()

# The pen table, entered through the first-run dialogue: sixteen widths and
# the key that keeps them.
set(answers "")
foreach(i RANGE 1 16)
  string(APPEND answers "${i}\n")
endforeach()
string(APPEND answers "y\n")
file(WRITE ${WORK_DIR}/answers "${answers}")
convert(0 "\nPen information written to disk file PEN.CFG\nConfiguration complete. \n\n" ${bin}/kalvane)
file(SIZE ${run_dir}/pen.cfg size)
if(NOT size EQUAL 96)
  message(FATAL_ERROR "the dialogue saved a pen table of ${size} bytes, not 96")
endif()
file(WRITE ${WORK_DIR}/answers "")

# A plot: header, pen 3, a move, a draw, a raised pen, the end.
bytes(plot 1 1 5 3 3 1 1 1 1 4 2 2 3 3 8 2)
file(WRITE ${run_dir}/plan.plt "${plot}")
convert(0 "\nPlot complete. File PLAN.EPS created\n\n" ${bin}/kalvane -E plan)
file(READ ${run_dir}/plan.eps eps)
bytes(cr 13)
string(REPLACE "${cr}" "" eps "${eps}")
foreach(line "%!PS-Adobe-1.0" "%%BoundingBox: 0 0 612 792" "3.000000 setlinewidth" "257 257 m" "514 771 l"
             "showpage")
  string(FIND "${eps}" "${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "kalvane's page has no line ${line}:\n${eps}")
  endif()
endforeach()

# A slide of a 640 by 350 screen: the header, a colour, a vector, the end.
bytes(slide 65 117 116 111 67 65 68 32 83 108 105 100 101 13 10 26 1  # identification
      86 2 127 2 93 1                                                 # type, level, screen size
      85 115 203 1 2 1 52 18                                          # aspect ratio, fill, test number
      1 255 1 1 1 1 2 2 1 1 1 252)                                    # colour 1, vector, end
file(WRITE ${run_dir}/slide.sld "${slide}")
convert(0 "\n\nDone ! Output file SLIDE.EPS created!\n" ${bin}/orbisk -C -E slide)
file(READ ${run_dir}/slide.eps page)
foreach(line "%!PS-Adobe-2.0 EPSF-1.2" "1.000000 0.000000 0.000000 setrgbcolor" "257 257 m" "514 257 l"
             "showpage")
  string(FIND "${page}" "${line}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "orbisk's page has no line ${line}:\n${page}")
  endif()
endforeach()

# A PostScript plot with its bounding box at the end: kalvane's own page.
convert(0 "\nPlot complete. File PLAN.PS created\n\n" ${bin}/kalvane plan)
file(RENAME ${run_dir}/plan.ps ${run_dir}/page.plt)
convert(0 "\n\nOutput file figure.eps created \n" ${bin}/fenwix page figure)
file(READ ${run_dir}/figure.eps figure)
string(REPLACE "${cr}" "" figure "${figure}")
string(FIND "${figure}" "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: 0 0 612 792\n%%Creator: AutoCAD\n" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "fenwix's output does not begin with the EPSF header:\n${figure}")
endif()

# Each staged program names the project's version, and nothing else.
foreach(prog kalvane orbisk fenwix)
  run(0 ${bin}/${prog} --version)
  if(NOT out STREQUAL "${prog} ${VERSION}\n")
    message(FATAL_ERROR "${prog} --version printed\n${out}")
  endif()
endforeach()

message(STATUS "The ${MODE} tree in ${stage} holds working programs and manual pages.")
