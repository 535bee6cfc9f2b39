target_sources(vemo_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CurveEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurvePointItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CurvePointText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawCur.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MonitorBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tab1.cpp
)
