# The Windows build (cmake/mingw-w64.cmake): one static traxgen.exe, the
# header-only libraries taken from the build machine, the tests run under
# wine64.

# traxgen.exe is a single file that runs without any DLL beside it.
add_link_options(-static)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

# CLI11 and nlohmann-json are header-only: their headers come from the
# Debian packages, each through a folder that holds just that library, so
# that no other header of the build machine is seen.
function(traxgen_host_headers target folder)
  set(view ${CMAKE_BINARY_DIR}/host-headers/${folder})
  if(NOT EXISTS /usr/include/${folder})
    message(FATAL_ERROR "/usr/include/${folder} is missing: scripts/install-deps installs it")
  endif()
  file(MAKE_DIRECTORY ${view})
  file(CREATE_LINK /usr/include/${folder} ${view}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${view})
endfunction()
traxgen_host_headers(CLI11::CLI11 CLI)
traxgen_host_headers(nlohmann_json::nlohmann_json nlohmann)

if(CMAKE_CROSSCOMPILING)
  # Tests run the programs under wine64 in a prefix of this build's own;
  # wine sees the build machine's / as drive Z:.
  set(TRAXGEN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
                 @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                 GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  set(TRAXGEN_HOST_DRIVE "Z:")
endif()
