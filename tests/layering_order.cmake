# The layering check of the tree QUINTRA_FIXTURE with the sub-folder order
# ORDER (comma-separated, top first) for layer LAYER in place of the
# project's, so that a fixture shows a refusal whatever order the project's
# own sub-folders keep; ORDER "-" keeps the project's order of LAYER.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/QuintraLayers.cmake)
if(NOT ORDER STREQUAL "-")
  string(REPLACE "," ";" QUINTRA_SUBDIR_ORDER_${LAYER} "${ORDER}")
endif()
quintra_check_layering(${QUINTRA_FIXTURE})
