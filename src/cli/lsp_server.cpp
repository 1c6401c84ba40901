/*
 * Answers an editor's Language Server Protocol messages about the light scripts it has open.
 * Receive parses a body and Dispatch checks its envelope, then passes a message without an id to
 * Notified and one with an id to Answer. Notified keeps Documents in step with the editor and
 * publishes the checker's findings after an opening or a change; Answer reads those stored texts
 * for hovers, colours, tokens and folds. Requests other than initialize are refused until it has
 * succeeded, and requests after shutdown are refused as well.
 */
#include "cli/lsp_server.h"

#include "cli/lsp_words.h"
#include "cli/utf.h"
#include "engine/grammar.h"
#include "engine/machine.h"
#include "lint/lint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The grammar's classes as the protocol's token types, in the order of TSpanKind.
const char *const cTokenTypes[] = {"function", "keyword", "number", "comment"};

constexpr int cSeverityWarning = 2;
constexpr int cIncrementalSync = 2;
constexpr int cKindVariable = 6, cKindKeyword = 14, cKindConstant = 21;

TJson Position(int Line, int Column) {
  return {{"line", Line}, {"character", Column}};
}

TJson Range(int Line, TUnitSpan S) {
  return {{"start", Position(Line, S.Start)}, {"end", Position(Line, S.Start + S.Length)}};
}

// A missing or unconvertible member throws TJson::exception, so some callers use this purely as a
// check and ignore the result.
TTextPos ReadPosition(const TJson &P) {
  return {P.at("line").get<int>(), P.at("character").get<int>()};
}

// Where the checker's finding W stands, as View > Problems marks it: at least one unit long.
TJson ProblemRange(const TLspDocument &Doc, const TWarning &W) {
  // The checker counts lines and columns from 1, UnitsOf from 0.
  TUnitSpan S = Doc.UnitsOf(W.Line - 1, size_t(W.Column - 1), size_t(W.Length));
  S.Length = std::max(S.Length, 1);
  return Range(W.Line - 1, S);
}

std::string_view SpanText(const std::string &Line, const TSpan &S) {
  return std::string_view(Line).substr(size_t(S.Start), size_t(S.Length));
}

// A colour operand of three literal bytes: a colour an editor can show; -1 for any other.
TColor FixedColour(std::string_view Six) {
  TColor C = 0;
  for (size_t I = 0; I < 3; I++) {
    const TByteOperand B = ReadByte(Channel(Six, I));
    if (B.Form != TByteForm::Literal) return -1;
    // Channel 0, red, lands in the lowest byte: FF8000 gives 255 | 128 << 8 | 0 = 33023.
    C |= B.Value << (8 * I);
  }
  return C;
}

// The protocol sends channels as fractions: 0.5 becomes lround(127.5) = 128, and 1.2 becomes 306,
// clamped to 255.
int Channel255(const TJson &Colour, const char *Name) {
  return std::clamp(int(std::lround(Colour.at(Name).get<double>() * 255)), 0, 255);
}

// Opens or closes a loop, for the folding of loops: RPT, INF, or LV with its digit.
enum class TLoopEdge { None, Open, Close };
// Only the start of the word is compared, so whatever follows it does not matter; a bare LV is no
// edge.
TLoopEdge LoopEdge(std::string_view Word) {
  if (Word.substr(0, 3) == "RPT") return TLoopEdge::Open;
  if (Word.substr(0, 3) == "INF" || (Word.substr(0, 2) == "LV" && Word.size() >= 3))
    return TLoopEdge::Close;
  return TLoopEdge::None;
}

} // namespace

void TLspServer::BadHeader() {
  Send(ErrorResponse(nullptr, cParseError, "a message header without a valid Content-Length"));
}

void TLspServer::Receive(const std::string &Body) {
  std::string Error;
  const std::optional<TJson> Message = ParseMessage(RepairUtf8(Body), Error);
  if (!Message) {
    Send(ErrorResponse(nullptr, cParseError, Error));
    return;
  }
  Dispatch(*Message);
}

void TLspServer::Dispatch(const TJson &M) {
  if (!M.is_object()) {
    Send(ErrorResponse(nullptr, cInvalidRequest, "a message is a JSON object"));
    return;
  }
  const auto Id = M.find("id");
  const bool HasId = Id != M.end();
  if (HasId && !Id->is_number_integer() && !Id->is_string()) {
    Send(ErrorResponse(nullptr, cInvalidRequest, "an id is a number or a string"));
    return;
  }
  const auto Method = M.find("method");
  if (Method == M.end()) {
    // A response to a request of ours: the server sends none that need an answer.
    if (HasId && (M.contains("result") || M.contains("error"))) return;
    Send(ErrorResponse(HasId ? *Id : TJson(nullptr), cInvalidRequest, "the message has no method"));
    return;
  }
  if (!Method->is_string()) {
    Send(ErrorResponse(HasId ? *Id : TJson(nullptr), cInvalidRequest, "a method is a string"));
    return;
  }
  const std::string Name = *Method;
  const auto P = M.find("params");
  // Absent params become null, on which at() throws, so a method that needs them reports wrong
  // parameters by itself.
  const TJson Params = P == M.end() ? TJson(nullptr) : *P;
  // Notifications leave before the two state checks below, so exit works in any state. A bad one
  // is reported as a log message, because the protocol allows no response to a notification.
  if (!HasId) {
    try {
      Notified(Name, Params);
    } catch (const TJson::exception &E) {
      Send({{"jsonrpc", "2.0"},
            {"method", "window/logMessage"},
            {"params", {{"type", 1}, {"message", Name + ": wrong parameters: " + E.what()}}}});
    }
    return;
  }
  if (!Initialized && Name != "initialize") {
    Send(ErrorResponse(*Id, cServerNotInitialized, "the server is not initialized yet"));
    return;
  }
  if (ShutDown) {
    Send(ErrorResponse(*Id, cInvalidRequest, "the server is shut down"));
    return;
  }
  try {
    TJson Result = Answer(Name, Params);
    // A discarded value marks an unknown method; null cannot, being a valid result of shutdown and
    // hover.
    if (Result.is_discarded()) {
      Send(ErrorResponse(*Id, cMethodNotFound, "unknown method " + Name));
      return;
    }
    Send({{"jsonrpc", "2.0"}, {"id", *Id}, {"result", std::move(Result)}});
  } catch (const TJson::exception &E) {
    Send(ErrorResponse(*Id, cInvalidParams, Name + ": wrong parameters: " + E.what()));
  }
}

// Throws when the URI is missing, but returns nullptr for a document that is not open; callers
// turn that into a null or empty result. The pointer holds until the document is closed.
const TLspDocument *TLspServer::Find(const TJson &Params) const {
  const auto D = Documents.find(Params.at("textDocument").at("uri").get<std::string>());
  return D == Documents.end() ? nullptr : &D->second;
}

TJson TLspServer::Answer(const std::string &Method, const TJson &Params) {
  if (Method == "initialize") {
    // The flag is set only after this check, so a refused initialize leaves the server
    // uninitialized.
    if (!Params.is_object())
      throw TJson::type_error::create(302, "params must be an object", nullptr);
    Initialized = true;
    return Initialize();
  }
  if (Method == "shutdown") {
    ShutDown = true;
    return nullptr;
  }
  if (Method == "textDocument/completion") {
    // The words are the same everywhere, but a request without its place is refused.
    Find(Params);
    ReadPosition(Params.at("position"));
    return Completion();
  }
  if (Method == "textDocument/hover") {
    const TTextPos At = ReadPosition(Params.at("position"));
    const TLspDocument *Doc = Find(Params);
    return Doc ? Hover(*Doc, At) : TJson(nullptr);
  }
  if (Method == "textDocument/documentColor") {
    const TLspDocument *Doc = Find(Params);
    return Doc ? Colours(*Doc) : TJson::array();
  }
  if (Method == "textDocument/colorPresentation") {
    const TJson &C = Params.at("color");
    const TJson &R = Params.at("range");
    ReadPosition(R.at("start"));
    ReadPosition(R.at("end"));
    const std::string Digits = TScriptMachine::ColorToText(
        Channel255(C, "red") | Channel255(C, "green") << 8 | Channel255(C, "blue") << 16);
    return TJson::array({{{"label", Digits}, {"textEdit", {{"range", R}, {"newText", Digits}}}}});
  }
  if (Method == "textDocument/semanticTokens/full") {
    const TLspDocument *Doc = Find(Params);
    return {{"data", Doc ? SemanticTokens(*Doc) : TJson::array()}};
  }
  if (Method == "textDocument/foldingRange") {
    const TLspDocument *Doc = Find(Params);
    return Doc ? Folding(*Doc) : TJson::array();
  }
  return TJson(TJson::value_t::discarded);
}

void TLspServer::Notified(const std::string &Method, const TJson &Params) {
  // exit is obeyed even before initialize; anything else that early is dropped without a reply.
  if (Method == "exit") {
    ExitRequested = true;
    return;
  }
  if (!Initialized) return;
  if (Method == "textDocument/didOpen") {
    const TJson &D = Params.at("textDocument");
    const std::string Uri = D.at("uri").get<std::string>();
    // The document is complete before the map is touched, so a missing text or version leaves the
    // earlier state. Opening a URI again replaces its text.
    TLspDocument Doc(D.at("text").get<std::string>());
    Doc.Version = D.at("version").get<int>();
    Documents.insert_or_assign(Uri, std::move(Doc));
    Publish(Uri);
  } else if (Method == "textDocument/didChange") {
    const TJson &D = Params.at("textDocument");
    const std::string Uri = D.at("uri").get<std::string>();
    const auto Found = Documents.find(Uri);
    if (Found == Documents.end()) return;
    // The changes are checked before the first is applied: a wrong one changes nothing.
    const TJson &Changes = Params.at("contentChanges");
    for (const TJson &C : Changes) {
      C.at("text").get<std::string>();
      if (!C.contains("range")) continue;
      ReadPosition(C.at("range").at("start"));
      ReadPosition(C.at("range").at("end"));
    }
    const int NewVersion = D.at("version").get<int>();
    TLspDocument &Doc = Found->second;
    // Each range refers to the text as the changes before it left it, so the order matters. The
    // const operator[] does not check for a missing key and relies on the loop above.
    for (const TJson &C : Changes) {
      if (C.contains("range"))
        Doc.Edit(ReadPosition(C["range"]["start"]), ReadPosition(C["range"]["end"]),
                 C["text"].get<std::string>());
      else
        Doc.Replace(C["text"].get<std::string>());
    }
    Doc.Version = NewVersion;
    Publish(Uri);
  } else if (Method == "textDocument/didClose") {
    const std::string Uri = Params.at("textDocument").at("uri").get<std::string>();
    // erase returns 0 for a document that was not open; otherwise the empty list clears its marks
    // in the editor.
    if (Documents.erase(Uri))
      Send({{"jsonrpc", "2.0"},
            {"method", "textDocument/publishDiagnostics"},
            {"params", {{"uri", Uri}, {"diagnostics", TJson::array()}}}});
  }
  // Every other notification ($/cancelRequest, initialized, didSave, ...) needs nothing.
}

TJson TLspServer::Initialize() const {
  // SemanticTokens sends int(S.Kind) as an index into this list, so its order must follow
  // TSpanKind.
  TJson Types = TJson::array();
  for (const char *T : cTokenTypes)
    Types.push_back(T);
  return {{"capabilities",
           {{"positionEncoding", "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", cIncrementalSync}}},
            {"completionProvider", TJson::object()},
            {"hoverProvider", true},
            {"colorProvider", true},
            {"foldingRangeProvider", true},
            {"semanticTokensProvider",
             {{"legend", {{"tokenTypes", Types}, {"tokenModifiers", TJson::array()}}},
              {"full", true}}}}},
          {"serverInfo", {{"name", "zscript"}, {"version", Version}}}};
}

void TLspServer::Publish(const std::string &Uri) {
  // Uri must be in Documents, or at() throws; both callers have just stored or found it. The whole
  // script is checked again each time, and the version tells the editor which text the findings
  // belong to.
  const TLspDocument &Doc = Documents.at(Uri);
  TJson List = TJson::array();
  for (const TWarning &W : LintScript(Doc.Lines()))
    List.push_back({{"range", ProblemRange(Doc, W)},
                    {"severity", cSeverityWarning},
                    {"source", "zscript"},
                    {"message", W.Message}});
  Send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", Uri}, {"version", Doc.Version}, {"diagnostics", std::move(List)}}}});
}

TJson TLspServer::Completion() const {
  TJson Items = TJson::array();
  int Order = 0;
  for (std::string_view W : cCompletionWords) {
    const bool Variable = W.size() == 2 && W[0] == 'V';
    const int Kind = Variable ? cKindVariable : MatchWord(W) ? cKindKeyword : cKindConstant;
    char Sort[16];
    // Editors compare sortText as text, so the padding keeps 2, written 02, before 10; two digits
    // hold for up to 100 words.
    std::snprintf(Sort, sizeof Sort, "%02d", Order++);
    Items.push_back({{"label", W},
                     {"kind", Kind},
                     {"detail", CompletionHint(W)},
                     {"sortText", Sort},
                     {"insertText", W}});
  }
  return {{"isIncomplete", false}, {"items", std::move(Items)}};
}

TJson TLspServer::Hover(const TLspDocument &Doc, TTextPos At) const {
  if (At.Line < 0 || size_t(At.Line) >= Doc.Lines().size()) return nullptr;
  const std::string &Line = Doc.Lines()[size_t(At.Line)];
  const size_t Byte = Doc.ByteAt(At.Line, At.Column);
  for (const TSpan &S : ClassifyLine(Line)) {
    // A span is half open: Start 3 and Length 2 cover bytes 3 and 4. A column at the line's end
    // gives the line's size and so lies in no span.
    if (Byte < size_t(S.Start) || Byte >= size_t(S.Start + S.Length)) continue;
    const std::string_view Text = SpanText(Line, S);
    std::string Help;
    if (S.Kind == TSpanKind::Operand) {
      Help = OperandHelp(Text);
    } else if (const TWord *W = MatchWord(std::string_view(Line).substr(size_t(S.Start)));
               W && S.Kind != TSpanKind::PassedOver) {
      // The word is matched from the span's start to the line's end; a match counts only if the
      // span is not passed over, since skipped text may look like a command.
      Help = CommandHelp(*W);
    } else {
      // Findings count bytes from 1, hence Byte + 1; those covering the byte are joined by a blank
      // line, a paragraph break in Markdown.
      for (const TWarning &W : LintScript(Doc.Lines()))
        if (W.Line == At.Line + 1 && Byte + 1 >= size_t(W.Column) &&
            Byte + 1 < size_t(W.Column + W.Length))
          Help += (Help.empty() ? "" : "\n\n") + W.Message;
      if (Help.empty()) Help = "passed over: the interpreter skips it";
    }
    return {{"contents", {{"kind", "markdown"}, {"value", Help}}},
            {"range", Range(At.Line, Doc.UnitsOf(At.Line, size_t(S.Start), size_t(S.Length)))}};
  }
  return nullptr;
}

TJson TLspServer::Colours(const TLspDocument &Doc) const {
  TJson List = TJson::array();
  for (size_t L = 0; L < Doc.Lines().size(); L++)
    for (const TSpan &S : ClassifyLine(Doc.Lines()[L])) {
      if (S.Kind != TSpanKind::Operand || S.Length != 6) continue;
      const TColor C = FixedColour(SpanText(Doc.Lines()[L], S));
      if (C < 0) continue;
      List.push_back(
          {{"range", Range(int(L), Doc.UnitsOf(int(L), size_t(S.Start), size_t(S.Length)))},
           {"color",
            {{"red", (C & 0xFF) / 255.0},
             {"green", (C >> 8 & 0xFF) / 255.0},
             {"blue", (C >> 16 & 0xFF) / 255.0},
             {"alpha", 1.0}}}});
    }
  return List;
}

TJson TLspServer::SemanticTokens(const TLspDocument &Doc) const {
  TJson Data = TJson::array();
  int PrevLine = 0, PrevStart = 0;
  for (size_t L = 0; L < Doc.Lines().size(); L++)
    for (const TSpan &S : ClassifyLine(Doc.Lines()[L])) {
      const TUnitSpan U = Doc.UnitsOf(int(L), size_t(S.Start), size_t(S.Length));
      const int Line = int(L);
      Data.insert(Data.end(), {Line - PrevLine, Line == PrevLine ? U.Start - PrevStart : U.Start,
                               U.Length, int(S.Kind), 0});
      PrevLine = Line;
      PrevStart = U.Start;
    }
  return Data;
}

TJson TLspServer::Folding(const TLspDocument &Doc) const {
  TJson List = TJson::array();
  std::vector<int> Open;
  for (size_t L = 0; L < Doc.Lines().size(); L++)
    for (const TSpan &S : ClassifyLine(Doc.Lines()[L])) {
      if (S.Kind != TSpanKind::LoopWord) continue;
      const TLoopEdge E = LoopEdge(SpanText(Doc.Lines()[L], S));
      if (E == TLoopEdge::Open) Open.push_back(int(L));
      // A loop end without an open RPT is ignored, and an RPT that is not closed leaves no fold.
      if (E != TLoopEdge::Close || Open.empty()) continue;
      const int From = Open.back();
      Open.pop_back();
      // A loop on one line has nothing to fold, but its entry is popped all the same to keep the
      // pairing right.
      if (From < int(L))
        List.push_back({{"startLine", From}, {"endLine", int(L)}, {"kind", "region"}});
    }
  return List;
}
