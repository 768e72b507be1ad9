#pragma once

// Registers the interface's own typeface (Inter, upright and italic, from the module's assets)
// with the font database, substituting the family name the interface asks for when the files
// name it otherwise. Loading them is the process's first use of the font database, so a process
// does it just before the first window that sets text, not before its tray icon.
void loadInterfaceFonts();
