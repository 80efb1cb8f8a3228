# The Linux program and its separately loaded GTK module.
include(${PROJECT_SOURCE_DIR}/cmake/Embed.cmake)

# The installed layout, under one prefix: the check and the report in bin/,
# the login launcher in libexec/corvane/, the GTK module in a private folder
# of the architecture's library folder (on Debian lib/x86_64-linux-gnu/corvane,
# which the dynamic loader's cache does not cover).
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(CORVANE_MODULE_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/corvane)
else()
  set(CORVANE_MODULE_DIR lib/corvane)
endif()

add_library(corvane_posix STATIC
  platform/posix/process.cpp platform/posix/text.cpp platform/posix/plain_number.cpp
  platform/posix/regional.cpp
  platform/posix/drive.cpp platform/posix/names.cpp platform/posix/terminal_notice.cpp
  platform/posix/gtk_loader.cpp platform/posix/log_file.cpp platform/posix/log_name.cpp
  platform/posix/deadline.cpp
  platform/posix/mount_table.cpp platform/posix/journal.cpp
  platform/posix/system_log.cpp)
set_source_files_properties(platform/posix/gtk_loader.cpp PROPERTIES COMPILE_DEFINITIONS
  "CORVANE_MODULE_DIR=\"${CORVANE_MODULE_DIR}\";CORVANE_MODULE_PATH=\"${CMAKE_INSTALL_PREFIX}/${CORVANE_MODULE_DIR}/corvane-gtk.so\"")
target_include_directories(corvane_posix PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(corvane_posix PUBLIC ${CMAKE_DL_LIBS} PRIVATE corvane_warnings)

# The program: the whole run in one process. It links libc alone (the C++
# runtime is linked in, and only what it uses) and loads the GTK module only
# to show a window.
add_executable(corvane platform/posix/main.cpp)
target_link_libraries(corvane PRIVATE corvane_logic corvane_posix corvane_runtime corvane_warnings)
# Relative relocations packed (DT_RELR): the dynamic loader applies them in
# a fraction of the time.
target_link_options(corvane PRIVATE -Wl,-z,pack-relative-relocs)
# The code a check runs, in one stretch after the PLT (matched by namespace):
# the check then maps few of the program's pages.
target_link_options(corvane PRIVATE -Wl,-T,${PROJECT_SOURCE_DIR}/platform/posix/check-path.ld)
set_target_properties(corvane PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/platform/posix/check-path.ld)
foreach(layer corvane_posix corvane_logic)
  target_compile_options(${layer} PRIVATE -ffunction-sections -fdata-sections)
endforeach()

find_package(PkgConfig REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0 x11)

add_library(corvane_gtk MODULE platform/gtk/corvane_gtk.cpp platform/gtk/gtk_notice.cpp
            platform/gtk/gtk_form.cpp)
embed_file(corvane_gtk icon32_png ${PROJECT_SOURCE_DIR}/assets/icon32.png)
embed_file(corvane_gtk icon16_png ${PROJECT_SOURCE_DIR}/assets/icon16.png)
embed_file(corvane_gtk logo_png ${PROJECT_SOURCE_DIR}/assets/logo.png)
embed_file(corvane_gtk logo2x_png ${PROJECT_SOURCE_DIR}/assets/logo@2x.png)
set_target_properties(corvane_gtk PROPERTIES OUTPUT_NAME corvane-gtk PREFIX "" C_VISIBILITY_PRESET hidden
                      CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# The C++ runtime linked in, as in the program: the module adds no library
# to GTK's, and exports nothing of it.
target_link_options(corvane_gtk PRIVATE -Wl,--exclude-libs,ALL)
target_include_directories(corvane_gtk PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(corvane_gtk PRIVATE PkgConfig::GTK3 m corvane_runtime corvane_warnings)
add_dependencies(corvane corvane_gtk)
