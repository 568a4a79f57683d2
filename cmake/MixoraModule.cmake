# mixora_module(<target> DIRS <folders under src/> [UI] LIBS <libraries>)
#
# Collects the sources of the given folders. Logic modules take every file outside
# a "ui" sub-folder and must not link Qt Widgets; a UI module takes only the files
# inside "ui" sub-folders and the shared small windows of src/widgets/. New files are picked up on
# the next build, so several people can add classes without editing this list.
function(mixora_module target)
  cmake_parse_arguments(M "UI" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/src/${dir}/*.h)
    foreach(f IN LISTS found)
      string(FIND "${f}" "/ui/" at)
      string(FIND "${f}" "/src/widgets/" shared_widget)
      if(shared_widget GREATER -1)
        set(at ${shared_widget})
      endif()
      if((M_UI AND at GREATER -1) OR (NOT M_UI AND at EQUAL -1))
        list(APPEND sources ${f})
      endif()
    endforeach()
  endforeach()
  if(NOT sources)
    # A layer whose folders are still empty: keep the target so dependants link.
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC mixora_options ${M_LIBS})
endfunction()

# mixora_test(<target> DIRS <folders under tests/> LIBS <libraries>)
function(mixora_test target)
  cmake_parse_arguments(T "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS T_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE mixora_testsupport ${T_LIBS})
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MIXORA_BIN_DIR=${MIXORA_BIN_DIR}")
endfunction()
