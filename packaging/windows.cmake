# The Windows package: one folder, zipped (cpack -G ZIP in the build folder) or in an
# installer (cpack -G NSIS; needs makensis, Debian's nsis), with the SDK and the
# command-line programs side by side, so that the programs find dravik.dll beside them and
# the library finds its modules in dravik\modules beside itself.
#   dravik.dll  dravik.lib  dravik.def   the library, its import library and export list
#   include\dravik.h  include\dravik_version.h  include\dravik_module.h
#   dravik-cli.exe  ovitra-cli.exe  (and ovitra.exe when built with Qt 6)
#   dravik\modules\                     the simulated readers (dravik-simulator.dll) and the
#                                       simulated connection module (DravikBLE.DLL)
#   README-Windows.txt  examples\watch_swipes.c  examples\emv_transaction.c
# The 32-bit build makes the card reader SDK's package for 32-bit applications
# (ovitra-dravik-<version>-windows-x86.zip): the same folder without ovitra-cli.exe and the
# window program, which the 64-bit package holds.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(windows_programs dravik-cli)
  set(windows_readme README-Windows-x86.txt)
  set(windows_system windows-x86)
  set(windows_programs_folder "$PROGRAMFILES")
else()
  set(windows_programs dravik-cli ovitra-cli)
  if(TARGET ovitra)
    list(APPEND windows_programs ovitra)
  endif()
  set(windows_readme README-Windows.txt)
  set(windows_system windows-x64)
  set(windows_programs_folder "$PROGRAMFILES64")
endif()
install(TARGETS dravik ${windows_programs}
  RUNTIME DESTINATION .
  ARCHIVE DESTINATION .)
get_target_property(dravik_api_dir dravik BINARY_DIR)
install(FILES ${dravik_api_dir}/dravik.def DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/dravik/include/dravik.h ${PROJECT_SOURCE_DIR}/dravik/include/dravik_module.h
        ${CMAKE_BINARY_DIR}/generated/dravik_version.h DESTINATION include)
install(TARGETS dravik_simulator card_sim_module LIBRARY DESTINATION ${DRAVIK_MODULE_SUBDIR})
install(FILES ${windows_readme} DESTINATION . RENAME README-Windows.txt)
install(FILES ${PROJECT_SOURCE_DIR}/examples/watch_swipes.c ${PROJECT_SOURCE_DIR}/examples/emv_transaction.c
        DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ovitra-dravik)
set(CPACK_PACKAGE_VENDOR "Ovitra developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME ${windows_system})
set(CPACK_STRIP_FILES ON)
# The installer puts the same folder under Program Files (the 32-bit one for the x86
# package) and adds an uninstaller; silent with /S, elsewhere with /D=<folder>.
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Ovitra Dravik")
set(CPACK_NSIS_INSTALL_ROOT "${windows_programs_folder}")
set(CPACK_NSIS_DISPLAY_NAME "Ovitra and Dravik ${PROJECT_VERSION} (${windows_system})")
set(CPACK_NSIS_PACKAGE_NAME "Ovitra and Dravik ${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/windows-licence.txt)
include(CPack)
