# The Windows build (cmake/mingw-w64.cmake): one static traxgen.exe, the
# header-only libraries taken from the build machine, the tests run under
# wine64.

# traxgen.exe is a single file that runs without any DLL beside it.
add_link_options(-static)
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)

# CLI11, nlohmann-json, libosmium, protozero and Boost are header-only:
# their headers come from the Debian packages, each target's through a
# folder that holds just those libraries, so that no other header of the
# build machine is seen.
function(traxgen_host_headers target)
  string(MAKE_C_IDENTIFIER ${target} name)
  set(view ${CMAKE_BINARY_DIR}/host-headers/${name})
  foreach(folder ${ARGN})
    if(NOT EXISTS /usr/include/${folder})
      message(FATAL_ERROR "/usr/include/${folder} is missing: scripts/install-deps installs it")
    endif()
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK /usr/include/${folder} ${view}/${folder} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${view})
endfunction()
traxgen_host_headers(CLI11::CLI11 CLI)
traxgen_host_headers(nlohmann_json::nlohmann_json nlohmann)

# The import: libosmium and protozero, Boost's headers, and zlib built for
# mingw-w64 (libz-mingw-w64-dev), linked statically.
set(TRAXGEN_MINGW_ZLIB /usr/${TRAXGEN_MINGW}/lib/libz.a)
if(EXISTS /usr/include/osmium AND EXISTS /usr/include/protozero AND EXISTS /usr/include/boost
   AND EXISTS ${TRAXGEN_MINGW_ZLIB})
  traxgen_host_headers(Osmium::Osmium osmium protozero)
  traxgen_host_headers(Boost::headers boost)
  add_library(ZLIB::ZLIB STATIC IMPORTED)
  set_target_properties(ZLIB::ZLIB PROPERTIES IMPORTED_LOCATION ${TRAXGEN_MINGW_ZLIB}
                        INTERFACE_INCLUDE_DIRECTORIES /usr/${TRAXGEN_MINGW}/include)
  set(TRAXGEN_IMPORT_HEADERS_FOUND ON)
endif()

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
