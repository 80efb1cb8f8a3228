# What the Linux and the Windows tests share: the Xvfb fixture, the Wine
# fixture, and how GoogleTest cases become tests.
set(e2e ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
set(xvfb_file ${CMAKE_CURRENT_BINARY_DIR}/xvfb.display)
set(shots ${CMAKE_BINARY_DIR}/screenshots)
set(lsan_env "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp:print_suppressions=0")

if(CORVANE_E2E_TESTS OR WIN32)
add_test(NAME xvfb.start COMMAND bash ${e2e}/xvfb.sh start ${xvfb_file})
add_test(NAME xvfb.stop COMMAND bash ${e2e}/xvfb.sh stop ${xvfb_file})
set_tests_properties(xvfb.start PROPERTIES FIXTURES_SETUP xvfb)
set_tests_properties(xvfb.stop PROPERTIES FIXTURES_CLEANUP xvfb)
endif()

if(WIN32)
  # One Wine prefix for the tree, and one wineserver that the fixture owns
  # for the whole run: tests that start and end in parallel then never race
  # a server's shutdown, and Wine's services never hold a test's output.
  set(wine_run ${CMAKE_BINARY_DIR}/wine-run)
  add_test(NAME wine.start COMMAND bash ${e2e}/wine_server.sh start ${wine_run})
  add_test(NAME wine.stop COMMAND bash ${e2e}/wine_server.sh stop ${wine_run})
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine FIXTURES_REQUIRED xvfb TIMEOUT 300
                       ENVIRONMENT "CORVANE_XVFB_FILE=${xvfb_file}")
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# GoogleTest cases, listed when the tests run (under Wine for Windows: the
# build itself runs no Wine).
function(corvane_gtest target)
  set(properties ENVIRONMENT "${lsan_env}")
  if(WIN32)
    list(APPEND properties FIXTURES_REQUIRED wine)
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
                       PROPERTIES ${properties})
endfunction()

# An end-to-end test: tests/e2e/NAME.sh with the given arguments.
#   DISPLAY  it needs the Xvfb fixture      WINE  it needs the Wine fixture
function(corvane_e2e name)
  cmake_parse_arguments(E "DISPLAY;WINE;SERIAL" "TIMEOUT" "ARGS" ${ARGN})
  add_test(NAME e2e.${name} COMMAND bash ${e2e}/${name}.sh ${E_ARGS})
  set(env "${lsan_env}")
  set(fixtures)
  if(E_DISPLAY)
    list(APPEND env "CORVANE_XVFB_FILE=${xvfb_file}")
    list(APPEND fixtures xvfb)
    set_tests_properties(e2e.${name} PROPERTIES RESOURCE_LOCK xvfb)
  endif()
  if(E_WINE)
    list(APPEND fixtures wine)
  endif()
  # Storms of concurrent logins against a rig that delays every write: run
  # alone, so that the other tests' load cannot stretch the lock waits.
  if(E_SERIAL)
    set_tests_properties(e2e.${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(NOT E_TIMEOUT)
    set(E_TIMEOUT 300)
  endif()
  # ThreadSanitizer's shadow memory makes the report's threads slow to fault
  # in, the more so on a machine that is busy reclaiming memory: a run that
  # takes 40 s alone took over 300 s there once.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=thread")
    math(EXPR E_TIMEOUT "${E_TIMEOUT} * 3")
  endif()
  set_tests_properties(e2e.${name} PROPERTIES TIMEOUT ${E_TIMEOUT} ENVIRONMENT "${env}"
                       SKIP_RETURN_CODE 77)
  if(fixtures)
    set_tests_properties(e2e.${name} PROPERTIES FIXTURES_REQUIRED "${fixtures}")
  endif()
endfunction()
