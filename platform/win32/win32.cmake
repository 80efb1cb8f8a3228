# The 32-bit Windows GUI program.
enable_language(RC)
set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

add_executable(corvane WIN32 platform/win32/main.cpp platform/win32/process.cpp
                       platform/win32/win32_platform.cpp platform/win32/plain_number.cpp
                       platform/win32/form_window.cpp platform/win32/form_style.cpp
                       platform/win32/window_api.cpp
                       platform/win32/corvane.rc)
target_include_directories(corvane PRIVATE ${PROJECT_SOURCE_DIR})
# kernel32 alone: the window, drawing and account libraries are loaded where
# first needed (window_api.h, GetUserNameA).
target_link_libraries(corvane PRIVATE corvane_logic corvane_runtime corvane_warnings kernel32)
set_target_properties(corvane PROPERTIES OUTPUT_NAME corvane SUFFIX .exe)
# Stripped; the link map tells the tests where data lies inside .text.
target_link_options(corvane PRIVATE -s -Wl,-Map=${CMAKE_BINARY_DIR}/corvane.map)
# The tests run the programs through Wine in a prefix of the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
set_source_files_properties(platform/win32/corvane.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/assets/corvane.ico;${PROJECT_SOURCE_DIR}/assets/logo.bmp;${PROJECT_SOURCE_DIR}/platform/win32/corvane.manifest;${PROJECT_SOURCE_DIR}/platform/win32/version.h")
