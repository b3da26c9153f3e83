#include "app/CommandLineInfo.h"

#include <QString>

namespace {

bool SameFlag(const std::string& flag, const char* name) {
    return QString::fromStdString(flag).compare(QString::fromLatin1(name), Qt::CaseInsensitive) ==
           0;
}

constexpr const char* kFlags[] = {"p",          "pt",         "dde",        "Embedding",
                                  "Automation", "Unregister", "Unregserver"};

bool IsKnownFlag(const std::string& flag) {
    for (const char* known : kFlags) {
        if (SameFlag(flag, known)) {
            return true;
        }
    }
    return false;
}

// '-' always starts a flag; '/' starts one only before a known flag name,
// since it also starts every absolute path here.
bool IsFlag(const std::string& argument) {
    if (argument.size() < 2) {
        return false;
    }
    return argument[0] == '-' || (argument[0] == '/' && IsKnownFlag(argument.substr(1)));
}

}  // namespace

void CCommandLineInfo::ParseCommandLine(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        bool isFlag = IsFlag(argument);
        ParseParam(isFlag ? argument.substr(1) : argument, isFlag);
    }
    // Started by another program there is no document to make.
    if ((m_bRunEmbedded || m_bRunAutomated) && m_nShellCommand == FileNew) {
        m_nShellCommand = FileNothing;
    }
}

void CCommandLineInfo::ParseParam(const std::string& parameter, bool isFlag) {
    if (isFlag) {
        ParseFlag(parameter);
    } else {
        ParseFileName(parameter);
    }
}

void CCommandLineInfo::ParseFlag(const std::string& flag) {
    if (SameFlag(flag, "pt")) {
        m_nShellCommand = FilePrintTo;
    } else if (SameFlag(flag, "p")) {
        m_nShellCommand = FilePrint;
    } else if (SameFlag(flag, "Unregister") || SameFlag(flag, "Unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (SameFlag(flag, "dde")) {
        m_nShellCommand = FileDDE;
    } else if (SameFlag(flag, "Embedding")) {
        m_bRunEmbedded = true;
    } else if (SameFlag(flag, "Automation")) {
        m_bRunAutomated = true;
    }
}

// The first plain argument is the file; after /pt the next three are the
// printer, its driver and its port.
void CCommandLineInfo::ParseFileName(const std::string& parameter) {
    if (m_strFileName.empty()) {
        m_strFileName = parameter;
        if (m_nShellCommand == FileNew) {
            m_nShellCommand = FileOpen;
        }
    } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.empty()) {
        m_strPrinterName = parameter;
    } else if (m_nShellCommand == FilePrintTo && m_strDriverName.empty()) {
        m_strDriverName = parameter;
    } else if (m_nShellCommand == FilePrintTo && m_strPortName.empty()) {
        m_strPortName = parameter;
    }
}
