# The web build: the same engine, game and assets, compiled with emscripten
# (emcmake cmake -S . -B build-web -DSALON_WEB_DEPS=<prefix>; ./run.sh --web
# does it). SDL2, SDL2_mixer, FreeType and tinyxml2 come from the prefix
# tools/web/build-deps.sh fills; the assets are the ones the desktop build
# generated (SALON_WEB_ASSETS, build/assets by default), packaged into
# salon.data. HTTP goes through the browser's fetch instead of libcurl.
#
# Threads: texture decoding, downloads and the toolkit run on threads as on
# the desktop, so the page must be cross-origin isolated: tools/web/serve.py
# sends the COOP and COEP headers; under another server the page adds them
# through its service worker (web/isolation-sw.js).
set(SALON_WEB_DEPS "$ENV{HOME}/.cache/salon-web/deps" CACHE PATH "Prefix of the libraries built for the web")
set(SALON_WEB_ASSETS "${CMAKE_SOURCE_DIR}/build/assets" CACHE PATH "Generated assets to package")
if(NOT EXISTS "${SALON_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "No web libraries in ${SALON_WEB_DEPS}: run tools/web/build-deps.sh")
endif()

set(WEB_THREADS -pthread)
add_compile_options(${WEB_THREADS})
add_link_options(${WEB_THREADS})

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
  ${SALON_WEB_DEPS}/lib/libfreetype.a ${SALON_WEB_DEPS}/lib/libtinyxml2.a)

# ---- engine ----
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
# libcurl's back end and the EGL off-screen view have no place in a page.
list(FILTER ENGINE_SOURCES EXCLUDE REGEX ".*/engine/(network/HttpClient|platform/GLViewHeadless)\\.cpp$")
add_library(engine STATIC ${ENGINE_SOURCES} ${CMAKE_SOURCE_DIR}/web/StbImplementation.cpp)
target_include_directories(engine PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(engine PUBLIC webdeps)

# ---- the game ----
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/scene/*.cpp
  ${CMAKE_SOURCE_DIR}/guilib/*.cpp ${CMAKE_SOURCE_DIR}/scenes/*.cpp
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/promo/*.cpp
  ${CMAKE_SOURCE_DIR}/toolkit/desktop/*.cpp ${CMAKE_SOURCE_DIR}/toolkit/web/*.cpp)
add_library(game STATIC ${GAME_SOURCES})
set(SALON_PROMO_BASE_URL "http://127.0.0.1:8767" CACHE STRING "Base URL of the promotion server")
target_compile_definitions(game PRIVATE SALON_PROMO_BASE_URL="${SALON_PROMO_BASE_URL}")
target_include_directories(game PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/guilib/Classes)
target_link_libraries(game PUBLIC engine)

# ---- the page: build-web/salon.{js,wasm,data} and index.html ----
add_executable(salon ${CMAKE_SOURCE_DIR}/web/WebMain.cpp)
target_link_libraries(salon PRIVATE game)
set_target_properties(salon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
set_property(TARGET salon APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/salon-pre.js ${CMAKE_SOURCE_DIR}/web/index.html
  ${CMAKE_SOURCE_DIR}/web/isolation-sw.js)
target_link_options(salon PRIVATE
  -sFETCH=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  -sPTHREAD_POOL_SIZE=8 -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sFULL_ES2=1
  -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','ccall']"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.txt
  --pre-js ${CMAKE_SOURCE_DIR}/web/salon-pre.js
  --preload-file ${SALON_WEB_ASSETS}@/assets)
# A changed asset repackages the data (the list is read when this is configured;
# tools/web/build.sh configures before every build).
file(GLOB_RECURSE WEB_ASSET_FILES ${SALON_WEB_ASSETS}/*)
set_property(TARGET salon APPEND PROPERTY LINK_DEPENDS ${WEB_ASSET_FILES})
add_custom_command(TARGET salon POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/isolation-sw.js ${CMAKE_BINARY_DIR})
