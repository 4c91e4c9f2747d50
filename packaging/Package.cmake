# Two Debian packages from the install components (cpack -G DEB in the build folder, or
# scripts/package): minipt for every teacher PC, minipt-classroom for trying and training.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME minipt)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# A school that builds its own packages names itself here (-DMINIPT_PACKAGE_MAINTAINER=...).
set(MINIPT_PACKAGE_MAINTAINER "miniPT developers <minipt@schule.example>" CACHE STRING
    "Maintainer field of the Debian packages")
set(CPACK_PACKAGE_CONTACT "${MINIPT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL minipt classroom)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_MINIPT_PACKAGE_NAME minipt)
set(CPACK_COMPONENT_MINIPT_DESCRIPTION
    "teacher's console for one school computer room\n\
Mini-Pultora is a small window of picture buttons for the teacher's PC in a\n\
school computer room. Through the school's server daemon it switches\n\
internet, intranet, URL filter, printers and WLAN for the room; through the\n\
agent on every student PC it locks screens, logs out, reboots or powers off\n\
chosen PCs, sends them messages, commands or web addresses, and shows who is\n\
logged in with a thumbnail of each screen. It wakes PCs by Wake-on-LAN and\n\
hands out and collects files.")
# Not linked, but loaded at run time: the platform plugins, and Qt's own German texts for the
# standard buttons of message boxes.
set(CPACK_DEBIAN_MINIPT_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_MINIPT_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian-doc/conffiles)

set(CPACK_DEBIAN_CLASSROOM_PACKAGE_NAME minipt-classroom)
# It draws its simulated screens on the offscreen platform, with a font.
set(CPACK_DEBIAN_CLASSROOM_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_CLASSROOM_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_MINIPT_PACKAGE_SUGGESTS "minipt-classroom")
set(CPACK_COMPONENT_CLASSROOM_DESCRIPTION
    "simulated school server and classroom for miniPT\n\
A simulated school server daemon and one simulated student agent for every PC,\n\
all on the loopback network of this machine, with a small Wake-on-LAN sender.\n\
With it every function of the miniPT console can be tried and trained on one\n\
PC. A teacher's installation does not need it.")

include(CPack)
