#include "app/info_options.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/script.h"

#include <QApplication>
#include <iostream>

int main(int argc, char *argv[]) {
  if (auto Status = AnswerInfoOption(argc, argv, std::cout)) return *Status;
  QApplication App(argc, argv);
  Script = new TScript;
  DbgForm = new TDbgForm(*Script);
  Script->AttachDbgForm(DbgForm);
  Script->show();
  int Result = App.exec();
  delete DbgForm;
  delete Script;
  return Result;
}
