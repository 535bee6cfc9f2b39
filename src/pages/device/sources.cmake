target_sources(vemo_gui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tab0.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EmbeddedFirmware.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupList.cpp
)
