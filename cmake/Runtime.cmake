# What every program of the tree links (corvane, corvane-login and
# corvane-report on both platforms, and the GTK module): the replacement
# terminate handler (base/terminate.cpp: no demangler, no printf machinery)
# and, on Linux, the C++ runtime linked in and only what is used of it; on
# Windows, rand_s.
add_library(corvane_runtime OBJECT ${PROJECT_SOURCE_DIR}/base/terminate.cpp)
target_link_libraries(corvane_runtime PRIVATE corvane_warnings)
if(WIN32)
  # rand_s by the A forms (platform/win32/rand_s.cpp).
  target_sources(corvane_runtime PRIVATE ${PROJECT_SOURCE_DIR}/platform/win32/rand_s.cpp)
  target_include_directories(corvane_runtime PRIVATE ${PROJECT_SOURCE_DIR})
else()
  set_target_properties(corvane_runtime PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_options(corvane_runtime INTERFACE -static-libstdc++ -static-libgcc -Wl,--as-needed
                      -Wl,--gc-sections)
endif()
