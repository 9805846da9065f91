# The Windows Installer package (pakket/mappingomzetter-VERSION-x64.msi),
# built with every build from what cmake --install puts in one folder:
# packaging/windows/maakmsi.sh compiles packaging/windows/mappingomzetter.wxs
# with wixl (msitools) and fails the build on any fault it or its read-back
# finds. Included after every program's folder, so that the desktop program
# is known when it is built.
find_program(MAPPING_WIXL wixl)
find_program(MAPPING_MSIBUILD msibuild)
find_program(MAPPING_MSIEXTRACT msiextract)
if(NOT MAPPING_WIXL OR NOT MAPPING_MSIBUILD OR NOT MAPPING_MSIEXTRACT)
  message(WARNING "wixl, msibuild or msiextract not found (Debian: wixl, msitools): "
                  "no Windows Installer package is built")
  return()
endif()

set(mapping_msi_programmas omzetten)
set(mapping_msi_bureaublad nee)
if(TARGET mappingomzetter)
  list(APPEND mapping_msi_programmas mappingomzetter)
  set(mapping_msi_bureaublad ja)
else()
  message(WARNING "mappingomzetter is not built: the Windows Installer package holds "
                  "omzetten.exe only, without Start menu entry or \"Openen met\"")
endif()

set(mapping_msi ${CMAKE_BINARY_DIR}/pakket/mappingomzetter-${PROJECT_VERSION}-x64.msi)
set(mapping_msi_inhoud ${CMAKE_BINARY_DIR}/msi/inhoud)
set(mapping_msi_bron ${PROJECT_SOURCE_DIR}/packaging/windows)
# The folder is made anew, so that nothing of an older build slips in.
add_custom_command(OUTPUT ${mapping_msi}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${mapping_msi_inhoud}
  # Its list of files is not printed with every build; faults still are.
  COMMAND sh -c "\"$0\" --install \"$1\" --prefix \"$2\" --strip >/dev/null"
          ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR} ${mapping_msi_inhoud}
  COMMAND bash ${mapping_msi_bron}/maakmsi.sh ${mapping_msi_bron}/mappingomzetter.wxs
          ${mapping_msi_inhoud} ${PROJECT_SOURCE_DIR}/app/icons/mappingomzetter.ico
          ${PROJECT_VERSION} ${mapping_msi_bureaublad} ${mapping_msi}
  DEPENDS ${mapping_msi_programmas}
          ${mapping_msi_bron}/mappingomzetter.wxs ${mapping_msi_bron}/maakmsi.sh
          ${mapping_msi_bron}/controleermsi.sh ${PROJECT_SOURCE_DIR}/app/icons/mappingomzetter.ico
          ${PROJECT_SOURCE_DIR}/README.md ${MAPPING_VOORBEELDEN}
  COMMENT "Windows Installer package ${mapping_msi}"
  VERBATIM)
add_custom_target(installatiepakket ALL DEPENDS ${mapping_msi})

if(MAPPING_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/installatie-windows)
endif()
