#include "platform/program_entry.h"

#include <windows.h>

// The GUI subsystem's entry (linked with -municode -mwindows). The program reads its command
// line through the platform layer (GetCommandLineW), not from here.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return program_main(); }
