# Installation in the standard places: the program and the simulator, the
# menu entry with its icon in the hicolor sizes, and the AppStream metadata.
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

install(TARGETS ulvaris-configurator ulvaris-sim
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(size ${ULVARIS_ICON_SIZES})
    install(FILES ${icon_folder}/${size}x${size}/apps/${ULVARIS_APP_ID}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES res/${ULVARIS_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES res/${ULVARIS_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES res/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ulvaris-configurator)
