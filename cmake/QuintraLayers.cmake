# The layers of the model and who may use whom. Each layer may include only
# its own folders and those of the layers it depends on (transitively):
#
#   runtime <- actions <- swf <- builders
#      ^                     ^
#      |                     +---- decompiler
#      +---- platform
#
# and the desktop program on top: ui uses platform, builders and decompiler.
# Qt is allowed in platform and ui only (they are the only layers linked to it).
#
# Used by src/CMakeLists.txt to make the libraries, and in script mode
# (cmake -DQUINTRA_SRC=dir -P QuintraLayers.cmake) by a test that shows a
# forbidden include is refused.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.22)
endif()

set(QUINTRA_LAYERS runtime actions swf builders decompiler platform ui)
set(QUINTRA_LAYER_DIRS_runtime runtime)
set(QUINTRA_LAYER_DIRS_actions actions)
set(QUINTRA_LAYER_DIRS_swf swf)
set(QUINTRA_LAYER_DIRS_builders builders)
set(QUINTRA_LAYER_DIRS_decompiler decompiler)
set(QUINTRA_LAYER_DIRS_platform platform)
set(QUINTRA_LAYER_DIRS_ui ui)
set(QUINTRA_LAYER_DEPS_runtime "")
set(QUINTRA_LAYER_DEPS_actions runtime)
set(QUINTRA_LAYER_DEPS_swf actions)
set(QUINTRA_LAYER_DEPS_builders swf)
set(QUINTRA_LAYER_DEPS_decompiler swf)
set(QUINTRA_LAYER_DEPS_platform runtime)
set(QUINTRA_LAYER_DEPS_ui platform builders decompiler)
# Folders of src/ that an include may name.
set(QUINTRA_PROJECT_FOLDERS runtime actions swf builders decompiler platform ui)

# Folders a layer may include: its own and its dependencies', transitively.
function(quintra_layer_allowed layer out)
  set(result ${QUINTRA_LAYER_DIRS_${layer}})
  foreach(dep ${QUINTRA_LAYER_DEPS_${layer}})
    quintra_layer_allowed(${dep} dep_allowed)
    list(APPEND result ${dep_allowed})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Sources of a layer under `root`; stops with an error at a forbidden include.
function(quintra_layer_sources root layer out)
  quintra_layer_allowed(${layer} allowed)
  set(sources "")
  foreach(dir ${QUINTRA_LAYER_DIRS_${layer}})
    if(CMAKE_SCRIPT_MODE_FILE)
      file(GLOB_RECURSE found ${root}/${dir}/*.cpp ${root}/${dir}/*.h)
    else()
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/${dir}/*.cpp ${root}/${dir}/*.h)
    endif()
    list(APPEND sources ${found})
  endforeach()
  foreach(src ${sources})
    file(STRINGS ${src} includes REGEX "^#include \"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" folder "${line}")
      if(folder IN_LIST QUINTRA_PROJECT_FOLDERS AND NOT folder IN_LIST allowed)
        message(FATAL_ERROR "Layering: ${src} includes \"${folder}/...\", "
                            "but layer ${layer} may only use: ${allowed}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QUINTRA_SRC)
  foreach(layer ${QUINTRA_LAYERS})
    quintra_layer_sources(${QUINTRA_SRC} ${layer} ignored)
  endforeach()
  message(STATUS "Layering of ${QUINTRA_SRC}: every include allowed")
endif()
