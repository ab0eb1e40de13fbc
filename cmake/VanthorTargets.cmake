# Every subsystem folder is one static library made of the .cpp files it holds.
function(vanthor_subsystem_library name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(${name} STATIC ${_sources})
  else()
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/Empty.cpp)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE vanthor_warnings)
endfunction()

# One test executable per test folder, made of the .cpp files it holds.
function(vanthor_test_folder name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE vanthor_testsupport vanthor_warnings ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS ${name}
    ENVIRONMENT "VANTHOR_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
