# SPDX-License-Identifier: GPL-3.0-or-later
# Installing Vyrograph as a desktop program (cmake --install) and packing it as a .deb
# (cpack -G DEB, or scripts/package.sh).

include(GNUInstallDirs)
set(VYR_DIST ${CMAKE_SOURCE_DIR}/dist)
set(VYR_ICONS ${CMAKE_SOURCE_DIR}/resources/icons)
set(VYR_HOMEPAGE "https://vyrograph.invalid" CACHE STRING "Home page named in the AppStream metadata")
set(VYR_MAINTAINER "The Vyrograph developers <maintainers@vyrograph.invalid>"
    CACHE STRING "Maintainer of the Debian package")

install(TARGETS vyrograph RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vyrograph-export)
  install(TARGETS vyrograph-export RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The help texts go to the shared data folder; the program finds it from its own folder,
# so the install can move as a whole.
set(VYR_DATADIR ${CMAKE_INSTALL_DATADIR}/vyrograph)
install(FILES ${CMAKE_SOURCE_DIR}/resources/VYRHELP.DAT DESTINATION ${VYR_DATADIR})
file(RELATIVE_PATH VYR_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/vyrograph)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/app/ProgramFolders.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS VYR_DATA_FROM_BIN="${VYR_DATA_FROM_BIN}")

# Desktop integration: menu entry, file types, icons, AppStream metadata.
install(FILES ${VYR_DIST}/vyrograph.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VYR_DIST}/vyrograph-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME vyrograph.xml)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${VYR_ICONS}/vyrograph-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vyrograph.png)
endforeach()
install(FILES ${VYR_ICONS}/vyrograph.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Named after the component id, as AppStream wants.
configure_file(${VYR_DIST}/org.vyrograph.vyrograph.metainfo.xml.in ${CMAKE_BINARY_DIR}/org.vyrograph.vyrograph.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/org.vyrograph.vyrograph.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${VYR_DIST}/man/vyrograph.1 ${VYR_DIST}/man/vyrograph-export.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VYR_DIST}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vyrograph)

# Bash completion of vyrograph-export, loaded by bash-completion when the command is first completed.
set(VYR_BASH_COMPLETION ${CMAKE_SOURCE_DIR}/cli/vyrograph-export.bash)
if(EXISTS ${VYR_BASH_COMPLETION})
  install(FILES ${VYR_BASH_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME vyrograph-export)
endif()

# The Debian package. Depends comes from dpkg-shlibdeps; the Qt platform plugins are
# loaded at run time, so no library link names them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vyrograph)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vyrograph developers")
set(CPACK_PACKAGE_CONTACT "${VYR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "graphics editor for the memory images of ZX Spectrum software")
set(CPACK_PACKAGE_DESCRIPTION
    "Vyrograph opens a snapshot, a tape, a raw memory dump or any file, holds
it as a flat array of bytes and shows a window of those bytes as a bitmap,
so that the sprites, fonts, masks and screens of a program can be found,
drawn on, exported and saved back. vyrograph-export writes the same
pictures and bytes from the command line.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VYR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libspectrum is opened at run time, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libspectrum8")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme, bash-completion")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VYR_HOMEPAGE}")
include(CPack)
