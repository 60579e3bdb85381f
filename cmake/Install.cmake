# cmake --install build --prefix P: the editor and its tools, the resource file where the editor
# looks for it (P/share/tarvel), and the desktop entry, icon and MIME type that let a desktop
# open .gra files with it.
include(GNUInstallDirs)
install(TARGETS tarvel tarvel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tarvel-render RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tarvel)
if(TARGET aic)
  install(TARGETS aic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_BINARY_DIR}/ictype.vrf DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvel)
install(FILES ${CMAKE_SOURCE_DIR}/resources/tarvel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/TVL.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME tarvel.svg)
install(FILES ${CMAKE_SOURCE_DIR}/resources/tarvel-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tarvel.xml)
