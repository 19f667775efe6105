# Whether Debian's LibreOffice SDK (package libreoffice-dev) is installed under
# LOOPWRIGHT_LIBREOFFICE_DIR: sets LOOPWRIGHT_SDK_FOUND and LOOPWRIGHT_CPPUMAKER.
find_program(LOOPWRIGHT_CPPUMAKER cppumaker PATHS ${LOOPWRIGHT_LIBREOFFICE_DIR}/sdk/bin
             NO_DEFAULT_PATH)
set(LOOPWRIGHT_SDK_FOUND OFF)
if(LOOPWRIGHT_CPPUMAKER AND EXISTS ${LOOPWRIGHT_LIBREOFFICE_DIR}/sdk/include/cppu/macros.hxx
   AND EXISTS ${LOOPWRIGHT_LIBREOFFICE_DIR}/sdk/lib/libuno_cppu.so
   AND EXISTS ${LOOPWRIGHT_LIBREOFFICE_DIR}/program/types/offapi.rdb)
  set(LOOPWRIGHT_SDK_FOUND ON)
endif()
