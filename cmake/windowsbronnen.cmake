# On Windows an executable carries its icon and version as resources, for
# Explorer, the taskbar and the file's properties. Elsewhere this does nothing.
function(mapping_windowsbronnen doel omschrijving)
  if(NOT WIN32)
    return()
  endif()
  set(naam ${doel})
  set(pictogram ${PROJECT_SOURCE_DIR}/app/icons/mappingomzetter.ico)
  # FILEVERSION wants four numbers: 1.0 is 1,0,0,0.
  string(REPLACE "." ";" delen "${PROJECT_VERSION}.0.0.0")
  list(SUBLIST delen 0 4 delen)
  list(JOIN delen "," versie_komma)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/versie.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${doel}.rc @ONLY)
  target_sources(${doel} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${doel}.rc)
endfunction()
