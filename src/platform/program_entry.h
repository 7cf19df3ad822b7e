#pragma once
// The entry of a GUI program of ours. Each system enters a program its own way (main on POSIX;
// wWinMain on Windows, in the GUI subsystem, so no console opens), and every way calls the one
// body the program defines as program_main. A program links the object library
// platform_program_entry for this; its code never names a system's entry point itself.

// The program's body; its return value is the process's exit code.
int program_main();
