# The Debian package: `cpack` in a built build directory makes convertir_<version>_<arch>.deb
# of what `cmake --install` puts under /usr.
if(CONVERTIR_CORE_ONLY)
    return() # no program to package
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME convertir)
set(CPACK_PACKAGE_VENDOR "the Convertir developers")
set(CPACK_PACKAGE_CONTACT "the Convertir developers <convertir@convertir.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "unit converter for aviation")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Convertir converts the units met in aviation: pressure (millibars and inches of\n"
    "mercury), altitude, vertical and horizontal speed, distance, capacity, weight and\n"
    "temperature. Type a value, pick a category and a direction, and the result appears\n"
    "with its unit. The program is in Spanish and can be used with the keyboard alone.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
# The libraries come from the binary itself; these three are loaded at run time, so no
# library dependency names them: the fonts the window's substitutions pick, Qt's Spanish
# texts and the xcb platform plugin.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n, qt6-qpa-plugins")

include(CPack)
