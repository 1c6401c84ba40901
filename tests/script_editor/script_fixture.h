// A main window on a temporary settings file, whose modal parts are answered in code.
#pragma once

#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/debug_session.h"
#include "ui/script_editor/find_bar.h"
#include "ui/script_editor/find_commands.h"
#include "ui/script_editor/help_menu.h"
#include "ui/script_editor/problem_checker.h"
#include "ui/script_editor/problems.h"
#include "ui/script_editor/recent_files.h"
#include "ui/script_editor/script.h"
#include "ui/script_editor/view_switches.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &S, std::ostream *Out) {
  *Out << '"' << S.toStdString() << '"';
}

// Each dialog takes the next queued file name; an empty queue cancels, as does an empty name.
struct TFakePrompts : IScriptPrompts {
  std::deque<QString> OpenFiles, SaveFiles;
  std::deque<TSaveAnswer> Answers;
  QStringList Errors;
  int Questions = 0, Dialogs = 0;
  QString Caption, Text;
  TFileDialog Shown;

  bool OpenFileName(QWidget *, TFileDialog &D) override { return Pick(OpenFiles, D); }
  bool SaveFileName(QWidget *, TFileDialog &D) override { return Pick(SaveFiles, D); }
  TSaveAnswer AskSave(QWidget *, const QString &C, const QString &T) override {
    Questions++;
    Caption = C;
    Text = T;
    if (Answers.empty()) return TSaveAnswer::Cancel;
    TSaveAnswer A = Answers.front();
    Answers.pop_front();
    return A;
  }
  void ShowError(QWidget *, const QString &M) override { Errors << M; }
  // Each warning with buttons takes the next queued index; an empty queue presses the last.
  std::deque<int> Choices;
  QStringList Warnings;
  int Choose(QWidget *, const QString &, const QString &T, const QStringList &B) override {
    Warnings << T;
    if (Choices.empty()) return int(B.size()) - 1;
    int C = Choices.front();
    Choices.pop_front();
    return C;
  }

  bool Pick(std::deque<QString> &Queue, TFileDialog &D) {
    Dialogs++;
    Shown = D;
    if (Queue.empty()) return false;
    QString Name = Queue.front();
    Queue.pop_front();
    if (Name.isEmpty()) return false;
    D.FileName = Name;
    return true;
  }
};

class ScriptTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  TFakePrompts Prompts;
  std::unique_ptr<TScript> W;

  TScript &Make(const QStringList &Args = {}) {
    W = std::make_unique<TScript>(
        TScriptStart{QStringList{"zscript-studio"} + Args, Ini(), &Prompts});
    return *W;
  }
  QString Ini() const { return Dir.filePath("zscript-studio.ini"); }
  QString Path(const QString &Name) const { return Dir.filePath(Name); }
  TCodeEditor &Editor() const { return *W->Parts().Editor; }
  void Update() const { W->Parts().ActionList->RunUpdate(); }
  // The menu bar's menu of that title; nullptr when there is none.
  QMenu *Menu(const QString &Title) const {
    for (QAction *A : W->menuBar()->actions())
      if (A->menu() && WithoutMnemonic(A->text()) == Title) return A->menu();
    return nullptr;
  }
  std::vector<std::string> Lines() const { return W->Parts().Editor->Lines(); }

  static std::string ReadBytes(const QString &Path) {
    QFile F(Path);
    if (!F.open(QIODevice::ReadOnly)) return "<missing>";
    return F.readAll().toStdString();
  }
  static void WriteBytes(const QString &Path, const std::string &Bytes) {
    QFile F(Path);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes.data(), qint64(Bytes.size()));
  }
};

// The main window with its watch window, shown, on a script of the given lines.
class WatchedScriptTest : public ScriptTest {
protected:
  std::unique_ptr<TDbgForm> Form;

  void Open(const std::vector<std::string> &Lines) {
    Make();
    Form = std::make_unique<TDbgForm>(W->Session().Machine());
    W->AttachDbgForm(Form.get());
    Editor().SetLines(Lines);
    W->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  }
  void TearDown() override {
    Form.reset();
    W.reset();
  }
};
