# The GUI: application shell, page frame, pages, dialog and look.
add_library(vemo_gui STATIC
  app/Application.cpp
  app/CommandLineInfo.cpp
  app/EditorPorts.cpp
  app/NewComponent.cpp
  app/QuitProcedure.cpp
  app/QuitSignals.cpp
  frame/DevicePorts.cpp
  frame/EventMonitor.cpp
  frame/FrameKeys.cpp
  frame/FrameLayout.cpp
  frame/FrameRouting.cpp
  frame/MainComponent.cpp
  pages/PageBackground.cpp
  ui/MyStyle.cpp
  ui/alertDialog_Update.cpp
  ui/ChangeListDialog.cpp
  ui/KeyboardAccess.cpp
  ui/ModalWindow.cpp
  ui/NamedComboBox.cpp
  ui/Pictures.cpp
)
# Each page folder lists its own sources, so pages grow without touching this list.
foreach(page shared assignment curves device help repeat response)
  include(pages/${page}/sources.cmake OPTIONAL)
endforeach()
target_include_directories(vemo_gui PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vemo_gui PUBLIC vemo_model vemo_device vemo_virtual vemo_juce
                               PRIVATE vemo_resources)
vemo_warnings(vemo_gui)
# The version is the project's, in one place.
target_compile_definitions(vemo_gui PUBLIC VEMO_VERSION="${PROJECT_VERSION}")

juce_add_gui_app(VemoEditor
  PRODUCT_NAME "VemoEditor"
  VERSION ${PROJECT_VERSION}
  COMPANY_NAME "Vemo")
target_sources(VemoEditor PRIVATE app/Main.cpp)
target_link_libraries(VemoEditor PRIVATE vemo_gui)
set_target_properties(VemoEditor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
vemo_warnings(VemoEditor)
