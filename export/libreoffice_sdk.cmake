# When LOOPWRIGHT_BUILD_CALC is on, provides loopwright::uno: the UNO runtime's headers, the
# C++ headers of the UNO types the Calc back end uses (made by cppumaker at build time) and
# its libraries, from Debian's LibreOffice SDK (package libreoffice-dev).
if(NOT LOOPWRIGHT_BUILD_CALC)
  message(NOTICE "LibreOffice SDK not used: Export will report that Calc is not installed")
  return()
endif()
if(NOT LOOPWRIGHT_SDK_FOUND)
  message(FATAL_ERROR "LOOPWRIGHT_BUILD_CALC needs the LibreOffice SDK (scripts/install-deps)")
endif()
set(sdk ${LOOPWRIGHT_LIBREOFFICE_DIR}/sdk)
set(program ${LOOPWRIGHT_LIBREOFFICE_DIR}/program)
set(type_libraries ${program}/types.rdb ${program}/types/offapi.rdb)

# Only these types and what they depend on get headers.
set(uno_types
  com.sun.star.awt.XTopWindow
  com.sun.star.awt.XWindow
  com.sun.star.awt.XWindow2
  com.sun.star.beans.PropertyValue
  com.sun.star.bridge.UnoUrlResolver
  com.sun.star.connection.NoConnectException
  com.sun.star.container.XIndexAccess
  com.sun.star.container.XNamed
  com.sun.star.document.XDocumentProperties
  com.sun.star.document.XDocumentPropertiesSupplier
  com.sun.star.frame.Desktop
  com.sun.star.frame.XController
  com.sun.star.frame.XFrame
  com.sun.star.frame.XModel
  com.sun.star.frame.XTitle
  com.sun.star.lang.XComponent
  com.sun.star.lang.XEventListener
  com.sun.star.sheet.XSpreadsheet
  com.sun.star.sheet.XSpreadsheetDocument
  com.sun.star.sheet.XSpreadsheets
  com.sun.star.sheet.XUsedAreaCursor
  com.sun.star.sheet.XSheetCellCursor
  com.sun.star.table.XCellRange
  com.sun.star.sheet.XCellRangeAddressable
  com.sun.star.text.XTextRange
  com.sun.star.uno.DeploymentException
  com.sun.star.uno.XComponentContext
  com.sun.star.uno.XWeak
  com.sun.star.uno.XAggregation
  com.sun.star.lang.XTypeProvider
  com.sun.star.util.theMacroExpander
  com.sun.star.util.XCloseable
  com.sun.star.util.XModifiable)
set(uno_headers ${CMAKE_CURRENT_BINARY_DIR}/uno_headers)
list(TRANSFORM uno_types PREPEND "-T" OUTPUT_VARIABLE type_options)
add_custom_command(
  OUTPUT ${uno_headers}/stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${uno_headers}/com
  COMMAND ${LOOPWRIGHT_CPPUMAKER} -O${uno_headers} ${type_options} ${type_libraries}
  COMMAND ${CMAKE_COMMAND} -E touch ${uno_headers}/stamp
  DEPENDS ${type_libraries} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Generating C++ headers for the UNO types used"
  VERBATIM)
add_custom_target(loopwright_uno_headers DEPENDS ${uno_headers}/stamp)

add_library(loopwright_uno INTERFACE)
add_library(loopwright::uno ALIAS loopwright_uno)
add_dependencies(loopwright_uno loopwright_uno_headers)
target_include_directories(loopwright_uno SYSTEM INTERFACE ${sdk}/include ${uno_headers})
target_compile_definitions(loopwright_uno INTERFACE LINUX CPPU_ENV=gcc3)
target_link_libraries(loopwright_uno INTERFACE
  ${sdk}/lib/libuno_cppuhelpergcc3.so ${sdk}/lib/libuno_cppu.so ${sdk}/lib/libuno_sal.so)
# The libraries live with the office, not on the loader's default path.
target_link_options(loopwright_uno INTERFACE
  LINKER:-rpath-link,${program} LINKER:-rpath,${program})
# Remote objects are the bridge's proxies, whose vtables the bridge builds at run time: the
# sanitizer's type check of virtual calls cannot know them.
if(LOOPWRIGHT_SANITIZE)
  target_compile_options(loopwright_uno INTERFACE -fno-sanitize=vptr)
endif()
