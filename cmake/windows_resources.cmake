# Windows: each program carries a version resource (Properties > Details, Task Manager, "Open
# with") and a manifest, made from the project's version; the installer takes the same lines.
set(ZS_PUBLISHER "The zscript authors")
set(ZS_COPYRIGHT "Copyright the zscript authors")

# zs_windows_resources(TARGET DESCRIPTION [ICON]): ICON is a .ico file built beside the target.
function(zs_windows_resources target description)
  set(ZS_RC_NAME ${target})
  set(ZS_RC_FILE ${target}.exe)
  set(ZS_RC_DESCRIPTION ${description})
  set(ZS_RC_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest)
  set(ZS_RC_ICON "")
  if(ARGC GREATER 2)
    set(ZS_RC_ICON "IDI_ICON1 ICON \"${ARGV2}\"")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${ZS_RC_MANIFEST};${ARGV2}")
  target_sources(${target} PRIVATE ${rc})
endfunction()
