# A cross build takes the header-only libraries from the build machine's /usr/include, but
# through a folder of their own: the rest of /usr/include would hide the target's headers.
set(ZS_HOST_HEADERS ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ZS_HOST_HEADERS})
foreach(dir CLI nlohmann)
  if(NOT EXISTS ${ZS_HOST_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${ZS_HOST_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
foreach(target CLI11::CLI11 nlohmann_json::nlohmann_json)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE ${ZS_HOST_HEADERS})
endforeach()
