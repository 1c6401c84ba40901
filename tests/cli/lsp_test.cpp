// The language server's core, fed messages as a client sends them.
#include "cli/lsp_server.h"
#include "engine/grammar.h"
#include "lint/lint.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Feeds the language server JSON-RPC text and collects what it sends back in Sent. SetUp performs
// the handshake, so each fixture test starts with an initialized server. Request and Notify both
// empty Sent before they send, so answers and published diagnostics must be read before the next
// call. Open gives the server a script, by default under the one address that Doc also uses, and
// the tests then compare the results with hand-counted positions or with what the linter and the
// grammar give for the same text. Two tests stand outside the fixture: one checks the lifecycle
// from an uninitialized server, the other the reading of framed messages.
class LspTest : public testing::Test {
protected:
  TLspServer Server{"test", [this](const TJson &M) { Sent.push_back(M); }};
  std::vector<TJson> Sent;
  int NextId = 1;

  void SetUp() override {
    Request("initialize", {{"capabilities", TJson::object()}});
    Notify("initialized", TJson::object());
  }

  TJson Request(const std::string &Method, TJson Params) {
    const int Id = NextId++;
    Sent.clear();
    Server.Receive(
        TJson{{"jsonrpc", "2.0"}, {"id", Id}, {"method", Method}, {"params", Params}}.dump());
    // A request can also cause notifications, which carry no id, so the answer is picked out by
    // its id.
    for (const TJson &M : Sent)
      if (M.contains("id") && M["id"] == Id) return M;
    ADD_FAILURE() << "no answer to " << Method;
    return {};
  }
  void Notify(const std::string &Method, TJson Params) {
    Sent.clear();
    Server.Receive(TJson{{"jsonrpc", "2.0"}, {"method", Method}, {"params", Params}}.dump());
  }
  // The diagnostics published last.
  TJson Diagnostics() {
    // Searched from the back, so that the newest publication wins if a call caused several.
    for (auto M = Sent.rbegin(); M != Sent.rend(); ++M)
      if ((*M)["method"] == "textDocument/publishDiagnostics") return (*M)["params"];
    ADD_FAILURE() << "no diagnostics";
    return {};
  }
  void Open(const std::string &Text, const std::string &Uri = "file:///s.sc") {
    Notify("textDocument/didOpen",
           {{"textDocument",
             {{"uri", Uri}, {"languageId", "zscript"}, {"version", 1}, {"text", Text}}}});
  }
  static TJson Doc(const std::string &Uri = "file:///s.sc") { return {{"uri", Uri}}; }
  static TJson Pos(int Line, int Char) { return {{"line", Line}, {"character", Char}}; }
  // Lines and characters count from 0 and the end is exclusive: Range(0, 3, 0, 9) covers the six
  // units 3 to 8.
  static TJson Range(int L1, int C1, int L2, int C2) {
    return {{"start", Pos(L1, C1)}, {"end", Pos(L2, C2)}};
  }
};

// Each script's one problem "XX is not a command", wherever the text before it puts it.
TEST_F(LspTest, ProblemsStandInUtf16UnitsOverTheBytes) {
  const struct {
    const char *Text;
    // The column of XX in UTF-16 units. In the last case the four-byte character takes units 0 and
    // 1 and the blank unit 2, so XX starts at 3, though its byte offset is 5.
    int Start;
  } Cases[] = {
      {"CLR XX\n\n", 4},
      {"\xC3\xA9 XX\n\n", 2},         // one unit for two bytes
      {"\xF0\x9F\x98\x80 XX\n\n", 3}, // two units for four bytes
  };
  for (const auto &C : Cases) {
    Open(C.Text);
    const TJson D = Diagnostics();
    ASSERT_FALSE(D["diagnostics"].empty()) << C.Text;
    // Taking the last one keeps the check independent of problems reported for the text before XX.
    const TJson Last = D["diagnostics"].back();
    EXPECT_EQ(Last["range"], Range(0, C.Start, 0, C.Start + 2)) << C.Text;
    EXPECT_EQ(Last["message"], "\"XX\" is not a command and is skipped");
  }
}

// A client that sends a script's bytes as they are, bytes that are not UTF-8 included.
TEST_F(LspTest, BytesThatAreNotUtf8CountOneUnitEach) {
  Sent.clear();
  // Written out by hand so that the bytes FF and FE reach Receive unchanged, without passing
  // through dump(). The letters ABCD are escapes too, since as plain letters they would be read as
  // more digits of \xFE.
  Server.Receive("{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/didOpen\",\"params\":{"
                 "\"textDocument\":{\"uri\":\"file:///b.sc\",\"languageId\":\"zscript\","
                 "\"version\":1,\"text\":\"PC=\xFF\xFE\x41\x42\x43\x44 XX\\n\\n\"}}}");
  const TJson D = Diagnostics()["diagnostics"];
  ASSERT_EQ(D.size(), 2u);
  // Three units for PC=, one for each of the two odd bytes and four for ABCD make 9. After the
  // blank, XX takes 10 and 11.
  EXPECT_EQ(D[0]["range"], Range(0, 0, 0, 9));
  // The engine saw the two bytes themselves: the message quotes them, as U+FFFD on the wire.
  const std::string Message = D[0]["message"];
  // The literal is split because a hex escape takes in all hex digits that follow it, and A to D
  // are such digits.
  EXPECT_NE(Message.find("\xFF\xFE"
                         "ABCD"),
            std::string::npos);
  EXPECT_NE(FrameMessage(D[0]).find("\xEF\xBF\xBD\xEF\xBF\xBD"
                                    "ABCD"),
            std::string::npos);
  EXPECT_EQ(D[1]["range"], Range(0, 10, 0, 12));
}

TEST_F(LspTest, DiagnosticsAreTheCheckersProblems) {
  const std::string Text = "CLR\nRPT PC=12345 WT=5\nV0/00 LVX\nPM=22";
  Open(Text);
  const TJson D = Diagnostics();
  EXPECT_EQ(D["version"], 1);
  const std::vector<TWarning> W = LintScript(ParseScript(Text));
  ASSERT_EQ(D["diagnostics"].size(), W.size());
  for (size_t I = 0; I < W.size(); I++) {
    EXPECT_EQ(D["diagnostics"][I]["message"], W[I].Message);
    // The linter counts lines and columns from 1, the protocol from 0. The text is plain ASCII, so
    // bytes and UTF-16 units agree.
    EXPECT_EQ(D["diagnostics"][I]["range"]["start"], Pos(W[I].Line - 1, W[I].Column - 1));
  }
}

TEST_F(LspTest, IncrementalChangesApplyInOrder) {
  Open("CLR\nPB=FF\n\n");
  // Each range refers to the text as the changes before it left it. The second change puts three
  // units in front of CLR, two for the character and one for the blank, which is why the third
  // finds CLR at character 3.
  Notify("textDocument/didChange",
         {{"textDocument", {{"uri", "file:///s.sc"}, {"version", 2}}},
          {"contentChanges",
           {{{"range", Range(1, 3, 1, 5)}, {"text", "Q"}}, // PB=Q
            {{"range", Range(0, 0, 0, 0)}, {"text", "\xF0\x9F\x98\x80 "}},
            {{"range", Range(0, 3, 0, 99)}, {"text", "NEG"}},   // past the end: to the end
            {{"range", Range(5, 0, 5, 0)}, {"text", "ZZ"}}}}}); // past the text: appended
  const TJson D = Diagnostics();
  EXPECT_EQ(D["version"], 2);
  std::vector<std::string> Messages;
  for (const TJson &X : D["diagnostics"])
    Messages.push_back(X["message"]);
  // The expected text after all four changes, written out in full; its problems must be the ones
  // published.
  const std::vector<TWarning> W = LintScript(ParseScript("\xF0\x9F\x98\x80 NEG\nPB=Q\n\nZZ"));
  ASSERT_EQ(Messages.size(), W.size());
  for (size_t I = 0; I < W.size(); I++)
    EXPECT_EQ(Messages[I], W[I].Message);
  // A full change replaces everything.
  Notify("textDocument/didChange", {{"textDocument", {{"uri", "file:///s.sc"}, {"version", 3}}},
                                    {"contentChanges", {{{"text", "CLR\n\n"}}}}});
  EXPECT_TRUE(Diagnostics()["diagnostics"].empty());
}

TEST_F(LspTest, BadMessagesGetErrorsAndTheServerGoesOn) {
  Sent.clear();
  Server.Receive("{not json");
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(Sent[0]["error"]["code"], cParseError);
  // No id could be read from the broken text, so the error carries null.
  EXPECT_TRUE(Sent[0]["id"].is_null());
  Sent.clear();
  // This is valid JSON but not a request object, hence a different code from the one above.
  Server.Receive("[1,2]");
  EXPECT_EQ(Sent.at(0)["error"]["code"], cInvalidRequest);
  EXPECT_EQ(Request("no/such", TJson::object())["error"]["code"], cMethodNotFound);
  // The position is missing here; in the next request it is present but textDocument has the wrong
  // type.
  EXPECT_EQ(Request("textDocument/hover", {{"textDocument", Doc()}})["error"]["code"],
            cInvalidParams);
  EXPECT_EQ(Request("textDocument/hover",
                    {{"textDocument", 5}, {"position", Pos(0, 0)}})["error"]["code"],
            cInvalidParams);
  // A notification with wrong parameters has no answer; it is logged and changes nothing.
  Notify("textDocument/didOpen", {{"textDocument", {{"uri", 3}}}});
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(Sent[0]["method"], "window/logMessage");
  Open("PC=\n\n");
  EXPECT_EQ(Request("textDocument/hover", {{"textDocument", Doc()},
                                           {"position", Pos(0, 0)}})["result"]["contents"]["value"],
            "`PC=rrggbb`: set the paint colour");
  EXPECT_FALSE(Server.Exited());
}

TEST(LspLifecycle, RequestsWaitForInitializeAndEndWithShutdown) {
  // Sent is not emptied in this test, so each request's answer stands at the next index.
  std::vector<TJson> Sent;
  TLspServer S("test", [&](const TJson &M) { Sent.push_back(M); });
  S.Receive(R"({"jsonrpc":"2.0","id":1,"method":"textDocument/completion","params":{}})");
  EXPECT_EQ(Sent.at(0)["error"]["code"], cServerNotInitialized);
  S.Receive(R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"capabilities":{}}})");
  EXPECT_EQ(Sent.at(1)["result"]["capabilities"]["positionEncoding"], "utf-16");
  S.Receive(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})");
  EXPECT_TRUE(Sent.at(2)["result"].is_null());
  // After shutdown, even a known method is refused as an invalid request.
  S.Receive(R"({"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{}})");
  EXPECT_EQ(Sent.at(3)["error"]["code"], cInvalidRequest);
  S.Receive(R"({"jsonrpc":"2.0","method":"exit"})");
  EXPECT_TRUE(S.Exited());
  // The status is 0 here because shutdown came before exit.
  EXPECT_EQ(S.ExitStatus(), 0);
}

TEST_F(LspTest, CompletionHasTheFortyEightWordsInOrderWithHints) {
  Open("\n");
  const TJson Items =
      Request("textDocument/completion",
              {{"textDocument", Doc()}, {"position", Pos(0, 0)}})["result"]["items"];
  ASSERT_EQ(Items.size(), cCompletionWords.size());
  for (size_t I = 0; I < Items.size(); I++) {
    EXPECT_EQ(Items[I]["label"], cCompletionWords[I]);
    EXPECT_FALSE(Items[I]["detail"].get<std::string>().empty()) << cCompletionWords[I];
  }
  EXPECT_EQ(Items[0]["detail"].get<std::string>().substr(0, 6), "reset:");
}

TEST_F(LspTest, HoverTellsWhatTheTokenUnderTheCursorIs) {
  // In units, V3=RD starts at 2, PC= at 8, its colour at 11 and LVX at 18. Character 3 is thus in
  // the name, 6 in the value, 12 in the colour and 20 on the X.
  Open("\xC3\xA9 V3=RD PC=RDTPV1 LVX\n\n");
  const struct {
    int Char;
    const char *Text;
  } Cases[] = {
      {3, "`Vn=bb`: set variable n"},
      {6, "byte RD: a random number 0 ... 255"},
      {12,
       "colour RDTPV1: red a random number 0 ... 255, green 31, the top pixel, blue variable V1"},
      {20, "LV has no variable digit (it reads \"X\"): the rest of the line is abandoned and no "
           "loop is closed"},
  };
  for (const auto &C : Cases) {
    const TJson H = Request("textDocument/hover",
                            {{"textDocument", Doc()}, {"position", Pos(0, C.Char)}})["result"];
    EXPECT_EQ(H["contents"]["value"], C.Text) << C.Char;
  }
  EXPECT_TRUE(
      Request("textDocument/hover", {{"textDocument", Doc()}, {"position", Pos(0, 1)}})["result"]
          .is_null()); // a blank
}

TEST_F(LspTest, ColoursAreTheLiteralColourOperandsAndComeBackAsSixDigits) {
  Open("PC=FF8000 GC=RD0000 PC=0a0B0c\n\n");
  const TJson C = Request("textDocument/documentColor", {{"textDocument", Doc()}})["result"];
  // GC=RD0000 is left out: its red part is random, so there is no fixed colour to show.
  ASSERT_EQ(C.size(), 2u);
  EXPECT_EQ(C[0]["range"], Range(0, 3, 0, 9));
  EXPECT_DOUBLE_EQ(C[0]["color"]["green"].get<double>(), 128 / 255.0);
  EXPECT_EQ(C[1]["range"], Range(0, 23, 0, 29));
  const TJson P = Request("textDocument/colorPresentation",
                          {{"textDocument", Doc()},
                           {"color", {{"red", 0.04}, {"green", 0.5}, {"blue", 1.0}, {"alpha", 1}}},
                           {"range", Range(0, 3, 0, 9)}})["result"];
  // Each part is scaled to 255 and rounded: 0.04 gives 10.2 and so 0A, 0.5 gives 127.5 and so 80,
  // 1.0 gives FF.
  EXPECT_EQ(P[0]["label"], "0A80FF");
  EXPECT_EQ(P[0]["textEdit"]["newText"], "0A80FF");
}

TEST_F(LspTest, SemanticTokensAreTheGrammarsClasses) {
  const std::string Line = "PC=FF0000x \xC3\xA9 RPT LV0<05 QQ";
  Open(Line + "\n\n");
  const TJson Data =
      Request("textDocument/semanticTokens/full", {{"textDocument", Doc()}})["result"]["data"];
  const std::vector<TSpan> Spans = ClassifyLine(Line);
  // A token is five numbers: line step, start step, length, type and modifiers.
  ASSERT_EQ(Data.size(), 5 * Spans.size());
  int Col = 0;
  for (size_t I = 0; I < Spans.size(); I++) {
    // Starts are sent as steps from the token before. With all tokens on one line, their running
    // sum is the column.
    Col += Data[5 * I + 1].get<int>();
    // The two bytes of the e with its accent, at byte 11, are one unit.
    EXPECT_EQ(Col, Spans[I].Start - (Spans[I].Start > 11));
    EXPECT_EQ(Data[5 * I + 2], Spans[I].Length - (Spans[I].Start == 11));
    EXPECT_EQ(Data[5 * I + 3], int(Spans[I].Kind));
  }
}

TEST_F(LspTest, LoopsFoldFromTheirRptToTheirEnd) {
  Open("RPT\nV0=03\nRPT\nPNT LV0\nRPT NEG LV1\nLVX\nINF\n\n");
  const TJson F = Request("textDocument/foldingRange", {{"textDocument", Doc()}})["result"];
  ASSERT_EQ(F.size(), 2u);
  EXPECT_EQ(F[0]["startLine"], 2);
  EXPECT_EQ(F[0]["endLine"], 3);
  EXPECT_EQ(F[1]["startLine"], 0);
  EXPECT_EQ(F[1]["endLine"], 6);
}

TEST(JsonRpc, AHeaderWithoutALengthIsPassedOver) {
  // Four messages in a row: no length, an unreadable length, a good one, and one that promises
  // five bytes where two are left. A bad header must be consumed up to its blank line, or the next
  // call would not start at the following header.
  std::istringstream In("Content-Type: x\r\n\r\nContent-Length: zz\r\n\r\n"
                        "Content-Length: 2\r\n\r\n{}Content-Length: 5\r\n\r\n{}");
  std::string Body;
  EXPECT_EQ(ReadMessage(In, Body), TReadResult::BadHeader);
  EXPECT_EQ(ReadMessage(In, Body), TReadResult::BadHeader);
  EXPECT_EQ(ReadMessage(In, Body), TReadResult::Message);
  EXPECT_EQ(Body, "{}");
  EXPECT_EQ(ReadMessage(In, Body), TReadResult::End); // cut short
}

} // namespace
