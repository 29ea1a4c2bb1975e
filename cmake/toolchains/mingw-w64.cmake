# What both MinGW-w64 toolchains share; mingw-w64-x86_64.cmake and mingw-w64-i686.cmake set
# CMAKE_SYSTEM_PROCESSOR, mingw_prefix (the compilers' prefix) and mingw_wine (the name of
# Wine's loader for programs of that processor) and include this file.
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)
set(CMAKE_DLLTOOL ${mingw_prefix}-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's own run-time (libgcc, libstdc++, winpthread) goes into every program
# and the DLL, so they run from any folder without MinGW's DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine on the build machine. Debian's Wine keeps its loaders in
# /usr/lib/wine, off the PATH.
find_program(OVITRA_WINE ${mingw_wine} PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(OVITRA_WINE ${mingw_wine} wine)
if(OVITRA_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${OVITRA_WINE})
endif()
