# The Debian package (scripts/package runs `cpack -G DEB`): the files that
# exist only for it, their install rules, and CPack's settings. The programs
# install themselves (app, cli, sim); this adds their manual pages, the
# AppStream metainfo, the copyright file and the changelog.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/PackageVersion.cmake)
include(${PROJECT_SOURCE_DIR}/packaging/Metainfo.cmake)

set(VADIRE_PACKAGE_MAINTAINER "VADire developers <vadire@example.org>" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")
set(VADIRE_HOMEPAGE "" CACHE STRING
    "Homepage named by the package and the metainfo (none when empty)")
set(VADIRE_SCREENSHOT_URL "" CACHE STRING
    "URL of a screenshot for the metainfo (none when empty)")
if(NOT VADIRE_PACKAGE_MAINTAINER MATCHES "^[^<>,]*[^<>, ] <[^<>@ ]+@[^<> ]+>$")
  message(FATAL_ERROR "VADIRE_PACKAGE_MAINTAINER is \"${VADIRE_PACKAGE_MAINTAINER}\", "
                      "not a name and an address: Name <user@example.org>")
endif()
foreach(url VADIRE_HOMEPAGE VADIRE_SCREENSHOT_URL)
  if(${url} AND NOT ${url} MATCHES "^https?://[^ \t\n]+$")
    message(FATAL_ERROR "${url} is \"${${url}}\", not an http or https URL")
  endif()
endforeach()

vadire_package_version(${PROJECT_VERSION} ${PROJECT_SOURCE_DIR} VADIRE_PACKAGE)
message(STATUS "Package version: ${VADIRE_PACKAGE_VERSION}")
# For scripts/build-windows, which names the zip after it.
file(WRITE ${CMAKE_BINARY_DIR}/package-version "${VADIRE_PACKAGE_VERSION}\n")
if(WIN32)
  return()
endif()

set(generated ${CMAKE_BINARY_DIR}/packaging)
set(docdir ${CMAKE_INSTALL_DATADIR}/doc/vadire)

vadire_write_metainfo(${generated}/org.vadire.VADire.metainfo.xml
  VERSION ${VADIRE_PACKAGE_VERSION} DATE ${VADIRE_PACKAGE_DATE}
  HOMEPAGE "${VADIRE_HOMEPAGE}" SCREENSHOT "${VADIRE_SCREENSHOT_URL}")
install(FILES ${generated}/org.vadire.VADire.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The copyright file in the machine-readable format of Debian, with the
# terms of LICENSE. Debian's name for the MIT licence is Expat.
vadire_license(license)
string(REGEX REPLACE "\n\n" "\n.\n" terms "${license_TERMS}")
string(REGEX REPLACE "\n" "\n " terms " ${terms}")
set(source "")
if(VADIRE_HOMEPAGE)
  set(source "Source: ${VADIRE_HOMEPAGE}\n")
endif()
file(WRITE ${generated}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: VADire\n"
  "${source}"
  "\n"
  "Files: *\n"
  "Copyright: ${license_YEAR} ${license_HOLDER}\n"
  "License: Expat\n"
  "Comment: The MIT licence, as in LICENSE.\n"
  "\n"
  "License: Expat\n"
  "${terms}\n")
install(FILES ${generated}/copyright DESTINATION ${docdir})

# Manual pages and the changelog go in compressed (gzip -9n: no name, no
# time stamp, so the same sources give the same package).
if(VADIRE_PACKAGE_COMMIT)
  set(change "VADire ${PROJECT_VERSION}, built from commit ${VADIRE_PACKAGE_COMMIT}.")
else()
  set(change "VADire ${PROJECT_VERSION}.")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${generated}/changelog @ONLY)
foreach(page VADire.1 vadire-terminal-sim.1)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/man/${page}.in ${generated}/${page} @ONLY)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cli/vadire-cli.1 ${generated}/vadire-cli.1 COPYONLY)

find_program(VADIRE_GZIP gzip REQUIRED)
set(compressed)
foreach(file VADire.1 vadire-terminal-sim.1 vadire-cli.1 changelog)
  add_custom_command(OUTPUT ${generated}/${file}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${generated}/${file} ${generated}/gz/${file}
    COMMAND ${VADIRE_GZIP} -9nf ${generated}/gz/${file}
    COMMAND ${CMAKE_COMMAND} -E rename ${generated}/gz/${file}.gz ${generated}/${file}.gz
    DEPENDS ${generated}/${file}
    VERBATIM)
  list(APPEND compressed ${generated}/${file}.gz)
endforeach()
add_custom_target(vadire_packaging_files ALL DEPENDS ${compressed})
install(FILES ${generated}/VADire.1.gz ${generated}/vadire-terminal-sim.1.gz
              ${generated}/vadire-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/changelog.gz DESTINATION ${docdir})

# A stripped install (the package's) also drops the compilers' .comment
# and .note sections, as Debian's own packages do. The programs' install
# rules come before this one (subdirectories are installed in the order
# they were added).
if(CMAKE_OBJCOPY)
  foreach(program VADire vadire-cli vadire-terminal-sim)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
    COMMAND_ERROR_IS_FATAL ANY)
endif()")
  endforeach()
endif()

# CPack: one binary package, vadire_<version>_<arch>.deb.
include(${PROJECT_SOURCE_DIR}/packaging/Description.cmake)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vadire)
set(CPACK_PACKAGE_VERSION ${VADIRE_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "${license_HOLDER}")
set(CPACK_PACKAGE_CONTACT "${VADIRE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VADIRE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Depends from the libraries the programs link (dpkg-shlibdeps). The Qt
# platform plugin for X comes with libqt6gui6, which that already names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Without a Chinese font the captions are empty boxes. vadire-cli loads
# libpq only for a PostgreSQL ledger (ledger/LibPq.h), so dpkg-shlibdeps
# cannot see it; everything else works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk, libpq5")
if(VADIRE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VADIRE_HOMEPAGE}")
endif()
list(JOIN VADIRE_DESCRIPTION "\n\n" english)
list(JOIN VADIRE_DESCRIPTION_ZH "\n\n" chinese)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${VADIRE_SUMMARY}\n${english}\n\n${chinese}")
include(CPack)
