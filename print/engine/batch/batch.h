// The batch run: prints the design a command line names, then quits.
#pragma once

class MainPane;

// Runs the raw command line of the program (command 1003 of the main pane).
// A null or empty command line does nothing: the program stays open.
void RunCommandLine(MainPane& pane, const char* commandLine);
