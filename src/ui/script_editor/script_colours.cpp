// The main window's switch for the syntax colours of its editor.
#include "ui/script_editor/script.h"
#include "ui/script_editor/script_highlighter.h"

void TScript::SetSyntaxColours(bool On) {
  Highlighter->SetEnabled(On);
}

bool TScript::SyntaxColours() const {
  return Highlighter->Enabled();
}
