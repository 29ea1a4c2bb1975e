# Run by CPack on the staged files before it builds the packages: the programs and
# libraries of a package find libdravik through the system's library path, so the
# RUNPATH that lets a `cmake --install` tree move comes off them (Debian policy 10.2).
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")  # ELF
    file(RPATH_REMOVE FILE "${file}")
  endif()
endforeach()
