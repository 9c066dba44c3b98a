# What a user downloads: the program, its example chain beside it, a README
# and the licence, and on Linux the man page and the logon examples.
# `cmake --install` and the CPack archives share this layout.
#
# An upgrade replaces the program in the folder the user already has, so no
# folder name carries the version; only the archives' file names do. The
# Linux tarball unpacks to the folder ordovan/. The Windows zip holds its
# files at its root: "Extract all" already puts them in a folder named after
# the zip, and a folder of the zip's own would be nested inside that one.

if(NOT WIN32 AND ORDOVAN_MAN)
  find_program(SCDOC_EXECUTABLE scdoc)
  if(NOT SCDOC_EXECUTABLE)
    message(FATAL_ERROR "scdoc is needed for the man page: install it (Debian: scdoc), "
                        "or configure with -DORDOVAN_MAN=OFF")
  endif()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/ordovan.1
    COMMAND ${SCDOC_EXECUTABLE} < ${CMAKE_SOURCE_DIR}/doc/ordovan.1.scd > ${CMAKE_BINARY_DIR}/ordovan.1
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/ordovan.1.scd
    COMMENT "Building the man page ordovan.1"
    VERBATIM)
  add_custom_target(ordovan_man ALL DEPENDS ${CMAKE_BINARY_DIR}/ordovan.1)
endif()

install(TARGETS ordovan RUNTIME DESTINATION .)
install(FILES examples/ordovan-${ORDOVAN_PLATFORM}.ini DESTINATION . RENAME ordovan.ini)
if(WIN32)
  # A short plain-text README for Notepad instead of README.md, with CR LF
  # line ends whatever the checkout has, and the version filled in.
  configure_file(packaging/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt
    @ONLY NEWLINE_STYLE CRLF)
  # The licence likewise: every text file of the zip has CR LF line ends. It
  # holds no @VAR@, so it goes in unchanged but for those.
  configure_file(LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/packaging/LICENSE
    DESTINATION .)
else()
  install(FILES README.md LICENSE DESTINATION .)
endif()
if(NOT WIN32)
  if(ORDOVAN_MAN)
    install(FILES ${CMAKE_BINARY_DIR}/ordovan.1 DESTINATION .)
  endif()
  install(FILES examples/autostart/ordovan.desktop DESTINATION examples/autostart)
  install(FILES examples/systemd/ordovan.service DESTINATION examples/systemd)
endif()

if(NOT WIN32)
  # The Debian package's files, installed the way Debian installs programs:
  # the "deb" component, which a plain install leaves out.
  set(ORDOVAN_MAINTAINER "The Ordovan authors <authors@ordovan.example.org>")
  set(deb ${CMAKE_BINARY_DIR}/debian)
  # Its changelog (the package is a native one), dated by SOURCE_DATE_EPOCH
  # when that is set, so that the same source makes the same package.
  string(TIMESTAMP ORDOVAN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  configure_file(packaging/debian/changelog.in ${deb}/changelog @ONLY)
  # The copyright file in the machine-readable format: the licence's text
  # after its title and copyright lines, indented, an empty line as " .".
  configure_file(packaging/debian/copyright.in ${deb}/copyright @ONLY)
  file(STRINGS LICENSE license_lines)
  list(REMOVE_AT license_lines 0 1 2 3)
  foreach(line IN LISTS license_lines)
    if(line STREQUAL "")
      file(APPEND ${deb}/copyright " .\n")
    else()
      file(APPEND ${deb}/copyright " ${line}\n")
    endif()
  endforeach()
  # The user unit runs the installed program; the example's comments are
  # about copying it, which the package has done.
  file(STRINGS examples/systemd/ordovan.service unit_lines)
  set(unit "# Runs the Ordovan chain ~/.config/ordovan/ordovan.ini when you log in to a\n"
           "# graphical session: systemctl --user enable ordovan.service\n")
  foreach(line IN LISTS unit_lines)
    if(NOT line MATCHES "^#")
      string(REPLACE "ExecStart=%h/ordovan/ordovan" "ExecStart=/usr/bin/ordovan" line "${line}")
      string(APPEND unit "${line}\n")
    endif()
  endforeach()
  string(REPLACE ";" "" unit "${unit}")
  file(WRITE ${deb}/ordovan.service "${unit}")
  find_program(GZIP_EXECUTABLE gzip REQUIRED)
  set(deb_outputs ${deb}/changelog.gz)
  add_custom_command(OUTPUT ${deb}/changelog.gz
    COMMAND ${GZIP_EXECUTABLE} -9n -c ${deb}/changelog > ${deb}/changelog.gz
    DEPENDS ${deb}/changelog VERBATIM)
  install(TARGETS ordovan RUNTIME DESTINATION usr/bin COMPONENT deb EXCLUDE_FROM_ALL)
  if(ORDOVAN_MAN)
    list(APPEND deb_outputs ${deb}/ordovan.1.gz)
    add_custom_command(OUTPUT ${deb}/ordovan.1.gz
      COMMAND ${GZIP_EXECUTABLE} -9n -c ${CMAKE_BINARY_DIR}/ordovan.1 > ${deb}/ordovan.1.gz
      DEPENDS ${CMAKE_BINARY_DIR}/ordovan.1 VERBATIM)
    install(FILES ${deb}/ordovan.1.gz DESTINATION usr/share/man/man1 COMPONENT deb EXCLUDE_FROM_ALL)
  endif()
  add_custom_target(ordovan_deb_files ALL DEPENDS ${deb_outputs})
  install(FILES README.md ${deb}/copyright ${deb}/changelog.gz DESTINATION usr/share/doc/ordovan
    COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES examples/autostart/ordovan.desktop DESTINATION usr/share/doc/ordovan/examples/autostart
    COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES examples/systemd/ordovan.service DESTINATION usr/share/doc/ordovan/examples/systemd
    COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES examples/ordovan-posix.ini DESTINATION usr/share/ordovan RENAME ordovan.ini
    COMPONENT deb EXCLUDE_FROM_ALL)
  install(FILES ${deb}/ordovan.service DESTINATION usr/lib/systemd/user COMPONENT deb EXCLUDE_FROM_ALL)
  configure_file(cmake/CPackDeb.cmake.in ${CMAKE_BINARY_DIR}/CPackDeb.cmake @ONLY)
endif()

string(TOLOWER "${PROJECT_NAME}" ORDOVAN_PACKAGE_NAME)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(ORDOVAN_PACKAGE_SYSTEM win64)
else()
  set(CPACK_GENERATOR TGZ)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" ORDOVAN_PACKAGE_SYSTEM)
endif()
set(CPACK_PACKAGE_NAME ${ORDOVAN_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The Ordovan authors")
# The archive's file name, without its extension. The release's name belongs
# to the Linux tarball that scripts/bullseye.sh builds in a Debian 11 root
# (it turns ORDOVAN_RELEASE on); any other Linux build's tarball needs the
# glibc of the machine it was built on, and its name says so with "-host", so
# that it cannot be taken for the release. The Windows zip is the same from
# any build machine.
option(ORDOVAN_RELEASE "Give the Linux tarball the release's name (scripts/bullseye.sh)" OFF)
set(ORDOVAN_RELEASE_FILE_NAME "${ORDOVAN_PACKAGE_NAME}-${PROJECT_VERSION}-${ORDOVAN_PACKAGE_SYSTEM}")
if(WIN32 OR ORDOVAN_RELEASE)
  set(ORDOVAN_PACKAGE_FILE_NAME ${ORDOVAN_RELEASE_FILE_NAME})
else()
  set(ORDOVAN_PACKAGE_FILE_NAME ${ORDOVAN_RELEASE_FILE_NAME}-host)
endif()
set(CPACK_PACKAGE_FILE_NAME ${ORDOVAN_PACKAGE_FILE_NAME})

# The Windows installer, ordovan-<version>-win64.msi, from the same files as
# the zip, when wixl and msibuild (msitools) are there.
if(WIN32)
  find_program(WIXL_EXECUTABLE wixl)
  find_program(MSIBUILD_EXECUTABLE msibuild)
  if(WIXL_EXECUTABLE AND MSIBUILD_EXECUTABLE)
    set(msi_files ${CMAKE_BINARY_DIR}/msi)
    set(ORDOVAN_MSI ${CMAKE_BINARY_DIR}/${ORDOVAN_RELEASE_FILE_NAME}.msi)
    configure_file(packaging/windows/ordovan.wxs.in ${CMAKE_BINARY_DIR}/ordovan.wxs @ONLY)
    add_custom_command(OUTPUT ${ORDOVAN_MSI}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${msi_files}
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ordovan> ${CMAKE_BINARY_DIR}/README.txt
              ${CMAKE_BINARY_DIR}/packaging/LICENSE ${msi_files}
      COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/examples/ordovan-win32.ini ${msi_files}/example.ini
      COMMAND sh ${CMAKE_SOURCE_DIR}/packaging/windows/build_msi.sh ${CMAKE_BINARY_DIR}/ordovan.wxs ${msi_files}
              ${PROJECT_VERSION} ${ORDOVAN_MSI}
      DEPENDS ordovan ${CMAKE_BINARY_DIR}/ordovan.wxs ${CMAKE_BINARY_DIR}/README.txt
              ${CMAKE_SOURCE_DIR}/packaging/windows/build_msi.sh ${CMAKE_SOURCE_DIR}/examples/ordovan-win32.ini
      COMMENT "Building the installer ${ORDOVAN_RELEASE_FILE_NAME}.msi"
      VERBATIM)
    add_custom_target(ordovan_msi ALL DEPENDS ${ORDOVAN_MSI})
  endif()
endif()
# No top folder named after the file: CPack would name it after
# CPACK_PACKAGE_FILE_NAME, and CPACK_ARCHIVE_FILE_NAME, which could keep the
# file name apart, is ignored without components by CMake 3.18 and 3.25.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
if(NOT WIN32)
  # The tarball's one folder, ordovan/, is the prefix its files are put under.
  set(CPACK_PACKAGING_INSTALL_PREFIX /${ORDOVAN_PACKAGE_NAME})
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
