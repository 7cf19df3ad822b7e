/*
 * Runs program_main and returns its result as the exit status.
 */
#include "platform/program_entry.h"

int main() { return program_main(); }
