# Resource scripts: nimgl_add_resources(<target> <script.rc>) compiles the script into a generated
# source of <target> that defines its resource table (platform/resource/resource_table.hpp).
# The pictures that the scripts name are drawn by resources/art/make_art.py into build/art/.

find_program(NIMGL_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT NIMGL_PYTHON3)
  message(FATAL_ERROR "python3 (Debian's /usr/bin/python3) is needed to build the resources")
endif()

set(NIMGL_RESOURCE_COMPILER ${CMAKE_CURRENT_LIST_DIR}/../platform/resource/rc.py)
cmake_path(NORMAL_PATH NIMGL_RESOURCE_COMPILER)
set(NIMGL_ART_SCRIPT ${PROJECT_SOURCE_DIR}/resources/art/make_art.py)
set(NIMGL_ART_DIR ${CMAKE_BINARY_DIR}/art)
set(NIMGL_ART_STAMP ${NIMGL_ART_DIR}/art.stamp)

add_custom_command(
  OUTPUT ${NIMGL_ART_STAMP}
  COMMAND ${NIMGL_PYTHON3} ${NIMGL_ART_SCRIPT} ${NIMGL_ART_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${NIMGL_ART_STAMP}
  DEPENDS ${NIMGL_ART_SCRIPT}
  COMMENT "Drawing the artwork"
  VERBATIM)
add_custom_target(nimgl_art DEPENDS ${NIMGL_ART_STAMP})

function(nimgl_add_resources target script)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND ${NIMGL_PYTHON3} ${NIMGL_RESOURCE_COMPILER} -I ${NIMGL_ART_DIR}
            --depfile ${generated}.d -o ${generated} ${script}
    DEPENDS ${script} ${NIMGL_RESOURCE_COMPILER} ${NIMGL_ART_STAMP}
    DEPFILE ${generated}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${generated})
  add_dependencies(${target} nimgl_art)
endfunction()
