# The Debian package, built by `cpack -G DEB` from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veldor)
set(CPACK_PACKAGE_VENDOR "VELDOR")
set(CPACK_PACKAGE_CONTACT "VELDOR developers <veldor@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HP-GL plot file preview and pen plotter control")
set(CPACK_PACKAGE_DESCRIPTION
  "Loads HP-GL plot files, shows them drawn on screen and sends them to a pen\n\
plotter over a serial port, paced by the plotter's free buffer space.\n\
The user interface is in Czech. Includes veldor-plotter, a virtual plotter.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Qt's platform plugins and its Czech translations (the standard dialogs,
# buttons and menus) are loaded at run time, so no library scan finds
# them; the Qt libraries themselves are found by dpkg-shlibdeps with their
# versions, or named here when it is missing.
find_program(VELDOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELDOR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6serialport6 (>= 6.4), qt6-qpa-plugins, qt6-translations-l10n")
endif()
# The interface font stands in for "MS Sans Serif"; without any font Qt
# draws no text at all. FreeSans has the symbols (U+2400...) that show a
# label's terminator in the list; DejaVu has none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-freefont-ttf")
# The desktop, MIME and icon caches are refreshed by the triggers of
# desktop-file-utils, shared-mime-info and hicolor-icon-theme; no
# maintainer scripts are needed.
include(CPack)
