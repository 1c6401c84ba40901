# Installs the build into a scratch prefix and checks that everything a desktop
# needs landed where it belongs.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
foreach(f bin/zscript bin/zscript-studio share/applications/zscript-studio.desktop
          share/icons/hicolor/scalable/apps/zscript-studio.svg share/mime/packages/zscript.xml
          share/zscript/examples/rainbow.sc share/man/man1/zscript.1 share/man/man1/zscript-studio.1)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/zscript-studio.desktop desktop)
if(NOT desktop MATCHES "Exec=zscript-studio %f" OR NOT desktop MATCHES "MimeType=text/x-zscript;")
  message(FATAL_ERROR "desktop entry does not open scripts")
endif()
file(READ ${PREFIX}/share/mime/packages/zscript.xml mime)
if(NOT mime MATCHES "<glob pattern=\"\\*\\.sc\"/>")
  message(FATAL_ERROR "MIME type does not claim *.sc")
endif()
foreach(program zscript zscript-studio)
  file(READ ${PREFIX}/share/man/man1/${program}.1 page)
  if(NOT page MATCHES "\"${program} ${VERSION}\"" OR NOT page MATCHES "-version")
    message(FATAL_ERROR "man page of ${program} is not made from its --help and --version")
  endif()
endforeach()
