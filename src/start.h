#pragma once
// The two ends of the process: Main, the entry point, and the way the desktop's request
// to end (SIGTERM, SIGINT, SIGHUP) leaves the program; and the commands that another
// start of the program (inkveil --capture, ...) hands to the running one.

namespace Start {

// Refuses a second instance, makes the program folder current, measures the screen,
// initialises the shared state (reading the settings file) and brings up the toolbar.
void Main();

// Ends the program as the tray menu's exit command does: the settings file is written,
// the tray icon removed and every window unloaded before the process ends.
void requestExit();

// What `inkveil --capture`, `--whiteboard`, `--buffer N`, `--screenshot`, `--toolbar`
// and `--quit` ask of the running program.
enum class Command { Capture, Whiteboard, Buffer, Screenshot, Toolbar, Quit };

// Does what the toolbar does for the command, through the same handlers: Capture is a
// hotkey (it starts a capture only while the hotkeys are polled, so never while one is
// open), Whiteboard, Buffer and Screenshot are the toolbar's buttons (the whiteboard
// button, buffer button `bufferNumber` 1..3, the capture button with the right button
// held) and Toolbar is a left click on the tray icon. While a capture is open the capture
// owns the mouse, so no button or tray click can reach the toolbar, and those commands do
// nothing either. Quit is the tray menu's exit command, at any time. Before the toolbar
// is loaded or after the exit nothing happens.
void runCommand(Command command, int bufferNumber = 0);

}  // namespace Start
