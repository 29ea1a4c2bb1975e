# Cross-builds the 32-bit Windows dravik.dll and programs with MinGW-w64 (Debian's
# g++-mingw-w64-i686), for applications that call the library with stdcall and bind to its
# decorated names. Its tests run under 32-bit Wine (Debian's wine32, an i386 package).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(mingw_prefix i686-w64-mingw32)
set(mingw_wine wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
