# Cross-compiling the 32-bit Windows program with mingw-w64. The program is
# built with the win32-thread compilers: the posix-thread ones link
# libwinpthread, whose imports (GetTickCount64, AddVectoredExceptionHandler
# ...) no Windows before Vista or XP has, and the program has one thread.
# GoogleTest needs std::mutex, which only the posix-thread compilers have:
# the unit tests' tree sets CORVANE_MINGW_THREADS to posix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
if(NOT CORVANE_MINGW_THREADS)
  set(CORVANE_MINGW_THREADS win32)
endif()
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-${CORVANE_MINGW_THREADS})
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-${CORVANE_MINGW_THREADS})
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Code for the Pentium Pro and every later processor: x87 arithmetic, no
# SSE. The program sets the x87 precision control to 53 bits at start-up,
# which makes every operation round exactly as double precision does.
set(CMAKE_C_FLAGS_INIT "-march=i686 -mtune=generic -mfpmath=387")
set(CMAKE_CXX_FLAGS_INIT "-march=i686 -mtune=generic -mfpmath=387")
# Static C and C++ runtimes: the program needs no DLL that Windows lacks.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
