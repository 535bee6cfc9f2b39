target_sources(vemo_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tab5.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserGuide.cpp
)
