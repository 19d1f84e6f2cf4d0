#pragma once
// The two ends of the process: Main, the entry point, and the way the desktop's request
// to end (SIGTERM, SIGINT, SIGHUP) leaves the program.

namespace Start {

// Refuses a second instance, makes the program folder current, measures the screen,
// initialises the shared state (reading the settings file) and brings up the toolbar.
void Main();

// Ends the program as the tray menu's exit command does: the settings file is written,
// the tray icon removed and every window unloaded before the process ends.
void requestExit();

}  // namespace Start
