# Installs the build into a fresh prefix and starts what was installed from there:
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -P InstallTest.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${err}")
endif()

foreach(f bin/mixora bin/mixora-pack bin/mixora-send bin/mixora-shopdb share/applications/mixora.desktop
          share/icons/hicolor/scalable/apps/mixora.svg
          libexec/mixora/bin/Translation/Diz_Main.db libexec/mixora/bin/INNO/UpdateData_Tessa.ISS
          libexec/mixora/bin/INNO/Icon/Robot.bmp libexec/mixora/bin/Inno/Compiler/mixora-pack
          libexec/mixora/bin/Layout/StandardLabel.INI libexec/mixora/bin/Image/DefaultOrvo.bmp
          libexec/mixora/bin/Image/ORVO_Logo.gif)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB drivers ${PREFIX}/libexec/mixora/Driver/*)
if(NOT drivers)
  message(FATAL_ERROR "no dispenser family installed")
endif()

execute_process(COMMAND ${PREFIX}/bin/mixora --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^Mixora [0-9]")
  message(FATAL_ERROR "the installed program did not start: ${rc} ${out}")
endif()
execute_process(COMMAND ${PREFIX}/bin/mixora-pack --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^mixora-pack")
  message(FATAL_ERROR "the installed packager did not start: ${rc} ${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
