/*
 * Feeds argument lists to CCommandLineInfo and compares the resulting command, run flags, file
 * name and printer fields. The table fixes how switches, file names and unknown words combine.
 */
#include <gtest/gtest.h>

#include "app/CommandLineInfo.h"

namespace {

using Command = CCommandLineInfo::ShellCommand;

TEST(CommandLineInfoTest, ReadsTheStartSwitches) {
    struct Case {
        std::vector<std::string> arguments;
        Command command;
        bool embedded;
        bool automated;
        std::string file;
        std::string printer;
        std::string port;
    };
    // Switch names match in any letter case but only as whole words, so "/Embeddingx" is no
    // switch. An unrecognised word with a slash is taken as a file name, which keeps absolute
    // paths usable, while an unknown dash word such as "-x" is dropped. Of two file names the
    // first wins. "-automation" alone leads to FileNothing, but with a file the command becomes
    // FileOpen and the flag stays set. After "-pt" the words are read by position.
    const Case cases[] = {
        {{}, CCommandLineInfo::FileNew, false, false, "", "", ""},
        {{"/home/me/maps/city.pkv"},
         CCommandLineInfo::FileOpen,
         false,
         false,
         "/home/me/maps/city.pkv",
         "",
         ""},
        {{"city.pkv", "other.pkv"}, CCommandLineInfo::FileOpen, false, false, "city.pkv", "", ""},
        {{"/p", "city.pkv"}, CCommandLineInfo::FilePrint, false, false, "city.pkv", "", ""},
        {{"-pt", "city.pkv", "Printer", "Driver", "Port"},
         CCommandLineInfo::FilePrintTo,
         false,
         false,
         "city.pkv",
         "Printer",
         "Port"},
        {{"/dde"}, CCommandLineInfo::FileDDE, false, false, "", "", ""},
        {{"/Embedding"}, CCommandLineInfo::FileNothing, true, false, "", "", ""},
        {{"-automation"}, CCommandLineInfo::FileNothing, false, true, "", "", ""},
        {{"/Automation", "city.pkv"}, CCommandLineInfo::FileOpen, false, true, "city.pkv", "", ""},
        {{"/Unregserver"}, CCommandLineInfo::AppUnregister, false, false, "", "", ""},
        {{"-UNREGISTER"}, CCommandLineInfo::AppUnregister, false, false, "", "", ""},
        {{"-x", "city.pkv"}, CCommandLineInfo::FileOpen, false, false, "city.pkv", "", ""},
        {{"/Embeddingx"}, CCommandLineInfo::FileOpen, false, false, "/Embeddingx", "", ""},
    };
    for (const Case& c : cases) {
        // A new object for each row keeps the flags and names of one command line out of the next.
        CCommandLineInfo info;
        info.ParseCommandLine(c.arguments);
        std::string shown = testing::PrintToString(c.arguments);
        EXPECT_EQ(info.m_nShellCommand, c.command) << shown;
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded) << shown;
        EXPECT_EQ(info.m_bRunAutomated, c.automated) << shown;
        EXPECT_EQ(info.m_strFileName, c.file) << shown;
        EXPECT_EQ(info.m_strPrinterName, c.printer) << shown;
        EXPECT_EQ(info.m_strPortName, c.port) << shown;
    }
}

}  // namespace
