# The read-only files that come with the program: a copy of data/, and what the rules in cmake/rules/ generate.

set(KELO_SHIPPED ${PROJECT_BINARY_DIR}/share/kelo)

# Has `files` made for every program and test that links `folder`.
function(kelo_ship name folder)
    add_custom_target(${name} ALL DEPENDS ${ARGN})
    string(REPLACE "/" "_" folder ${folder})
    set_property(GLOBAL APPEND PROPERTY KELO_SHIPPED_FOR_${folder} ${name})
endfunction()

file(GLOB_RECURSE data CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
add_custom_command(
    OUTPUT data.stamp
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data ${KELO_SHIPPED}
    COMMAND ${CMAKE_COMMAND} -E touch data.stamp
    DEPENDS ${data}
    COMMENT "Copying the shipped files")
kelo_ship(shipped_data platform data.stamp)

# A rule builds its generator with kelo_program(), runs it into KELO_SHIPPED and hands the results to kelo_ship().
# The rules are read in the order of their names.
file(GLOB rules CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/rules/*.cmake)
foreach(rule IN LISTS rules)
    include(${rule})
endforeach()
