# The web build: the same engine, game and assets, compiled with emscripten
# (emcmake cmake -S . -B build-web -DSALON_WEB_DEPS=<prefix>; ./run.sh --web
# does it). SDL2, SDL2_mixer, FreeType and tinyxml2 come from the prefix
# tools/web/build-deps.sh fills; the assets are the ones the desktop build
# generated (SALON_WEB_ASSETS, build/assets by default), packed smaller by
# tools/web/pack.py into the packs the page fetches (web/packs.txt). HTTP goes
# through the browser's fetch instead of libcurl.
#
# Two builds of the page, from the same sources and the same packs:
# salon.{js,wasm} runs threads as on the desktop (texture decoding, downloads,
# the toolkit), which needs shared memory, so a cross-origin isolated page
# (tools/web/serve.py sends the COOP and COEP headers; under another server
# the page adds them through its service worker, web/sw.js, which also keeps
# the game for warm and offline visits);
# salon-nothreads.{js,wasm} has no threads and runs that work on the main
# thread, for a page that cannot be isolated. index.html picks one. Both link
# the same libraries (built with -pthread: atomics on memory that is not
# shared are valid WebAssembly, and none of them starts a thread).
set(SALON_WEB_DEPS "$ENV{HOME}/.cache/salon-web/deps" CACHE PATH "Prefix of the libraries built for the web")
set(SALON_WEB_ASSETS "${CMAKE_SOURCE_DIR}/build/assets" CACHE PATH "Generated assets to package")
if(NOT EXISTS "${SALON_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${SALON_WEB_DEPS}: run tools/web/build-deps.sh")
endif()

# stb and rapidjson are header-only and live in /usr/include, which must never
# be on the include path of a wasm build: a folder of links reaches just them.
set(WEB_SYSINC ${CMAKE_BINARY_DIR}/sysinc)
file(MAKE_DIRECTORY ${WEB_SYSINC})
foreach(h stb_image.h stb_image_write.h)
  file(CREATE_LINK /usr/include/stb/${h} ${WEB_SYSINC}/${h} SYMBOLIC)
endforeach()
file(CREATE_LINK /usr/include/rapidjson ${WEB_SYSINC}/rapidjson SYMBOLIC)

add_library(webdeps INTERFACE)
# include/SDL2 first, as its pkg-config file says: emscripten also carries SDL 1.2 headers of the same names.
target_include_directories(webdeps SYSTEM INTERFACE ${SALON_WEB_DEPS}/include/SDL2 ${SALON_WEB_DEPS}/include
  ${SALON_WEB_DEPS}/include/freetype2 ${WEB_SYSINC})
# By path: -lSDL2_mixer would quietly be taken from emscripten's ports.
target_link_libraries(webdeps INTERFACE
  ${SALON_WEB_DEPS}/lib/libSDL2_mixer.a ${SALON_WEB_DEPS}/lib/libSDL2.a
  ${SALON_WEB_DEPS}/lib/libfreetype.a ${SALON_WEB_DEPS}/lib/libtinyxml2.a ${SALON_WEB_DEPS}/lib/libwebpdecoder.a)
# The packed pictures are lossless WebP (tools/web/pack.py): libwebp's decoder reads them.
target_compile_definitions(webdeps INTERFACE SALON_HAVE_WEBP=1)

# The assets reach the page in packs (tools/web/pack.py, after the builds
# link): the first with the game, the others in the background.
file(GLOB_RECURSE WEB_ASSET_FILES ${SALON_WEB_ASSETS}/*)

# The page's back ends (engine/sources.cmake): the canvas's view, the
# browser's fetch, SDL2_mixer linked in, no strip decoder.
set(SALON_ENGINE_BACKENDS engine/platform/web engine/network/web engine/audio/web engine/render/web)
include(${CMAKE_SOURCE_DIR}/engine/sources.cmake)
# The same include roots as the desktop's (CMakeLists.txt: the engine).
include(${CMAKE_SOURCE_DIR}/tools/cmake/roots.cmake)
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/scene/*.cpp
  ${CMAKE_SOURCE_DIR}/guilib/*.cpp ${CMAKE_SOURCE_DIR}/scenes/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/promo/*.cpp)
# The page's toolkit: the desktop one's table with what a page does differently.
file(GLOB TOOLKIT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/toolkit/desktop/*.cpp ${CMAKE_SOURCE_DIR}/toolkit/web/*.cpp)
set(SALON_PROMO_BASE_URL "http://127.0.0.1:8767" CACHE STRING "Base URL of the promotion server")
# The page asks the promotion server at its own origin (+ "/promo") unless the build names one.
set(SALON_WEB_PROMO_URL "" CACHE STRING "Base URL of the page's promotion server (empty: the page's own origin + /promo)")

# salon_web_build(NAME THREADS): the engine, the game and the page NAME.js,
# with threads or without.
function(salon_web_build name threads)
  set(flags)
  if(threads)
    set(flags -pthread)
  endif()
  add_library(engine-${name} STATIC ${ENGINE_SOURCES} ${CMAKE_SOURCE_DIR}/web/StbImplementation.cpp)
  target_include_directories(engine-${name} PRIVATE ${SALON_ROOTS}/engine INTERFACE ${SALON_ROOTS}/engine-public)
  # Its internal headers are its own (CMakeLists.txt: engine-internals).
  target_compile_definitions(engine-${name} PRIVATE SALON_ENGINE_INTERNALS=1)
  target_compile_options(engine-${name} PUBLIC ${flags})
  target_link_options(engine-${name} PUBLIC ${flags})
  target_link_libraries(engine-${name} PUBLIC webdeps)

  add_library(toolkit-${name} STATIC ${TOOLKIT_SOURCES})
  target_include_directories(toolkit-${name} PUBLIC ${SALON_ROOTS}/toolkit)
  target_link_libraries(toolkit-${name} PUBLIC engine-${name})

  add_library(game-${name} STATIC ${GAME_SOURCES})
  target_compile_definitions(game-${name} PRIVATE SALON_PROMO_BASE_URL="${SALON_PROMO_BASE_URL}")
  target_include_directories(game-${name} PUBLIC ${SALON_ROOTS}/game ${CMAKE_SOURCE_DIR}/guilib/Classes)
  target_link_libraries(game-${name} PUBLIC engine-${name})

  add_executable(${name} ${CMAKE_SOURCE_DIR}/web/WebMain.cpp)
  target_compile_definitions(${name} PRIVATE SALON_WEB_PROMO_URL="${SALON_WEB_PROMO_URL}")
  target_link_libraries(${name} PRIVATE game-${name} toolkit-${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/salon-pre.js)
  target_link_options(${name} PRIVATE
    -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sFULL_ES2=1
    -lidbfs.js -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','ccall']"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.txt
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/salon-pre.js")
  if(threads)
    # A growing heap reaches the other threads a little later, which costs
    # little next to decoding in parallel.
    target_link_options(${name} PRIVATE -sPTHREAD_POOL_SIZE=8 -Wno-pthreads-mem-growth)
  endif()
endfunction()

salon_web_build(salon ON)
salon_web_build(salon-nothreads OFF)

# ---- the page: the packs, index.html with the build's description, the
# service worker, the manifest and its icons, beside the builds ----
find_program(WEB_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js
  COMMAND ${WEB_PYTHON} ${CMAKE_SOURCE_DIR}/tools/web/pack.py ${SALON_WEB_ASSETS} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
  DEPENDS salon salon-nothreads ${WEB_ASSET_FILES} ${CMAKE_SOURCE_DIR}/tools/web/pack.py
    ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/sw.js ${CMAKE_SOURCE_DIR}/web/packs.txt
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing the assets and writing the page")
add_custom_target(webpage ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/sw.js)
