# The Linux platform's own tests and the end-to-end tests of the real program.
add_executable(corvane_posix_tests unit/posix_platform_test.cpp)
target_link_libraries(corvane_posix_tests PRIVATE corvane_posix GTest::gtest_main)
corvane_gtest(corvane_posix_tests)

add_library(statvfs_fails MODULE e2e/shim/statvfs_fails.c)
add_library(short_write MODULE e2e/shim/short_write.c)
set_target_properties(statvfs_fails short_write PROPERTIES PREFIX "")

set(corvane $<TARGET_FILE:corvane>)
set(examples ${PROJECT_SOURCE_DIR}/docs/examples)
corvane_e2e(check_run ARGS ${corvane} ${shots})
corvane_e2e(notice_box DISPLAY ARGS ${corvane} ${shots})
corvane_e2e(log_record ARGS ${corvane} ${shots})
corvane_e2e(about_screen DISPLAY ARGS ${corvane} ${shots})
corvane_e2e(fault_drills ARGS ${corvane} $<TARGET_FILE:statvfs_fails>)
corvane_e2e(shared_log ARGS ${corvane} $<TARGET_FILE:short_write>)
corvane_e2e(log_recipe ARGS ${corvane} ${examples})
# The packages are tested as they ship: the static check, hardened.
if(CORVANE_STATIC AND CORVANE_HARDENING)
  corvane_e2e(package DISPLAY ARGS ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
  corvane_e2e(debian_install DISPLAY ARGS ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
endif()
corvane_e2e(report ARGS $<TARGET_FILE:corvane_report> ${corvane})
