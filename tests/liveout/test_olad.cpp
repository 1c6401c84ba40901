// zscript run --output end to end: towards a real olad with only its E1.31 plugin, comparing
// what olad recorded in the universe with the frames zscript printed; and its send errors.
#include "receivers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int cUniverse = 7;
constexpr int cRpcPort = 9010; // the OLA tools reach olad only there

// Every plugin of olad 0.10 has a file ola-NAME.conf; all but E1.31 are switched off.
const char *const cOtherPlugins[] = {
    "artnet",  "dummy",   "espnet",           "ftdidmx", "gpio",     "karate",    "kinet",
    "milinst", "opendmx", "openpixelcontrol", "osc",     "pathport", "renard",    "sandnet",
    "shownet", "spi",     "stageprofi",       "uartdmx", "usbdmx",   "usbserial", "dmx4linux",
    "nanoleaf"};

// True when the shell finds the tool. The name goes into the command unquoted, so it has to be a
// single plain word.
bool OnPath(const std::string &Tool) {
  return std::system(("command -v " + Tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Opens a TCP connection and closes it at once. The answer is read both ways: before olad starts,
// it means that the port is taken; afterwards, that olad is ready.
bool RpcPortAnswers() {
  int Fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A = {};
  A.sin_family = AF_INET;
  A.sin_port = htons(cRpcPort);
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool Up = connect(Fd, reinterpret_cast<sockaddr *>(&A), sizeof A) == 0;
  close(Fd);
  return Up;
}

// Whether another program holds the UDP port olad's E1.31 input binds to every address.
bool E131PortHeld() {
  // Tries the bind itself and gives the port up again. Only EADDRINUSE counts as held, so another
  // failure gives false. errno is read before close can change it.
  int Fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in A = {};
  A.sin_family = AF_INET;
  A.sin_port = htons(5568);
  A.sin_addr.s_addr = htonl(INADDR_ANY);
  bool Held = bind(Fd, reinterpret_cast<sockaddr *>(&A), sizeof A) != 0 && errno == EADDRINUSE;
  close(Fd);
  return Held;
}

// A path that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string &Path) {
  std::ifstream In(Path);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// A child process of the test, stopped by its id when the test ends.
class TChild {
public:
  // Out: a file for stdout and stderr, or empty for a pipe read through ReadLine.
  TChild(std::vector<std::string> Args, const std::string &Out, const passwd *As = nullptr) {
    int Pipe[2] = {-1, -1};
    // Without a pipe no process is started. Pid stays -1, which Running and Stop take as no child;
    // a failed fork leaves the same value.
    if (Out.empty() && pipe(Pipe) != 0) return;
    Pid = fork();
    if (Pid == 0) {
      int Fd = Out.empty() ? Pipe[1] : open(Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(Fd, STDOUT_FILENO);
      dup2(Fd, STDERR_FILENO);
      // The order matters: once setuid has given up root, the two group calls would be refused.
      // The child ends with 126 when it cannot change user, so the program does not run with the
      // wrong rights.
      if (As && (setgroups(0, nullptr) != 0 || setgid(As->pw_gid) != 0 || setuid(As->pw_uid) != 0))
        _exit(126);
      // execvp wants an array of pointers with a null at its end. They point into Args, which
      // lives until the new program replaces this one.
      std::vector<char *> Argv;
      for (std::string &A : Args)
        Argv.push_back(A.data());
      Argv.push_back(nullptr);
      execvp(Argv[0], Argv.data());
      // Reached only when execvp fails. Without it the child would go on as a second copy of the
      // test program.
      _exit(127);
    }
    // The parent drops the write end, so that a read reports the end of output once the child side
    // has closed it.
    if (Out.empty()) {
      close(Pipe[1]);
      Read = Pipe[0];
    }
  }
  ~TChild() {
    // The child ends before the pipe closes, so it does not meet a pipe without a reader while it
    // still runs.
    Stop();
    if (Read >= 0) close(Read);
  }
  bool Running() {
    if (Pid <= 0) return false;
    // waitpid gives 0 while the child lives. Any other result means that it is gone and has been
    // reaped here, so the number must be forgotten: the system may give it to another process,
    // which Stop would then signal.
    if (waitpid(Pid, nullptr, WNOHANG) == 0) return true;
    Pid = -1;
    return false;
  }
  // The exit status once it ends after Signal, -1 when it does not end within two seconds.
  int EndWith(int Signal) {
    // Needs a live child, so ask Running() first: with Pid at -1, kill would signal every process
    // it is allowed to.
    kill(Pid, Signal);
    for (int I = 0; I < 200; I++) {
      int Status = 0;
      if (waitpid(Pid, &Status, WNOHANG) == Pid) {
        Pid = -1;
        // The raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS.
        return Status;
      }
      std::this_thread::sleep_for(10ms);
    }
    // Pid is kept, so the destructor can still stop a child that did not react.
    return -1;
  }
  // SIGTERM, then SIGKILL when it does not end within two seconds.
  void Stop() {
    // Makes a second call harmless, such as the one from the destructor after a test has stopped
    // the child itself.
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    for (int I = 0; I < 200; I++) {
      if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
        Pid = -1;
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
    kill(Pid, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this wait has no time limit.
    waitpid(Pid, nullptr, 0);
    Pid = -1;
  }
  // Waits up to TimeoutMs for output containing Text.
  bool WaitFor(const std::string &Text, int TimeoutMs) {
    // Collects the output, since the text may arrive split over two reads. What is read here is
    // gone from the pipe, and a later call begins with nothing.
    std::string Seen;
    auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (Seen.find(Text) == std::string::npos) {
      // Counted towards a fixed end, so a child that keeps printing other text cannot stretch the
      // wait.
      int Left = int(std::chrono::duration_cast<std::chrono::milliseconds>(
                         End - std::chrono::steady_clock::now())
                         .count());
      pollfd P{Read, POLLIN, 0};
      if (Left <= 0 || poll(&P, 1, Left) != 1) return false;
      char Buf[256];
      ssize_t N = read(Read, Buf, sizeof Buf);
      // Either the output has ended or the read failed, so the text can no longer come.
      if (N <= 0) return false;
      Seen.append(Buf, size_t(N));
    }
    return true;
  }

private:
  pid_t Pid = -1;
  // The read end of the pipe, or -1 when the output goes to a file; WaitFor works only with the
  // pipe.
  int Read = -1;
};

// Runs a command through the shell and returns its output; Status gets the exit status.
std::string Output(const std::string &Command, int &Status) {
  // Catches standard output alone, so callers that want messages as well add 2>&1. Status is what
  // pclose returns, 0 when the command succeeded.
  std::string Out;
  FILE *P = popen(Command.c_str(), "r");
  char Buf[4096];
  while (size_t N = fread(Buf, 1, sizeof Buf, P))
    Out.append(Buf, N);
  Status = pclose(P);
  return Out;
}

using TChannels = std::vector<int>;

// zscript run prints a frame as 32 colours RRGGBB.
std::vector<TChannels> PrintedFrames(const std::string &Text) {
  // Each line becomes one frame: the word FF8040 adds 255, 128 and 64, and 32 words make 96
  // channels. A word that does not start as hex makes stoi throw, so an unexpected message fails
  // the test.
  std::vector<TChannels> Frames;
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line)) {
    std::istringstream Words(Line);
    TChannels C;
    std::string Hex;
    while (Words >> Hex)
      for (int I = 0; I < 3; I++)
        C.push_back(std::stoi(Hex.substr(size_t(2 * I), 2), nullptr, 16));
    Frames.push_back(C);
  }
  return Frames;
}

// An OLA show file: "OLA Show", then a line "UNIVERSE v1,v2,..." for each frame received,
// each followed by a line with the milliseconds to the next one.
std::vector<TChannels> RecordedFrames(const std::string &Text, int Universe) {
  std::vector<TChannels> Frames;
  std::istringstream In(Text);
  std::string Line;
  std::getline(In, Line);
  EXPECT_EQ(Line, "OLA Show");
  while (std::getline(In, Line)) {
    size_t Space = Line.find(' ');
    // Passes over the lines with times, which have no space, and the lines of other universes.
    if (Space == std::string::npos || std::stoi(Line.substr(0, Space)) != Universe) continue;
    TChannels C;
    std::istringstream Values(Line.substr(Space + 1));
    std::string V;
    // Stops after 96 channels, the 32 LEDs of three colours each. What follows in the universe is
    // not compared.
    while (std::getline(Values, V, ',') && C.size() < 96)
      C.push_back(std::stoi(V));
    Frames.push_back(C);
  }
  return Frames;
}

// Drops a frame equal to the one just before it: A A B A becomes A B A. The sent and the recorded
// list can then be compared although a repeated frame may turn up a different number of times in
// each.
std::vector<TChannels> WithoutRepeats(const std::vector<TChannels> &Frames) {
  std::vector<TChannels> Out;
  for (const TChannels &F : Frames)
    if (Out.empty() || Out.back() != F) Out.push_back(F);
  return Out;
}

class OladTest : public ::testing::Test {
protected:
  std::string Dir;
  void SetUp() override {
    // mkdtemp writes the name over the X's, so it needs an array it can change.
    char Template[] = "/tmp/zscript-olad-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    Dir = Template;
  }
  void TearDown() override { std::system(("rm -rf '" + Dir + "'").c_str()); }

  // To be called before olad starts, with the same user that olad will run as. mkdtemp makes the
  // directory for its owner alone, so without the chown another user could not read the
  // configuration.
  void WriteConfig(const passwd *As) {
    for (const char *P : cOtherPlugins)
      std::ofstream(Dir + "/ola-" + P + ".conf") << "enabled = false\n";
    // One input port, which the test patches to the universe, and no output port.
    std::ofstream(Dir + "/ola-e131.conf") << "enabled = true\ninput_ports = 1\noutput_ports = 0\n";
    if (As) std::system(("chown -R " + std::to_string(As->pw_uid) + " '" + Dir + "'").c_str());
  }
};

TEST_F(OladTest, RecordsTheFramesZscriptPlays) {
  // Up to the start of olad, what the machine lacks skips the test instead of failing it.
  for (const char *Tool : {"olad", "ola_patch", "ola_recorder", "ola_dev_info"})
    if (!OnPath(Tool)) GTEST_SKIP() << Tool << " is not installed (Debian package ola)";
  if (RpcPortAnswers())
    GTEST_SKIP() << "olad cannot start: something already listens on its RPC port 9010";
  if (E131PortHeld())
    GTEST_SKIP() << "olad cannot start its E1.31 input: another program holds UDP port 5568";
  // olad refuses to run as root.
  const passwd *As = geteuid() == 0 ? getpwnam("nobody") : nullptr;
  if (geteuid() == 0 && !As) GTEST_SKIP() << "olad cannot start: no user 'nobody' to run it as";
  WriteConfig(As);

  // Declared before the recorder, so when an assertion leaves the test early the destructors stop
  // the recorder first and olad after it.
  TChild Olad({"olad", "-c", Dir, "--no-http", "--no-register-with-dns-sd", "-l", "3"},
              Dir + "/olad.log", As);
  // Tries 500 times at 10 ms, about five seconds, and gives up sooner when olad ends by itself.
  for (int I = 0; I < 500 && Olad.Running() && !RpcPortAnswers(); I++)
    std::this_thread::sleep_for(10ms);
  if (!Olad.Running() || !RpcPortAnswers())
    GTEST_SKIP() << "olad cannot start:\n" << ReadFile(Dir + "/olad.log");

  int Status = 0;
  std::string Devices = Output("ola_dev_info 2>&1", Status);
  // The number stands between the last "Device " before this place and the colon. In "Device 5:
  // E1.31" the colon is at 8 and the word at 0, so substr(7, 1) gives "5".
  size_t At = Devices.find(": E1.31");
  ASSERT_NE(At, std::string::npos) << Devices;
  std::string Device =
      Devices.substr(Devices.rfind("Device ", At) + 7, At - Devices.rfind("Device ", At) - 7);
  // The universe gets olad's E1.31 input only through this patch, so it comes before the recorder
  // and the runs.
  Output("ola_patch --device " + Device + " --port 0 --input --universe " +
             std::to_string(cUniverse) + " 2>&1",
         Status);
  ASSERT_EQ(Status, 0);

  std::string Show = Dir + "/universe.show";
  TChild Recorder({"ola_recorder", "--record", Show, "--universes", std::to_string(cUniverse)}, "");
  // The runs must not begin before the recorder does, or their first frames would be missing from
  // the show.
  ASSERT_TRUE(Recorder.WaitFor("Recording", 5000));
  std::this_thread::sleep_for(100ms);

  // The loop gives 32 frames, as V0 runs from 0 while it is below hex 20, and the last line adds
  // one: the 33 asserted below. The short script adds three more, 36 in all.
  std::string Script = Dir + "/light.sc";
  std::ofstream(Script) << "CLR\nPC=FF8040 PB=FF\nRPT\nGB=00 PM=V0 PNT\nV0+01 LV0<20\n"
                           "GC=102030 GB=C8 PNT\n\n";
  // A short run first: receivers remember a source's last sequence number, and drop a second
  // run's packets that fall within 20 below it unless the first run ended its stream.
  std::string First = Dir + "/first.sc";
  std::ofstream(First) << "CLR\nPB=FF PC=0000FF PM=00 PNT\nPC=00FF00 PM=01 PNT\nPC=FFFFFF PM=02 "
                          "PNT\n\n";
  std::string Printed[2];
  for (int Run = 0; Run < 2; Run++) {
    // Messages are joined to the output, so a failed run shows its reason in the assertion below.
    Printed[Run] = Output(std::string(ZSCRIPT_PATH) + " run --speed 3 --output e131://127.0.0.1/" +
                              std::to_string(cUniverse) + " '" + (Run ? Script : First) + "' 2>&1",
                          Status);
    ASSERT_EQ(Status, 0) << Printed[Run];
  }
  // Gives the last packets time to pass through olad to the recorder. The show is read only after
  // the recorder has been stopped.
  std::this_thread::sleep_for(200ms);
  Recorder.Stop();
  Olad.Stop();

  std::vector<TChannels> Second = PrintedFrames(Printed[1]);
  std::vector<TChannels> Sent = WithoutRepeats(PrintedFrames(Printed[0] + Printed[1]));
  std::vector<TChannels> Got = WithoutRepeats(RecordedFrames(ReadFile(Show), cUniverse));
  ASSERT_EQ(Second.size(), 33u) << Printed[1];
  ASSERT_EQ(Sent.size(), 36u);
  EXPECT_NE(std::find(Got.begin(), Got.end(), Second.front()), Got.end())
      << "the second run's first frame reached olad";
  ASSERT_FALSE(Got.empty()) << ReadFile(Dir + "/olad.log");
  EXPECT_EQ(Got.back(), Sent.back()) << "the universe ends on the LED row's last colours";
  // Every frame olad got is one zscript printed, in order; the period may drop a few.
  size_t I = 0;
  for (const TChannels &G : Got) {
    while (I < Sent.size() && Sent[I] != G)
      I++;
    ASSERT_LT(I, Sent.size()) << "olad got a frame zscript never printed, or out of order";
  }
  // In whole numbers 36 * 8 / 10 is 28, so up to eight frames may be missing.
  EXPECT_GE(Got.size(), Sent.size() * 8 / 10) << "most frames at 10 ms a tick come through";
}

TEST(RunOutput, SendErrorsAreOneLineEachOnStderrAndTheRunGoesOn) {
  int Port;
  {
    // Learns a free port and gives it up again. A datagram sent there is answered by a refusal,
    // which a later send on a connected socket reports as "Connection refused".
    int Fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in A = {};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Len = sizeof A;
    ASSERT_EQ(bind(Fd, reinterpret_cast<sockaddr *>(&A), Len), 0);
    getsockname(Fd, reinterpret_cast<sockaddr *>(&A), &Len);
    Port = ntohs(A.sin_port);
    close(Fd); // nothing listens there now
  }
  char Template[] = "/tmp/zscript-run-XXXXXX";
  ASSERT_NE(mkdtemp(Template), nullptr);
  std::string Dir = Template, Script = Dir + "/chase.sc", Errors = Dir + "/stderr";
  std::ofstream(Script) << "CLR\nPC=FF8040 PB=FF\nRPT\nGB=00 PM=V0 PNT\nV0+01 LV0<20\n\n";
  std::string E131 = "e131://127.0.0.1:" + std::to_string(Port) + "/1";
  std::string Ddp = "ddp://127.0.0.1:" + std::to_string(Port);
  int Status = 0;
  // Standard error goes to a file of its own, because each line in Printed is counted as a frame.
  std::string Printed =
      Output(std::string(ZSCRIPT_PATH) + " run --fast --output-period 0 --output " + E131 +
                 " --output " + Ddp + " '" + Script + "' 2>" + Errors,
             Status);
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(PrintedFrames(Printed).size(), 32u) << "every frame is printed all the same";
  // The whole text is compared: 32 frames went to two dead ports, yet each target may report only
  // once.
  EXPECT_EQ(ReadFile(Errors), "zscript: live output " + E131 + ": Connection refused\n" +
                                  "zscript: live output " + Ddp + ": Connection refused\n");

  std::system(("rm -rf '" + Dir + "'").c_str());
}

TEST(RunOutput, EverySignalThatEndsTheRunEndsTheStream) {
  char Template[] = "/tmp/zscript-run-XXXXXX";
  ASSERT_NE(mkdtemp(Template), nullptr);
  std::string Dir = Template, Script = Dir + "/endless.sc";
  std::ofstream(Script) << "PB=FF\nRPT\nPC=RD PM=RP PNT\nINF\n\n";
  for (int Signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(Signal));
    // A new receiver for each signal, so no packet of the previous run can be counted.
    TLoopbackReceiver Strip;
    TChild Run({ZSCRIPT_PATH, "run", "--speed", "3", "--output",
                "e131://127.0.0.1:" + std::to_string(Strip.Port) + "/4", Script},
               Dir + "/out");
    // The first packet shows that the run is under way. A signal sent sooner could arrive before
    // the program was ready to handle it.
    ASSERT_TRUE(Strip.Receive(5000)) << "the run sends";
    ASSERT_TRUE(Run.Running()) << "an endless script";
    int Status = Run.EndWith(Signal);
    // Fails when the signal itself killed the program, and also for the -1 that EndWith returns
    // after two seconds.
    ASSERT_TRUE(WIFEXITED(Status)) << Status;
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    // Read after the program has ended, so the last packets in the queue are the last it sent.
    std::vector<TDatagram> Got = Strip.Drain();
    // Keeps the subtraction below from wrapping round, as size_t has no negative values.
    ASSERT_GE(Got.size(), 3u);
    for (size_t I = Got.size() - 3; I < Got.size(); I++)
      EXPECT_TRUE(DecodeE131(Got[I]).Terminated) << "the last three packets end the stream";
  }
  std::system(("rm -rf '" + Dir + "'").c_str());
}

} // namespace
