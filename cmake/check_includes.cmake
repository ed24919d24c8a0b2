cmake_minimum_required(VERSION 3.20)
# Fails when a source of the layers names a quoted include by a path that
# leaves its folder: a quoted include is looked for beside the including
# file before the layer's views, so "../road/x.hpp" or a bare "x.hpp" would
# reach past the direction of the layers. Every quoted include names a
# folder and a header ("geo/cell_grid.hpp"), or one of the headers the
# build makes (GENERATED). Run by the build with SOURCES_FILE (a file
# listing the sources, one per line) and STAMP (touched when all is well).
file(STRINGS "${SOURCES_FILE}" sources)
set(faults "")
foreach(source ${sources})
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" name "${line}")
    if(name IN_LIST GENERATED)
      continue()
    endif()
    if(NOT name MATCHES "^[a-z_]+/[A-Za-z0-9_]+\\.hpp$")
      string(APPEND faults "\n  ${source}: #include \"${name}\"")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes that leave their folder (name a folder and a header, "
                      "as \"geo/cell_grid.hpp\"):${faults}")
endif()
file(TOUCH "${STAMP}")
