# Cross-builds the Windows programs and dravik.dll with MinGW-w64 (Debian's
# g++-mingw-w64-x86-64). The posix thread model gives std::thread and std::mutex.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_prefix x86_64-w64-mingw32)
set(mingw_wine wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
