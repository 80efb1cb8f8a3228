# The Linux platform's own tests and the end-to-end tests of the real program.
if(CORVANE_UNIT_TESTS)
  add_executable(corvane_posix_tests unit/posix_platform_test.cpp)
  target_link_libraries(corvane_posix_tests PRIVATE corvane_logic corvane_posix GTest::gtest_main
                        corvane_warnings)
  corvane_gtest(corvane_posix_tests)
  add_executable(corvane_login_tests unit/login_test.cpp)
  target_link_libraries(corvane_login_tests PRIVATE corvane_login_lib GTest::gtest_main
                        corvane_warnings)
  target_compile_definitions(corvane_login_tests PRIVATE CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  corvane_gtest(corvane_login_tests)
endif()

# The rest needs the machine the tests are run on (root, FUSE, Xvfb, Wine):
# a package build runs the unit tests above alone.
if(NOT CORVANE_E2E_TESTS)
  return()
endif()

add_library(statvfs_fails MODULE e2e/shim/statvfs_fails.c)
add_library(short_write MODULE e2e/shim/short_write.c)
set_target_properties(statvfs_fails short_write PROPERTIES PREFIX "")
target_link_libraries(statvfs_fails PRIVATE corvane_warnings)
target_link_libraries(short_write PRIVATE corvane_warnings)

# A file system that behaves like a network client (cached sizes, emulated
# appends, locks passed to the server or not), for the shared log's tests.
pkg_check_modules(FUSE3 REQUIRED IMPORTED_TARGET fuse3)
add_executable(netfs rig/netfs.c)
target_link_libraries(netfs PRIVATE PkgConfig::FUSE3 corvane_warnings)

set(corvane $<TARGET_FILE:corvane>)
set(examples ${PROJECT_SOURCE_DIR}/docs/examples)
corvane_e2e(check_run ARGS ${corvane} ${shots})
# The layout of the plain build's code (a sanitizer's instrumentation lays
# out its own, and valgrind cannot run it).
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  corvane_e2e(check_layout ARGS ${corvane})
endif()
corvane_e2e(notice_box DISPLAY ARGS ${corvane} ${shots})
corvane_e2e(log_record ARGS ${corvane} ${shots})
corvane_e2e(about_screen DISPLAY ARGS ${corvane} ${shots})
corvane_e2e(accessibility DISPLAY ARGS ${corvane})
corvane_e2e(window_scales ARGS ${corvane} ${shots} ${PROJECT_SOURCE_DIR}/assets)
corvane_e2e(wayland ARGS ${corvane} ${shots})
corvane_e2e(fault_drills ARGS ${corvane} $<TARGET_FILE:statvfs_fails>)
corvane_e2e(shared_log ARGS ${corvane} $<TARGET_FILE:short_write>)
corvane_e2e(network_log SERIAL ARGS ${corvane} $<TARGET_FILE:netfs> $<TARGET_FILE:corvane_report>)
corvane_e2e(samba_log SERIAL ARGS ${corvane} $<TARGET_FILE:corvane_report>)
corvane_e2e(log_recipe ARGS ${corvane} ${examples})
corvane_e2e(system_log ARGS ${corvane} $<TARGET_FILE:corvane_report>)
corvane_e2e(log_collection SERIAL TIMEOUT 300 ARGS ${corvane} $<TARGET_FILE:corvane_report>)
# The packages are tested as they ship: hardened.
# The Debian packages, built once with dpkg-buildpackage by the fixture,
# then checked, built again elsewhere and compared, and installed.
if(CORVANE_HARDENING)
  set(debs ${CMAKE_BINARY_DIR}/debs)
  add_test(NAME e2e.debs_build COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-debs ${debs})
  set_tests_properties(e2e.debs_build PROPERTIES FIXTURES_SETUP debs TIMEOUT 900)
  corvane_e2e(package DISPLAY ARGS ${debs})
  corvane_e2e(debian_reproducible TIMEOUT 900 ARGS ${debs} ${PROJECT_SOURCE_DIR})
  corvane_e2e(debian_install DISPLAY TIMEOUT 600 ARGS ${debs})
  corvane_e2e(debian_logins DISPLAY TIMEOUT 600 ARGS ${debs})
  corvane_e2e(debian_upgrade TIMEOUT 600 ARGS ${debs})
  corvane_e2e(source_install ARGS ${debs} ${CMAKE_BINARY_DIR})
  foreach(test package debian_reproducible debian_install debian_logins debian_upgrade
          source_install)
    get_test_property(e2e.${test} FIXTURES_REQUIRED required)
    if(NOT required)
      set(required)
    endif()
    set_tests_properties(e2e.${test} PROPERTIES FIXTURES_REQUIRED "${required};debs")
  endforeach()
endif()
corvane_e2e(report ARGS $<TARGET_FILE:corvane_report> ${corvane})
corvane_e2e(report_html TIMEOUT 600 ARGS $<TARGET_FILE:corvane_report>)
corvane_e2e(report_fleet ARGS $<TARGET_FILE:corvane_report>)
