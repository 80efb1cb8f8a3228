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
corvane_e2e(wine_check WINE TIMEOUT 600 ARGS ${exe} ${wine_run})
add_executable(send_close e2e/win32/send_close.c)
corvane_e2e(wine_windows WINE DISPLAY TIMEOUT 600
            ARGS ${exe} ${wine_run} ${shots} $<TARGET_FILE:send_close>)
corvane_e2e(wine_versions WINE DISPLAY TIMEOUT 900 ARGS ${exe} ${wine_run} ${shots})

# The ZIP for Windows administrators: the program, its readme, the logon script.
add_test(NAME e2e.zip COMMAND bash -c
  "set -e; d=$(mktemp -d); trap 'rm -rf $d' EXIT; cpack --config '${CMAKE_BINARY_DIR}/CPackConfig.cmake' -G ZIP -B $d >/dev/null; unzip -Z1 $d/corvane-${PROJECT_VERSION}-win32.zip | sort | tr '\\n' ' ' | grep -qx 'corvane-report.exe corvane.exe examples/ examples/corvane.bat readme.txt ' || { echo 'FAIL: ZIP contents'; unzip -l $d/*.zip; exit 1; }")
