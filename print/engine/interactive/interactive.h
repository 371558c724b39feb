// The interactive print started by the Print button.
#pragma once

class MainPane;

// Lets the user choose a design and the job's counts, then prints it.
void PrintInteractive(MainPane& pane);
