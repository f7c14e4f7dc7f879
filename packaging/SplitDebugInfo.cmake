# Install step (see Packaging.cmake): when the install strips (CPack, `cmake --install --strip`),
# keeps each binary's symbols and debug information in KELVANE_DEBUG_DIR, then strips the
# installed copy as Debian's own tools do and links it to its debug file.
#
# Expects KELVANE_DEBUG_DIR, KELVANE_SYSTEM_PREFIX (where the package puts the files),
# KELVANE_OBJCOPY, KELVANE_STRIP and KELVANE_STRIPPED_BINARIES ("path/under/prefix=build/tree/file").
if(NOT CMAKE_INSTALL_DO_STRIP)
    return()
endif()

function(kelvane_run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE error)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "kelvane: ${ARGN} failed: ${error}")
    endif()
endfunction()

set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

foreach(pair IN LISTS KELVANE_STRIPPED_BINARIES)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 installed_path)
    list(GET pair 1 built)
    set(installed "${prefix}/${installed_path}")
    # Under the path it has on a user's system, so that gdb finds it with debug-file-directory.
    set(debug "${KELVANE_DEBUG_DIR}${KELVANE_SYSTEM_PREFIX}/${installed_path}.debug")
    get_filename_component(debug_folder "${debug}" DIRECTORY)
    file(MAKE_DIRECTORY "${debug_folder}")

    # The build tree's file still has everything, even where CPack stripped the installed copy.
    kelvane_run("${KELVANE_OBJCOPY}" --only-keep-debug "${built}" "${debug}")
    # Shared objects keep what the dynamic linker needs; .comment and .note only name the compiler.
    kelvane_run("${KELVANE_STRIP}" --strip-unneeded --remove-section=.comment --remove-section=.note "${installed}")
    # An install over an earlier one may find the link there already.
    kelvane_run("${KELVANE_OBJCOPY}" --remove-section=.gnu_debuglink "${installed}")
    kelvane_run("${KELVANE_OBJCOPY}" "--add-gnu-debuglink=${debug}" "${installed}")
endforeach()
