# JUCE's modules are compiled once into vemo_juce; the app, tools, tests and benchmarks all link it.
include(${CMAKE_CURRENT_LIST_DIR}/JuceLinuxRepaint.cmake)
add_library(vemo_juce STATIC)
target_link_libraries(vemo_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures
    juce::juce_graphics juce::juce_gui_basics
    juce::juce_audio_basics juce::juce_audio_devices
  PUBLIC
    juce::juce_recommended_config_flags
    juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
target_compile_definitions(vemo_juce
  PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
  INTERFACE
    $<TARGET_PROPERTY:vemo_juce,COMPILE_DEFINITIONS>)
target_include_directories(vemo_juce SYSTEM INTERFACE
  $<TARGET_PROPERTY:vemo_juce,INCLUDE_DIRECTORIES>)
set_target_properties(vemo_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
