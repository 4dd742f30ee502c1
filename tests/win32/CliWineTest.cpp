// vadire-cli.exe as a script runs it on Windows: a console program on a COM
// port of Windows itself (the terminal simulator, served by the Wine
// prefix), its output going to files rather than a console.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>

#include "frontend/win32/Utf16.h"
#include "tests/support/CommandTableRows.h"
#include "tests/win32/WineHarness.h"

namespace {

// Closes the handle when it goes.
class CHandle {
public:
    explicit CHandle(HANDLE handle = INVALID_HANDLE_VALUE) : m_handle(handle) {}
    ~CHandle()
    {
        if (Valid())
            ::CloseHandle(m_handle);
    }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;

    bool Valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// A file of the temporary folder, removed when it goes.
class CTempFile {
public:
    CTempFile()
    {
        wchar_t folder[MAX_PATH + 1] = {};
        wchar_t name[MAX_PATH + 1] = {};
        if (::GetTempPathW(MAX_PATH + 1, folder) != 0 &&
            ::GetTempFileNameW(folder, L"cli", 0, name) != 0)
            m_path = name;
    }
    ~CTempFile()
    {
        if (!m_path.empty())
            ::DeleteFileW(m_path.c_str());
    }
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::string Text() const
    {
        std::ifstream in(Narrow(m_path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::wstring m_path;
};

struct SCliRun {
    bool ended = false;
    DWORD exitCode = 0;
    std::string out;
    std::string err;
};

// Opens path for the child to write to (inheritable).
CHandle OutputFor(const CTempFile& file)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CHandle(::CreateFileW(file.Path().c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Runs vadire-cli.exe with arguments, stdin on NUL and stdout and stderr on
// files, and waits for it (a program still running after timeout is ended
// and reported as not ended).
SCliRun RunCli(const std::string& arguments, std::chrono::milliseconds timeout)
{
    SCliRun run;
    const CTempFile out;
    const CTempFile err;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const CHandle input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherit, OPEN_EXISTING, 0, nullptr));
    {
        const CHandle outHandle = OutputFor(out);
        const CHandle errHandle = OutputFor(err);
        if (!input.Valid() || !outHandle.Valid() || !errHandle.Valid()) {
            ADD_FAILURE() << "cannot make the program's standard handles: error "
                          << ::GetLastError();
            return run;
        }
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input.Get();
        startup.hStdOutput = outHandle.Get();
        startup.hStdError = errHandle.Get();
        std::wstring commandLine =
            L"\"" + Widen(WinePath(VADIRE_CLI_EXE_PATH)) + L"\" " + Widen(arguments);
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                              nullptr, nullptr, &startup, &process)) {
            ADD_FAILURE() << "cannot start vadire-cli.exe: error " << ::GetLastError();
            return run;
        }
        const CHandle processHandle(process.hProcess);
        const CHandle threadHandle(process.hThread);
        run.ended = ::WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeout.count())) ==
                    WAIT_OBJECT_0;
        if (!run.ended)
            ::TerminateProcess(process.hProcess, 1);
        ::GetExitCodeProcess(process.hProcess, &run.exitCode);
    }
    run.out = out.Text();
    run.err = err.Text();
    return run;
}

const SCommandTableRow& MacReadRow()
{
    for (const SCommandTableRow& row : CommandTableRows())
        if (row.op == MacAddress && row.read)
            return row;
    throw std::logic_error("the command table has no MAC read");
}

TEST(CliOnWindowsPort, ReadMacPrintsTheReplyAndTheAddressItCopiesBack)
{
    const SCommandTableRow& row = MacReadRow();
    const CWireLog wire;

    const SCliRun run = RunCli("read mac --port " + SimulatorPort(), std::chrono::seconds(20));

    ASSERT_TRUE(run.ended) << "waited 20 s for vadire-cli.exe to end; it still ran, having printed "
                           << Quoted(run.out) << " on stdout and " << Quoted(run.err)
                           << " on stderr; the terminal's wire log: " << wire.NewLines().size()
                           << " line(s)";
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    // The dialog's list: the reply with CR LF made visible, then the address
    // copied back from between its quotes.
    std::smatch reply;
    const std::regex head("^通讯结果：\n(XP3301 A \"([0-9A-Fa-f:]{17})\")\\\\x0D\\\\x0A\n");
    ASSERT_TRUE(std::regex_search(run.out, reply, head)) << Quoted(run.out) << run.err;
    EXPECT_EQ(reply[1].str().rfind(row.replyStart, 0), 0u) << reply[1];
    EXPECT_EQ(run.out, reply[0].str() + "MAC地址：" + reply[2].str() + "\n");
    EXPECT_TRUE(wire.Received(WireLinesOf(row), std::chrono::seconds(2)));
}

}  // namespace
