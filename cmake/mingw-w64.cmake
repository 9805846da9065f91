# Cross-building for 64-bit Windows with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-posix: posix threads, so std::thread works):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DMAPPING_GUI=OFF
# scripts/windows does this and runs the tests. Executables are linked
# statically, so each runs from a folder of its own with only the system's
# DLLs. CTest runs them under wine, in a prefix of the build's own (wine/ in the build folder).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_doel x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_doel}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_doel}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_doel}-windres)

# Libraries and headers only from the cross tree; tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_doel})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(MAPPING_WINE wine)
  if(MAPPING_WINE)
    # Quiet, and in the build's own prefix, never the user's ~/.wine.
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine ${MAPPING_WINE})
  endif()
endif()
