#pragma once
// The settings file: 25 decimal integers, one per line, each ending in CR LF, whose
// meaning comes from their position alone (see SharedState for the order). Lines 1-7
// hold Long values, lines 8-25 Integer values. The file is named by
// shared.SettingsFileName, relative to the current directory, which is the program
// folder.

// Makes the program folder current, creates an empty settings file if none is there,
// and reads the 25 persisted variables. The values are read in groups of 25 for as long
// as data remains, so a longer file is read again from field 1 and the last values win;
// blank lines after the last value are no data. The first value that is missing,
// unreadable or out of range for its width ends the reading: the values read before it
// stay, the others keep what they held, and nothing is reported. A file that is there
// but cannot be read at all (no regular file, such as a FIFO, a folder or a device, or
// one the user may not read) is refused at once, never waited on, and the reason is said
// on standard error; the program goes on with the defaults.
void LoadSettings();

// Writes the 25 persisted variables. The file is replaced atomically, so a crash or a
// full disk never leaves a truncated file; a save that fails leaves the old file as it
// was, says so on standard error (the file's path and the reason) and the program goes
// on.
//
// A save never destroys what the load could not take in. Before the first save over a
// file whose reading a bad value ended, that file is kept beside it as Veilpen.ini.bad
// (an older copy of that name is never replaced; without the copy there is no save), with
// no more permissions than the file had. Where the name is a symbolic link, no copy is
// made through it: the save replaces the link, and the file it points to stays as it
// was. A file that exists but could not be read at all is never written over. Each is
// said once on standard error.
void SaveSettings();
