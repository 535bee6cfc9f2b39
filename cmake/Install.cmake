# What `cmake --install` puts on a Linux desktop, and the Debian package made from it with CPack:
# both programs, the user guide (UserGuide.cmake), the desktop entry with the emblem as its icon,
# the AppStream metadata and the manual pages.
if(NOT (UNIX AND NOT APPLE) OR CMAKE_CROSSCOMPILING)
  return()
endif()

set(vemo_app_id org.vemo.VemoEditor)
set(vemo_linux ${PROJECT_SOURCE_DIR}/packaging/linux)
set(vemo_share_out ${PROJECT_BINARY_DIR}/share)

# The icon in the sizes desktops ask for, scaled from the emblem.
find_program(VEMO_CONVERT convert)
if(NOT VEMO_CONVERT)
  message(FATAL_ERROR "ImageMagick's convert is needed for the icons (scripts/install-deps.sh installs it)")
endif()
set(vemo_emblem ${PROJECT_SOURCE_DIR}/resources/pictures/emblem.png)
set(vemo_icons)
foreach(size 48 64 128 256 512)
  set(icon ${vemo_share_out}/icons/hicolor/${size}x${size}/apps/${vemo_app_id}.png)
  # No time stamps, so that the same emblem gives the same bytes.
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vemo_share_out}/icons/hicolor/${size}x${size}/apps
    COMMAND ${VEMO_CONVERT} ${vemo_emblem} -resize ${size}x${size} -strip
            -define png:exclude-chunks=date,time PNG32:${icon}
    DEPENDS ${vemo_emblem}
    VERBATIM)
  list(APPEND vemo_icons ${icon})
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual pages, from the programs' own help texts.
find_program(VEMO_HELP2MAN help2man)
if(NOT VEMO_HELP2MAN)
  message(FATAL_ERROR "help2man is needed for the manual pages (scripts/install-deps.sh installs it)")
endif()
set(vemo_manpages)
foreach(page
    "vemo-cli|the Vemo Editor's companion for the terminal|ports read write show diff backups restore"
    "VemoEditor|editor of the Vemo pad controller's configuration|")
  string(REPLACE "|" ";" page "${page}")
  list(GET page 0 program)
  list(GET page 1 what)
  list(GET page 2 commands)
  string(REPLACE " " ";" commands "${commands}")
  set(manpage ${vemo_share_out}/man/man1/${program}.1.gz)
  add_custom_command(OUTPUT ${manpage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vemo_share_out}/man/man1
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-manpage.sh $<TARGET_FILE:${program}> ${manpage} ${what} ${commands}
    DEPENDS ${program} ${PROJECT_SOURCE_DIR}/scripts/make-manpage.sh
    COMMENT "Manual page of ${program}"
    VERBATIM)
  list(APPEND vemo_manpages ${manpage})
endforeach()
# The package's changelog, compressed as Debian keeps it.
set(vemo_changelog ${vemo_share_out}/doc/vemo-editor/changelog.gz)
add_custom_command(OUTPUT ${vemo_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${vemo_share_out}/doc/vemo-editor
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" gzip ${vemo_linux}/changelog ${vemo_changelog}
  DEPENDS ${vemo_linux}/changelog
  VERBATIM)
add_custom_target(linux_desktop_files ALL DEPENDS ${vemo_icons} ${vemo_manpages} ${vemo_changelog})

install(TARGETS VemoEditor vemo-cli RUNTIME DESTINATION bin)
install(FILES ${vemo_manpages} DESTINATION share/man/man1)
install(FILES ${vemo_linux}/${vemo_app_id}.desktop DESTINATION share/applications)
install(FILES ${vemo_linux}/${vemo_app_id}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${vemo_linux}/copyright ${vemo_changelog} DESTINATION share/doc/vemo-editor)

# The Debian package: vemo-editor_1.11_amd64.deb, its dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemo-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vemo)
set(CPACK_PACKAGE_CONTACT "Vemo Editor developers <editor@vemo.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the Vemo USB MIDI pad controller")
# Lines as they show in the package's description; an empty line parts the paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Vemo Editor reads the configuration of the Vemo, a USB MIDI pad controller\n"
  "with 16 velocity pads, six encoders, a pedal and 48 scenes, lets you change\n"
  "it page by page with undo and redo, and writes it back. It loads and saves\n"
  "configuration files (*.vemo), updates the controller's firmware, shows the\n"
  "MIDI traffic and forwards it.\n"
  "\n"
  "The package also holds vemo-cli, which reads, writes, shows and compares\n"
  "configurations from the terminal.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps sees only linked libraries. JUCE opens the X11 ones with dlopen at run time and
# reads the font folders from fontconfig's fonts.conf; without them the editor shows no window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2, fontconfig-config")
# The help page opens the user guide with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
