# The Debian package: `cpack -G DEB` in the build folder. Installed under /usr, with the runtime
# dependencies worked out by dpkg-shlibdeps from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orbeko)
set(CPACK_PACKAGE_VENDOR Orbeko)
set(CPACK_PACKAGE_CONTACT "Orbeko <support@orbeko.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "driver for the Orbeko K-Gaming mouse")
set(CPACK_PACKAGE_DESCRIPTION
    "Configures the Orbeko K-Gaming USB mouse from the Linux desktop: button\n\
functions, DPI levels, report rate, pointer settings, lighting, device macros,\n\
five profiles, usage statistics and the firmware update hand-off.\n\
orbeko-driver is the desktop program; orbeko-ctl is a command-line tool for\n\
scripts and headless machines.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.orbeko.com/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Native Wayland windows need Qt's Wayland platform plugin; web pages and files open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/deb/postinst ${CMAKE_CURRENT_LIST_DIR}/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
