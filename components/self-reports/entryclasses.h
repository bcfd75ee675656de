#pragma once
// The self-defined report library's creatable class (common/selfreportentry.h
// gives its interface). Each program that offers the library's commands
// calls registerEntryClasses() once at start-up.
namespace qz::selfreports {

void registerEntryClasses();

} // namespace qz::selfreports
