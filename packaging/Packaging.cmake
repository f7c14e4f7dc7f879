# What `cmake --install` puts where, and the Debian package CPack builds from it (scripts/package.sh).
include(GNUInstallDirs)

set(KELVANE_PACKAGE_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/kelvane")
set(KELVANE_APPSTREAM_ID audio.kelvane.kelvane)
# The icon sizes of the hicolor theme that desktops and software centres look up most.
set(KELVANE_ICON_SIZES 16 24 32 48 64 128 256)

# The system-wide plug-in folders that Linux hosts search (never a multiarch library folder).
# A plug-in library is loaded, never run, so it is not executable (as Debian's own tools set it).
foreach(format IN ITEMS VST3 LV2)
    string(TOLOWER ${format} folder)
    install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:Kelvane_${format},JUCE_PLUGIN_ARTEFACT_FILE>>" DESTINATION lib/${folder}
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
            DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()

# Commands are lower case on Linux.
install(PROGRAMS "$<TARGET_FILE:Kelvane_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME kelvane)
install(TARGETS kelvane-render kelvane-snapshot kelvane-demo RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/kelvane.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/${KELVANE_APPSTREAM_ID}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/copyright" DESTINATION "${KELVANE_PACKAGE_DOC_DIR}")

# Generated files: the compressed changelog, the manual pages and the icon. The programs that make
# them run without a display, and without leak checks in a sanitizer build: they are build steps.
set(KELVANE_GENERATED "${CMAKE_BINARY_DIR}/packaging")
set(KELVANE_BUILD_STEP_ENV DISPLAY=kelvane-no-display:0 ASAN_OPTIONS=detect_leaks=0)

# gzip -n leaves out the name and time, so the same sources give the same package.
add_custom_command(OUTPUT "${KELVANE_GENERATED}/changelog.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_LIST_DIR}/changelog" "${KELVANE_GENERATED}/changelog"
    COMMAND gzip -9n -f "${KELVANE_GENERATED}/changelog"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/changelog"
    VERBATIM)
set(KELVANE_GENERATED_FILES "${KELVANE_GENERATED}/changelog.gz")
install(FILES "${KELVANE_GENERATED}/changelog.gz" DESTINATION "${KELVANE_PACKAGE_DOC_DIR}")

# One manual page per command, written by help2man from the command's own --help, so the page
# never says anything the program does not; what a --help leaves out (exit status, files,
# examples, see also) comes from the command's include file in man/.
find_program(KELVANE_HELP2MAN help2man)
if(KELVANE_HELP2MAN)
    function(kelvane_manual_page command target description)
        set(page "${KELVANE_GENERATED}/man/${command}.1")
        # help2man names the page after the program it runs, so it runs it under the installed name.
        set(alias "${KELVANE_GENERATED}/man/bin/${command}")
        set(sections "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/man/${command}.h2m")
        add_custom_command(OUTPUT "${page}.gz"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${KELVANE_GENERATED}/man/bin"
            COMMAND ${CMAKE_COMMAND} -E create_symlink "$<TARGET_FILE:${target}>" "${alias}"
            COMMAND ${CMAKE_COMMAND} -E env ${KELVANE_BUILD_STEP_ENV}
                    "${KELVANE_HELP2MAN}" --no-info --section=1 "--name=${description}" "--include=${sections}"
                    --version-string=${PROJECT_VERSION} --output=${page} "${alias}"
            COMMAND gzip -9n -f "${page}"
            DEPENDS ${target} "${sections}"
            VERBATIM)
        set(KELVANE_GENERATED_FILES ${KELVANE_GENERATED_FILES} "${page}.gz" PARENT_SCOPE)
        install(FILES "${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
    endfunction()

    kelvane_manual_page(kelvane Kelvane_Standalone "high-frequency presence effect in a window of its own")
    kelvane_manual_page(kelvane-render kelvane-render "run audio files through the Kelvane effect")
    kelvane_manual_page(kelvane-snapshot kelvane-snapshot "paint the Kelvane window into a PNG image")
    kelvane_manual_page(kelvane-demo kelvane-demo "render a demo phrase through each Kelvane factory preset")
else()
    message(WARNING "help2man not found: the package is built without manual pages (scripts/install-deps.sh installs it)")
endif()

# The icon is the unit itself, painted by the panel's own code through the snapshot tool.
foreach(size IN LISTS KELVANE_ICON_SIZES)
    set(icon "${KELVANE_GENERATED}/icons/hicolor/${size}x${size}/apps/kelvane.png")
    add_custom_command(OUTPUT "${icon}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${KELVANE_GENERATED}/icons/hicolor/${size}x${size}/apps"
        COMMAND ${CMAKE_COMMAND} -E env ${KELVANE_BUILD_STEP_ENV}
                "$<TARGET_FILE:kelvane-snapshot>" "${icon}" --icon ${size} --theme dark --speed 70 --mode HIGH
        DEPENDS kelvane-snapshot
        VERBATIM)
    list(APPEND KELVANE_GENERATED_FILES "${icon}")
    install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

add_custom_target(kelvane-package-files ALL DEPENDS ${KELVANE_GENERATED_FILES})

# Debian wants binaries stripped. CPack strips only what install(TARGETS) installs, which leaves
# the Standalone and the two plug-in libraries as they were built; this step strips all six the
# way Debian does and leaves their symbols and any debug information in build/debug, under the
# installed path (`set debug-file-directory build/debug` in gdb finds them through the debug link).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
install(CODE "set(KELVANE_DEBUG_DIR \"${CMAKE_BINARY_DIR}/debug\")
set(KELVANE_SYSTEM_PREFIX \"${CPACK_PACKAGING_INSTALL_PREFIX}\")
set(KELVANE_OBJCOPY \"${CMAKE_OBJCOPY}\")
set(KELVANE_STRIP \"${CMAKE_STRIP}\")
set(KELVANE_STRIPPED_BINARIES
    \"${CMAKE_INSTALL_BINDIR}/kelvane=$<TARGET_FILE:Kelvane_Standalone>\"
    \"${CMAKE_INSTALL_BINDIR}/kelvane-render=$<TARGET_FILE:kelvane-render>\"
    \"${CMAKE_INSTALL_BINDIR}/kelvane-snapshot=$<TARGET_FILE:kelvane-snapshot>\"
    \"${CMAKE_INSTALL_BINDIR}/kelvane-demo=$<TARGET_FILE:kelvane-demo>\"
    \"lib/vst3/Kelvane.vst3/Contents/x86_64-linux/Kelvane.so=$<TARGET_FILE:Kelvane_VST3>\"
    \"lib/lv2/Kelvane.lv2/libKelvane.so=$<TARGET_FILE:Kelvane_LV2>\")")
install(SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SplitDebugInfo.cmake")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VENDOR "Kelvane")
set(CPACK_PACKAGE_CONTACT "Kelvane <support@kelvane.audio>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "High-frequency presence effect: VST3, LV2, standalone and command-line tools")
# The extended description in lines that fit the 80 columns Debian's tools show.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Kelvane adds high-frequency presence to mono and stereo tracks: a static"
    "presence equaliser, a dynamic air enhancer and a tube-style saturator, drawn"
    "as a room cooling unit."
    ""
    "The package holds the VST3 and LV2 plug-ins, the standalone application and"
    "the kelvane-render, kelvane-snapshot and kelvane-demo tools.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvane.audio")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Quick to build and to unpack; the binaries are stripped already.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
