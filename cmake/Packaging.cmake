# Installing and packaging: `cmake --install`, and `cpack` for the Windows ZIP.
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Ondraxis, Inc.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # A ZIP of corvane.exe with a short readme and the logon-script example,
  # all in one folder, corvane-VERSION\, so that unzipping scatters nothing.
  set(kit corvane-${PROJECT_VERSION})
  install(TARGETS corvane corvane_report RUNTIME DESTINATION ${kit})
  # Text files as Windows reads them: CR LF (Notepad before Windows 10 1809
  # shows LF-only text as one line; COMMAND.COM may not run such a batch).
  # (In two steps: the report's --help text goes in first, and its lines
  # get their CRs with the rest.)
  configure_file(${PROJECT_SOURCE_DIR}/docs/win32-readme.txt ${CMAKE_BINARY_DIR}/kit/readme.lf @ONLY)
  configure_file(${CMAKE_BINARY_DIR}/kit/readme.lf ${CMAKE_BINARY_DIR}/kit/readme.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/docs/examples/netlogon/corvane.bat
                 ${CMAKE_BINARY_DIR}/kit/corvane.bat @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/kit/readme.txt DESTINATION ${kit})
  install(FILES ${CMAKE_BINARY_DIR}/kit/corvane.bat DESTINATION ${kit}/examples)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "warns when the system drive is running out of free space")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME corvane-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  include(CPack)
else()
  # What `cmake --install` puts in place; the Debian packages (debian/, built
  # with dpkg-buildpackage) divide it between corvane and corvane-gtk, and
  # add the documentation, the changelog and the copyright.
  install(TARGETS corvane corvane_report RUNTIME DESTINATION bin)
  install(TARGETS corvane_login RUNTIME DESTINATION libexec/corvane)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/corvane.conf DESTINATION share/corvane)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/corvane.1 ${PROJECT_SOURCE_DIR}/docs/man/corvane-report.1
          DESTINATION share/man/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/corvane-login.8 DESTINATION share/man/man8)
  # The login hooks; /etc stays /etc whatever the prefix, and they call the
  # launcher where the prefix of the install (cmake --install --prefix, not
  # only the configured one) puts it.
  install(CODE "
    set(CORVANE_LOGIN \"\${CMAKE_INSTALL_PREFIX}/libexec/corvane/corvane-login\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/login/corvane.sh.in\"
                   \"\$ENV{DESTDIR}/etc/profile.d/corvane.sh\" @ONLY)
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/login/corvane.desktop.in\"
                   \"\$ENV{DESTDIR}/etc/xdg/autostart/corvane.desktop\" @ONLY)
    file(CHMOD \"\$ENV{DESTDIR}/etc/profile.d/corvane.sh\" \"\$ENV{DESTDIR}/etc/xdg/autostart/corvane.desktop\"
         PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    message(STATUS \"Installing: \$ENV{DESTDIR}/etc/profile.d/corvane.sh, \$ENV{DESTDIR}/etc/xdg/autostart/corvane.desktop\")
  ")
  install(TARGETS corvane_gtk LIBRARY DESTINATION ${CORVANE_MODULE_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon32.png
          DESTINATION share/icons/hicolor/32x32/apps RENAME corvane.png)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon16.png
          DESTINATION share/icons/hicolor/16x16/apps RENAME corvane.png)
endif()
