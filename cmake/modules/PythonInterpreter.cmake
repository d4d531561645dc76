# The one Python interpreter of the build: it runs the black-box suite and the module's tests,
# and the Python module is built for it. It is named by FindPython's own variable,
# -DPython_EXECUTABLE=/path/to/python (a venv's, pyenv's or conda's interpreter as well);
# KOR_PYTHON, its earlier name, is still taken. Without either it is /usr/bin/python3 where
# that exists (the system's, with Debian's numpy and pytest), else the python3 that FindPython
# finds first.
if(NOT DEFINED Python_EXECUTABLE)
  if(DEFINED KOR_PYTHON)
    set(pythonDefault "${KOR_PYTHON}")
  elseif(EXISTS "/usr/bin/python3")
    set(pythonDefault "/usr/bin/python3")
  endif()
  if(DEFINED pythonDefault)
    set(Python_EXECUTABLE "${pythonDefault}" CACHE FILEPATH
        "The Python interpreter of the tests and the Python module")
  endif()
endif()
find_package(Python 3.8 QUIET COMPONENTS Interpreter)
# FindPython takes an interpreter named by Python_EXECUTABLE whatever its version.
if(Python_Interpreter_FOUND AND Python_VERSION VERSION_LESS 3.8)
  message(STATUS "Python: ${Python_EXECUTABLE} is Python ${Python_VERSION}; 3.8 or later is needed")
  set(Python_Interpreter_FOUND FALSE)
elseif(Python_Interpreter_FOUND)
  message(STATUS "Python: ${Python_EXECUTABLE} (Python ${Python_VERSION})")
elseif(DEFINED Python_EXECUTABLE AND NOT Python_VERSION)
  message(STATUS "Python: no interpreter of Python 3.8 or later at ${Python_EXECUTABLE}")
else()
  message(STATUS "Python: no interpreter of Python 3.8 or later found")
endif()
