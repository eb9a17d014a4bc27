# Refuses an include that runs upward: a file in one layer folder may include only from its own
# folder and the folders below it. Run as
#   cmake -DSOURCE_DIR=<tree> -DLAYERS=core,console,... [-DSTAMP=<file>] -P check_layers.cmake
# with the layer folders ground first (MTA_LAYERS of CMakeLists.txt); it names every upward
# include and fails, or touches STAMP when there is none.

if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "check_layers: SOURCE_DIR and LAYERS must be set")
endif()
string(REPLACE "," ";" LAYERS "${LAYERS}")
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(violations "")
list(LENGTH LAYERS layer_count)
math(EXPR last "${layer_count} - 1")
foreach(own RANGE ${last})
  list(GET LAYERS ${own} folder)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  foreach(path ${files})
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*" "\\1" target "${line}")
      list(FIND LAYERS "${target}" below)
      if(below GREATER own)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
        string(STRIP "${line}" line)
        string(APPEND violations "  ${shown}: ${line} (${target}/ is above ${folder}/)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that run upward; the layers are, ground first: ${LAYERS}\n"
                      "${violations}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
