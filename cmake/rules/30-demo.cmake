# The demonstration patterns, simulated from the starter database.

kelo_program(kelo-demo DIRECTORY tools/demo UP_TO engine/simulation)

add_custom_command(
    OUTPUT demo.stamp
    COMMAND kelo-demo ${KELO_SHIPPED}/demo
    COMMAND ${CMAKE_COMMAND} -E touch demo.stamp
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/demo/main.cpp ${PROJECT_SOURCE_DIR}/data/references/starter.tsv
    COMMENT "Simulating the demonstration patterns")
kelo_ship(shipped_demo engine/workspace demo.stamp)
