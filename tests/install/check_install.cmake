# Installs the build into a scratch prefix and checks that everything a desktop
# and a software centre need landed where it belongs and passes their validators.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
set(metainfo share/metainfo/${APP_ID}.metainfo.xml)
foreach(f bin/zscript bin/zscript-studio share/applications/zscript-studio.desktop
          share/icons/hicolor/scalable/apps/zscript-studio.svg share/mime/packages/zscript.xml
          share/zscript/examples/rainbow.sc share/man/man1/zscript.1.gz
          share/man/man1/zscript-studio.1.gz share/doc/zscript/copyright
          share/doc/zscript/changelog.gz ${metainfo})
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "missing after install: ${f}")
  endif()
endforeach()
file(READ ${PREFIX}/share/applications/zscript-studio.desktop desktop)
if(NOT desktop MATCHES "Exec=zscript-studio %f" OR NOT desktop MATCHES "MimeType=text/x-zscript;"
   OR NOT desktop MATCHES "\nKeywords=[^\n]+;\n")
  message(FATAL_ERROR "desktop entry does not open scripts")
endif()
file(READ ${PREFIX}/share/mime/packages/zscript.xml mime)
if(NOT mime MATCHES "<glob pattern=\"\\*\\.sc\"/>")
  message(FATAL_ERROR "MIME type does not claim *.sc")
endif()

function(gunzip file out)
  execute_process(COMMAND gzip -dc ${file} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${file} is not gzip-compressed")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
foreach(program zscript zscript-studio)
  gunzip(${PREFIX}/share/man/man1/${program}.1.gz page)
  if(NOT page MATCHES "\"${program} ${VERSION}\"" OR NOT page MATCHES "-version")
    message(FATAL_ERROR "man page of ${program} is not made from its --help and --version")
  endif()
endforeach()
gunzip(${PREFIX}/share/doc/zscript/changelog.gz changelog)
if(NOT changelog MATCHES "^zscript \\(${VERSION}\\) ")
  message(FATAL_ERROR "the changelog's latest entry is not version ${VERSION}")
endif()
file(READ ${PREFIX}/share/doc/zscript/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
   OR NOT copyright MATCHES "License: Expat" OR NOT copyright MATCHES "LGPL-3")
  message(FATAL_ERROR "copyright file is not machine-readable or misses a licence")
endif()

# The freedesktop validators, where installed; no network: screenshots are not fetched.
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${PREFIX}/${metainfo}
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EWI]: ")
    message(FATAL_ERROR "appstreamcli validate:\n${out}")
  endif()
endif()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/zscript-studio.desktop
                  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate:\n${out}")
  endif()
endif()
