# Runs the converters on the bundled samples. Each program's part lives in
# demo/<program>.part.cmake and uses the helpers below.
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
find_program(GS gs)
set(produced)

# Runs one command in the output folder, showing what it printed.
function(demo_run)
  get_filename_component(prog ${ARGV0} NAME)
  list(SUBLIST ARGN 1 -1 words)
  string(JOIN " " shown ${prog} ${words})
  message(STATUS "$ ${shown}")
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${OUT_DIR}
                  OUTPUT_VARIABLE text ERROR_VARIABLE text RESULT_VARIABLE rc)
  # A terminal would show only the last progress line.
  string(REGEX REPLACE "(\rProcessing vector [0-9]+)+" "\\1" text "${text}")
  string(REPLACE "\r" "" text "${text}")
  message("${text}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${prog} ended with status ${rc}")
  endif()
endfunction()

# Renders a page to PNG beside it, where Ghostscript is present.
function(demo_render file)
  set(extra ${ARGN})
  set(list ${produced})
  list(APPEND list ${OUT_DIR}/${file})
  if(GS)
    get_filename_component(stem ${file} NAME_WE)
    get_filename_component(ext ${file} EXT)
    string(REPLACE "." "-" ext "${ext}")
    set(png ${stem}${ext}.png)
    execute_process(COMMAND ${GS} -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r60 ${extra}
                            -sOutputFile=${png} ${file}
                    WORKING_DIRECTORY ${OUT_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE gsout ERROR_VARIABLE gsout)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Ghostscript could not render ${file}:\n${gsout}")
    endif()
    list(APPEND list ${OUT_DIR}/${png})
  endif()
  set(produced ${list} PARENT_SCOPE)
endfunction()

# A page that needs no rendering to be looked at (SVG, PDF).
function(demo_page file)
  set(list ${produced})
  list(APPEND list ${OUT_DIR}/${file})
  set(produced ${list} PARENT_SCOPE)
endfunction()

file(GLOB parts ${SCRIPTS}/*.part.cmake)
list(SORT parts)
foreach(part ${parts})
  include(${part})
endforeach()

message(STATUS "The demo wrote into ${OUT_DIR}:")
foreach(f ${produced})
  file(SIZE ${f} size)
  message(STATUS "  ${f} (${size} bytes)")
endforeach()
if(NOT GS)
  message(STATUS "(Ghostscript, gs, is not on the PATH: the PNG pictures were skipped.)")
endif()
