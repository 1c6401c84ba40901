// A window made of a plain widget is read by screen readers as a filler, not as a window.
#pragma once

// From now on a widget of the class named ClassName (its Q_OBJECT class) is read as a window.
// To be called before the first such widget is made.
void ReadAsWindow(const char *ClassName);
