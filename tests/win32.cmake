# Tests of the real corvane.exe: its file as Windows' loader reads it, and
# the program under Wine.
set(exe $<TARGET_FILE:corvane>)
add_test(NAME e2e.pe_check
         COMMAND /usr/bin/python3 ${e2e}/pe_check.py ${exe} ${CMAKE_BINARY_DIR}/corvane.map)
add_test(NAME e2e.pe_check_report
         COMMAND /usr/bin/python3 ${e2e}/pe_check.py $<TARGET_FILE:corvane_report>
                 ${CMAKE_BINARY_DIR}/corvane-report.map --console)
add_test(NAME e2e.report_wine
         COMMAND bash ${e2e}/report.sh "${wine_run} $<TARGET_FILE:corvane_report>")
set_tests_properties(e2e.report_wine PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
add_test(NAME e2e.report_fleet_wine
         COMMAND bash ${e2e}/report_fleet.sh "${wine_run} $<TARGET_FILE:corvane_report>")
set_tests_properties(e2e.report_fleet_wine PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
corvane_e2e(wine_check WINE TIMEOUT 600 ARGS ${exe} ${wine_run})
add_executable(send_close e2e/win32/send_close.c)
add_executable(version_probe e2e/win32/version_probe.c)
# rand_s as corvane.exe links it: two numbers, not the same, under Wine.
add_executable(random_probe e2e/win32/random_probe.cpp)
target_link_libraries(random_probe PRIVATE corvane_runtime)
add_test(NAME e2e.wine_random
         COMMAND bash -c "out=$(\"$0\" \"$1\" | tr -d '\\r') && read -r a b <<<\"$out\" && [ -n \"$b\" ] && [ \"$a\" != \"$b\" ] || { echo \"FAIL: std::random_device gave: $out\"; exit 1; }"
                 ${wine_run} $<TARGET_FILE:random_probe>)
set_tests_properties(e2e.wine_random PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
corvane_e2e(wine_windows WINE DISPLAY TIMEOUT 600
            ARGS ${exe} ${wine_run} ${shots} $<TARGET_FILE:send_close>)
corvane_e2e(wine_versions WINE DISPLAY TIMEOUT 900
            ARGS ${exe} ${wine_run} ${shots} $<TARGET_FILE:version_probe>)

# The ZIP for Windows administrators: the programs, the readme, the logon script.
corvane_e2e(zip_kit ARGS ${CMAKE_BINARY_DIR}/CPackConfig.cmake ${PROJECT_VERSION}
            ${PROJECT_SOURCE_DIR}/report/help.txt)

# The shared log on the network client rig, under Wine. netfs is a Linux
# program (FUSE), built with the build machine's own compiler.
find_program(HOST_CC NAMES gcc cc REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(HOST_PKG_CONFIG pkg-config REQUIRED NO_CMAKE_FIND_ROOT_PATH)
execute_process(COMMAND ${HOST_PKG_CONFIG} --cflags --libs fuse3 OUTPUT_VARIABLE fuse3_flags
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(fuse3_flags UNIX_COMMAND "${fuse3_flags}")
set(netfs ${CMAKE_BINARY_DIR}/netfs)
add_custom_command(OUTPUT ${netfs}
                   COMMAND ${HOST_CC} -O2 -Wall -Wextra -o ${netfs}
                           ${CMAKE_CURRENT_SOURCE_DIR}/rig/netfs.c ${fuse3_flags}
                   DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/rig/netfs.c VERBATIM)
add_custom_target(netfs_host ALL DEPENDS ${netfs})
corvane_e2e(wine_network_log WINE SERIAL TIMEOUT 900 ARGS ${exe} ${wine_run} ${netfs})
corvane_e2e(wine_large_drive WINE TIMEOUT 600 ARGS ${exe} ${wine_run} $<TARGET_FILE:version_probe>)
corvane_e2e(wine_report_console WINE TIMEOUT 600 ARGS ${exe} $<TARGET_FILE:corvane_report> ${wine_run})
