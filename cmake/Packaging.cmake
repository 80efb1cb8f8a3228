# Installing and packaging: `cmake --install` and `cpack`.
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Ondraxis, Inc.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "warns when the system drive is running out of free space")
set(CPACK_PACKAGE_CONTACT "Corvane maintainers <corvane@localhost>")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # A ZIP of corvane.exe with a short readme and the logon-script example.
  install(TARGETS corvane corvane_report RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/win32-readme.txt DESTINATION . RENAME readme.txt)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/examples/netlogon/corvane.bat DESTINATION examples)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME corvane-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  # The program finds its GTK module at ../lib/corvane/ from its own folder.
  install(TARGETS corvane corvane_report RUNTIME DESTINATION bin)
  install(TARGETS corvane_gtk LIBRARY DESTINATION lib/corvane)
  if(TARGET corvane_run)
    install(TARGETS corvane_run RUNTIME DESTINATION lib/corvane)
  endif()
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon32.png
          DESTINATION share/icons/hicolor/32x32/apps RENAME corvane.png)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icon16.png
          DESTINATION share/icons/hicolor/16x16/apps RENAME corvane.png)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/man/corvane.1 ${PROJECT_SOURCE_DIR}/docs/man/corvane-report.1
          DESTINATION share/man/man1)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/examples/ DESTINATION share/doc/corvane/examples)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/corvane)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION admin)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # Dependencies worked out from the binaries, the GTK module's among them:
  # the notice box and the about screen need them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Corvane is started from a login script with a mode, a threshold and a log path.\n When the root file system's free share is below the threshold it shows the user a\n notice box, appends a one-line record to a log shared by many workstations, or both.")
endif()
include(CPack)
