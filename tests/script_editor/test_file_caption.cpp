/*
 * Checks how a script's file name becomes the window caption: whole when short, otherwise the
 * start of the folder, dots, and the folder's end with the full file name.
 */
#include "gui_main.h"
#include "ui/script_editor/file_caption.h"

namespace {

// Case only names the test, since file names hold characters that GoogleTest does not allow there.
struct TCaptionCase {
  const char *Case, *Name, *Caption;
};

class CaptionTest : public ::testing::TestWithParam<TCaptionCase> {};

TEST_P(CaptionTest, ShortensLongNames) {
  EXPECT_EQ(ScriptCaption(GetParam().Name).toStdString(), GetParam().Caption);
}

// The limit lies between the second and third rows: 25 bytes are shown whole, 26 are cut. A cut
// caption keeps at most ten bytes from the front and five before the file name. The file name
// itself is not shortened, so LongFileName comes out longer than its input.
INSTANTIATE_TEST_SUITE_P(
    Names, CaptionTest,
    ::testing::Values(TCaptionCase{"NoName", "", "Script [noname]"},
                      TCaptionCase{"FitsWhole", R"(D:\Scripts\rainbow_run.sc)",
                                   R"(Script [D:\Scripts\rainbow_run.sc])"},
                      TCaptionCase{"OneByteTooLong", R"(D:\Scripts\rainbow_runs.sc)",
                                   R"(Script [D:\Scripts ... ipts\rainbow_runs.sc])"},
                      TCaptionCase{"DeepFolders", R"(D:\Users\Operator\Scripts\rainbow.sc)",
                                   R"(Script [D:\Users\O ... ipts\rainbow.sc])"},
                      TCaptionCase{"LongFileName", R"(D:\s\very_long_script_file_name.sc)",
                                   R"(Script [D:\s\\ ... D:\s\very_long_script_file_name.sc])"},
                      TCaptionCase{"DriveRelative", "E:very_long_script_file_name_x.sc",
                                   R"(Script [E:\ ... E:\very_long_script_file_name_x.sc])"},
                      TCaptionCase{"NoFolder", "a_very_long_script_name_123.sc",
                                   R"(Script [\ ... \a_very_long_script_name_123.sc])"},
                      TCaptionCase{"UnixPath", "/home/user/scripts/rainbow.sc",
                                   "Script [/home/user ... ipts/rainbow.sc]"},
                      // Lengths count UTF-8 bytes: 29 here, in 20 characters.
                      TCaptionCase{"Utf8Bytes", "/tmp/ab/светлячок.sc",
                                   R"(Script [/tmp/ab/\ ... p/ab/светлячок.sc])"}),
    [](const auto &Info) { return std::string(Info.param.Case); });

} // namespace

ZS_GUI_TEST_MAIN
