// Multicast towards a chosen interface, inside a network namespace of the test's own with only
// its loopback interface, so that no packet can leave the machine.
#include "liveout/output.h"
#include "receivers.h"

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

namespace {

// A fresh network namespace, as unshare -n makes, with its loopback interface up and
// carrying multicast; empty, or why not.
std::string EnterOwnNetwork() {
  // The plain call needs privileges. Without them a user namespace is asked for in the same call,
  // as the process gains the needed rights inside it. When both are refused, errno is that of the
  // second.
  if (unshare(CLONE_NEWNET) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
    return std::string("no network namespace allowed here: ") + std::strerror(errno);
  int Fd = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq R = {};
  std::strcpy(R.ifr_name, "lo");
  // The loopback interface of a new namespace starts out down. The multicast flag is needed as
  // well, as the test expects lo in the list of multicast interfaces.
  R.ifr_flags = IFF_UP | IFF_LOOPBACK | IFF_RUNNING | IFF_MULTICAST;
  bool Up = ioctl(Fd, SIOCSIFFLAGS, &R) == 0;
  close(Fd);
  return Up ? "" : std::string("cannot bring up lo: ") + std::strerror(errno);
}

// A member of 239.255.0.7 on lo.
int JoinGroup(int Port) {
  // Returns an open socket that the caller has to close, or -1 when the bind or the membership is
  // refused.
  int Fd = socket(AF_INET, SOCK_DGRAM, 0);
  // The address stays zero, meaning any, so datagrams sent to the group address are accepted too.
  sockaddr_in A = {};
  A.sin_family = AF_INET;
  A.sin_port = htons(uint16_t(Port));
  ip_mreqn Join = {};
  inet_pton(AF_INET, "239.255.0.7", &Join.imr_multiaddr);
  // Names the interface by its index, so the join does not depend on a route to the group.
  Join.imr_ifindex = int(if_nametoindex("lo"));
  if (bind(Fd, reinterpret_cast<sockaddr *>(&A), sizeof A) != 0 ||
      setsockopt(Fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &Join, sizeof Join) != 0) {
    close(Fd);
    return -1;
  }
  return Fd;
}

// What sending towards universe 7's group shows, without and with ?interface=lo.
std::string SendInOwnNetwork() {
  // Comes before any socket is made, because a socket belongs to the namespace it was created in.
  // The word "skip" at the front tells the parent process to skip the test.
  if (std::string Why = EnterOwnNetwork(); !Why.empty()) return "skip " + Why;
  constexpr int cPort = 5568;
  int Member = JoinGroup(cPort);
  if (Member < 0) return std::string("cannot join the group: ") + std::strerror(errno);
  std::string Seen = "interfaces with multicast:";
  for (const std::string &Name : MulticastInterfaces())
    Seen += " " + Name;
  Seen += "\n";
  TLiveOutput Live({"multicast test", {}});
  // The first address names no interface and is expected to fail, as the namespace has no route to
  // the group. The others name the same interface, once by name and once by address.
  for (const char *Url : {"e131:///7", "e131:///7?interface=lo", "e131:///7?interface=127.0.0.1"}) {
    TTarget T;
    std::string Error;
    ParseTarget(Url, T, Error);
    if (!Live.Start({T}, Error)) {
      Seen += std::string(Url) + ": " + Error + "\n";
      continue;
    }
    TFrame F;
    F.fill(0x123456);
    Live.Push(F);
    pollfd P{Member, POLLIN, 0};
    TDatagram D(2048);
    // Waits at most a second. A negative N stands for no packet or a failed read, and the next
    // line turns it into an empty datagram.
    ssize_t N = poll(&P, 1, 1000) == 1 ? recv(Member, D.data(), D.size(), 0) : -1;
    D.resize(size_t(std::max<ssize_t>(N, 0)));
    TDmx E = DecodeE131(D);
    bool Right = N > 0 && E.Error.empty() && E.Universe == 7 &&
                 std::vector<uint8_t>(E.Slots.begin(), E.Slots.end()) == RgbOf(F);
    Seen += std::string(Url) + ": " +
            (Right   ? "received"
             : N > 0 ? "wrong packet"
                     : "nothing") +
            "\n";
    Live.Stop();
    // Takes out the packets with which Stop ended the stream, or the next address would read one
    // of them as its own frame.
    while (recv(Member, D.data(), D.size(), MSG_DONTWAIT) > 0) {
    }
  }
  close(Member);
  return Seen;
}

TEST(Multicast, GoesOutByTheChosenInterface) {
  // The work is done in a child process, since unshare would move the test program itself, and the
  // tests after this one, into the empty network. The report comes back through a pipe.
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  pid_t Pid = fork();
  if (Pid == 0) {
    close(Pipe[0]);
    std::string Seen = SendInOwnNetwork();
    ssize_t Written = write(Pipe[1], Seen.data(), Seen.size());
    // Leaves at once, without running exit handlers or flushing output buffers copied from the
    // parent, and never returns into the test framework.
    _exit(Written == ssize_t(Seen.size()) ? 0 : 1);
  }
  // While the parent held this end open, its read loop would not see the end of the pipe.
  close(Pipe[1]);
  std::string Seen;
  char Buf[512];
  while (ssize_t N = read(Pipe[0], Buf, sizeof Buf))
    if (N > 0)
      Seen.append(Buf, size_t(N));
    else
      break;
  close(Pipe[0]);
  waitpid(Pid, nullptr, 0);
  if (Seen.starts_with("skip ")) GTEST_SKIP() << Seen.substr(5);
  EXPECT_EQ(Seen, "interfaces with multicast: lo\n"
                  "e131:///7: cannot send to 239.255.0.7:5568: Network is unreachable\n"
                  "e131:///7?interface=lo: received\n"
                  "e131:///7?interface=127.0.0.1: received\n");
}

} // namespace
