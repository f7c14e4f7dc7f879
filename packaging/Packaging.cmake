# What `cmake --install` puts where, and the Debian package CPack builds from it (scripts/package.sh).
include(GNUInstallDirs)

# The system-wide plug-in folders that Linux hosts search (never a multiarch library folder).
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Kelvane_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>" DESTINATION lib/vst3
        USE_SOURCE_PERMISSIONS)
install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Kelvane_LV2,JUCE_PLUGIN_ARTEFACT_FILE>>" DESTINATION lib/lv2
        USE_SOURCE_PERMISSIONS)

# Commands are lower case on Linux.
install(PROGRAMS "$<TARGET_FILE:Kelvane_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME kelvane)
install(TARGETS kelvane-render kelvane-snapshot kelvane-demo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/kelvane.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VENDOR "Kelvane")
set(CPACK_PACKAGE_CONTACT "Kelvane <support@kelvane.audio>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "High-frequency presence effect: VST3, LV2, standalone and command-line tools")
set(CPACK_PACKAGE_DESCRIPTION "Kelvane adds high-frequency presence to mono and stereo tracks: a static presence equaliser, a dynamic air enhancer and a tube-style saturator, drawn as a room cooling unit. The package holds the VST3 and LV2 plug-ins, the standalone application and the kelvane-render, kelvane-snapshot and kelvane-demo tools.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvane.audio")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Quick to build and to unpack; the binaries are stripped already.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
