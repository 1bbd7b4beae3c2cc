# Writes sw.js from sw.js.in: the list of the page's files and a version made
# from their contents, so that any change to the page gives a new cache.
#   cmake -DSITE=<dir> -DTEMPLATE=<sw.js.in> -DFILES=a,b,c -P service_worker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(quoted "'./'")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${digest}")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 version)
set(TORVELLE_WEB_VERSION "torvelle-${version}")
set(TORVELLE_WEB_FILES "${quoted}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
