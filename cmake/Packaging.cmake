# Installing and packaging: `cmake --install` and `cpack`.
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Ondraxis, Inc.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # A ZIP of corvane.exe with a short readme and the logon-script example.
  install(TARGETS corvane corvane_report RUNTIME DESTINATION .)
  # Text files as Windows reads them: CR LF (Notepad before Windows 10 1809
  # shows LF-only text as one line; COMMAND.COM may not run such a batch).
  configure_file(${PROJECT_SOURCE_DIR}/docs/win32-readme.txt ${CMAKE_BINARY_DIR}/kit/readme.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/docs/examples/netlogon/corvane.bat
                 ${CMAKE_BINARY_DIR}/kit/corvane.bat @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/kit/readme.txt DESTINATION .)
  install(FILES ${CMAKE_BINARY_DIR}/kit/corvane.bat DESTINATION examples)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "warns when the system drive is running out of free space")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME corvane-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  # Two Debian packages: corvane (the check, the report, the login
  # integration; libc alone) and corvane-gtk (the windows and the icons).
  set(CORVANE_MAINTAINER "Corvane maintainers <corvane@ondraxis.example>"
      CACHE STRING "The packages' maintainer, as Debian's Maintainer field gives it")
  set(CORVANE_DEB_REVISION 1 CACHE STRING "The Debian revision of the packages")
  set(CORVANE_DEB_VERSION ${PROJECT_VERSION}-${CORVANE_DEB_REVISION})
  set(doc share/doc/corvane)
  set(debian ${PROJECT_SOURCE_DIR}/packaging/debian)
  set(staged ${CMAKE_BINARY_DIR}/packaging)

  # Files Debian keeps compressed: the changelog and the manual pages.
  configure_file(${debian}/copyright ${staged}/copyright @ONLY)
  configure_file(${debian}/changelog ${staged}/changelog @ONLY)
  set(compressed)
  foreach(file ${staged}/changelog ${PROJECT_SOURCE_DIR}/docs/man/corvane.1
          ${PROJECT_SOURCE_DIR}/docs/man/corvane-report.1)
    get_filename_component(name ${file} NAME)
    add_custom_command(
      OUTPUT ${staged}/${name}.gz
      COMMAND gzip -9nc ${file} > ${staged}/${name}.gz
      DEPENDS ${file} VERBATIM)
    list(APPEND compressed ${staged}/${name}.gz)
  endforeach()
  add_custom_target(corvane_package_files ALL DEPENDS ${compressed})

  install(TARGETS corvane corvane_report RUNTIME DESTINATION bin COMPONENT main)
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/login/corvane-login
          DESTINATION libexec/corvane COMPONENT main)
  install(FILES ${staged}/corvane.1.gz ${staged}/corvane-report.1.gz
          DESTINATION share/man/man1 COMPONENT main)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/examples/ DESTINATION ${doc}/examples COMPONENT main)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${staged}/copyright DESTINATION ${doc} COMPONENT main)
  install(FILES ${staged}/changelog.gz DESTINATION ${doc} RENAME changelog.Debian.gz COMPONENT main)
  # The login settings and hooks; /etc stays /etc whatever the prefix.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/default/corvane DESTINATION /etc/default COMPONENT main)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/login/corvane.sh DESTINATION /etc/profile.d COMPONENT main)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/login/corvane.desktop
          DESTINATION /etc/xdg/autostart COMPONENT main)

  install(TARGETS corvane_gtk LIBRARY DESTINATION ${CORVANE_MODULE_DIR} COMPONENT gtk)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon32.png
          DESTINATION share/icons/hicolor/32x32/apps RENAME corvane.png COMPONENT gtk)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon16.png
          DESTINATION share/icons/hicolor/16x16/apps RENAME corvane.png COMPONENT gtk)
  install(FILES ${staged}/copyright DESTINATION share/doc/corvane-gtk COMPONENT gtk)
  install(FILES ${staged}/changelog.gz DESTINATION share/doc/corvane-gtk
          RENAME changelog.Debian.gz COMPONENT gtk)

  # The compiler's identification is of no use in a shipped binary.
  foreach(component main gtk)
    install(CODE "set(objcopy \"${CMAKE_OBJCOPY}\")" COMPONENT ${component})
    install(CODE [[
      if(CMAKE_INSTALL_DO_STRIP)
        set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
        file(GLOB_RECURSE shipped LIST_DIRECTORIES false
             "${root}/bin/*" "${root}/libexec/*" "${root}/lib/*.so")
        foreach(file ${shipped})
          file(READ "${file}" magic LIMIT 4 HEX)
          if(magic STREQUAL "7f454c46")
            execute_process(COMMAND "${objcopy}" --remove-section=.comment "${file}"
                            COMMAND_ERROR_IS_FATAL ANY)
          endif()
        endforeach()
      endif()
    ]] COMPONENT ${component})
  endforeach()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PACKAGE_CONTACT "${CORVANE_MAINTAINER}")
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL main gtk)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${CORVANE_DEB_REVISION})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION admin)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

  set(CPACK_DEBIAN_MAIN_PACKAGE_NAME corvane)
  set(CPACK_DEBIAN_MAIN_PACKAGE_RECOMMENDS corvane-gtk)
  set(CPACK_DEBIAN_MAIN_PACKAGE_CONTROL_EXTRA ${debian}/conffiles)
  set(CPACK_DEBIAN_MAIN_DESCRIPTION
      "warns when the system drive is running out of free space
Corvane is started at login with a mode, a threshold and a log path. When
the root file system's free share is below the threshold it tells the user,
appends a one-line record to a log shared by many workstations, or both.
The settings for every login are in /etc/default/corvane. Install
corvane-gtk for the notice box and the about screen on a desktop.")
  set(CPACK_DEBIAN_GTK_PACKAGE_NAME corvane-gtk)
  set(CPACK_DEBIAN_GTK_PACKAGE_DEPENDS "corvane (= ${CORVANE_DEB_VERSION})")
  set(CPACK_DEBIAN_GTK_DESCRIPTION
      "windows of the Corvane free-space check
Corvane's notice box and about screen, drawn with GTK 3, loaded by the
check only when a window is shown. Without this package a shortage is
told on the terminal, or not at all.")
endif()
include(CPack)
