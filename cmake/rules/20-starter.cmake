# The starter database, written from data/references/ by the program's own index writer.

kelo_program(kelo-starter DIRECTORY tools/starter UP_TO engine/refdb)

set(source ${PROJECT_SOURCE_DIR}/data/references)
set(starter xid sid rid lid cid zid mid who xrd)
list(TRANSFORM starter PREPEND ${KELO_SHIPPED}/references/Starter.)
# The generator is relinked at every change of the engine, but only these sources decide what it writes.
file(GLOB writer ${PROJECT_SOURCE_DIR}/src/engine/refdb/index/* ${PROJECT_SOURCE_DIR}/src/engine/structures/formula.*)
add_custom_command(
    OUTPUT ${starter}
    COMMAND kelo-starter ${source} ${KELO_SHIPPED}/references
    DEPENDS ${writer} ${source}/starter.tsv ${source}/README.md
    COMMENT "Writing the starter database")
kelo_ship(shipped_starter engine/refdb ${starter})
