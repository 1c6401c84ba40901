// The language server: the checker's problems, the completion list, hovers, colours, the
// grammar's classes and the loops of the scripts an editor has open.
#pragma once

#include "cli/jsonrpc.h"
#include "cli/lsp_document.h"

#include <functional>
#include <map>
#include <string>

class TLspServer {
public:
  using TSend = std::function<void(const TJson &)>;
  TLspServer(std::string Version, TSend Send)
      : Version(std::move(Version)), Send(std::move(Send)) {}

  // One message's body as it came; every answer and notification goes to Send.
  void Receive(const std::string &Body);
  // A header block without a length: answered as a parse error.
  void BadHeader();

  // The client asked to exit; the status the server ends with.
  bool Exited() const { return ExitRequested; }
  int ExitStatus() const { return ShutDown ? 0 : 1; }

private:
  void Dispatch(const TJson &Message);
  // The result of a request; throws TJson::exception for wrong parameters.
  TJson Answer(const std::string &Method, const TJson &Params);
  void Notified(const std::string &Method, const TJson &Params);

  TJson Initialize() const;
  void Publish(const std::string &Uri);
  TJson Completion() const;
  TJson Hover(const TLspDocument &Doc, TTextPos At) const;
  TJson Colours(const TLspDocument &Doc) const;
  TJson SemanticTokens(const TLspDocument &Doc) const;
  TJson Folding(const TLspDocument &Doc) const;

  const TLspDocument *Find(const TJson &Params) const;

  std::string Version;
  TSend Send;
  bool Initialized = false, ShutDown = false, ExitRequested = false;
  std::map<std::string, TLspDocument> Documents;
};
