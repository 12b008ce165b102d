# Installation in the standard places: the programs and the simulator with
# their manual pages, the menu entry with its icon in the hicolor sizes, the
# AppStream metadata, and the package's copyright and changelog.
include(GNUInstallDirs)

set(ULVARIS_APP_ID de.kavendra.UlvarisConfigurator)
set(ULVARIS_ICON_SIZES 16 22 24 32 48 64 128)

set(icon_folder ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(icons "")
foreach(size ${ULVARIS_ICON_SIZES})
    list(APPEND icons ${icon_folder}/${size}x${size}/apps/${ULVARIS_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icons}
    COMMAND icon-sizes ${CMAKE_CURRENT_SOURCE_DIR}/res/application.png
            ${icon_folder} ${ULVARIS_APP_ID} ${ULVARIS_ICON_SIZES}
    DEPENDS icon-sizes ${CMAKE_CURRENT_SOURCE_DIR}/res/application.png
    COMMENT "Scaling the application icon"
    VERBATIM)
add_custom_target(icons ALL DEPENDS ${icons})

# Manual pages and the changelog are installed compressed, as Debian wants.
set(doc_folder ${CMAKE_CURRENT_BINARY_DIR}/doc)
set(manuals "")
foreach(program ulvaris-configurator ulvaris-sim ulvaris-cli)
    configure_file(res/man/${program}.1.in ${doc_folder}/${program}.1 @ONLY)
    add_custom_command(OUTPUT ${doc_folder}/${program}.1.gz
        COMMAND gzip -9nkf ${program}.1
        WORKING_DIRECTORY ${doc_folder}
        DEPENDS ${doc_folder}/${program}.1
        VERBATIM)
    list(APPEND manuals ${doc_folder}/${program}.1.gz)
endforeach()
add_custom_command(OUTPUT ${doc_folder}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/res/changelog changelog
    COMMAND gzip -9nf changelog
    WORKING_DIRECTORY ${doc_folder}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/changelog
    VERBATIM)
add_custom_target(documentation ALL DEPENDS ${manuals} ${doc_folder}/changelog.gz)

install(TARGETS ulvaris-configurator ulvaris-sim ulvaris-cli
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(size ${ULVARIS_ICON_SIZES})
    install(FILES ${icon_folder}/${size}x${size}/apps/${ULVARIS_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES res/${ULVARIS_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/${ULVARIS_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES res/copyright ${doc_folder}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ulvaris-configurator)
