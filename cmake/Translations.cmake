# Translations: one Qt Linguist source per language under res/translations.
# The build compiles each to a .qm file and embeds them as ":/i18n/<name>.qm";
# the target "translations-update" brings the sources up to date with the
# texts in the code (run it after adding or changing a tr() text).
set(ULVARIS_TS_FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/res/translations/ulvaris_de.ts)

qt_add_translation(ULVARIS_QM_FILES ${ULVARIS_TS_FILES})

set(qrc ${CMAKE_CURRENT_BINARY_DIR}/translations.qrc)
set(entries "")
foreach(qm ${ULVARIS_QM_FILES})
    get_filename_component(name ${qm} NAME)
    string(APPEND entries "        <file>${name}</file>\n")
endforeach()
file(CONFIGURE OUTPUT ${qrc} CONTENT
"<RCC>\n    <qresource prefix=\"/i18n\">\n${entries}    </qresource>\n</RCC>\n")

# The .qm files are listed as sources so that they are made before the
# resource compiler reads them.
set(ULVARIS_TRANSLATION_SOURCES ${ULVARIS_QM_FILES} ${qrc})

add_custom_target(translations-update
    COMMAND Qt::lupdate -no-obsolete -locations relative
            ${CMAKE_CURRENT_SOURCE_DIR}/src -ts ${ULVARIS_TS_FILES}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    COMMENT "Updating the translation sources from the code"
    VERBATIM)
