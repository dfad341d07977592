# Assembles the installable bundle and packs it as the release archive.
# cmake -DPROGRAM=… -DBUNDLE_JSON=… -DDESKTOP_FILE=… -DICONS=a;b -DWORK=… -DARCHIVE=… -P make_archive.cmake
set(bundle "${WORK}/orvanta-desktop")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${bundle}/icons")
file(COPY "${PROGRAM}" DESTINATION "${bundle}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE "${BUNDLE_JSON}" "${bundle}/bundle.json")
file(COPY "${DESKTOP_FILE}" DESTINATION "${bundle}")
foreach(icon IN LISTS ICONS)
  file(COPY "${icon}" DESTINATION "${bundle}/icons")
endforeach()
get_filename_component(archive_dir "${ARCHIVE}" DIRECTORY)
file(MAKE_DIRECTORY "${archive_dir}")
# Paths in the archive start at "orvanta-desktop/", the folder the installer expects.
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar czf "${ARCHIVE}.part" --format=gnutar orvanta-desktop
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Could not pack ${ARCHIVE}")
endif()
file(RENAME "${ARCHIVE}.part" "${ARCHIVE}")
file(REMOVE_RECURSE "${WORK}")
