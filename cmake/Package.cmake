# A Debian package: `cpack -G DEB` in the build folder (scripts/package.sh).
# The shared-library dependencies are computed by dpkg-shlibdeps; Qt's own
# translations and the database drivers of a shared store are not linked, so
# they are named by hand: SQLite's always, PostgreSQL's for a plant's store.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ulvaris-configurator)
set(CPACK_PACKAGE_VENDOR "Kavendra GmbH")
set(CPACK_PACKAGE_CONTACT "Kavendra GmbH <service@kavendra.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "configure and calibrate Ulvaris distance sensor units")
set(CPACK_PACKAGE_DESCRIPTION
    "A service tool for the Ulvaris distance-measuring sensor unit on a serial
port: live measurements, output range and switching thresholds, the
characteristic curve with teach-in of a user curve, a parameter table, a raw
terminal, temperature calibration, and XML export and import of a unit's whole
configuration. Includes ulvaris-sim, a simulated unit for training and tests.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qttranslations5-l10n, libqt5sql5-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libqt5sql5-psql)
include(CPack)
