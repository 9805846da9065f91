# On Windows an executable carries its icon and version as resources, for
# Explorer, the taskbar and the file's properties, and with MANIFEST the
# application manifest that the system reads at start. Elsewhere this does
# nothing.
function(mapping_windowsbronnen doel omschrijving)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "MANIFEST" "")
  if(NOT WIN32)
    return()
  endif()
  set(manifestregel "")
  if(arg_MANIFEST)
    # Of type 24 (RT_MANIFEST): the manifest of a program.
    set(manifestregel "MAPPING_MANIFEST 24 \"${arg_MANIFEST}\"")
    set_property(TARGET ${doel} APPEND PROPERTY LINK_DEPENDS ${arg_MANIFEST})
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
