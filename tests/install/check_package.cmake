# Builds the Debian package of the build and checks it as a packager would: lintian, with
# every check including the pedantic ones, reports no error and no warning, and the programs
# in it are stripped.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is not installed")
endif()
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack --config ${BUILD}/CPackConfig.cmake -B ${OUT}
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
file(GLOB deb ${OUT}/*.deb)
if(NOT rc EQUAL 0 OR NOT deb)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
execute_process(COMMAND ${LINTIAN} --fail-on error,warning -EvIL +pedantic ${deb}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message(STATUS "lintian:\n${out}")
if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian found faults:\n${out}${err}")
endif()
file(GLOB_RECURSE programs ${OUT}/_CPack_Packages/*/usr/bin/*)
foreach(p ${programs})
  execute_process(COMMAND file -b ${p} OUTPUT_VARIABLE kind)
  if(NOT kind MATCHES ", stripped")
    message(FATAL_ERROR "${p} is not stripped: ${kind}")
  endif()
endforeach()
