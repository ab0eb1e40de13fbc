# A file that includes Xlib's headers, or asks JUCE for its X11 declarations, is built alone:
# Xlib's macros (KeyPress, None, Bool, Status ...) would reach the files after it in a unity
# batch. Files are read when the folder's list is made (a new file, or a new run of cmake).
function(vanthor_build_x11_files_alone)
  foreach(_source IN LISTS ARGN)
    file(READ ${_source} _text)
    if(_text MATCHES "#include <X11/|JUCE_GUI_BASICS_INCLUDE_XHEADERS")
      set_source_files_properties(${_source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Every subsystem folder is one static library made of the .cpp files it holds.
function(vanthor_subsystem_library name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  vanthor_build_x11_files_alone(${_sources})
  if(_sources)
    add_library(${name} STATIC ${_sources})
  else()
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE vanthor_warnings)
endfunction()

# One test executable per test folder, made of the .cpp files it holds. The thread sanitizer
# tree runs only the tests named *Concurren* or *Stress*: there a folder's executable holds the
# files with such tests and the files without any test (its fixtures and helpers).
function(vanthor_test_folder name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(VANTHOR_SANITIZER STREQUAL "thread")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_sources})
    set(_kept)
    foreach(_source IN LISTS _sources)
      file(READ ${_source} _text)
      if(NOT _text MATCHES "TEST(_F|_P)?\\(" OR _text MATCHES "TEST(_F|_P)?\\([A-Za-z0-9_, \n]*(Concurren|Stress)")
        list(APPEND _kept ${_source})
      endif()
    endforeach()
    set(_sources ${_kept})
  endif()
  if(NOT _sources)
    return()
  endif()
  vanthor_build_x11_files_alone(${_sources})
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE vanthor_testsupport vanthor_warnings ${ARGN})
  # The tests' own code builds without optimisation or debug information, in two thirds of the
  # time or less (a failure still names its file and line); the code they test, and the test
  # support's analyses, keep the tree's flags. Under ThreadSanitizer it keeps them too.
  if(NOT VANTHOR_SANITIZER STREQUAL "thread")
    target_compile_options(${name} PRIVATE -O0 -g0)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS ${name}
    ENVIRONMENT "VANTHOR_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
