// The program's built-in string table. Strings 1-256 are the key names, one
// per virtual-key code (string n names code n); codes without a name of their
// own have no string.
#pragma once

// The string of a number, or null when there is none.
const char* PlatLoadString(int id);
