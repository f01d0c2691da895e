# Run by cpack on the files it staged for a package (CPACK_PRE_BUILD_SCRIPTS); for the Debian
# package it adds the changelog and the library dependencies:
# - usr/share/doc/nimgl/changelog.Debian.gz, one entry for the project's version;
# - Depends, as dpkg-shlibdeps finds it for every ELF file, the libraries of lib/nimgl/ being
#   the package's own. Done here rather than by CPACK_DEBIAN_PACKAGE_SHLIBDEPS, which also makes
#   the maintainer scripts call ldconfig, needless for libraries outside the linker's path.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(work "${CPACK_TOPLEVEL_DIRECTORY}/deb_package")
file(REMOVE_RECURSE "${work}")
file(WRITE "${work}/debian/control" "")  # dpkg-shlibdeps wants one, even empty

# SOURCE_DATE_EPOCH, when set, fixes the date (string(TIMESTAMP) reads it).
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(doc "${staged}/share/doc/${CPACK_PACKAGE_NAME}")
file(WRITE "${work}/changelog.Debian"
     "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; urgency=medium\n"
     "\n"
     "  * ${CPACK_PACKAGE_VENDOR} ${CPACK_PACKAGE_VERSION}.\n"
     "\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
execute_process(COMMAND gzip -9nf "${work}/changelog.Debian" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "deb_package: the changelog cannot be compressed")
endif()
file(MAKE_DIRECTORY "${doc}")
file(CHMOD "${staged}/share/doc" "${doc}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY "${work}/changelog.Debian.gz" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

file(GLOB_RECURSE files LIST_DIRECTORIES false "${staged}/*")
set(binaries)
foreach(file IN LISTS files)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND binaries "${file}")
  endif()
endforeach()
# The package's libraries belong to no installed package: --ignore-missing-info.
execute_process(
  COMMAND dpkg-shlibdeps "-l${staged}/${CPACK_NIMGL_PRIVATE_LIBDIR}" --ignore-missing-info -O ${binaries}
  WORKING_DIRECTORY "${work}"
  OUTPUT_VARIABLE depends
  ERROR_VARIABLE errors
  RESULT_VARIABLE failed
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed OR NOT depends MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "deb_package: dpkg-shlibdeps failed:\n${errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
file(REMOVE_RECURSE "${work}")
