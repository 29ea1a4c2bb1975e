# dravik.dll's export table and import library.
#
# Every function dravik.h declares is exported under its plain name, except those that
# callers bind to by the name 32-bit stdcall gives them ("_OnError@4": an underscore, the
# name, "@" and the bytes of arguments). Those are exported under that name only, and
# GetTransactionProgress under both. The import library maps the header's plain names to
# the exported ones, so a program built against dravik.h links and loads either way.
set(dravik_stdcall_names
  ClearCardDataEx@4
  DravusGetDeviceList@0
  DravusGetMaskedTracks@8
  DravusGetTrack1@8 DravusGetTrack2@8 DravusGetTrack3@8
  DravusGetTrack1Masked@8 DravusGetTrack2Masked@8 DravusGetTrack3Masked@8
  DravusGetFluxel@8
  DravusGetFluxelStatus@8
  DravusGetDeviceSerial@8
  DravusGetSessionID@8
  DravusGetKSN@8
  GetTransactionProgress@4
  OnError@4
  OnNotifcationDataEx@8)
set(dravik_plain_and_stdcall_names GetTransactionProgress)

set(dravik_header ${PROJECT_SOURCE_DIR}/dravik/include/dravik.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dravik_header})
file(READ ${dravik_header} dravik_header_text)
string(REGEX MATCHALL "DRAVIK_API[^;(]*DRAVIK_CALL[ *]*[A-Za-z0-9_]+\\([^)]*\\)" dravik_declarations
  "${dravik_header_text}")

# In the 32-bit build every function is stdcall, so the compiler names it "Name@bytes": the
# bytes of its arguments, each of which takes 4 (dravik.h passes only int, pointers and
# handles). The 64-bit build has no decoration.
set(stdcall_build OFF)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(stdcall_build ON)
endif()

set(dll_exports "")
set(import_exports "")
foreach(declaration IN LISTS dravik_declarations)
  string(REGEX MATCH "([A-Za-z0-9_]+)\\(([^)]*)\\)$" ignored "${declaration}")
  set(name ${CMAKE_MATCH_1})
  set(symbol ${name})
  if(stdcall_build)
    string(REGEX REPLACE "[ \t\r\n]+" " " arguments "${CMAKE_MATCH_2}")
    string(STRIP "${arguments}" arguments)
    set(bytes 0)
    if(NOT arguments STREQUAL "void")
      string(REPLACE "," ";" arguments "${arguments}")
      foreach(argument IN LISTS arguments)
        if(NOT argument MATCHES "\\*|^ *(const )?(int|DravikHandle|Dravik[A-Za-z]*Callback) [A-Za-z0-9_]+ *$")
          message(FATAL_ERROR "dravik.h: ${name} takes \"${argument}\", whose stack size the stdcall "
            "name of the 32-bit build is not worked out for: add its size in ${CMAKE_CURRENT_LIST_FILE}")
        endif()
        math(EXPR bytes "${bytes} + 4")
      endforeach()
    endif()
    set(symbol ${name}@${bytes})
  endif()
  set(decorated "")
  foreach(stdcall IN LISTS dravik_stdcall_names)
    if(stdcall MATCHES "^${name}@[0-9]+$")
      set(decorated _${stdcall})
      if(stdcall_build AND NOT stdcall STREQUAL symbol)
        message(FATAL_ERROR "dravik.h declares ${name} as ${symbol} in stdcall, but callers bind to _${stdcall}")
      endif()
    endif()
  endforeach()
  # "exported = symbol" in the DLL's .def; "symbol == exported" in the import library's.
  if(decorated STREQUAL "" OR name IN_LIST dravik_plain_and_stdcall_names)
    if(stdcall_build)
      string(APPEND dll_exports "  ${name} = ${symbol}\n")
      string(APPEND import_exports "  ${symbol} == ${name}\n")
    else()
      string(APPEND dll_exports "  ${name}\n")
      string(APPEND import_exports "  ${name}\n")
    endif()
  endif()
  if(NOT decorated STREQUAL "")
    string(APPEND dll_exports "  ${decorated} = ${symbol}\n")
    if(NOT name IN_LIST dravik_plain_and_stdcall_names)
      string(APPEND import_exports "  ${symbol} == ${decorated}\n")
    endif()
  endif()
endforeach()

set(dravik_def ${CMAKE_CURRENT_BINARY_DIR}/dravik.def)
set(dravik_import_def ${CMAKE_CURRENT_BINARY_DIR}/dravik-import.def)
file(CONFIGURE OUTPUT ${dravik_def} CONTENT "LIBRARY dravik.dll\nEXPORTS\n${dll_exports}")
file(CONFIGURE OUTPUT ${dravik_import_def} CONTENT "LIBRARY dravik.dll\nEXPORTS\n${import_exports}")

# dravik.dll with dravik.lib beside it (MSVC and MinGW both link .lib import libraries).
set_target_properties(dravik PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
target_link_options(dravik PRIVATE -Wl,--no-undefined "${dravik_def}")
set_property(TARGET dravik APPEND PROPERTY LINK_DEPENDS ${dravik_def})
# ld's own import library would name the decorated functions only by their decorated
# names; dlltool writes the one that maps the header's names onto them.
if(NOT CMAKE_DLLTOOL)
  find_program(CMAKE_DLLTOOL dlltool REQUIRED)
endif()
add_custom_command(TARGET dravik POST_BUILD
  COMMAND ${CMAKE_DLLTOOL} --input-def ${dravik_import_def} --dllname dravik.dll
          --output-lib $<TARGET_LINKER_FILE:dravik>
  COMMENT "Writing the import library of dravik.dll"
  VERBATIM)
