add_executable(corvane_posix_tests unit/posix_platform_test.cpp)
target_link_libraries(corvane_posix_tests PRIVATE corvane_posix GTest::gtest_main)
gtest_discover_tests(corvane_posix_tests DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)

# End-to-end tests of the real program.
set(e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
set(xvfb_file ${CMAKE_CURRENT_BINARY_DIR}/xvfb.display)
set(shots ${CMAKE_BINARY_DIR}/screenshots)
add_test(NAME xvfb.start COMMAND bash ${e2e}/xvfb.sh start ${xvfb_file})
add_test(NAME xvfb.stop COMMAND bash ${e2e}/xvfb.sh stop ${xvfb_file})
set_tests_properties(xvfb.start PROPERTIES FIXTURES_SETUP xvfb)
set_tests_properties(xvfb.stop PROPERTIES FIXTURES_CLEANUP xvfb)

function(corvane_e2e name)
  cmake_parse_arguments(E "DISPLAY" "" "" ${ARGN})
  add_test(NAME e2e.${name} COMMAND bash ${e2e}/${name}.sh $<TARGET_FILE:corvane> ${shots})
  set(env "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT 300)
  if(E_DISPLAY)
    list(APPEND env "CORVANE_XVFB_FILE=${xvfb_file}")
    set_tests_properties(e2e.${name} PROPERTIES FIXTURES_REQUIRED xvfb RESOURCE_LOCK xvfb)
  endif()
  set_tests_properties(e2e.${name} PROPERTIES ENVIRONMENT "${env}")
endfunction()

corvane_e2e(check_run)
corvane_e2e(notice_box DISPLAY)
corvane_e2e(log_record)
corvane_e2e(about_screen DISPLAY)

add_library(statvfs_fails MODULE e2e/shim/statvfs_fails.c)
set_target_properties(statvfs_fails PROPERTIES PREFIX "")
add_test(NAME e2e.fault_drills
         COMMAND bash ${e2e}/fault_drills.sh $<TARGET_FILE:corvane> $<TARGET_FILE:statvfs_fails>)
set_tests_properties(e2e.fault_drills PROPERTIES TIMEOUT 300 ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")

add_library(short_write MODULE e2e/shim/short_write.c)
set_target_properties(short_write PROPERTIES PREFIX "")
add_test(NAME e2e.shared_log
         COMMAND bash ${e2e}/shared_log.sh $<TARGET_FILE:corvane> $<TARGET_FILE:short_write>)
set_tests_properties(e2e.shared_log PROPERTIES TIMEOUT 300 ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")

add_test(NAME e2e.log_recipe
         COMMAND bash ${e2e}/log_recipe.sh $<TARGET_FILE:corvane> ${PROJECT_SOURCE_DIR}/docs/examples)
set_tests_properties(e2e.log_recipe PROPERTIES TIMEOUT 300 ENVIRONMENT
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")

add_test(NAME e2e.package COMMAND bash ${e2e}/package.sh ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
add_test(NAME e2e.login_scripts
         COMMAND bash ${e2e}/login_scripts.sh $<TARGET_FILE:corvane> ${PROJECT_SOURCE_DIR}/docs/examples)
set_tests_properties(e2e.package e2e.login_scripts PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED xvfb
  RESOURCE_LOCK xvfb ENVIRONMENT
  "CORVANE_XVFB_FILE=${xvfb_file};LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")
