# Folders that an install creates get the mode rwxr-xr-x, as `install -d`
# gives them, whatever the umask. CMake asks for
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS when it creates a folder, but the
# umask still applies, so that under umask 077 the folders of an install, and
# of every package made from one, would be private. Each run of the install
# script (CPack runs one per component) notes, before the first file, the
# folders on the way to each destination that are missing, or that lie below
# DESTDIR, a staging tree (CPack makes some of those itself); it sets their
# modes after the last file. Other folders are left as they are.

# copy_demo_note_new_folders(DESTINATION...): before the first install(), with
# every destination of the install, relative to the prefix.
function(copy_demo_note_new_folders)
    install(CODE "set(copy_demo_destinations [[${ARGN}]])" ALL_COMPONENTS)
    install(CODE [[
        set(copy_demo_new_folders "")
        set(staging_root "")
        if(NOT "$ENV{DESTDIR}" STREQUAL "")
            get_filename_component(staging_root "$ENV{DESTDIR}" ABSOLUTE)
        endif()
        foreach(destination IN LISTS copy_demo_destinations)
            get_filename_component(folder
                "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${destination}" ABSOLUTE)
            # (No while(TRUE): the install script runs without this
            # project's policies, where TRUE would name a variable.)
            set(climbing ON)
            while(climbing)
                set(staged OFF)
                if(staging_root AND NOT folder STREQUAL staging_root)
                    cmake_path(IS_PREFIX staging_root "${folder}" NORMALIZE staged)
                endif()
                get_filename_component(parent "${folder}" DIRECTORY)
                if(EXISTS "${folder}" AND NOT staged)
                    set(climbing OFF)
                else()
                    list(APPEND copy_demo_new_folders "${folder}")
                    if(parent STREQUAL folder)
                        set(climbing OFF)
                    endif()
                    set(folder "${parent}")
                endif()
            endwhile()
        endforeach()
        ]] ALL_COMPONENTS)
endfunction()

# copy_demo_open_new_folders(): after the last install().
function(copy_demo_open_new_folders)
    install(CODE [[
        # A component's run may not need every destination.
        foreach(folder IN LISTS copy_demo_new_folders)
            if(IS_DIRECTORY "${folder}")
                file(CHMOD "${folder}" DIRECTORY_PERMISSIONS
                     OWNER_READ OWNER_WRITE OWNER_EXECUTE
                     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
            endif()
        endforeach()
        ]] ALL_COMPONENTS)
endfunction()
