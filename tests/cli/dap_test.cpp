// The debug adapter's core, fed requests as an editor sends them.
#include "cli/dap_adapter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Drives the debug adapter in process: each request goes in as JSON text, and what the adapter
// emits through its callback lands in Sent. Request empties Sent first, so afterwards it holds
// that request's answer together with the events emitted during the call, and tests read the
// newest events from its back. One adapter serves a whole test, so a request builds on the state
// that earlier ones left.
class DapTest : public testing::Test {
protected:
  // The callback writes to Sent, which is constructed after the adapter, so it must not run before
  // the fixture is complete.
  TDapAdapter Adapter{[this](const TJson &M) { Sent.push_back(M); }};
  std::vector<TJson> Sent;
  int Seq = 1;
  // The process id keeps test processes that run side by side out of each other's directory.
  fs::path Dir = fs::temp_directory_path() / ("zscript_dap_" + std::to_string(getpid()));

  void SetUp() override { fs::create_directories(Dir); }
  void TearDown() override { fs::remove_all(Dir); }

  // The answer to the request.
  TJson Request(const std::string &Command, TJson Args = TJson::object()) {
    Sent.clear();
    const int S = Seq++;
    Adapter.Receive(
        TJson{{"seq", S}, {"type", "request"}, {"command", Command}, {"arguments", Args}}.dump());
    // Events may stand before or after the answer, so it is matched by request_seq and not by its
    // position.
    for (const TJson &M : Sent)
      if (M["type"] == "response" && M["request_seq"] == S) return M;
    ADD_FAILURE() << "no answer to " << Command;
    return {};
  }
  std::string Script(const std::string &Text) {
    const fs::path P = Dir / "s.sc";
    std::ofstream(P, std::ios::binary) << Text;
    return P.string();
  }
};

TEST_F(DapTest, RequestsThatCannotBeDoneSayWhy) {
  const struct {
    const char *Command;
    TJson Args;
    // A part of the expected message, searched for within the whole.
    const char *Message;
  } Cases[] = {
      {"next", TJson::object(), "no script is launched"},
      {"launch", TJson::object(), "launch: wrong arguments"},
      {"launch", {{"script", (Dir / "none.sc").string()}}, "cannot read"},
      {"launch", {{"script", "x"}, {"speed", 7}}, "speed is the milliseconds of a tick"},
      {"frobnicate", TJson::object(), "unknown request frobnicate"},
  };
  for (const auto &C : Cases) {
    const TJson R = Request(C.Command, C.Args);
    EXPECT_FALSE(R["success"]) << C.Command;
    EXPECT_NE(R.value("message", "").find(C.Message), std::string::npos) << R.dump();
  }
  EXPECT_FALSE(Adapter.Done());
}

TEST_F(DapTest, WhatIsNoRequestIsToldAsOutput) {
  for (const char *Body : {"{nope", "[]", R"({"type":"event","event":"x"})"}) {
    Sent.clear();
    Adapter.Receive(Body);
    ASSERT_EQ(Sent.size(), 1u) << Body;
    EXPECT_EQ(Sent[0]["event"], "output");
    EXPECT_EQ(Sent[0]["body"]["category"], "stderr");
  }
}

TEST_F(DapTest, TheLastStepEndsTheSession) {
  EXPECT_TRUE(
      Request("launch", {{"script", Script("CLR\nNEG\n")}, {"stopOnEntry", true}})["success"]);
  EXPECT_EQ(Sent.back()["event"], "initialized");
  Request("configurationDone");
  EXPECT_EQ(Sent.back()["body"]["reason"], "entry");
  EXPECT_TRUE(Request("next")["success"]);
  EXPECT_EQ(Sent.back()["body"]["reason"], "step");
  Request("next"); // fetches the last line, which is never executed
  ASSERT_GE(Sent.size(), 2u);
  EXPECT_EQ(Sent[Sent.size() - 2]["event"], "exited");
  EXPECT_EQ(Sent.back()["event"], "terminated");
  EXPECT_EQ(Request("next")["message"], "the script has ended");
  const TJson Frames = Request("stackTrace")["body"]["stackFrames"];
  EXPECT_EQ(Frames[0]["line"], 0);
  EXPECT_FALSE(Frames[0].contains("source"));
  Request("disconnect");
  EXPECT_TRUE(Adapter.Done());
}

} // namespace
