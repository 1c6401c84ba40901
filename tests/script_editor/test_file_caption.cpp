#include "gui_main.h"
#include "ui/script_editor/file_caption.h"

namespace {

struct TCaptionCase {
  const char *Name, *Caption;
};

class CaptionTest : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(CaptionTest, ShortensLongNames) {
  EXPECT_EQ(ScriptCaption(GetParam().Name).toStdString(), GetParam().Caption);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CaptionTest,
    ::testing::Values(
        TCaptionCase{"", "Script [noname]"},
        TCaptionCase{R"(D:\Scripts\rainbow_run.sc)", R"(Script [D:\Scripts\rainbow_run.sc])"},
        TCaptionCase{R"(D:\Scripts\rainbow_runs.sc)",
                     R"(Script [D:\Scripts ... ipts\rainbow_runs.sc])"},
        TCaptionCase{R"(D:\Users\Operator\Scripts\rainbow.sc)",
                     R"(Script [D:\Users\O ... ipts\rainbow.sc])"},
        TCaptionCase{R"(D:\s\very_long_script_file_name.sc)",
                     R"(Script [D:\s\\ ... D:\s\very_long_script_file_name.sc])"},
        TCaptionCase{"E:very_long_script_file_name_x.sc",
                     R"(Script [E:\ ... E:\very_long_script_file_name_x.sc])"},
        TCaptionCase{"a_very_long_script_name_123.sc",
                     R"(Script [\ ... \a_very_long_script_name_123.sc])"},
        TCaptionCase{"/home/user/scripts/rainbow.sc", "Script [/home/user ... ipts/rainbow.sc]"},
        // Lengths count UTF-8 bytes: 29 here, in 20 characters.
        TCaptionCase{"/tmp/ab/светлячок.sc", R"(Script [/tmp/ab/\ ... p/ab/светлячок.sc])"}));

} // namespace

ZS_GUI_TEST_MAIN
