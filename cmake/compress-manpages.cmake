# CPack runs this in its staging folder before it packs: the manual pages
# are compressed with gzip -9n (no name, no time stamp), as Debian keeps them.
find_program(GZIP gzip)
if(NOT GZIP)
  message(STATUS "gzip not found: the manual pages are packed uncompressed")
  return()
endif()
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man[1-9]/*.[1-9]")
foreach(page ${pages})
  execute_process(COMMAND ${GZIP} -9nf ${page} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()
