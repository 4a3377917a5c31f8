#pragma once

namespace kelo {

/// Lets a source file hand its commands, tasks and windows to the folders below it, with no list that names them all:
///
///     const Registration registration{[] { Command::PeakFind.Handle(PeakFind).EnabledIf(HasPattern); }};
class Registration {
public:
    explicit Registration(void (*registerAll)());
};

/// Runs the registrations of all linked files. Each program calls it first; further calls do nothing.
void RunRegistrations();

} // namespace kelo
