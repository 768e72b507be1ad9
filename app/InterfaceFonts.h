#pragma once

// Registers the interface's own typeface (Inter, upright and italic, from the module's assets)
// with the font database, substituting the family name the interface asks for when the files
// name it otherwise. The application does it as it starts, before any window; a second call
// does nothing.
void loadInterfaceFonts();
