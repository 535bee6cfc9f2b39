target_sources(vemo_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AssignmentLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tab2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssignmentClipboard.cpp
)
