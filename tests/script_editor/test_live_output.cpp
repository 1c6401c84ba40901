/*
 * Checks that the colours of the LED row reach a network receiver, and that the settings for this
 * survive in the ini file and behave in their dialog. The window tests apply settings, run or step
 * a script through the debugger, then drain the datagrams a loopback receiver got and compare them
 * with the LED row on screen. The status panel and its hint show whether output is on or has
 * failed. The dialog tests need no window: they change a field or the URL and check that the other
 * follows, and that a bad target disables OK.
 */
#include "gui_main.h"
#include "liveout/receivers.h"
#include "script_fixture.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/live_output.h"
#include "ui/script_editor/live_output_dialog.h"
#include "ui/script_editor/problems.h"
#include "ui/widgets/led_row.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

class LiveOutputTest : public ScriptTest {
protected:
  // Owned by the test and null in tests that use plain Make; deleting null does nothing.
  TDbgForm *Form = nullptr;

  // The form is built on the session's machine, so the window has to exist first.
  void MakeWithForm() {
    Make();
    Form = new TDbgForm(W->Session().Machine());
    W->AttachDbgForm(Form);
  }
  // TearDown runs before the fixture's members are destroyed, so the form goes while the window it
  // is attached to can still be there.
  void TearDown() override { delete Form; }
  QLabel &Panel() const { return *W->Parts().LiveOutput->Panel; }
  // Auto-runs the script at 1 ms a tick to its end, then lets held-back frames out.
  void RunToEnd(std::vector<std::string> Lines) {
    Editor().SetLines(Lines);
    W->Parts().RunSpeed->setValue(4);
    W->Parts().StartStop->Execute();
    W->Action("Run script")->Execute();
    // Each turn sleeps until an event comes, and the count bounds a script that never ends.
    // Callers that need to know whether the end was reached check DbgMode themselves.
    for (int I = 0; I < 100000 && W->Session().Debugger().DbgMode; I++)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Longer than the periods these tests set, the largest being 25 ms, so a last frame held back
    // by the period has gone out before the caller drains the receiver.
    QTest::qWait(40);
  }
  // Flattens the row to red, green and blue for each LED, the layout of a frame's data, so the two
  // compare directly.
  std::vector<uint8_t> LedRow() const {
    std::vector<uint8_t> C;
    for (int I = 0; I < Form->LedPanel->Count(); I++) {
      const QColor Led = Form->LedPanel->Color(I);
      C.insert(C.end(), {uint8_t(Led.red()), uint8_t(Led.green()), uint8_t(Led.blue())});
    }
    return C;
  }
  // The port is the one the receiver got, so the URL can be built only once the receiver exists.
  static std::string Ddp(const TLoopbackReceiver &R) {
    return "ddp://127.0.0.1:" + std::to_string(R.Port);
  }
};

// The stepping tests depend on its layout: four steps reach the first frame and three more the
// next. Its last PNT sets the colours the strip has to end on.
const std::vector<std::string> cChase = {
    "CLR", "PC=FF8040 PB=FF", "RPT", "GB=00 PM=V0 PNT", "V0+01 LV0<20", "GC=102030 GB=C8 PNT", ""};

TEST_F(LiveOutputTest, TheDebugMenuEndsWithTheItemAfterASeparator) {
  Make();
  QList<QAction *> Items = Menu("Debug")->actions();
  ASSERT_GE(Items.size(), 7);
  EXPECT_EQ(Items[0], W->Parts().StartStop);
  EXPECT_EQ(Items[4], W->Action("Pause"));
  // Counted from the end, so items may be added in between as long as the separator and the item
  // stay last.
  EXPECT_TRUE(Items[Items.size() - 2]->isSeparator());
  EXPECT_EQ(Items.back()->text(), "&Live output...");
  // The window is not shown in this test, so isVisible would be false in any case; isVisibleTo
  // tells whether the panel would appear with it.
  EXPECT_FALSE(Panel().isVisibleTo(W.get())) << "no panel while output is off";
}

TEST_F(LiveOutputTest, TheStripEndsOnTheColoursOfTheLedRow) {
  TLoopbackReceiver Strip;
  MakeWithForm();
  W->Parts().LiveOutput->Apply({true, QString::fromStdString(Ddp(Strip)), 10});
  EXPECT_TRUE(Panel().isVisibleTo(W.get()));
  EXPECT_EQ(Panel().text(), "Live");
  EXPECT_EQ(Panel().statusTip(), QString::fromStdString("Live output to " + Ddp(Strip)));
  RunToEnd(cChase);
  std::vector<TDatagram> Got = Strip.Drain();
  ASSERT_FALSE(Got.empty());
  // Earlier datagrams carry states on the way, so only the last one can be compared with the row
  // as it is now.
  TDdp Last = DecodeDdp(Got.back());
  EXPECT_EQ(Last.Error, "");
  EXPECT_EQ(Last.Data, LedRow());
  // 10 hex is 16 and C8 is 200 of 255: 16 * 200 / 255 is about 12.5, and the row shows 12, which
  // is 0C.
  EXPECT_EQ(LedRow()[0], 0x0C) << "the last frame: 102030 at C8";
}

TEST_F(LiveOutputTest, ASendErrorShowsInThePanelAndTheRunGoesOn) {
  int Port;
  {
    // Takes a port and gives it up again at the end of the block, so nobody listens there and the
    // system answers a datagram with "connection refused".
    TLoopbackReceiver Gone;
    Port = Gone.Port;
  }
  MakeWithForm();
  QString Url = "e131://127.0.0.1:" + QString::number(Port) + "/3";
  W->Parts().LiveOutput->Apply({true, Url, 0});
  RunToEnd(cChase);
  EXPECT_FALSE(W->Session().Debugger().DbgMode) << "the run reached its end";
  EXPECT_EQ(Panel().text(), "Live: error");
  EXPECT_EQ(Panel().statusTip(), "Live output to " + Url + ": Connection refused");
  // A failing strip must not interrupt the user with a message box; the panel and its hint are the
  // only report.
  EXPECT_TRUE(Prompts.Errors.isEmpty());
}

TEST_F(LiveOutputTest, SwitchedOffNothingIsSent) {
  TLoopbackReceiver Strip;
  MakeWithForm();
  W->Parts().LiveOutput->Apply({true, QString::fromStdString(Ddp(Strip)), 10});
  // Output is switched on first, so this covers stopping a feed that was set up, not just one that
  // never started.
  W->Parts().LiveOutput->Apply({false, QString::fromStdString(Ddp(Strip)), 10});
  EXPECT_FALSE(Panel().isVisibleTo(W.get()));
  RunToEnd(cChase);
  EXPECT_TRUE(Strip.Drain().empty());
}

TEST_F(LiveOutputTest, KeptInASectionOfItsOwnAndRestored) {
  TLoopbackReceiver Strip;
  // The foreign note and the CRLF line ends have to survive the rewrite, and the new section has
  // to come after what was there.
  std::string Before = "[TApplication.Script]\r\nScript_Left=20\r\n; note\r\n";
  WriteBytes(Ini(), Before);
  Make();
  W->Parts().LiveOutput->Apply({true, QString::fromStdString(Ddp(Strip)), 25});
  W->show();
  ASSERT_TRUE(W->close());
  W.reset();
  std::string After = ReadBytes(Ini());
  // No CID was stored, so the one belonging to this installation is written out.
  std::string Cid = CidText(InstallationCid("zscript-studio"));
  EXPECT_EQ(After, "[TApplication.Script]\r\nScript_Left=20\r\nScript_Height=267\r\n"
                   "OpenDialog_InitialDir=\r\nRunSpeed_Position=0\r\nScript_Top=242\r\n"
                   "Script_Width=488\r\n; note\r\n[LiveOutput]\r\nEnabled=1\r\nTarget=" +
                       Ddp(Strip) + "\r\nPeriodMs=25\r\nCid=" + Cid +
                       "\r\nWhenRunEnds=release\r\n");

  // A missing, non-numeric, too large or negative period falls back to 10, and closing writes that
  // value back. These files end their lines with a bare line feed, and the search for
  // "PeriodMs=10" followed by one shows that this is kept.
  for (const char *Period : {"", "PeriodMs=x\n", "PeriodMs=1001\n", "PeriodMs=-5\n"}) {
    WriteBytes(Ini(), "[LiveOutput]\n" + std::string(Period) + "WhenRunEnds=keep\n");
    Make();
    EXPECT_EQ(W->Parts().LiveOutput->Settings().PeriodMs, 10) << "'" << Period << "': the default";
    EXPECT_EQ(W->Parts().LiveOutput->Settings().AtEnd, TRunEnd::Keep);
    W->show();
    ASSERT_TRUE(W->close());
    W.reset();
    EXPECT_NE(ReadBytes(Ini()).find("PeriodMs=10\n"), std::string::npos) << ReadBytes(Ini());
  }
  // Enabled comes from the file alone here: no Apply is called, yet the run has to reach the
  // receiver.
  WriteBytes(Ini(), "[LiveOutput]\nEnabled=1\nTarget=" + Ddp(Strip) +
                        "\nCid=00000000-0000-8000-8000-000000000001\n");
  MakeWithForm();
  EXPECT_TRUE(Panel().isVisibleTo(W.get()));
  RunToEnd(cChase);
  std::vector<TDatagram> Got = Strip.Drain();
  ASSERT_FALSE(Got.empty());
  EXPECT_EQ(DecodeDdp(Got.back()).Data, LedRow());
  // Deleted by hand because the window goes next, and set to null so that TearDown does not delete
  // it again.
  delete Form;
  Form = nullptr;
  W.reset();
  EXPECT_NE(ReadBytes(Ini()).find("Cid=00000000-0000-8000-8000-000000000001"), std::string::npos)
      << "the stored CID is kept";
}

TEST_F(LiveOutputTest, AWrongTargetIsShortInThePanelAndWholeInItsHintAndTheDialog) {
  Make();
  // The first target fails on its own text, as 70000 is above 63999; the second is well formed but
  // names an interface this machine lacks. Both must leave the feed off.
  const std::pair<const char *, const char *> Cases[] = {
      {"e131://h/70000", "universe '70000' is not a number from 1 to 63999 (E1.31)"},
      {"e131:///1?interface=nosuch0", "no network interface 'nosuch0' on this machine"},
  };
  for (auto [Url, Error] : Cases) {
    W->Parts().LiveOutput->Apply({true, Url, 10});
    EXPECT_EQ(Panel().text(), "Live: error");
    EXPECT_EQ(Panel().statusTip(), QString("Live output to ") + Url + ": " + Error);
    EXPECT_FALSE(W->Parts().LiveOutput->Feed()->On());
  }
  // Queued before Execute, which blocks in the modal dialog: the dialog's loop runs this, and
  // reject lets Execute return. The status shown belongs to the last target applied above.
  QTimer::singleShot(0, [] {
    auto *D = qobject_cast<TLiveOutputDialog *>(QApplication::activeModalWidget());
    ASSERT_TRUE(D);
    EXPECT_EQ(D->Status->text(), "no network interface 'nosuch0' on this machine");
    EXPECT_FALSE(D->Status->isHidden());
    D->reject();
  });
  W->Parts().LiveOutput->ActLiveOutput->Execute();
}

// At the designed width, with problems counted and frames going out, panel 1 keeps the room to
// be read: the count and live output panels take only what their short texts need.
TEST_F(LiveOutputTest, StatusPanelOneKeepsItsRoom) {
  Make();
  W->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
  Editor().SetLines({"PNTX", "PNTY", "PNTZ", ""});
  // The three wrong lines are found some time after the text is set, and the count panel needs all
  // three.
  ASSERT_TRUE(QTest::qWaitFor([&] { return W->Parts().Editor->Flags().Count() == 3; }, 5000));
  // A target out of range puts the longer text, "Live: error", into the panel, which leaves less
  // room for panel 1.
  W->Parts().LiveOutput->Apply({true, "e131://h/70000", 10});
  Update();
  QCoreApplication::processEvents();
  QLabel *Count = W->Parts().Problems->Panel;
  EXPECT_EQ(Count->text(), "3 problems");
  ASSERT_TRUE(Panel().isVisible());
  // A panel wider than its size hint would be taking room that belongs to panel 1.
  for (QLabel *L : {Count, &Panel()})
    EXPECT_LE(L->width(), L->sizeHint().width()) << L->text().toStdString();
  EXPECT_EQ(W->width(), 488);
  EXPECT_GE(W->Parts().StatusPanel[1]->width(), 180);
}

TEST(LiveOutputDialog, FieldsAndUrlFollowEachOther) {
  // 6455 is next to Art-Net's own port 6454 but not equal to it, so it counts as the user's choice
  // and stays when the protocol changes.
  TLiveOutputDialog D({false, "artnet://10.0.0.9:6455/300/7", 10});
  EXPECT_EQ(D.Protocol->currentIndex(), int(TProtocol::ArtNet));
  EXPECT_EQ(D.Host->text(), "10.0.0.9");
  EXPECT_EQ(D.Universe->value(), 300);
  EXPECT_EQ(D.Channel->value(), 7);
  D.Universe->setValue(301);
  EXPECT_EQ(D.Url->text(), "artnet://10.0.0.9:6455/301/7") << "the port stays";
  D.Protocol->setCurrentIndex(int(TProtocol::Ddp));
  EXPECT_EQ(D.Url->text(), "ddp://10.0.0.9:6455");
  // A DDP target has no universe, so the URL drops it and the field is switched off.
  EXPECT_FALSE(D.Universe->isEnabled());
  D.Protocol->setCurrentIndex(int(TProtocol::E131));
  D.Host->clear();
  // QLineEdit emits textEdited for typing but not for clear(), so a letter is typed and deleted to
  // leave the field empty the way a user would.
  QTest::keyClicks(D.Host, "x");
  D.Host->selectAll();
  QTest::keyClick(D.Host, Qt::Key_Backspace);
  // The universe is 1 again, not 301: the DDP URL in between had no place for it.
  EXPECT_EQ(D.Url->text(), "e131://:6455/1") << D.Url->text().toStdString();
  // 96 channels from 500 would end at 595, past the 512 of a universe. From 100 they end at 195,
  // so the next URL is accepted, even without a host.
  D.Url->setText("e131://h/1/500");
  EXPECT_FALSE(D.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
  EXPECT_TRUE(D.Problem->text().startsWith("96 channels from channel 500 do not fit"));
  D.Url->setText("e131:///9/100");
  EXPECT_TRUE(D.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
  EXPECT_EQ(D.Universe->value(), 9);
  D.Enabled->setChecked(true);
  TLiveSettings S = D.Settings();
  EXPECT_TRUE(S.Enabled);
  EXPECT_EQ(S.Url, "e131:///9/100");
}

// The strip through the session, from the editor: what an E1.31 receiver on 127.0.0.1 gets
// for each event, one letter a packet: the LED row's colours as F (the row as it is then),
// ! for a terminated packet.
class LiveCycleTest : public LiveOutputTest {
protected:
  TLoopbackReceiver Strip;
  // Built on each call from the receiver's port; the universe is 2.
  QString Url() const { return "e131://127.0.0.1:" + QString::number(Strip.Port) + "/2"; }
  // Runs single steps with a wait before each; the 12 ms exceed the 10 ms period but not a period
  // of 20.
  void Step(int N = 1) {
    for (int I = 0; I < N; I++) {
      QTest::qWait(12); // past the period, so each frame goes at once
      W->Action("Step")->Execute();
    }
  }
  // What came, as "R" for a packet with the LED row's colours, "?" for other colours, "!"
  // for a terminated one.
  std::string Got() {
    // Gives the packets time to arrive. Draining empties the receiver, so each call reports only
    // what came since the last one.
    QTest::qWait(5);
    std::string S;
    for (const TDatagram &D : Strip.Drain()) {
      TDmx E = DecodeE131(D);
      EXPECT_EQ(E.Error, "");
      // Three slots for each of 32 LEDs make 96; anything after them is left out of the
      // comparison.
      std::vector<uint8_t> Slots(E.Slots.begin(), E.Slots.begin() + 96);
      // The terminated flag is tested first, so the colours of such a packet do not matter. A
      // frame that is older than the row on screen gives "?".
      S += E.Terminated ? '!' : Slots == LedRow() ? 'R' : '?';
    }
    return S;
  }
};

TEST_F(LiveCycleTest, TheStripFollowsStepsStepsBackAndTheEndOfDebugMode) {
  MakeWithForm();
  Editor().SetLines(cChase);
  W->Parts().StartStop->Execute();
  Step(4); // to the first frame
  // Output is still off, so the steps have sent nothing.
  EXPECT_EQ(Got(), "");
  W->Parts().LiveOutput->Apply({true, Url(), 10});
  EXPECT_EQ(Got(), "R") << "switched on while paused: the row at once";
  std::vector<uint8_t> First = LedRow();
  Step(3); // the next frame
  EXPECT_EQ(Got(), "R");
  std::vector<uint8_t> Second = LedRow();
  EXPECT_NE(Second, First);
  // Not every step back changes the row, so it goes on until the colours differ, at most five
  // times to end the loop if they never do.
  for (int I = 0; I < 5 && LedRow() == Second; I++) {
    QTest::qWait(12);
    W->Action("Step back")->Execute();
  }
  EXPECT_EQ(LedRow(), First);
  std::string Back = Got();
  ASSERT_FALSE(Back.empty());
  // The number of packets depends on how many steps back were needed, so only the last is checked.
  EXPECT_EQ(Back.back(), 'R') << "a step back sends the restored row";
  W->Parts().LiveOutput->Apply(W->Parts().LiveOutput->Settings());
  EXPECT_EQ(Got(), "") << "OK without a change sends nothing";
  W->Parts().LiveOutput->Apply({true, Url(), 20});
  // The old stream is closed with three terminated packets before the new one sends the row.
  EXPECT_EQ(Got(), "!!!R") << "a new period: the stream starts again with the row";
  W->Parts().StartStop->Execute();
  EXPECT_EQ(Got(), "!!!") << "debug mode ends: the strip is released";
  // Long enough to catch a source that repeats its last frame about once a second.
  QTest::qWait(1100);
  EXPECT_EQ(Got(), "") << "and nothing repeats after";
}

TEST_F(LiveCycleTest, KeepOrBlackHoldTheStripAfterDebugMode) {
  MakeWithForm();
  Editor().SetLines(cChase);
  // Applied before debug mode begins, so nothing is sent until the StartStop below.
  W->Parts().LiveOutput->Apply({true, Url(), 10, TRunEnd::Keep});
  W->Parts().StartStop->Execute();
  EXPECT_EQ(Got(), "R") << "debug mode begins: the row as it is";
  Step(4);
  EXPECT_EQ(Got(), "R");
  W->Parts().StartStop->Execute();
  EXPECT_EQ(Got(), "") << "kept: no terminated packets";
  QTest::qWait(12);
  // Only the choice changed: as for other settings, the stream ends; black waits for a run.
  W->Parts().LiveOutput->Apply({true, Url(), 10, TRunEnd::Black});
  std::vector<TDatagram> Ended = Strip.Drain();
  // The stream left open by "keep" is closed now. No black frame comes with it, because no debug
  // session is ending.
  ASSERT_EQ(Ended.size(), 3u);
  for (const TDatagram &D : Ended)
    EXPECT_TRUE(DecodeE131(D).Terminated);
  W->Parts().StartStop->Execute();
  EXPECT_EQ(Got(), "R");
  QTest::qWait(12); // past the period, so the black frame goes at once
  W->Parts().StartStop->Execute();
  QTest::qWait(5);
  std::vector<TDatagram> Black = Strip.Drain();
  ASSERT_EQ(Black.size(), 1u);
  // Exactly one packet, with all 96 slots at zero: the strip is darkened, not released.
  EXPECT_EQ(DecodeE131(Black[0]).Slots, std::vector<uint8_t>(96, 0));
}

TEST(LiveOutputDialog, APortAtAProtocolsOwnFollowsTheNewProtocol) {
  // A port that belongs to any of the three protocols is dropped on a change, even when it was not
  // the old protocol's own: 6454 under e131 still goes. 6455 belongs to none of them and is kept.
  const std::tuple<const char *, TProtocol, const char *> Cases[] = {
      {"e131://h:5568/3", TProtocol::ArtNet, "artnet://h"},
      {"artnet://h:6454", TProtocol::Ddp, "ddp://h"},
      {"ddp://h:4048", TProtocol::E131, "e131://h"},
      {"e131://h:6454", TProtocol::Ddp, "ddp://h"},
      {"artnet://h:6455", TProtocol::Ddp, "ddp://h:6455"},
  };
  for (auto [From, To, Want] : Cases) {
    TLiveOutputDialog D({false, From, 10});
    D.Protocol->setCurrentIndex(int(To));
    EXPECT_EQ(D.Url->text(), Want) << From;
  }
}

// The dialog refuses what the command line refuses, by the same check, and lists no
// interface the machine does not have.
TEST(LiveOutputDialog, RefusesTargetsAsTheCommandLineDoes) {
  // The first target fails because of the machine, the second because of its form; both have to
  // give their exact message and disable OK.
  for (auto [Url, Message] :
       {std::pair{"e131:///7?interface=nosuch0", "no network interface 'nosuch0' on this machine"},
        std::pair{"e131://999.1.1.1/1",
                  "'999.1.1.1' is not an IPv4 address (four numbers from 0 to 255)"}}) {
    TLiveOutputDialog D({false, "ddp://10.0.0.1", 10});
    D.Url->setText(Url);
    EXPECT_EQ(D.Problem->text(), Message);
    EXPECT_FALSE(D.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
    // The unknown name must not slip into the list of choices just because the URL mentions it.
    EXPECT_EQ(D.Interface->findText("nosuch0"), -1);
  }
}

TEST(LiveOutputDialog, TheHostFieldRefusesSlashesAndSpaces) {
  TLiveOutputDialog D({false, "ddp://10.0.0.1", 10});
  for (auto [Typed, Message] : {std::pair{"127.0.0.1/5", "a host name has no '/': '127.0.0.1/5'"},
                                std::pair{"my strip", "a host name has no spaces: 'my strip'"}}) {
    D.Host->clear();
    // Typed key by key, since a validator on the field would drop characters here but not with
    // setText.
    QTest::keyClicks(D.Host, Typed);
    EXPECT_EQ(D.Host->text(), Typed) << "nothing typed is swallowed";
    EXPECT_EQ(D.Problem->text(), Message);
    EXPECT_FALSE(D.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
  }
  // A good name after the bad ones has to clear the message and enable OK again.
  D.Host->clear();
  QTest::keyClicks(D.Host, "strip");
  EXPECT_EQ(D.Url->text(), "ddp://strip");
  EXPECT_TRUE(D.Buttons->button(QDialogButtonBox::Ok)->isEnabled());
  EXPECT_TRUE(D.Problem->isHidden());
}

TEST(LiveOutputDialog, ALongProblemIsShownWhole) {
  TLiveOutputDialog D({false, "e131://h/1", 10});
  D.show();
  // Set after the dialog is shown, so the layout has to make room for the message while it is
  // open. From 418 the 96 channels would end at 513, one too many; from 417 they end at 512.
  D.Url->setText("e131://h/1/418");
  QCoreApplication::processEvents();
  ASSERT_TRUE(D.Problem->text().endsWith("can be at most 417"));
  // heightForWidth is the height the wrapped text needs at this width; anything less would cut off
  // lines. The next check makes sure the label does not run into the field below.
  EXPECT_GE(D.Problem->height(), D.Problem->heightForWidth(D.Problem->width()));
  EXPECT_LE(D.Problem->geometry().bottom(), D.Period->geometry().top());
}

TEST(LiveOutputDialog, TheRunEndChoiceAndTheInterface) {
  // "lo" is the loopback interface's name on Linux, so this test expects to find it there.
  TLiveOutputDialog D({true, "e131:///1?interface=lo", 10, TRunEnd::Keep});
  EXPECT_EQ(D.RunEnd->currentText(), "keep the last frame");
  EXPECT_EQ(D.Interface->currentText(), "lo");
  EXPECT_TRUE(D.Interface->isEnabled());
  // Goes by position: the third entry has to be black.
  D.RunEnd->setCurrentIndex(2);
  EXPECT_EQ(D.Settings().AtEnd, TRunEnd::Black);
  // The first entry stands for no particular interface, so the query leaves the URL.
  D.Interface->setCurrentIndex(0);
  EXPECT_EQ(D.Url->text(), "e131:///1");
  D.Host->setText("10.0.0.5");
  QTest::keyClicks(D.Host, "0");
  EXPECT_FALSE(D.Interface->isEnabled()) << "one host: no multicast";
}

} // namespace

ZS_GUI_TEST_MAIN
