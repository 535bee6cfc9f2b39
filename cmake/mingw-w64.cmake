# Cross-compiles for 64-bit Windows with Debian's MinGW-w64.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# scripts/windows/cross-build.sh does this and everything around it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VEMO_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix thread model: with the win32 one, std::mutex and std::thread are missing.
set(CMAKE_C_COMPILER ${VEMO_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VEMO_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VEMO_MINGW_TRIPLE}-windres)

# Libraries built for MinGW outside Debian (libpng, libjpeg, GoogleTest) live in this prefix.
set(VEMO_WINDOWS_DEPS "$ENV{VEMO_WINDOWS_DEPS}" CACHE PATH "Prefix holding libraries built for MinGW")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VEMO_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${VEMO_MINGW_TRIPLE})
if(VEMO_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${VEMO_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Debian's JUCE package lives on the host and its juceaide runs there; JUCE_DIR points at it.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
if(NOT JUCE_DIR)
  file(GLOB VEMO_HOST_JUCE_DIRS /usr/lib/*/cmake/JUCE-7* /usr/lib/cmake/JUCE-7*)
  if(VEMO_HOST_JUCE_DIRS)
    list(GET VEMO_HOST_JUCE_DIRS 0 VEMO_HOST_JUCE_DIR)
    set(JUCE_DIR ${VEMO_HOST_JUCE_DIR} CACHE PATH "Debian's JUCE CMake package")
  endif()
endif()
