# Tests of the real corvane.exe under Wine (the unit tests above run there
# too, through the cross-compiling emulator).
set(e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
set(xvfb_file ${CMAKE_CURRENT_BINARY_DIR}/xvfb.display)
set(shots ${CMAKE_BINARY_DIR}/screenshots)
set(wine_run ${CMAKE_BINARY_DIR}/wine-run)

add_test(NAME xvfb.start COMMAND bash ${e2e}/xvfb.sh start ${xvfb_file})
add_test(NAME xvfb.stop COMMAND bash ${e2e}/xvfb.sh stop ${xvfb_file})
set_tests_properties(xvfb.start PROPERTIES FIXTURES_SETUP xvfb)
set_tests_properties(xvfb.stop PROPERTIES FIXTURES_CLEANUP xvfb)

add_test(NAME e2e.pe_check COMMAND /usr/bin/python3 ${e2e}/pe_check.py $<TARGET_FILE:corvane>)
add_test(NAME e2e.wine_check COMMAND bash ${e2e}/wine_check.sh $<TARGET_FILE:corvane> ${wine_run})
add_test(NAME e2e.wine_windows
         COMMAND bash ${e2e}/wine_windows.sh $<TARGET_FILE:corvane> ${wine_run} ${shots})
set_tests_properties(e2e.wine_check e2e.wine_windows PROPERTIES TIMEOUT 600)
set_tests_properties(e2e.wine_windows PROPERTIES FIXTURES_REQUIRED xvfb RESOURCE_LOCK xvfb
                     ENVIRONMENT "CORVANE_XVFB_FILE=${xvfb_file}")

# The ZIP for Windows administrators: the program, its readme, the logon script.
add_test(NAME e2e.zip COMMAND bash -c
  "set -e; d=$(mktemp -d); trap 'rm -rf $d' EXIT; cpack --config '${CMAKE_BINARY_DIR}/CPackConfig.cmake' -G ZIP -B $d >/dev/null; unzip -Z1 $d/corvane-${PROJECT_VERSION}-win32.zip | sort | tr '\\n' ' ' | grep -qx 'corvane.exe examples/ examples/corvane.bat readme.txt ' || { echo 'FAIL: ZIP contents'; unzip -l $d/*.zip; exit 1; }")
