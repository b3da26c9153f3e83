#pragma once

#include <string>
#include <vector>

// What the program was started to do, read from its arguments as the
// classic framework did: a file to open, /p and /pt to print, /dde to wait
// for shell commands, Embedding and Automation for a start by another
// program, Unregister or Unregserver to remove the registration. Flags
// start with '-', or with '/' when a flag name follows, and are matched
// without regard to case.
class CCommandLineInfo {
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
        FileNothing
    };

    void ParseCommandLine(const std::vector<std::string>& arguments);

    ShellCommand m_nShellCommand = FileNew;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    std::string m_strFileName;
    std::string m_strPrinterName;
    std::string m_strDriverName;
    std::string m_strPortName;

private:
    void ParseParam(const std::string& parameter, bool isFlag);
    void ParseFlag(const std::string& flag);
    void ParseFileName(const std::string& parameter);
};
