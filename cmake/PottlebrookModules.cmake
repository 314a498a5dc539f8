# Families: the build targets of the engine, the library, the skeleton wrapper and the game.
#
# A family is a static library (an interface library while it has no sources) with declared
# dependencies. Families are declared lowest first, and a family may name only families declared
# before it, so the order has no cycles. Every declaration is also recorded, and
# pottlebrook_write_families() writes the record (families, their dependencies and their files) for
# the include-order test, which checks that no file includes a header of a family its own family
# does not depend on. See CONVENTIONS.md.

# pottlebrook_family(NAME BASE DIR
#                    [MODULES name...]      modules by name: DIR/name.cpp and DIR/name.hpp
#                    [FOLDERS dir...]       every .cpp/.hpp directly in DIR/dir (not below)
#                    [TREES dir...]         every .cpp/.hpp in DIR/dir and below
#                    [EXCLUDE dir-or-file...] paths under DIR left out of FOLDERS and TREES
#                    [DEPS target...]       families, groups and outside libraries it stands on
#                    [OBJECT])              an object library: its objects are linked whole into
#                                           every program that links its group, so units that
#                                           register themselves are never dropped by the linker
# FOLDERS and TREES are globbed anew on each build, so a new file in a folder family needs no edit.
function(pottlebrook_family name)
    cmake_parse_arguments(ARG "OBJECT" "BASE" "MODULES;FOLDERS;TREES;EXCLUDE;DEPS" ${ARGN})
    get_property(declared GLOBAL PROPERTY POTTLEBROOK_FAMILIES)
    get_property(groups GLOBAL PROPERTY POTTLEBROOK_GROUPS)
    foreach(dep IN LISTS ARG_DEPS)
        if(dep MATCHES "^(engine|qvlibrary|qvskeleton|game)(_|$)" AND NOT dep IN_LIST declared
           AND NOT dep IN_LIST groups)
            message(FATAL_ERROR "Family ${name} depends on ${dep}, which is not declared before it")
        endif()
    endforeach()

    set(base "${ARG_BASE}")
    set(files "")
    foreach(module IN LISTS ARG_MODULES)
        set(found FALSE)
        foreach(ext cpp hpp)
            if(EXISTS "${base}/${module}.${ext}")
                list(APPEND files "${base}/${module}.${ext}")
                set(found TRUE)
            endif()
        endforeach()
        if(NOT found)
            message(FATAL_ERROR "Family ${name}: module ${module} has no file in ${base}")
        endif()
    endforeach()
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS "${base}/${folder}/*.cpp" "${base}/${folder}/*.hpp")
        list(APPEND files ${found})
    endforeach()
    foreach(tree IN LISTS ARG_TREES)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${base}/${tree}/*.cpp" "${base}/${tree}/*.hpp")
        list(APPEND files ${found})
    endforeach()
    list(TRANSFORM files REPLACE "/\\./" "/")
    set(gone "")
    foreach(excluded IN LISTS ARG_EXCLUDE)
        cmake_path(ABSOLUTE_PATH excluded BASE_DIRECTORY "${base}" NORMALIZE OUTPUT_VARIABLE path)
        list(APPEND gone "${path}")
    endforeach()
    set(kept "")
    foreach(f IN LISTS files)
        set(keep TRUE)
        foreach(path IN LISTS gone)
            string(FIND "${f}/" "${path}/" at)
            if(at EQUAL 0)
                set(keep FALSE)
            endif()
        endforeach()
        if(keep)
            list(APPEND kept "${f}")
        endif()
    endforeach()
    set(files ${kept})
    list(REMOVE_DUPLICATES files)
    list(SORT files)

    set(sources ${files})
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(sources AND ARG_OBJECT)
        add_library(${name} OBJECT ${files})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE pottlebrook_warnings)
    elseif(sources)
        add_library(${name} STATIC ${files})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE pottlebrook_warnings)
    else()
        add_library(${name} INTERFACE ${files})
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()

    set_property(GLOBAL APPEND PROPERTY POTTLEBROOK_FAMILIES ${name})
    set_property(GLOBAL PROPERTY POTTLEBROOK_FAMILY_${name}_DEPS ${ARG_DEPS})
    set_property(GLOBAL PROPERTY POTTLEBROOK_FAMILY_${name}_FILES ${files})
endfunction()

# pottlebrook_module(NAME DIR [DEPS ...]): a family of every file in DIR and below.
function(pottlebrook_module name dir)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    pottlebrook_family(${name} BASE "${CMAKE_CURRENT_SOURCE_DIR}" TREES "${dir}" DEPS ${ARG_DEPS})
endfunction()

# pottlebrook_family_group(NAME family...): one interface target linking the families, for a
# program that wants the whole layer (as `engine` and `qvlibrary` are).
function(pottlebrook_family_group name)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARGN})
    foreach(member IN LISTS ARGN)
        get_target_property(type ${member} TYPE)
        if(type STREQUAL "OBJECT_LIBRARY")
            target_link_libraries(${name} INTERFACE "$<TARGET_OBJECTS:${member}>")
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY POTTLEBROOK_GROUPS ${name})
    set_property(GLOBAL PROPERTY POTTLEBROOK_GROUP_${name} ${ARGN})
endfunction()

# pottlebrook_check_layer(DIR): every .cpp and .hpp under DIR belongs to a family; a file in none
# would not be built, so configuring stops and names it.
function(pottlebrook_check_layer dir)
    get_property(families GLOBAL PROPERTY POTTLEBROOK_FAMILIES)
    set(owned "")
    foreach(family IN LISTS families)
        get_property(files GLOBAL PROPERTY POTTLEBROOK_FAMILY_${family}_FILES)
        list(APPEND owned ${files})
    endforeach()
    file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.hpp")
    list(REMOVE_ITEM all ${owned} ${ARGN})
    if(all)
        list(TRANSFORM all REPLACE "^${PROJECT_SOURCE_DIR}/" "")
        list(JOIN all "\n  " orphans)
        message(FATAL_ERROR "These files belong to no family; add each to one (see CONVENTIONS.md):\n  ${orphans}")
    endif()
endfunction()

# pottlebrook_write_families(FILE): the record of every family, in declaration order:
#   family NAME
#   dep FAMILY          (groups expanded, outside libraries left out)
#   file PATH           (relative to the source root)
function(pottlebrook_write_families out)
    get_property(families GLOBAL PROPERTY POTTLEBROOK_FAMILIES)
    get_property(groups GLOBAL PROPERTY POTTLEBROOK_GROUPS)
    set(text "# Written by CMake (cmake/PottlebrookModules.cmake): the families in declaration order.\n")
    list(FILTER families INCLUDE REGEX "^(engine|qvlibrary|qvskeleton|game)_")
    foreach(family IN LISTS families)
        string(APPEND text "family ${family}\n")
        get_property(deps GLOBAL PROPERTY POTTLEBROOK_FAMILY_${family}_DEPS)
        foreach(dep IN LISTS deps)
            if(dep IN_LIST groups)
                get_property(members GLOBAL PROPERTY POTTLEBROOK_GROUP_${dep})
                foreach(member IN LISTS members)
                    string(APPEND text "dep ${member}\n")
                endforeach()
            elseif(dep IN_LIST families)
                string(APPEND text "dep ${dep}\n")
            endif()
        endforeach()
        get_property(files GLOBAL PROPERTY POTTLEBROOK_FAMILY_${family}_FILES)
        foreach(f IN LISTS files)
            file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${f}")
            string(APPEND text "file ${rel}\n")
        endforeach()
    endforeach()
    file(CONFIGURE OUTPUT "${out}" CONTENT "${text}" @ONLY)
endfunction()

# pottlebrook_test_dir(NAME DIR [LIBS ...])
# One GoogleTest executable of every .cpp under DIR, its tests discovered by ctest.
function(pottlebrook_test_dir name dir)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources} "${PROJECT_SOURCE_DIR}/tests/TestEnvironment.cpp")
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} pottlebrook_test_support GTest::gtest_main GTest::gmock
                                          pottlebrook_warnings)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
