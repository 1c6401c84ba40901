// zscript lsp: the language server on standard input and output.
#include "cli/commands.h"
#include "cli/lsp_server.h"
#include "cli/output.h"

#include "zscript_version.h"

#include <memory>

namespace {

// Handles one message at a time until the server has exited, and then returns the server's own
// status.
int Serve() {
  // Each message is flushed at once; otherwise an answer could stay in the buffer while the loop
  // blocks on the next read and the client waits for it.
  TLspServer Server(cVersion, [](const TJson &Message) {
    PutOut(FrameMessage(Message));
    FlushOut();
  });
  std::string Body;
  while (!Server.Exited()) {
    switch (ReadMessage(std::cin, Body)) {
    case TReadResult::Message: Server.Receive(Body); break;
    case TReadResult::BadHeader: Server.BadHeader(); break;
    case TReadResult::End: return 1; // the client went away without asking
    }
  }
  return Server.ExitStatus();
}

} // namespace

void AddLspCommand(CLI::App &Root, TRunner &Chosen) {
  CLI::App *Sub = Root.add_subcommand("lsp", "Serve editors over the Language Server Protocol");
  Sub->footer(R"(Speaks the Language Server Protocol 3.17 on standard input and output, and
writes nothing else there: the checker's problems after each change, completion
of the editor's words with their hints, hovers, colour operands as colours,
semantic tokens of the grammar's classes and folding of loops. Positions are in
UTF-16 units; bytes that are not UTF-8 count one unit each.
Exit status: 0 after shutdown and exit, 1 when the input ends or exit comes
without shutdown.
)");
  // Choosing the subcommand only stores the runner; serving starts when Chosen is called. Chosen
  // is held by reference, so it must still exist when the callback runs.
  Sub->callback([&Chosen] { Chosen = [] { return Serve(); }; });
}
