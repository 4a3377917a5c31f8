# The element, space-group, scattering-factor, absorption and particle-absorption tables, from their text form in data/tables/.

kelo_program(kelo-tables DIRECTORY tools/tables UP_TO platform)

file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/tables/*)
set(tables KELO6.ATM kelo6.scf kelo6.sgc kelo6.sym kelo6.cac kelo6.sac kelo6.bct kelo6.asf kelo6.srm kelo6.rad kelo6.rds
           kelo6.xyz)
list(TRANSFORM tables PREPEND ${KELO_SHIPPED}/)
add_custom_command(
    OUTPUT ${tables}
    COMMAND kelo-tables ${PROJECT_SOURCE_DIR}/data/tables ${KELO_SHIPPED}
    DEPENDS kelo-tables ${sources}
    COMMENT "Writing the reference tables")
kelo_ship(shipped_tables engine/structures ${tables})
