# Installation on Windows: the programs in one folder, where they create and
# find their two tables, as a user unpacks them anywhere; no links (the
# Debian layout with links in bin/ is in packaging/). Static programs need no
# DLLs beside them; a desktop program built with Qt for Windows would still
# need Qt's (windeployqt), which this build does not gather.
set(programmas omzetten)
if(TARGET mappingomzetter)
  list(APPEND programmas mappingomzetter)
endif()
install(TARGETS ${programmas} RUNTIME DESTINATION .)
install(FILES ${MAPPING_VOORBEELDEN} DESTINATION voorbeelden)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

# The Windows Installer package, from this folder.
include(${PROJECT_SOURCE_DIR}/cmake/windowsinstaller.cmake)
