# Installation: the program keeps its data beside it (the folders of the station's layout),
# so it is installed as one tree in libexec/mixora/ with bin/ and Driver/, its read-only data
# in share/mixora/ linked into that tree, and commands on the PATH:
#   <prefix>/libexec/mixora/bin/mixora              the program
#   <prefix>/libexec/mixora/bin/Inno/Compiler/      the packager the export hands its script to
#   <prefix>/libexec/mixora/bin/{Translation,Help,Layout,ExtFormats,INNO,Image} -> share/mixora/...
#   <prefix>/libexec/mixora/Driver/                 the installed dispenser families
#   <prefix>/bin/mixora, mixora-pack, mixora-send, mixora-shopdb, mixora-demodb
#   <prefix>/share/applications/mixora.desktop, share/icons/hicolor/scalable/apps/mixora.svg
include(GNUInstallDirs)

set(MIXORA_INSTALL_TREE ${CMAKE_INSTALL_LIBEXECDIR}/mixora)
set(MIXORA_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/mixora)

install(TARGETS mixora mixora-demodb RUNTIME DESTINATION ${MIXORA_INSTALL_TREE}/bin)
install(TARGETS mixora-pack RUNTIME DESTINATION ${MIXORA_INSTALL_TREE}/bin/Inno/Compiler)
install(TARGETS mixora-send mixora-shopdb mixora-match RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/Driver DESTINATION ${MIXORA_INSTALL_TREE})

set(MIXORA_DATA_FOLDERS Translation Help Layout ExtFormats INNO Image)
foreach(folder IN LISTS MIXORA_DATA_FOLDERS)
  install(DIRECTORY ${MIXORA_BIN_DIR}/${folder} DESTINATION ${MIXORA_INSTALL_DATA} OPTIONAL)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/mixora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/mixora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Relative links, so that the tree works under any prefix and inside the .deb.
file(RELATIVE_PATH data_from_bin /p/${MIXORA_INSTALL_TREE}/bin /p/${MIXORA_INSTALL_DATA})
file(RELATIVE_PATH tree_from_bindir /p/${CMAKE_INSTALL_BINDIR} /p/${MIXORA_INSTALL_TREE})
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  foreach(folder ${MIXORA_DATA_FOLDERS})
    file(REMOVE_RECURSE \"\${root}/${MIXORA_INSTALL_TREE}/bin/\${folder}\")
    file(CREATE_LINK \"${data_from_bin}/\${folder}\" \"\${root}/${MIXORA_INSTALL_TREE}/bin/\${folder}\" SYMBOLIC)
  endforeach()
  file(MAKE_DIRECTORY \"\${root}/${CMAKE_INSTALL_BINDIR}\")
  foreach(link mixora:bin/mixora mixora-demodb:bin/mixora-demodb mixora-pack:bin/Inno/Compiler/mixora-pack)
    string(REPLACE \":\" \";\" pair \"\${link}\")
    list(GET pair 0 name)
    list(GET pair 1 target)
    file(REMOVE \"\${root}/${CMAKE_INSTALL_BINDIR}/\${name}\")
    file(CREATE_LINK \"${tree_from_bindir}/\${target}\" \"\${root}/${CMAKE_INSTALL_BINDIR}/\${name}\" SYMBOLIC)
  endforeach()
")

# cpack -G DEB (in the build folder) makes the Debian package.
set(CPACK_PACKAGE_NAME mixora)
set(CPACK_PACKAGE_VENDOR "Mixora")
set(CPACK_PACKAGE_CONTACT "Mixora maintainers <mixora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Point-of-sale program of an automatic paint-tinting station")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.${MIXORA_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links are found by dpkg-shlibdeps; the SQLite driver of Qt is a
# plugin it loads at run time, and sqlite3 builds nothing at run time but helps a technician.
# Qt's own dialogs (print, file, colour) speak the station's language from Qt's translation files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, fonts-dejavu-core, qt6-translations-l10n")
# A station of a shop keeps its shared stores on PostgreSQL; a station on its own never needs it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_GENERATOR DEB)
include(CPack)
