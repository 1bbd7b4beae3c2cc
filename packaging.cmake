# The Debian package, built by CPack: cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvelle)
set(CPACK_PACKAGE_VENDOR "Torvelle")
set(CPACK_PACKAGE_CONTACT "Torvelle <contact@torvelle.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill to expand and reduce a product of two binomials")
set(CPACK_PACKAGE_DESCRIPTION "Torvelle is a small French drill for pupils who learn to \
expand and reduce the product of two binomials in x, such as (2x+3)(x-4), at two levels.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://torvelle.org")
# Shared libraries are found by dpkg-shlibdeps; the platform plugin and the
# fonts are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, fonts-comic-neue")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
