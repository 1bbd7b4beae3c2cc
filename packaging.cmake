# The Debian package, built by CPack: cpack -G DEB in a build folder. The
# settings below are the ones lintian checks (tests/package_test.sh runs it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvelle)
set(CPACK_PACKAGE_VENDOR "Torvelle")
set(CPACK_PACKAGE_CONTACT "Torvelle <contact@torvelle.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill to expand and reduce a product of two binomials")
# Lines of at most 80 characters; CPack indents them in the control file.
set(CPACK_PACKAGE_DESCRIPTION "\
Torvelle is a small French drill for pupils who learn to expand and reduce
the product of two binomials in x, such as (2x+3)(x-4). It draws a product at
random, with positive numbers at level 1 and with positive and negative
numbers at level 2. The pupil writes the four terms of the expansion, then the
three terms left after collecting like terms, then the reduced and ordered
expression; each row is checked at once. A reminder of the identity and a
vocabulary menu stand beside the exercise. For the class, it writes printable
worksheets of fresh exercises with their answer key, as PDF.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://torvelle.org")
# Shared libraries are found by dpkg-shlibdeps; the platform plugin, the SQLite
# driver that keeps the history and the fonts are loaded at run time, so they
# are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, fonts-liberation, fonts-comic-neue")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_TORVELLE_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/data/deb-strip.cmake)
# The modes Debian wants whatever the builder's umask: 755 for the folders
# CPack creates, 644 for the control files.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
