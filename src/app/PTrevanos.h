#pragma once

// The program's main block: initialises the application, creates the data modules and the
// long-lived windows in their fixed order and runs the event loop until the main window closes.
int PTrevanos(int argc, char *argv[]);
