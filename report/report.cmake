# corvane-report: the administrator's reading of the shared log, on both
# platforms from the same source.
add_library(corvane_report_lib STATIC report/LogReader.cpp report/Summary.cpp report/Output.cpp
  report/Inputs.cpp report/Decoder.cpp report/Gunzip.cpp report/Days.cpp report/Html.cpp
  report/Console.cpp report/Tally.cpp report/Reader.cpp report/SystemLog.cpp report/Doubts.cpp
  report/Overview.cpp report/Names.cpp)
# Rotated logs that logrotate compressed: zlib (linked in on Windows, whose
# systems ship no zlib1.dll).
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB REQUIRED)
target_link_libraries(corvane_report_lib PUBLIC ZLIB::ZLIB)
# What differs between the platforms: code pages, and the streams written.
if(WIN32)
  target_sources(corvane_report_lib PRIVATE report/decoder_win32.cpp report/streams_win32.cpp
                 report/files_win32.cpp)
else()
  target_sources(corvane_report_lib PRIVATE report/decoder_iconv.cpp report/streams_posix.cpp
                 report/files_posix.cpp)
  find_package(Threads REQUIRED)
  target_link_libraries(corvane_report_lib PUBLIC Threads::Threads)
endif()
corvane_include_view(corvane_report_lib report base platform/win32/windows_header.h)
target_link_libraries(corvane_report_lib PRIVATE corvane_warnings)
# Every line of a log of gigabytes goes through the reader. (Off for a
# package built with DEB_BUILD_OPTIONS=noopt: its flags then stand.)
option(CORVANE_REPORT_O3 "Build the report's reader with -O3" ON)
if(CORVANE_REPORT_O3)
  target_compile_options(corvane_report_lib PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3>)
endif()
# The help text, one file for the program and the Windows kit's readme.txt.
if(WIN32)
  set(DEFAULT_PAGE "default: the ANSI code page")
else()
  set(DEFAULT_PAGE "default: windows-1252")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/report/help.txt)
file(READ ${PROJECT_SOURCE_DIR}/report/help.txt CORVANE_REPORT_HELP)
string(CONFIGURE "${CORVANE_REPORT_HELP}" CORVANE_REPORT_HELP @ONLY)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/report_help.h
     CONTENT "// Made from report/help.txt by report/report.cmake.\n#pragma once\n\ninline constexpr char kHelpText[] = R\"corvane-help(@CORVANE_REPORT_HELP@)corvane-help\";\n"
     @ONLY)
add_executable(corvane_report report/main.cpp report/Options.cpp)
target_include_directories(corvane_report PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(corvane_report PRIVATE corvane_report_lib corvane_runtime corvane_warnings)
target_compile_definitions(corvane_report PRIVATE CORVANE_VERSION="${PROJECT_VERSION}")
set_target_properties(corvane_report PROPERTIES OUTPUT_NAME corvane-report)
if(WIN32)
  # A console program with the same run-time rules as corvane.exe.
  target_sources(corvane_report PRIVATE report/corvane-report.rc)
  target_include_directories(corvane_report PRIVATE ${PROJECT_SOURCE_DIR})
  set_source_files_properties(report/corvane-report.rc PROPERTIES
    OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/platform/win32/version.h)
  target_link_options(corvane_report PRIVATE -s -Wl,-Map=${CMAKE_BINARY_DIR}/corvane-report.map)
endif()
