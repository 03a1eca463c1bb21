# Installed layout: one program folder holding the game, pryxsets, the two
# libraries, the sample sets and the translations (both programs find them
# beside themselves), launchers on the PATH, a desktop entry with its icon and
# file types, the software centres' metainfo and the manual pages.
install(TARGETS PryxTriv pryxsets RUNTIME DESTINATION ${PRYX_INSTALL_PROGRAM_DIR})
foreach(_lib PryxTSnd PryxTBmp)
  if(TARGET ${_lib})
    install(TARGETS ${_lib} LIBRARY DESTINATION ${PRYX_INSTALL_PROGRAM_DIR})
  endif()
endforeach()

# The launchers are relative links, so the installed tree works under any prefix.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
file(CREATE_LINK ../${PRYX_INSTALL_PROGRAM_DIR}/PryxTriv ${CMAKE_BINARY_DIR}/launcher/pryxtriv SYMBOLIC)
file(CREATE_LINK ../${PRYX_INSTALL_PROGRAM_DIR}/pryxsets ${CMAKE_BINARY_DIR}/launcher/pryxsets SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/launcher/pryxtriv ${CMAKE_BINARY_DIR}/launcher/pryxsets
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/pryxtriv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The question sets' file types; dpkg's triggers rebuild the MIME database.
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/pryxtriv-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME pryxtriv.xml)

# The software centres' metainfo, named by its component id. The id names no
# domain of ours (the project has none; the package's contact is at
# localhost): a publisher with a domain gives its own.
set(PRYX_APPSTREAM_ID localhost.pryx.pryxtriv CACHE STRING "The AppStream component id")
set(PRYX_SCREENSHOT_URL "" CACHE STRING "Web address of app/desktop/screenshots/ for the metainfo (none: no screenshots)")
include(${CMAKE_SOURCE_DIR}/cmake/Metainfo.cmake)
set(PRYX_METAINFO_FILE ${CMAKE_BINARY_DIR}/desktop/${PRYX_APPSTREAM_ID}.metainfo.xml)
pryx_write_metainfo(${CMAKE_SOURCE_DIR}/app/desktop/pryxtriv.metainfo.xml.in ${PRYX_METAINFO_FILE}
                    ${PRYX_APPSTREAM_ID} "${PRYX_SCREENSHOT_URL}")
install(FILES ${PRYX_METAINFO_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages, compressed as Debian keeps them.
set(_man_pages)
foreach(_page pryxtriv.6 pryxsets.1)
  string(REGEX REPLACE ".*\\." "" _section ${_page})
  set(_gz ${CMAKE_BINARY_DIR}/man/${_page}.gz)
  add_custom_command(OUTPUT ${_gz}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                     COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/man/${_page} ${_gz}
                     DEPENDS ${CMAKE_SOURCE_DIR}/man/${_page} VERBATIM)
  list(APPEND _man_pages ${_gz})
  install(FILES ${_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${_section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${_man_pages})

install(FILES ${CMAKE_SOURCE_DIR}/app/icon/pryxtriv.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/app/icon/pryxtriv.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pryxtriv)
set(CPACK_PACKAGE_VENDOR "PRYX")
set(CPACK_PACKAGE_CONTACT "PRYX(tm) Trivolo! developers <trivolo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PRYX(tm) Trivolo! - a quiz-board game for a room of players")
set(CPACK_PACKAGE_INSTALL_DIRECTORY pryxtriv)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them (libqt6svg6: the image
# plugin that reads the SVG pictures of clues; the GStreamer plugins that
# decode the clips of clues, for Qt Multimedia's GStreamer back end).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, qt6-qpa-plugins, libopenal1, libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav")
# Qt's own texts (the standard buttons of message boxes) in the language chosen.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
