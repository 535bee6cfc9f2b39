target_sources(vemo_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PageEditing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageTimer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorClipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuitQuestionShowing.cpp
)
