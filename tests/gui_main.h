// A main for GUI tests: one QApplication around the GoogleTest run.
#pragma once

#include <QApplication>
#include <gtest/gtest.h>

// Expands to a test program's main. The platform is chosen before QApplication is constructed,
// because Qt reads it there; a value already in the environment wins. GoogleTest then parses the
// arguments Qt has left, and its result becomes the exit code.
#define ZS_GUI_TEST_MAIN                                                                           \
  int main(int argc, char **argv) {                                                                \
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");    \
    QApplication App(argc, argv);                                                                  \
    ::testing::InitGoogleTest(&argc, argv);                                                        \
    return RUN_ALL_TESTS();                                                                        \
  }
