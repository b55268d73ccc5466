#pragma once
// The program put together: every part hands its routines to the windows' command registry and
// the real dialogs stand behind the question interface. main() and the tests of the whole
// program call the same function, so a routine left out shows as a greyed command in a test.
void InstallerProgramme();
