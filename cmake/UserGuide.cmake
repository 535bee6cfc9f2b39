# The user guide, help.pdf, beside the editor's executable. On Linux it is made from the HTML in
# docs/guide and fresh screenshots of the editor on a virtual display; it is made again only when
# the editor or the guide's sources change. A cross-build for Windows cannot run its editor, so
# it ships a guide made by a Linux build (VEMO_USER_GUIDE_PDF), copied as it is.
set(VEMO_USER_GUIDE_PDF "" CACHE FILEPATH "A ready help.pdf to ship instead of making one")
set(vemo_guide_out ${PROJECT_BINARY_DIR}/bin/help.pdf)

if(VEMO_USER_GUIDE_PDF)
  add_custom_command(OUTPUT ${vemo_guide_out}
    COMMAND ${CMAKE_COMMAND} -E copy ${VEMO_USER_GUIDE_PDF} ${vemo_guide_out}
    DEPENDS ${VEMO_USER_GUIDE_PDF}
    COMMENT "Copying the user guide")
elseif(CMAKE_HOST_UNIX AND NOT CMAKE_CROSSCOMPILING)
  find_program(VEMO_WEASYPRINT weasyprint)
  if(NOT VEMO_WEASYPRINT)
    message(FATAL_ERROR "weasyprint is needed for the user guide (scripts/install-deps.sh installs it)")
  endif()
  set(vemo_guide_shots ${PROJECT_BINARY_DIR}/guide/screenshots)
  file(GLOB vemo_guide_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/guide/*)
  add_custom_command(OUTPUT ${vemo_guide_shots}/stamp
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/guide-screenshots.sh $<TARGET_FILE:VemoEditor> ${vemo_guide_shots}
    DEPENDS VemoEditor ${PROJECT_SOURCE_DIR}/scripts/guide-screenshots.sh ${PROJECT_SOURCE_DIR}/scripts/editor-session.sh
    COMMENT "Screenshots of the editor for the user guide"
    VERBATIM)
  add_custom_command(OUTPUT ${vemo_guide_out}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-guide.sh ${PROJECT_SOURCE_DIR}/docs/guide ${vemo_guide_shots} ${vemo_guide_out}
    DEPENDS ${vemo_guide_shots}/stamp ${vemo_guide_sources} ${PROJECT_SOURCE_DIR}/scripts/build-guide.sh
    COMMENT "User guide: bin/help.pdf"
    VERBATIM)
else()
  message(STATUS "No user guide in this build: set VEMO_USER_GUIDE_PDF to ship one")
  return()
endif()

add_custom_target(user_guide ALL DEPENDS ${vemo_guide_out})
install(FILES ${vemo_guide_out} DESTINATION share/doc/vemo-editor OPTIONAL)
