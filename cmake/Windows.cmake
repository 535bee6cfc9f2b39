# What the Windows build needs beyond the portable project: a self-contained runtime, the image
# libraries Debian's JUCE expects from the system, the SetupAPI presence check and, when
# cross-compiling, Wine to run the tests.

if(MINGW)
  # Self-contained executables: only Windows' own DLLs are needed at run time.
  add_link_options(-static -static-libgcc -static-libstdc++)
  # JUCE's larger translation units exceed the default COFF section count.
  add_compile_options(-Wa,-mbig-obj)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
elseif(MSVC)
  set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")
endif()

# Debian's JUCE modules carry no zlib, libpng or libjpeg of their own; on Linux JUCE links the
# system's through this target, which it only defines there.
if(NOT TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
  find_package(ZLIB REQUIRED)
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  add_library(juce::pkgconfig_JUCE_IMG_LINUX_DEPS INTERFACE IMPORTED)
  target_link_libraries(juce::pkgconfig_JUCE_IMG_LINUX_DEPS INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
endif()

if(VEMO_WINDOWS_DEPS AND EXISTS ${VEMO_WINDOWS_DEPS}/lib/cmake/GTest AND NOT GTest_DIR)
  set(GTest_DIR ${VEMO_WINDOWS_DEPS}/lib/cmake/GTest CACHE PATH "GoogleTest built for MinGW")
endif()

if(CMAKE_CROSSCOMPILING)
  # Tests run under Wine in a prefix of the build folder (scripts/windows/cross-build.sh sets it
  # up). Listing the tests waits for ctest, so building needs no Wine.
  find_program(VEMO_WINE wine REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
      ${PROJECT_SOURCE_DIR}/scripts/windows/wine-run.sh ${VEMO_WINE})
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
endif()

# Runs once the whole tree is known, so it can reach targets made by other folders.
function(vemo_windows_targets)
  add_library(vemo_windows STATIC ${PROJECT_SOURCE_DIR}/src/device/UsbPresenceWindows.cpp)
  target_include_directories(vemo_windows PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vemo_windows PUBLIC vemo_juce setupapi)
  target_compile_definitions(vemo_windows PRIVATE NOMINMAX WIN32_LEAN_AND_MEAN)
  vemo_warnings(vemo_windows)
  target_link_libraries(vemo_device PUBLIC vemo_windows)

  # Under Wine a window only repaints when something drives it (see the file). An object library,
  # so its static object is linked in although nothing calls it.
  add_library(vemo_wine_repaint_pump OBJECT ${PROJECT_SOURCE_DIR}/src/app/WineRepaintPump.cpp)
  target_link_libraries(vemo_wine_repaint_pump PRIVATE vemo_juce)
  target_compile_definitions(vemo_wine_repaint_pump PRIVATE NOMINMAX WIN32_LEAN_AND_MEAN)
  vemo_warnings(vemo_wine_repaint_pump)
  if(TARGET VemoEditor)
    target_link_libraries(VemoEditor PRIVATE vemo_wine_repaint_pump)
  endif()
endfunction()
cmake_language(DEFER CALL vemo_windows_targets)
