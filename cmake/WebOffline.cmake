# Writes the service worker of the web page, naming the cache after the build:
#   cmake -DDIR=page-folder -DTEMPLATE=service-worker.js.in -DSTART_PAGE=brevanto.html
#         -DFILES=a,b,c -P WebOffline.cmake
# FILES are the page's files (relative to DIR) that a first visit downloads;
# those present are cached, and the version is a hash of their contents, so
# any change to any of them makes a new cache (and nothing else does).
cmake_policy(VERSION 3.25)
string(REPLACE "," ";" files "${FILES}")
set(present "")
set(hashes "")
foreach(file ${files})
  if(EXISTS "${DIR}/${file}")
    list(APPEND present "${file}")
    file(SHA256 "${DIR}/${file}" hash)
    string(APPEND hashes "${file}:${hash}\n")
  endif()
endforeach()
if(NOT "${START_PAGE}" IN_LIST present)
  message(FATAL_ERROR "WebOffline: the start page ${DIR}/${START_PAGE} is missing")
endif()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 BREVANTO_CACHE_VERSION)
set(BREVANTO_START_PAGE "${START_PAGE}")
list(TRANSFORM present PREPEND "'")
list(TRANSFORM present APPEND "'")
list(JOIN present ", " BREVANTO_PRECACHE)
configure_file("${TEMPLATE}" "${DIR}/service-worker.js" @ONLY)
