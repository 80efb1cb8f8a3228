# The Linux program and its separately loaded GTK module.
include(${PROJECT_SOURCE_DIR}/cmake/Embed.cmake)

add_library(corvane_posix STATIC platform/posix/posix_platform.cpp)
target_link_libraries(corvane_posix PUBLIC corvane_logic ${CMAKE_DL_LIBS})

add_executable(corvane platform/posix/main.cpp)
# A check that finds enough space pays only for what it needs: the C++ runtime
# and the two rounding-mode calls it takes from libm are linked in, so the
# loader maps libc alone; no GUI library.
target_link_libraries(corvane PRIVATE corvane_posix corvane_logic ${CMAKE_DL_LIBS}
                      -l:libstdc++.a -l:libm.a)
target_link_options(corvane PRIVATE -static-libstdc++ -static-libgcc -Wl,--as-needed)

find_package(PkgConfig REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

add_library(corvane_gtk MODULE platform/gtk/corvane_gtk.c)
embed_file(corvane_gtk corvane_icon32_png ${PROJECT_SOURCE_DIR}/assets/icon32.png)
embed_file(corvane_gtk corvane_icon16_png ${PROJECT_SOURCE_DIR}/assets/icon16.png)
embed_file(corvane_gtk corvane_logo_png ${PROJECT_SOURCE_DIR}/assets/logo.png)
set_target_properties(corvane_gtk PROPERTIES OUTPUT_NAME corvane-gtk PREFIX "" C_VISIBILITY_PRESET hidden)
target_include_directories(corvane_gtk PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(corvane_gtk PRIVATE PkgConfig::GTK3 m)
add_dependencies(corvane corvane_gtk)
