# corvane-login: the login launcher, Linux only. Its settings reader and
# session rules are a library of their own for the unit tests.
add_library(corvane_login_lib STATIC login/Settings.cpp login/Session.cpp login/Journal.cpp
            login/Files.cpp login/Mounts.cpp login/system_linux.cpp platform/posix/journal.cpp
            platform/posix/mount_table.cpp)
target_include_directories(corvane_login_lib PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(corvane_login_lib PRIVATE corvane_warnings)

add_executable(corvane_login login/main.cpp)
target_link_libraries(corvane_login PRIVATE corvane_login_lib corvane_runtime corvane_warnings)
set_target_properties(corvane_login PROPERTIES OUTPUT_NAME corvane-login)
target_compile_definitions(corvane_login PRIVATE
  CORVANE_PROGRAM="${CMAKE_INSTALL_PREFIX}/bin/corvane"
  CORVANE_DEFAULTS="${CMAKE_INSTALL_PREFIX}/share/corvane/corvane.conf")
# Every login runs it: libc alone, as the check (corvane_runtime links the
# C++ runtime in, and only what is used of it).
target_compile_options(corvane_login_lib PRIVATE -ffunction-sections -fdata-sections)
