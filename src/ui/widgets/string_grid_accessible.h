// The string grid as a screen reader reads it: a table whose fixed rows and columns are its
// column and row headers, each cell named by the text the grid shows in it.
#pragma once

// Makes QAccessible hand out the table interface for every string grid; once is enough.
void InstallStringGridAccessible();
