# Installing on Linux: the two programs, the menu entry, the icons, the AppStream
# metadata, the man pages, bash completion of pellmora-scan, and the Debian files; CPack
# turns the same layout into a .deb. The menu entry, icons and metadata are named by
# PELLMORA_APP_ID.
include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
set(generated ${PROJECT_BINARY_DIR}/packaging)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/pellmora)
find_program(PELLMORA_GZIP gzip REQUIRED)

install(TARGETS pellmora-scan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(PELLMORA_WITH_GUI)
    install(TARGETS pellmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${packaging}/${PELLMORA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pellmora-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${PELLMORA_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/pellmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${PELLMORA_APP_ID}.svg)

configure_file(${packaging}/${PELLMORA_APP_ID}.metainfo.xml.in
               ${generated}/${PELLMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${generated}/${PELLMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# A user service and its timer that clean the user's cache and temporary folders daily:
# installed, never enabled; docs/pellmora-scan.md says how to turn it on.
# The program's place in the .deb, whose prefix is /usr (CPACK_PACKAGING_INSTALL_PREFIX).
set(PELLMORA_SCAN_PATH /usr/${CMAKE_INSTALL_BINDIR}/pellmora-scan)
configure_file(${packaging}/pellmora-scan-clean.service.in
               ${generated}/pellmora-scan-clean.service @ONLY)
install(FILES ${generated}/pellmora-scan-clean.service ${packaging}/pellmora-scan-clean.timer
        DESTINATION lib/systemd/user)

install(FILES ${packaging}/pellmora-scan.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME pellmora-scan)

# The man page is pellmora-scan's own --help and --version, laid out by help2man.
find_program(PELLMORA_HELP2MAN help2man)
if(PELLMORA_HELP2MAN)
    set(man_page ${generated}/pellmora-scan.1)
    add_custom_command(
        OUTPUT ${man_page}.gz
        COMMAND ${PELLMORA_HELP2MAN} --no-info --no-discard-stderr --section 1
                --name "list and delete junk files" --output ${man_page}
                $<TARGET_FILE:pellmora-scan>
        COMMAND ${PELLMORA_GZIP} -9nf ${man_page}
        DEPENDS pellmora-scan
        COMMENT "Making the man page of pellmora-scan"
        VERBATIM)
    add_custom_target(pellmora_scan_man ALL DEPENDS ${man_page}.gz)
    install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
    message(STATUS "help2man not found: no man page for pellmora-scan")
endif()
if(PELLMORA_WITH_GUI)
    set(window_man_page ${generated}/pellmora.1)
    add_custom_command(
        OUTPUT ${window_man_page}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${packaging}/pellmora.1 ${window_man_page}
        COMMAND ${PELLMORA_GZIP} -9nf ${window_man_page}
        DEPENDS ${packaging}/pellmora.1
        VERBATIM)
    add_custom_target(pellmora_man ALL DEPENDS ${window_man_page}.gz)
    install(FILES ${window_man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# Debian's copyright file: the licence in its machine-readable format.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${generated}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Pellmora
Source: http://${PELLMORA_PRODUCT_HOST}/

Files: *
Copyright: 2026 The Pellmora developers
License: MIT
 ${licence}
")
install(FILES ${generated}/copyright DESTINATION ${doc_dir})

set(PELLMORA_MAINTAINER "The Pellmora developers <dev@pellmora.com>")
set(changelog ${generated}/changelog)
file(WRITE ${changelog}
"pellmora (${PROJECT_VERSION}) unstable; urgency=medium

  * Pellmora ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR} (\"Tamrix\").

 -- ${PELLMORA_MAINTAINER}  Sun, 13 Dec 2026 00:00:00 +0000
")
add_custom_command(
    OUTPUT ${changelog}.gz
    COMMAND ${PELLMORA_GZIP} -9nkf ${changelog}
    DEPENDS ${changelog}
    VERBATIM)
add_custom_target(pellmora_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz DESTINATION ${doc_dir})

# The menu entry and the metadata as the desktop's and the software centres' own tools
# read them.
if(BUILD_TESTING)
    find_program(PELLMORA_DESKTOP_FILE_VALIDATE desktop-file-validate)
    find_program(PELLMORA_APPSTREAMCLI appstreamcli)
    if(PELLMORA_DESKTOP_FILE_VALIDATE)
        add_test(NAME desktop_entry_validates
                 COMMAND ${PELLMORA_DESKTOP_FILE_VALIDATE} ${packaging}/${PELLMORA_APP_ID}.desktop)
    endif()
    if(PELLMORA_APPSTREAMCLI)
        add_test(NAME metainfo_validates
                 COMMAND ${PELLMORA_APPSTREAMCLI} validate --no-net --pedantic
                         ${generated}/${PELLMORA_APP_ID}.metainfo.xml)
    endif()
endif()

# The .deb. Its dependencies are what dpkg-shlibdeps finds the programs linked against
# (Qt, Qt WebEngine, GLib and the C++ runtime); the prefix is /usr whatever the build's.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellmora)
set(CPACK_PACKAGE_VENDOR Pellmora)
set(CPACK_PACKAGE_CONTACT ${PELLMORA_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "junk-file cleaner with a window and a command line")
set(CPACK_PACKAGE_DESCRIPTION
    "Pellmora (Tamrix) walks a folder or every volume and lists each file
whose name matches a junk mask, then deletes the checked files or all of
them, moving to the trash what can't be deleted. Clear System cleans the
user's own temporary files, trash, thumbnails and browser caches.
pellmora-scan does the same search on a console. The window speaks
Simplified Chinese, English, Traditional Chinese and Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://${PELLMORA_PRODUCT_HOST}/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${packaging}/postrm)
include(CPack)
