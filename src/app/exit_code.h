#pragma once

namespace app {

// The one rule for how the executable ends, so scripts and players can tell a finished run from
// their own mistake and from a damaged game. The README's Options section and --help repeat it.
enum ExitCode : int {
    // The run went to its end (a scripted battle: the battle ended, won or lost).
    kExitDone = 0,
    // A scripted battle reached its time limit before it ended.
    kExitUnfinished = 1,
    // What the command line named cannot be used: an unknown option or a bad value, no such
    // scene or road, a bad battle script. One line names the option, or the file and field.
    kExitBadCommandLine = 2,
    // A design-data file of the game is missing or damaged. One line names the file and field.
    kExitBadDesignData = 3,
    // The game could not run: no window or display, the screenshot could not be written, or
    // another failure of the system it runs on. One line says what.
    kExitCannotRun = 4,
};

}  // namespace app
