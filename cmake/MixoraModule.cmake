# mixora_module(<target> DIRS <folders under src/> [LIBS <libraries>])
#
# One static library per layer or subsystem, made of the .cpp and .h files directly inside the
# given folders (sub-folders are modules of their own). New files are picked up on the next
# build, so several people can add classes without editing a list.
#
# A module sees only its own headers and those of the modules it links: each module's headers
# are linked into an include folder of its own under the build tree, spelled from src/ as
# everywhere ("outside/utilities/IniFile.h"), and that folder is all it passes on. An include
# that runs up the layers therefore fails to compile; the dependencies below are the layering.
# Logic modules do not link Qt Widgets; window modules (the "ui" folders) do.
function(mixora_module target)
  cmake_parse_arguments(M "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  set(include_root ${CMAKE_BINARY_DIR}/module-include/${target})
  file(REMOVE_RECURSE ${include_root})
  foreach(dir IN LISTS M_DIRS)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/src/${dir}/*.h)
    list(APPEND sources ${found})
    file(MAKE_DIRECTORY ${include_root}/${dir})
    foreach(f IN LISTS found)
      if(f MATCHES "\\.h$")
        get_filename_component(name ${f} NAME)
        file(CREATE_LINK ${f} ${include_root}/${dir}/${name} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "${target}: no sources in ${M_DIRS}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${include_root})
  target_link_libraries(${target} PUBLIC mixora_options Qt6::Core ${M_LIBS})
  mixora_batch(${target})
endfunction()

# mixora_test(<target> DIRS <folders under tests/> LIBS <libraries> [SLOW] [PLAIN_ONLY])
#
# SLOW: its cases start processes or servers and wait on them, so CTest starts them first
# instead of leaving them to run alone at the end (a clean clone has no test times yet).
# PLAIN_ONLY: it checks what the operator sees through the program's windows (texts, fit, the
# steps of a journey), which the plain build shows just as well. The sanitizer build is there
# for memory and undefined-behaviour faults, which the tests of the logic and of each window
# meet under it; it leaves this one out, the longest there to build and run for the least.
function(mixora_test target)
  cmake_parse_arguments(T "SLOW;PLAIN_ONLY" "" "DIRS;LIBS" ${ARGN})
  if(T_PLAIN_ONLY AND MIXORA_SANITIZE)
    return()
  endif()
  set(sources)
  foreach(dir IN LISTS T_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "${target}: no tests in ${T_DIRS}")
  endif()
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The formula printers first: the libraries after them resolve what they use.
  target_link_libraries(${target} PRIVATE mixora_testsupport_formula mixora_testsupport ${T_LIBS})
  # Every test source sees how its values print when a comparison fails (the tests' precompiled
  # headers begin with them).
  if(MIXORA_PCH)
    # Made here, among the tests, so that it is compiled with the tests' own macros.
    if(NOT TARGET mixora_pch_test)
      mixora_pch_owner(mixora_pch_test test Qt6::Widgets Qt6::Sql Qt6::Test GTest::gtest GTest::gmock)
    endif()
  else()
    target_compile_options(${target} PRIVATE -include ${CMAKE_SOURCE_DIR}/tests/support/Printers.h)
  endif()
  mixora_batch(${target})
  set(environment "QT_QPA_PLATFORM=offscreen;MIXORA_BIN_DIR=${MIXORA_BIN_DIR}")
  if(T_SLOW)
    set(cost 1000)
  else()
    set(cost 0)
  endif()
  if(MIXORA_SANITIZE)
    # Under the sanitizers a process start costs more than most tests: each executable runs in
    # a few shards (GoogleTest's own), one for about every thirty cases, instead of once per
    # case. A large executable's cases mostly wait on servers, processes and timers; its shards
    # wait side by side (a SLOW one in eight shards, started first).
    set(cases 0)
    foreach(source IN LISTS sources)
      file(STRINGS ${source} found REGEX "^TEST(_F|_P)?\\(")
      list(LENGTH found n)
      math(EXPR cases "${cases} + ${n}")
    endforeach()
    math(EXPR shards "(${cases} + 29) / 30")
    if(T_SLOW OR shards GREATER 8)
      set(shards 8)
    elseif(shards LESS 1)
      set(shards 1)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      if(shards EQUAL 1)
        set(name ${target})
      else()
        set(name ${target}.shard${shard})
      endif()
      add_test(NAME ${name} COMMAND ${target})
      math(EXPR shard_cost "${cost} + ${cases} / ${shards}")
      set_tests_properties(${name} PROPERTIES TIMEOUT 1500 COST ${shard_cost}
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES COST ${cost} ENVIRONMENT "${environment}")
  endif()
endfunction()

# Unity batches (see MIXORA_UNITY_BUILD) for a module or test executable.
function(mixora_batch target)
  if(MIXORA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MIXORA_UNITY_BATCH})
  endif()
endfunction()

# Precompiled headers (see MIXORA_PCH): three sets, each compiled once by a target of its own and
# reused by every target of its kind, as GCC reads a precompiled header only when it was made
# with the same flags and macros. The sets are in cmake/pch/.
#   logic  the standard library and Qt Core: modules without windows, the tools
#   ui     the same with Qt Gui, Sql and Widgets: what links Qt Widgets or a window module
#   test   the same with Qt Test, GoogleTest and the tests' printers: what links GoogleTest
function(mixora_pch_owner target kind)
  add_library(${target} OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${target} PRIVATE mixora_options Qt6::Core ${ARGN})
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${kind}.h)
endfunction()

# Gives every C++ target made under <dir> the set its libraries call for, once all targets
# exist, so that a new module, tool or test executable needs no line of its own.
function(mixora_use_pch dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^mixora_pch_")
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    # A target without our options (a small tool on Qt alone) is compiled with other macros.
    if(NOT libs MATCHES "(^|;)mixora_")
      continue()
    endif()
    set(kind logic)
    foreach(lib IN LISTS libs)
      if(lib MATCHES "^GTest::" OR lib STREQUAL "mixora_testsupport")
        set(kind test)
        break()
      elseif(lib STREQUAL "Qt6::Widgets" OR lib MATCHES "_ui$")
        set(kind ui)
      endif()
    endforeach()
    if(TARGET mixora_pch_${kind})
      target_precompile_headers(${target} REUSE_FROM mixora_pch_${kind})
      mixora_skip_empty_moc_pch(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    mixora_use_pch(${sub})
  endforeach()
endfunction()

# Most targets declare no Qt object, and the moc output CMake still compiles for them is empty:
# reading a precompiled header costs it more than the whole unit. (A Qt object added later
# without a new CMake run only makes that unit slower.)
function(mixora_skip_empty_moc_pch target)
  get_target_property(automoc ${target} AUTOMOC)
  if(NOT automoc)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
    # moc also reads the header beside a source, listed or not.
    cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
    foreach(file IN ITEMS ${source} ${header})
      if(EXISTS ${file})
        file(STRINGS ${file} found REGEX "Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
        if(found)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
