# The Debian package: `cpack -G DEB` in a configured build makes tolvane_<version>_<arch>.deb from
# the install rules (install.cmake), the program stripped. scripts/package configures a build for it.
# The version names the release it is built on (install.cmake, package_version.cmake): 2.0+deb12,
# 2.0+deb13.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VERSION ${tolvane_package_version})
set(CPACK_PACKAGE_CONTACT "${tolvane_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search a torrent index site and open or copy the links it finds")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${packaging_build}/description.txt)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://${TOLVANE_MAKER_ADDRESS}/")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the binary links come from dpkg-shlibdeps; these it needs without linking them:
# Qt's X11 platform plugin, xdg-open for links and the export file, a font with Chinese glyphs,
# and Python for the demo site.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(tolvane_run_time_packages "qt6-qpa-plugins, xdg-utils, fonts-wqy-microhei | fonts-noto-cjk | fonts-arphic-uming")
if(TOLVANE_WITH_DEMO_SITE)
  string(APPEND tolvane_run_time_packages ", python3")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${tolvane_run_time_packages}")
# The standard buttons of message boxes in the user's language; Qt's Wayland platform, for a
# Wayland session without XWayland; typing Chinese needs an input method.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fcitx5-frontend-qt6 | ibus")

include(CPack)
