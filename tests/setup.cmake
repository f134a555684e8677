# A fresh machine, as the README's set-up section describes it: without
# GoogleTest the demo workflow, a build and an installation still work, and
# the test workflow stops at configure with one message that names the
# package to install; without Ghostscript the demo says that it skipped the
# PNG pictures.
#
#   cmake -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch> -P tests/setup.cmake
#
# The README's commands run in a copy of the source tree, whose build folder
# is configured first with GoogleTest hidden
# (-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE); Ghostscript is hidden by an
# empty PATH for the demo's own script.
cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
set(tree ${WORK_DIR}/tree)
file(MAKE_DIRECTORY ${tree})
foreach(entry CMakeLists.txt CMakePresets.json LICENSE CODE bench cmake demo man tests)
  file(COPY ${SOURCE_DIR}/${entry} DESTINATION ${tree})
endforeach()
set(build ${tree}/build)

# Runs a command in the copied tree; fails unless it ends as expected
# (0, or "failure" for any other status). The output is left in `out`.
function(step expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env CMAKE_BUILD_PARALLEL_LEVEL=8 ${ARGN} WORKING_DIRECTORY ${tree}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  string(JOIN " " shown ${ARGN})
  if((expect STREQUAL "0" AND NOT rc STREQUAL "0") OR (expect STREQUAL "failure" AND rc STREQUAL "0"))
    message(FATAL_ERROR "${shown}\nended with ${rc}:\n${text}")
  endif()
  set(out "${text}" PARENT_SCOPE)
endfunction()

function(expect_in text what)
  string(FIND "${out}" "${text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${what}: no \"${text}\" in\n${out}")
  endif()
endfunction()

# Configuring leaves the tests out, with a note that names the package.
step(0 ${CMAKE_COMMAND} --preset default -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE)
expect_in("apt-get install libgtest-dev" "the configure without GoogleTest")
expect_in("The tests are left out" "the configure without GoogleTest")

# The demo workflow converts every sample.
step(0 ${CMAKE_COMMAND} --workflow --preset demo)
foreach(line "$ kalvane compass" "Plot complete. File COMPASS.PS created" "$ orbisk -C -E colour"
             "Done ! Output file COLOUR.EPS created!" "$ fenwix")
  expect_in("${line}" "the demo without GoogleTest")
endforeach()
foreach(page compass.ps compass.eps sample.ps colour.eps landscape.ps)
  if(NOT EXISTS ${build}/demo-output/${page})
    message(FATAL_ERROR "the demo without GoogleTest wrote no ${page}:\n${out}")
  endif()
endforeach()

# The demo's script again, where no Ghostscript can be found.
step(0 ${CMAKE_COMMAND} -E env PATH= ${CMAKE_COMMAND} -DBIN_DIR=${build} -DTOOL_DIR=${build}/demo
     -DOUT_DIR=${build}/demo-output -DSCRIPTS=${tree}/demo -P ${tree}/demo/demo.cmake)
expect_in("the PNG pictures were skipped" "the demo without Ghostscript")
file(GLOB pictures ${build}/demo-output/*.png)
if(pictures)
  message(FATAL_ERROR "the demo without Ghostscript made pictures: ${pictures}")
endif()
foreach(page compass.ps colour.eps compass.svg landscape.pdf archive.pdf)
  if(NOT EXISTS ${build}/demo-output/${page})
    message(FATAL_ERROR "the demo without Ghostscript wrote no ${page}:\n${out}")
  endif()
endforeach()

# The README's install command, into a staging folder.
step(0 ${CMAKE_COMMAND} --build ${build})
step(0 ${CMAKE_COMMAND} --install ${build} --prefix ${WORK_DIR}/stage)
foreach(file bin/kalvane bin/orbisk bin/fenwix share/man/man1/kalvane.1 share/doc/adiconv/copyright)
  if(NOT EXISTS ${WORK_DIR}/stage/${file})
    message(FATAL_ERROR "the installation without GoogleTest holds no ${file}")
  endif()
endforeach()

# The test workflow stops at configure, with one error that names the
# package to install.
step(failure ${CMAKE_COMMAND} --workflow --preset test)
expect_in("apt-get install libgtest-dev" "the test workflow without GoogleTest")
expect_in("Configuring incomplete" "the test workflow without GoogleTest")
string(REGEX MATCHALL "CMake Error" errors "${out}")
list(LENGTH errors n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "the test workflow without GoogleTest gave ${n} errors, not one:\n${out}")
endif()

message(STATUS "Without GoogleTest and Ghostscript the demo, a build and an installation work.")
