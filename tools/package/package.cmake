# The desktop game as a Debian package: `cpack -G DEB` in the build folder
# (after the build) writes princess-salon_<version>_<arch>.deb.
#   /usr/games/salon                          the executable
#   /usr/share/games/princess-salon/          the assets (found from the executable's folder)
#   /usr/share/applications/, /usr/share/metainfo/, /usr/share/icons/hicolor/<N>x<N>/apps/
#                                             the menu entry, AppStream metainfo, icons
#   /usr/share/man/man6/salon.6.gz, /usr/share/doc/princess-salon/
# tools/package/check.sh builds, checks, installs and removes it.

set(SALON_APP_ID cn.nelvora.PrincessSalon)
set(SALON_PACKAGE_MAINTAINER "Princess Beauty Salon developers <salon-dev@example.org>" CACHE STRING
  "The Maintainer field of the Debian package")
# Where the release publishes the screenshots the packaging makes (build/package/screenshots/).
set(SALON_SCREENSHOT_URL "https://example.org/princess-salon/screenshots" CACHE STRING
  "Address the metainfo's screenshots are published under")
# The date of this version, in the metainfo and the changelog (not the build's date: the package is reproducible).
set(SALON_RELEASE_DATE 2027-01-03)
set(SALON_RELEASE_DATE_RFC2822 "Sun, 03 Jan 2027 00:00:00 +0000")
set(SALON_ICON_SIZES 48 64 128 256 512)

set(PKG_SRC ${CMAKE_SOURCE_DIR}/tools/package)
set(PKG_OUT ${CMAKE_BINARY_DIR}/package)
set(PKG_DOC share/doc/${SALON_PACKAGE_NAME})

configure_file(${PKG_SRC}/princess-salon.desktop.in ${PKG_OUT}/${SALON_APP_ID}.desktop @ONLY)
configure_file(${PKG_SRC}/metainfo.xml.in ${PKG_OUT}/${SALON_APP_ID}.metainfo.xml @ONLY)
configure_file(${PKG_SRC}/copyright.in ${PKG_OUT}/copyright @ONLY)
configure_file(${PKG_SRC}/changelog.in ${PKG_OUT}/changelog @ONLY)
set(SALON_SHOTS ${PKG_OUT}/screenshots)
configure_file(${PKG_SRC}/screenshots.txt.in ${PKG_OUT}/screenshots.txt @ONLY)

# The icons, drawn from the generated art like the rest of it.
set(PKG_ICONS)
foreach(n ${SALON_ICON_SIZES})
  list(APPEND PKG_ICONS ${PKG_OUT}/icons/${n}x${n}/apps/${SALON_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${PKG_ICONS}
  COMMAND ${ASSETGEN_PYTHON} ${CMAKE_SOURCE_DIR}/tools/assetgen/icons.py
          --assets ${CMAKE_BINARY_DIR}/assets --out ${PKG_OUT}/icons --name ${SALON_APP_ID}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/assetgen/icons.py ${CMAKE_SOURCE_DIR}/tools/assetgen/contact.py
          ${CMAKE_BINARY_DIR}/tools/assetgen/assets.stamp
  COMMENT "Drawing the desktop icons"
  VERBATIM)
# Debian keeps manual pages and changelogs compressed (-n: no name or time inside).
add_custom_command(OUTPUT ${PKG_OUT}/salon.6.gz
  COMMAND sh -c "gzip -9n < '${PKG_SRC}/salon.6' > '${PKG_OUT}/salon.6.gz'"
  DEPENDS ${PKG_SRC}/salon.6 VERBATIM)
add_custom_command(OUTPUT ${PKG_OUT}/changelog.gz
  COMMAND sh -c "gzip -9n < '${PKG_OUT}/changelog' > '${PKG_OUT}/changelog.gz'"
  DEPENDS ${PKG_OUT}/changelog VERBATIM)
add_custom_target(package-files ALL DEPENDS ${PKG_ICONS} ${PKG_OUT}/salon.6.gz ${PKG_OUT}/changelog.gz)
add_dependencies(package-files assets)

install(TARGETS salon RUNTIME DESTINATION ${SALON_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${SALON_INSTALL_DATADIR}
  PATTERN ".assetgen-manifest" EXCLUDE PATTERN "inventory.txt" EXCLUDE PATTERN "*.ttf" EXCLUDE PATTERN "*.LICENSE.txt" EXCLUDE)
# The fonts are Debian's own files (assets/fonts/fonts.txt): installed, the
# game's font names link to them, and the package depends on their packages.
file(STRINGS ${CMAKE_SOURCE_DIR}/assets/fonts/fonts.txt PKG_FONT_LINES REGEX "^fonts/")
foreach(line ${PKG_FONT_LINES})
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(GET fields 0 font)
  list(GET fields 1 system)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SALON_INSTALL_DATADIR}/${font}\")
    get_filename_component(dir \"\${CMAKE_INSTALL_PREFIX}/${SALON_INSTALL_DATADIR}/${font}\" DIRECTORY)
    file(RELATIVE_PATH target \"\${dir}\" \"${system}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"\${target}\" \"\${link}\" SYMBOLIC)")
endforeach()
install(FILES ${PKG_OUT}/${SALON_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PKG_OUT}/${SALON_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(n ${SALON_ICON_SIZES})
  install(FILES ${PKG_OUT}/icons/${n}x${n}/apps/${SALON_APP_ID}.png DESTINATION share/icons/hicolor/${n}x${n}/apps)
endforeach()
install(FILES ${PKG_OUT}/salon.6.gz DESTINATION share/man/man6)
install(FILES ${PKG_OUT}/copyright ${PKG_OUT}/changelog.gz DESTINATION ${PKG_DOC})
# The screenshots are the game's own: played headless when the package is made.
install(CODE "
  file(REMOVE_RECURSE \"${PKG_OUT}/screenshot-data\" \"${SALON_SHOTS}\")
  file(MAKE_DIRECTORY \"${SALON_SHOTS}\")
  execute_process(COMMAND env LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy SALON_LANGUAGE=en
                          \"$<TARGET_FILE:salon>\" --headless --size 720x1280 --seed 1
                          --data-dir \"${PKG_OUT}/screenshot-data\" --script \"${PKG_OUT}/screenshots.txt\"
                  RESULT_VARIABLE shots OUTPUT_QUIET ERROR_QUIET)
  if(NOT shots EQUAL 0)
    message(FATAL_ERROR \"the game could not make the package's screenshots (status \${shots})\")
  endif()")
install(DIRECTORY ${SALON_SHOTS}/ DESTINATION ${PKG_DOC}/screenshots)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${SALON_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${SALON_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual beauty-salon game for children")
# The long description under the summary line (CPack indents it).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pick one of three princesses on a turntable, then play a spa (tools dragged
onto her face), makeup (eight pages of items tapped on or rubbed in) and
dress-up, each ending in a finale that photographs the look into the photo
album.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What it links comes from dpkg-shlibdeps. Mesa's drivers are opened by EGL at
# run time (nothing draws without them); the fonts are linked (above); libcurl and SDL2_mixer by the game
# itself on first use: without them it runs silent and offline.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri, fonts-droid-fallback, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4, libsdl2-mixer-2.0-0")
include(CPack)
