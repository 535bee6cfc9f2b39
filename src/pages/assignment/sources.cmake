target_sources(vemo_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AssignmentLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PageState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tab2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssignmentClipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssignmentEditKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssignmentLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssignmentPageLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AssignmentSelection.cpp
)
