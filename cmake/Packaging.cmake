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
# The platform plugins are loaded at run time, so no library scan finds them.
set(VELDOR_DEB_DEPENDS "libqt6core6, libqt6gui6, libqt6widgets6, libqt6serialport6, qt6-qpa-plugins")
find_program(VELDOR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELDOR_DPKG_SHLIBDEPS)
  # Adds the exact library versions (libc6, libstdc++6, the Qt libraries).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${VELDOR_DEB_DEPENDS}")
# The interface font stands in for "MS Sans Serif"; without any font Qt
# draws no text at all.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
# The desktop, MIME and icon caches are refreshed by the triggers of
# desktop-file-utils, shared-mime-info and hicolor-icon-theme; no
# maintainer scripts are needed.
include(CPack)
