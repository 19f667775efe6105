# zlib and libxlsxwriter for the WebAssembly build, compiled from Debian 12's sources, which
# scripts/web-sources fetches into LOOPWRIGHT_WEB_SOURCES: the targets ZLIB::ZLIB and
# PkgConfig::XLSXWRITER that the engine's folders link, as the native build finds them.
set(LOOPWRIGHT_WEB_SOURCES "$ENV{HOME}/.cache/loopwright/web-sources" CACHE PATH
    "Debian's sources of zlib and libxlsxwriter (scripts/web-sources)")
set(zlib_dir "${LOOPWRIGHT_WEB_SOURCES}/zlib")
set(xlsxwriter_dir "${LOOPWRIGHT_WEB_SOURCES}/libxlsxwriter")
if(NOT EXISTS "${zlib_dir}/zlib.h" OR NOT EXISTS "${xlsxwriter_dir}/include/xlsxwriter.h")
  message(FATAL_ERROR "No sources of zlib and libxlsxwriter in ${LOOPWRIGHT_WEB_SOURCES}: "
                      "scripts/web-sources fetches them")
endif()
enable_language(C)

add_library(web_zlib STATIC)
foreach(file adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate
             inftrees trees uncompr zutil)
  target_sources(web_zlib PRIVATE "${zlib_dir}/${file}.c")
endforeach()
target_include_directories(web_zlib SYSTEM PUBLIC "${zlib_dir}")
target_compile_definitions(web_zlib PRIVATE HAVE_UNISTD_H HAVE_STDARG_H)
target_compile_options(web_zlib PRIVATE -w)
add_library(ZLIB::ZLIB ALIAS web_zlib)

# The library's own minizip and MD5; tmpfile() of Emscripten's in-memory file system for the
# rows kept while a sheet is written; no 64-bit file calls (files stay in memory).
file(GLOB xlsxwriter_sources "${xlsxwriter_dir}/src/*.c")
add_library(web_xlsxwriter STATIC ${xlsxwriter_sources}
  "${xlsxwriter_dir}/third_party/minizip/ioapi.c" "${xlsxwriter_dir}/third_party/minizip/zip.c"
  "${xlsxwriter_dir}/third_party/md5/md5.c")
target_include_directories(web_xlsxwriter SYSTEM PUBLIC "${xlsxwriter_dir}/include")
target_compile_definitions(web_xlsxwriter PRIVATE NOCRYPT NOUNCRYPT USE_STANDARD_TMPFILE
                                                  IOAPI_NO_64=1)
target_compile_options(web_xlsxwriter PRIVATE -w)
target_link_libraries(web_xlsxwriter PUBLIC web_zlib)
add_library(PkgConfig::XLSXWRITER ALIAS web_xlsxwriter)
