# Installed layout: one program folder holding the game, its two libraries and
# the sample sets (the game finds them beside itself), a launcher on the PATH,
# a desktop entry and an icon.
install(TARGETS PryxTriv RUNTIME DESTINATION ${PRYX_INSTALL_PROGRAM_DIR})
foreach(_lib PryxTSnd PryxTBmp)
  if(TARGET ${_lib})
    install(TARGETS ${_lib} LIBRARY DESTINATION ${PRYX_INSTALL_PROGRAM_DIR})
  endif()
endforeach()
if(TARGET pryxsets)
  install(TARGETS pryxsets RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The launcher is a relative link, so the installed tree works under any prefix.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
file(CREATE_LINK ../${PRYX_INSTALL_PROGRAM_DIR}/PryxTriv ${CMAKE_BINARY_DIR}/launcher/pryxtriv SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/launcher/pryxtriv DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/app/desktop/pryxtriv.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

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
include(CPack)
