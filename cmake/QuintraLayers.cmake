# The layers of the model and who may use whom. Each layer may include only
# its own folders and those of the layers it depends on (transitively):
#
#   runtime <- actions <- swf <- builders <---- document
#      ^                     ^                     |
#      |                     +---- decompiler <----+
#      +---- platform
#
# and the desktop program on top: ui uses platform and document. The document
# layer is what a movie's window shows without a window (sheet rows and
# columns, properties, trace, text report, timeline, hex layout, the player's
# frame stepping); the probe and its tests link it without Qt.
# Qt is allowed only in the layers of QUINTRA_QT_LAYERS (the only ones linked
# to it); any other layer that includes a Qt header is refused.
#
# Inside a layer, the sub-folders may be one way too: QUINTRA_SUBDIR_ORDER_<layer>
# lists them from top to bottom, and a file may include its own sub-folder and
# those below it, never one above (files directly in the layer's folder are at
# the top). Sub-folders joined by "+" share a place: they still use each other,
# and only the order around them is checked. A layer without an order is not
# checked inside.
#
# Used by src/CMakeLists.txt to make the libraries, and in script mode
# (cmake -DQUINTRA_SRC=dir -P QuintraLayers.cmake) by tests that show a
# forbidden include is refused.
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.22)
endif()

set(QUINTRA_LAYERS runtime actions swf builders decompiler document platform ui)
set(QUINTRA_LAYER_DIRS_runtime runtime)
set(QUINTRA_LAYER_DIRS_actions actions)
set(QUINTRA_LAYER_DIRS_swf swf)
set(QUINTRA_LAYER_DIRS_builders builders)
set(QUINTRA_LAYER_DIRS_decompiler decompiler)
set(QUINTRA_LAYER_DIRS_document document)
set(QUINTRA_LAYER_DIRS_platform platform)
set(QUINTRA_LAYER_DIRS_ui ui)
set(QUINTRA_LAYER_DEPS_runtime "")
set(QUINTRA_LAYER_DEPS_actions runtime)
set(QUINTRA_LAYER_DEPS_swf actions)
set(QUINTRA_LAYER_DEPS_builders swf)
set(QUINTRA_LAYER_DEPS_decompiler swf)
set(QUINTRA_LAYER_DEPS_document builders decompiler)
set(QUINTRA_LAYER_DEPS_platform runtime)
set(QUINTRA_LAYER_DEPS_ui platform document)
# Folders of src/ that an include may name.
set(QUINTRA_PROJECT_FOLDERS runtime actions swf builders decompiler document platform ui)
# The layers linked to Qt; src/CMakeLists.txt links exactly these.
set(QUINTRA_QT_LAYERS platform ui)

# The movie model from the whole movie down to the tag base: movie/ (the
# dictionary, frames and timelines, the sprite that holds a timeline, the
# movie file) keeps a display list (display/) of characters (chars/), and
# every tag class derives from core/. A character or a placement reaches the
# dictionary only through the interface core/ declares (CharacterDict), which
# the dictionary implements.
set(QUINTRA_SUBDIR_ORDER_swf movie display chars core)

# The decompiler's stages: decode/ (actions to a statement tree) and print/
# (the tree to text) use the tree's nodes in expr/ and not each other; both
# name an action they cannot place by its p-code line (listing/), and every
# writer writes into text/ (the text with its colour runs, the colours,
# decimal numbers). listing/ and expr/ do not use each other either: between
# two folders that share nothing the order is only a choice, so none share a
# place.
set(QUINTRA_SUBDIR_ORDER_decompiler decode print listing expr text)

# The windows from the outside in: the main window holds the document
# windows; a document window is made of the views and opens the dialogs and
# the preview; the About box plays its logo in the preview's player; the
# dialogs and the player's texts spell the model's strings as the views do. A
# document window reaches the main window only through the interface it
# declares (DocumentHost), which the main window implements.
set(QUINTRA_SUBDIR_ORDER_ui app document dialogs preview views)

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

# Place of `path` (relative to a folder of its layer) in the layer's order:
# -1 for the layer's own folder, else the sub-folder's index. Stops with an
# error at a sub-folder the order does not list, so that a new one gets its place.
function(quintra_subdir_place layer path what out)
  if(NOT path MATCHES "/")
    set(${out} -1 PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/.*" "" sub "${path}")
  set(place -1)
  set(index 0)
  foreach(entry ${QUINTRA_SUBDIR_ORDER_${layer}})
    string(REPLACE "+" ";" shared "${entry}")
    if(sub IN_LIST shared)
      set(place ${index})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  if(place EQUAL -1)
    message(FATAL_ERROR "Layering: ${what} is in sub-folder ${sub}/ of layer ${layer}, "
                        "which QUINTRA_SUBDIR_ORDER_${layer} does not list")
  endif()
  set(${out} ${place} PARENT_SCOPE)
endfunction()

# Stops with an error when `src`, in folder `dir` of `layer` under `root`,
# includes a sub-folder of its layer above its own.
function(quintra_check_subdir_includes root dir layer src includes)
  if(NOT DEFINED QUINTRA_SUBDIR_ORDER_${layer})
    return()
  endif()
  file(RELATIVE_PATH own ${root}/${dir} ${src})
  quintra_subdir_place(${layer} "${own}" "${src}" own_place)
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" target "${line}")
    if(NOT target MATCHES "^${dir}/")
      continue()
    endif()
    string(REGEX REPLACE "^${dir}/" "" path "${target}")
    quintra_subdir_place(${layer} "${path}" "${src} includes \"${target}\", which" place)
    if(place LESS own_place)
      list(SUBLIST QUINTRA_SUBDIR_ORDER_${layer} ${own_place} -1 below)
      message(FATAL_ERROR "Layering: ${src} includes \"${target}\", above its sub-folder: "
                          "in layer ${layer} it may only use the sub-folders ${below}")
    endif()
  endforeach()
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
    foreach(src ${found})
      file(STRINGS ${src} includes REGEX "^#include \"[a-z_]+/")
      foreach(line ${includes})
        string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" folder "${line}")
        if(folder IN_LIST QUINTRA_PROJECT_FOLDERS AND NOT folder IN_LIST allowed)
          message(FATAL_ERROR "Layering: ${src} includes \"${folder}/...\", "
                              "but layer ${layer} may only use: ${allowed}")
        endif()
      endforeach()
      quintra_check_subdir_includes(${root} ${dir} ${layer} ${src} "${includes}")
      if(NOT layer IN_LIST QUINTRA_QT_LAYERS)
        file(STRINGS ${src} qt_includes REGEX "^#include <Q")
        if(qt_includes)
          list(GET qt_includes 0 first)
          message(FATAL_ERROR "Layering: ${src} includes Qt (${first}), "
                              "but only ${QUINTRA_QT_LAYERS} may use Qt")
        endif()
      endif()
    endforeach()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Checks every layer of the tree under `root`.
function(quintra_check_layering root)
  foreach(layer ${QUINTRA_LAYERS})
    quintra_layer_sources(${root} ${layer} ignored)
  endforeach()
  message(STATUS "Layering of ${root}: every include allowed")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND QUINTRA_SRC)
  quintra_check_layering(${QUINTRA_SRC})
endif()
