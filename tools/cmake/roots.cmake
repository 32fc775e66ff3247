# Include roots. Everything of ours is included by its path from the top of
# the tree ("engine/nodes/Sprite.h", "app/GameData.h"), but a library sees
# only the folders it may use: each root is a folder of the build tree
# holding links to those folders (or headers) of the source tree, and a
# library names the roots it includes from. A path outside them, such as the
# game reaching "engine/render/internal/GL.h", is then not found and stops the
# build. Both platforms' CMake files include this one.
#
#   engine          the engine, internals and back ends included: its own
#                   (private) root
#   engine-public   each engine folder's own headers, engine/<folder>/*.h, and
#                   engine/engine.h, without internal/ and the back-end
#                   folders: the root of everything that links the engine
#   game            the game's folders (its widgets, guilib/Classes, are a
#                   root of their own in the tree)
#   toolkit         the platform toolkits, which know the engine only
#   desktop         the desktop executable's library
# The tests, benchmarks and fuzzers look inside everything: engine-internals
# gives them the top of the tree itself.
set(SALON_ROOTS ${CMAKE_BINARY_DIR}/include-roots)

# salon_folder_root(NAME FOLDER...): ${SALON_ROOTS}/NAME with a link to each of
# the tree's FOLDERs at its own path.
function(salon_folder_root name)
  foreach(folder ${ARGN})
    get_filename_component(parent ${SALON_ROOTS}/${name}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${SALON_ROOTS}/${name}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# salon_header_root(NAME PATTERN...): ${SALON_ROOTS}/NAME with a link to each
# header the patterns (from the top of the tree) find, at its own path. Made
# afresh at each configure, so a header moved out of the patterns' reach (into
# internal/) is gone from the root; a header added re-runs the configure.
function(salon_header_root name)
  set(root ${SALON_ROOTS}/${name})
  # The root holds folders and links to files only: removing it leaves the sources be.
  file(REMOVE_RECURSE ${root})
  list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/ OUTPUT_VARIABLE patterns)
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${patterns})
  foreach(header ${headers})
    get_filename_component(parent ${root}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
  endforeach()
endfunction()

salon_folder_root(engine engine)
salon_header_root(engine-public engine/*.h engine/*/*.h)
salon_folder_root(game app scene scenes platform promo)
salon_folder_root(toolkit toolkit)
salon_folder_root(desktop desktop)
