# Whether the Python module can be built: Debian's Python 3 with its headers (python3-dev) and
# pybind11 (pybind11-dev). Sets LOOPWRIGHT_PYBIND11_FOUND. The distribution's interpreter is
# preferred, so that a Python of another installation earlier on the PATH is not built for.
if(NOT Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 COMPONENTS Interpreter Development.Module QUIET)
set(LOOPWRIGHT_PYBIND11_FOUND OFF)
if(Python3_FOUND)
  find_package(pybind11 CONFIG QUIET)
  if(pybind11_FOUND)
    set(LOOPWRIGHT_PYBIND11_FOUND ON)
  endif()
endif()
