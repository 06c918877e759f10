/*
 * These tests cover the error manager and the busy status. They check TidyMessage, the log line
 * each level writes, and AskContinue with its answers Yes, No, YesToAll, NoToAll and Closed. They
 * also cover the MaxError question, answer books that record and replay a load's answers, and
 * nested busy sessions with their caption, progress bar and cursor. ErrorLog, MaxError, YesToAll
 * and SessionNo are shared globals. The ModelTest hooks record each call in hooks.Calls and answer
 * questions from ScriptedAnswers.
 */
#include "runtime/errors.h"

#include "runtime/switch_scope.h"
#include "support/test_support.h"

namespace quintra::test {
namespace {

using ErrorManager = ModelTest;

TEST_F(ErrorManager, TidyMessageAddsABlankAfterColons) {
  // A blank follows every colon that is not already followed by one and is not at the end, so
  // "a::b" becomes "a: : b".
  const std::pair<const char*, const char*> cases[] = {
      {"ObjList.GetObj:Invalid No", "ObjList.GetObj: Invalid No"},
      {"a: b", "a: b"},
      {"end:", "end:"},
      {"a::b", "a: : b"},
      {"", ""},
      {"x:y:z", "x: y: z"},
  };
  for (auto [in, out] : cases) EXPECT_EQ(TidyMessage(in), out) << in;
}

TEST_F(ErrorManager, EachLevelWritesItsLine) {
  try {
    // The exception text is the tidied message without the "[Critical Error]" suffix that the log
    // line gets.
    CriticalError("BitStream:End of data");
  } catch (const MyException& e) {
    EXPECT_STREQ(e.what(), "BitStream: End of data");
  }
  Warning("Tag.ImportFrom:short body");
  // "A" is answered YesToAll, so "B" is not asked and is logged as [Yes], which makes two
  // questions in all.
  hooks.ScriptedAnswers = {Answer::Yes, Answer::YesToAll};
  AskContinue("Damaged:go on");
  AskContinue("A");
  AskContinue("B");
  DebugWarning("EndBusy:Session=0");
  EXPECT_EQ(ErrorLog, (std::vector<std::string>{
                          "BitStream: End of data. [Critical Error]",
                          "Tag.ImportFrom: short body. [Warning]",
                          "Damaged: go on. Do you want to continue? [Yes]",
                          "A. Do you want to continue? [YesToAll]",
                          "B. Do you want to continue? [Yes]",
                      }));
  // Message and question are joined with "\r" in the box text.
  EXPECT_EQ(hooks.CountCalls("Ask: Damaged: go on.\rDo you want to continue?"), 1);
  EXPECT_EQ(hooks.CountCalls("Ask"), 2);
  // A debug warning is shown in a box but adds nothing to ErrorLog.
  EXPECT_EQ(hooks.CountCalls("Message: Debug Warning|EndBusy: Session=0"), 1);
}

TEST_F(ErrorManager, StandingNoLogsNoAndRaisesUntilCleared) {
  // After NoToAll, "D" raises without being asked and is logged as [No], and this holds until
  // ClearErrorLog.
  hooks.ScriptedAnswers = {Answer::NoToAll};
  EXPECT_THROW(AskContinue("C"), MyException);
  EXPECT_THROW(AskContinue("D"), MyException);
  EXPECT_EQ(ErrorLog, (std::vector<std::string>{"C. Do you want to continue? [NoToAll]",
                                                "D. Do you want to continue? [No]"}));
  EXPECT_EQ(hooks.CountCalls("Ask"), 1);
  ClearErrorLog();
  AskContinue("E");  // asked again after the log is cleared
  EXPECT_EQ(hooks.CountCalls("Ask"), 2);
  hooks.ScriptedAnswers = {Answer::Closed};
  // Closing the box counts as No.
  EXPECT_THROW(AskContinue("F"), MyException);
  EXPECT_EQ(ErrorLog.back(), "F. Do you want to continue? [No]");
}

TEST_F(ErrorManager, QuestionsRestoreCursorAndTimer) {
  hooks.SetTimerEnabled(true);
  hooks.SetCursor(Cursor::Hourglass);
  hooks.Calls.clear();
  AskContinue("Q");
  EXPECT_TRUE(hooks.TimerEnabled());
  EXPECT_EQ(hooks.GetCursor(), Cursor::Hourglass);
  // The timer is turned off and the cursor set to Arrow before asking, then both are restored in
  // reverse order.
  EXPECT_EQ(hooks.Calls, (std::vector<std::string>{"Timer: off", "Cursor: Arrow",
                                                   "Ask: Q.\rDo you want to continue? -> Yes",
                                                   "Cursor: Hourglass", "Timer: on"}));
  hooks.SetTimerEnabled(false);
  hooks.ScriptedAnswers = {Answer::No};
  EXPECT_THROW(AskContinue("Q"), MyException);
  // A timer that was off stays off, even when the question raises.
  EXPECT_FALSE(hooks.TimerEnabled());
}

TEST_F(ErrorManager, TheHundredAndFirstWarningAsksAndRaisesTheLimit) {
  for (int i = 0; i < 100; ++i) Warning("w");
  EXPECT_EQ(hooks.CountCalls("Ask"), 0);
  Warning("w");
  // The 101st line passes MaxError 100, and Yes raises the limit to 200.
  EXPECT_EQ(hooks.CountCalls("Ask: Warning: ErrorCount>MaxError."), 1);
  EXPECT_EQ(MaxError, 200);
  // The question's own log line counts too: 102 lines, the next question at 201.
  for (int i = 0; i < 98; ++i) Warning("w");
  EXPECT_EQ(hooks.CountCalls("Ask"), 1);
  Warning("w");
  EXPECT_EQ(hooks.CountCalls("Ask"), 2);
  hooks.ScriptedAnswers = {Answer::No};
  for (int i = 0; i < 98; ++i) Warning("w");
  EXPECT_THROW(Warning("w"), MyException);
  ClearErrorLog();
  // ClearErrorLog also resets the limit to 100 and clears YesToAll.
  EXPECT_EQ(MaxError, 100);
  EXPECT_FALSE(YesToAll);
}

TEST_F(ErrorManager, YesToAllSilencesTheWarningStorm) {
  hooks.ScriptedAnswers = {Answer::YesToAll};
  for (int i = 0; i < 1000; ++i) Warning("w");
  EXPECT_EQ(hooks.CountCalls("Ask"), 1);
}

// A load records what it was answered; a later read of the same data takes
// those answers unasked, logging the question as ever, and asks the rest.
TEST_F(ErrorManager, AnswersALoadGaveAreNotAskedForAgain) {
  AnswerBook book;
  hooks.ScriptedAnswers = {Answer::Yes, Answer::No, Answer::No, Answer::YesToAll};
  {
    // Asked answers are Yes, No, No and YesToAll. The book ends with Yes for "Item: lost", its
    // last answer, and Yes for "Standing: answer", which was not asked under YesToAll.
    SwitchScope recording(RecordedAnswers, &book);
    AskContinue("List:unknown type");
    EXPECT_THROW(AskContinue("Tag:bad body"), MyException);
    EXPECT_THROW(AskContinue("Item:lost"), MyException);
    AskContinue("Item:lost");  // answered Yes once: the item went on
    AskContinue("Standing:answer");  // taken from Yes to all
  }
  EXPECT_EQ(hooks.CountCalls("Ask"), 4);
  ClearErrorLog();
  AskContinue("List:unknown type");  // no book in force: asked
  EXPECT_EQ(hooks.CountCalls("Ask"), 5);
  ClearErrorLog();

  // With the book in force, recorded questions are logged with their recorded answer and not
  // asked, and only the new question reaches the hooks.
  SwitchScope known(KnownAnswers, &book);
  AskContinue("List:unknown type");
  EXPECT_THROW(AskContinue("Tag:bad body"), MyException);
  AskContinue("Item:lost");
  AskContinue("Standing:answer");
  EXPECT_EQ(hooks.CountCalls("Ask"), 5);
  hooks.ScriptedAnswers = {Answer::No};
  EXPECT_THROW(AskContinue("New:question"), MyException);
  EXPECT_EQ(hooks.CountCalls("Ask"), 6);
  EXPECT_EQ(ErrorLog, (std::vector<std::string>{
                          "List: unknown type. Do you want to continue? [Yes]",
                          "Tag: bad body. Do you want to continue? [No]",
                          "Item: lost. Do you want to continue? [Yes]",
                          "Standing: answer. Do you want to continue? [Yes]",
                          "New: question. Do you want to continue? [No]",
                      }));
  EXPECT_FALSE(book.Find("New: question").has_value());  // only a load records
}

class BusyStatus : public ModelTest {
 protected:
  // Both bars are switched on, so the hooks receive status text and progress, and TearDown
  // switches them off again.
  void SetUp() override {
    ModelTest::SetUp();
    SetStatusBar(true);
    SetProgressBar(true);
  }
  void TearDown() override {
    SetStatusBar(false);
    SetProgressBar(false);
    ModelTest::TearDown();
  }
};

TEST_F(BusyStatus, NestedCaptionsEndInReady) {
  StartBusy("Loading SWF");
  // "..." is added to a caption, but one that already ends in "..." is left as it is.
  EXPECT_EQ(hooks.StatusText(), "Loading SWF...");
  EXPECT_EQ(hooks.GetCursor(), Cursor::Hourglass);
  SetProgress(40);
  StartBusy("Reading tags");
  EXPECT_EQ(hooks.StatusText(), "Reading tags...");
  // An inner session starts at 0 and clamps progress to 0..100, and ending it restores the outer
  // caption and its 40.
  EXPECT_EQ(hooks.ProgressPosition(), 0);
  SetProgress(150);
  EXPECT_EQ(BusyProgress(), 100);
  EndBusy();
  EXPECT_EQ(hooks.StatusText(), "Loading SWF...");
  EXPECT_EQ(hooks.ProgressPosition(), 40);
  SetProgress(-5);
  EXPECT_EQ(hooks.ProgressPosition(), 0);
  StartBusy("Saving Swf Data...");
  EXPECT_EQ(hooks.StatusText(), "Saving Swf Data...");
  EndBusy();
  EndBusy();
  EXPECT_EQ(hooks.StatusText(), "Ready.");
  EXPECT_EQ(hooks.ProgressPosition(), 0);
  EXPECT_EQ(hooks.GetCursor(), Cursor::Arrow);
  EXPECT_EQ(SessionNo, 0);
  // The hundred-and-first session is allowed.
  EndBusy();  // one too many: a debug warning, the count stays at 0
  EXPECT_EQ(SessionNo, 0);
  EXPECT_EQ(hooks.CountCalls("Message: Debug Warning|EndBusy: Session=0"), 1);
  EXPECT_EQ(ErrorCount(), 0);
}

// A batch leads: the sessions of its files come and go under it without
// taking the bars, which show the batch's own count and progress.
TEST_F(BusyStatus, ALeadingSessionKeepsTheBarsWhileItsInnerOnesRun) {
  {
    BusyGuard batch("Extracting layers");
    // While the lead is in scope, inner sessions keep their own caption and progress, but the
    // bars, cursor and caption show only the lead's.
    BusyLead lead;
    SetBusyCaption("Extracting layers: file 1 of 4");
    SetProgress(25);
    {
      BusyGuard save("Saving SWF");
      SetProgress(90);
      EXPECT_EQ(BusyCaption(), "Saving SWF...");
      EXPECT_EQ(BusyProgress(), 90);
      EXPECT_EQ(hooks.StatusText(), "Extracting layers: file 1 of 4...");
      EXPECT_EQ(hooks.ProgressPosition(), 25);
      EXPECT_EQ(hooks.GetCursor(), Cursor::Hourglass);
    }
    EXPECT_EQ(hooks.StatusText(), "Extracting layers: file 1 of 4...");
    SetBusyCaption("Extracting layers: file 2 of 4...");
    SetProgress(50);
    EXPECT_EQ(hooks.StatusText(), "Extracting layers: file 2 of 4...");
    EXPECT_EQ(hooks.ProgressPosition(), 50);
  }
  // Without a lead the innermost shows again.
  BusyGuard outer("Loading SWF");
  BusyGuard inner("Reading tags");
  EXPECT_EQ(hooks.StatusText(), "Reading tags...");
  // The inner save's caption never reached the status bar.
  EXPECT_EQ(hooks.CountCalls("Status: Saving SWF"), 0);
}

TEST_F(BusyStatus, GuardClosesItsSessionOnException) {
  try {
    // The guard ends its session while the exception unwinds.
    BusyGuard busy("Saving SWF");
    CriticalError("x");
  } catch (const MyException&) {
  }
  EXPECT_EQ(SessionNo, 0);
  EXPECT_EQ(hooks.StatusText(), "Ready.");
}

TEST_F(BusyStatus, MoreThanAHundredSessionsAsk) {
  for (int i = 0; i < 101; ++i) StartBusy("s");
  EXPECT_EQ(hooks.CountCalls("Ask"), 0);
  hooks.ScriptedAnswers = {Answer::No};
  // The question comes at the hundred-and-second session, and after No that session is not
  // counted.
  EXPECT_THROW(StartBusy("s"), MyException);
  EXPECT_EQ(SessionNo, 101);
  while (SessionNo > 0) EndBusy();
}

TEST_F(BusyStatus, BarWithoutPanelIsDropped) {
  hooks.HasStatusPanel = false;
  // Without a panel, turning the bar on shows one debug message and leaves the bar off, but the
  // cursor still changes.
  SetStatusBar(true);
  EXPECT_EQ(hooks.CountCalls("Message: Debug Warning|Error with StatusBar.Panels[0].Text"), 1);
  StartBusy("x");
  EXPECT_EQ(hooks.GetCursor(), Cursor::Hourglass);
  EndBusy();
}

TEST_F(ModelTest, WithoutBarsOnlyTheCursorChanges) {
  StartBusy("x");
  SetProgress(50);
  EXPECT_EQ(hooks.GetCursor(), Cursor::Hourglass);
  EndBusy();
  EXPECT_EQ(hooks.CountCalls("Status"), 0);
  EXPECT_EQ(hooks.CountCalls("Progress"), 0);
  EXPECT_EQ(hooks.GetCursor(), Cursor::Arrow);
  StartBusy("left open");
  // Finalizing with a session still open shows a debug warning and resets SessionNo to 0.
  FinalizeStatus();
  EXPECT_EQ(hooks.CountCalls("Message: Debug Warning|StatusManager.Finalization: SessionNo>0"), 1);
  EXPECT_EQ(SessionNo, 0);
}

}  // namespace
}  // namespace quintra::test
