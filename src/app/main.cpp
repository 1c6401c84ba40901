/*
 * Answers the informing options before a QApplication exists; otherwise builds the editor and its
 * debug form, ties them together and runs the event loop until it ends.
 */
#include "app/info_options.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/debug_session.h"
#include "ui/script_editor/script.h"

#include <QApplication>
#include <cstdio>
#include <sstream>

int main(int argc, char *argv[]) try {
  std::ostringstream Answer;
  if (auto Status = AnswerInfoOption(argc, argv, Answer)) {
    ShowInfo(Answer.str());
    return *Status;
  }
  QApplication App(argc, argv);
  auto *Script = new TScript;
  auto *DbgForm = new TDbgForm(Script->Session().Machine());
  Script->AttachDbgForm(DbgForm);
  Script->show();
  int Result = App.exec();
  // The form was built on the machine of Script's session, so it goes first.
  delete DbgForm;
  delete Script;
  return Result;
} catch (const std::exception &E) {
  // Last resort: every reader and writer reports its own failures.
  std::fprintf(stderr, "zscript-studio: %s\n", E.what());
  return 1;
}
