# The areas of the layers. docs/architecture.md draws them; scripts/check_layers.py reads the
# drawing and says, for every area, the folders it may include (its own and the lower layers').
# Each area is an OBJECT library, nimgl_area(<folder> <libraries>...), whose include path is a tree
# of its own in the build folder (layers/<area>/) holding links to exactly those folders, so an
# include across the layers does not compile. The shared libraries are made of the areas' objects.

find_program(NIMGL_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
execute_process(
  COMMAND ${NIMGL_PYTHON3} ${PROJECT_SOURCE_DIR}/scripts/check_layers.py --areas ${PROJECT_SOURCE_DIR}
  OUTPUT_VARIABLE NIMGL_AREA_LINES
  ERROR_VARIABLE error
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The layers could not be read: ${error}")
endif()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/docs/architecture.md ${PROJECT_SOURCE_DIR}/scripts/check_layers.py)

set(NIMGL_LAYER_TREES ${CMAKE_BINARY_DIR}/layers)
set(NIMGL_AREAS)
string(REPLACE "\n" ";" lines "${NIMGL_AREA_LINES}")
foreach(line ${lines})
  if(line STREQUAL "")
    continue()
  endif()
  string(REPLACE " " ";" folders "${line}")
  list(GET folders 0 area)
  list(APPEND NIMGL_AREAS ${area})
  string(REPLACE "/" "_" name ${area})
  set(tree ${NIMGL_LAYER_TREES}/${name})
  # Links that the drawing no longer allows go (a link is removed, never what it points to).
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${tree}/*)
  foreach(entry ${entries})
    file(RELATIVE_PATH folder ${tree} ${entry})
    if(IS_SYMLINK ${entry} AND NOT folder IN_LIST folders)
      file(REMOVE ${entry})
    endif()
  endforeach()
  foreach(folder ${folders})
    get_filename_component(parent ${tree}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${tree}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${tree}/${folder} SYMBOLIC)
    endif()
  endforeach()
endforeach()

# nimgl_area(<folder> <libraries>...): the OBJECT library area_<folder with _ for /> of every
# source below <folder>, seeing only its own tree and the include paths of <libraries>.
function(nimgl_area folder)
  if(NOT folder IN_LIST NIMGL_AREAS)
    message(FATAL_ERROR "${folder} is no area of the layers that docs/architecture.md draws")
  endif()
  string(REPLACE "/" "_" name ${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(area_${name} OBJECT ${sources})
  target_include_directories(area_${name} PRIVATE ${NIMGL_LAYER_TREES}/${name})
  target_link_libraries(area_${name} PRIVATE ${ARGN})
  set_property(GLOBAL APPEND PROPERTY NIMGL_BUILT_AREAS ${folder})
endfunction()

# Every area of the drawing is built, in one of the libraries or the host.
function(nimgl_check_areas)
  get_property(built GLOBAL PROPERTY NIMGL_BUILT_AREAS)
  foreach(area ${NIMGL_AREAS})
    if(NOT area IN_LIST built)
      message(FATAL_ERROR "The area ${area} of docs/architecture.md has no nimgl_area() in the build")
    endif()
  endforeach()
endfunction()

# The top (tests, bench, fuzz) may include everything: the source root and both libraries.
add_library(nimgl_top INTERFACE)
target_include_directories(nimgl_top INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(nimgl_top INTERFACE nimgl_lib platform)
