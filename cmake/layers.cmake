# Layers are a fact of the build: a layer's target exposes only its own folder's headers.
# Headers are included by their path from the source root ("dravik/connections/hid_bus.h"),
# so each layer gets an include root of its own in the build tree that holds just a link to
# its folder; a target that does not link the layer cannot find its headers.
# scripts/check-layers checks the folder graph of every include against docs/ARCHITECTURE.md.

# layer_headers(<target> <PUBLIC|INTERFACE> <folder>...)
function(layer_headers target scope)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} $<BUILD_INTERFACE:${root}>)
endfunction()

# The code of a layer of libdravik: position-independent and hidden, as the library is made of it.
function(dravik_layer target folder)
  add_library(${target} STATIC)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  layer_headers(${target} PUBLIC ${folder})
endfunction()

# ovitra_layer(<target> <folder> <source>... [LINK <library>...])
# One folder of Ovitra as a static library that exposes that folder's headers.
function(ovitra_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "" "LINK")
  add_library(${target} STATIC ${layer_UNPARSED_ARGUMENTS})
  layer_headers(${target} PUBLIC ${folder})
  target_link_libraries(${target} PUBLIC ${layer_LINK})
endfunction()

# ovitra_view_layer(...): the same for a ui/ folder, with Qt's meta-object compiler.
function(ovitra_view_layer target folder)
  ovitra_layer(${target} ${folder} ${ARGN})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()
