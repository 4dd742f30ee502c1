// The reason beside "通讯异常.": what failed, where, in the system's words,
// and what to do, from the facts gathered at the failure.
#include <gtest/gtest.h>

#include "frontend/FailureReason.h"

namespace {

using Cause = SFailureFacts::Cause;
using Holder = SFailureFacts::Holder;

// Baseline facts for an open failure. The fourth value of failure appears as the step total
// ("共2步") in every expected reason, and the port is shown as COM33 without its "\\.\" prefix.
// Stage Open with step 1 produces exactly the kOpenFailed line below.
SFailureFacts Facts(Cause cause, ExchangeStage stage = ExchangeStage::Open, unsigned step = 1)
{
    SFailureFacts facts;
    facts.failure = {13, stage, step, 2, "\\\\.\\COM33"};
    facts.systemText = "Permission denied";
    facts.devicePath = "/dev/ttyUSB0";
    facts.cause = cause;
    return facts;
}

// name is also the test's name, through PrintTo and the name generator of the instantiation, so it
// must stay a valid gtest name.
struct SReasonCase {
    const char* name;
    SFailureFacts facts;
    std::string reason;
};

void PrintTo(const SReasonCase& c, std::ostream* os) { *os << c.name; }

class FailureReason : public ::testing::TestWithParam<SReasonCase> {};

// The whole reason is compared exactly, including the line break between the failure line and the
// advice.
TEST_P(FailureReason, SaysWhatFailedAndWhatToDo)
{
    EXPECT_EQ(DescribeFailure(GetParam().facts), GetParam().reason);
}

// Only these five facts vary between the permission cases. Only a non-system group that grants
// read-write and does not hold the account yet leads to the usermod advice. An account in the
// group whose process is not leads to logging in again. Every other combination falls back to
// asking the administrator.
SFailureFacts WithGroup(const char* group, bool system, bool readWrite, bool account, bool process)
{
    SFailureFacts facts = Facts(Cause::NoPermission);
    facts.group = group;
    facts.groupIsSystem = system;
    facts.groupGrantsReadWrite = readWrite;
    facts.accountInGroup = account;
    facts.processInGroup = process;
    return facts;
}

// The lock file is set for every holder, but only the UucpLock reasons print it. A pid of 0 makes
// the reason say the lock file holds no process number instead of naming a process and program.
SFailureFacts Held(Holder holder, long pid = 0, const char* program = "")
{
    SFailureFacts facts = Facts(Cause::Held);
    facts.holder = holder;
    facts.holderPid = pid;
    facts.holderLockFile = "/run/lock/LCK..ttyUSB0";
    facts.holderProgram = program;
    return facts;
}

// Clearing devicePath drops the parenthesised device from the failure line. This case is the only
// one here whose reason names no device.
SFailureFacts NoSuchPort()
{
    SFailureFacts facts = Facts(Cause::NoSuchPort);
    facts.failure.code = 2;
    facts.systemText = "No such file or directory";
    facts.devicePath.clear();
    return facts;
}

// Stage Read with step 2 changes the verb to "接收" and the step to 2 of 2, while the device path
// stays shown.
SFailureFacts ReadAfterUnplug()
{
    SFailureFacts facts = Facts(Cause::LineGone, ExchangeStage::Read, 2);
    facts.failure.code = 5;
    facts.systemText = "Input/output error";
    return facts;
}

// With no system text, the code is shown as "错误 4711" in its place. Cause Other adds no advice, so
// this reason has no trailing line break.
SFailureFacts WithoutText()
{
    SFailureFacts facts = Facts(Cause::Other, ExchangeStage::Settings);
    facts.failure.code = 4711;
    facts.systemText.clear();
    return facts;
}

// This ends in a line break, so each case appends its advice directly after it.
const std::string kOpenFailed =
    "第1步（共2步）：打开 COM33 (/dev/ttyUSB0) 失败：Permission denied\n";

INSTANTIATE_TEST_SUITE_P(
    Facts, FailureReason,
    ::testing::Values(
        SReasonCase{"JoinTheGroup", WithGroup("dialout", false, true, false, false),
                    kOpenFailed +
                        "当前用户无权读写 /dev/ttyUSB0。该设备属于 dialout 组，组成员可以读写："
                        "运行 sudo usermod -aG dialout $USER，然后注销并重新登录。"},
        SReasonCase{"JoinedButNotLoggedInAgain", WithGroup("dialout", false, true, true, false),
                    kOpenFailed +
                        "当前用户已加入 dialout 组，但本次登录还没有生效：请注销后重新登录。"},
        SReasonCase{"InTheGroupAlready", WithGroup("dialout", false, true, true, true),
                    kOpenFailed + "当前用户无权读写 /dev/ttyUSB0。请联系管理员。"},
        SReasonCase{"GroupWithoutWrite", WithGroup("dialout", false, false, false, false),
                    kOpenFailed + "当前用户无权读写 /dev/ttyUSB0。请联系管理员。"},
        SReasonCase{"TtyGroupNeverSuggested", WithGroup("tty", true, true, false, false),
                    kOpenFailed + "当前用户无权读写 /dev/ttyUSB0。请联系管理员。"},
        SReasonCase{"GroupUnknown", WithGroup("", false, false, false, false),
                    kOpenFailed + "当前用户无权读写 /dev/ttyUSB0。请联系管理员。"},
        SReasonCase{"UucpLockOfAProgram", Held(Holder::UucpLock, 4242, "minicom"),
                    kOpenFailed + "串口正被另一个程序使用：进程 4242（minicom） 持有锁文件 "
                                  "/run/lock/LCK..ttyUSB0。请等它结束后再试。"},
        SReasonCase{"UucpLockWithoutAPid", Held(Holder::UucpLock),
                    kOpenFailed + "串口被锁定：锁文件 /run/lock/LCK..ttyUSB0 的内容不是进程号。"
                                  "请确认没有程序在使用该串口，再请管理员处理这个锁文件。"},
        SReasonCase{"ExclusiveFlag", Held(Holder::ExclusiveFlag),
                    kOpenFailed +
                        "串口正被另一个程序独占使用（独占标志 TIOCEXCL）。请等它关闭串口后再试。"},
        SReasonCase{"Flock", Held(Holder::Flock),
                    kOpenFailed +
                        "串口正被另一个程序使用（设备上的 flock 锁）。请等它关闭串口后再试。"},
        SReasonCase{
            "HolderTheSystemDoesNotTell", Held(Holder::Unknown),
            kOpenFailed +
                "串口正被另一个程序使用，或当前用户无权打开它。请关闭使用该串口的程序后再试。"},
        SReasonCase{"NoSuchPort", NoSuchPort(),
                    "第1步（共2步）：打开 COM33 失败：No such file or directory\n"
                    "没有设备对应 COM33：请检查设备是否已连接，或选择列出的串口。"},
        SReasonCase{"UnpluggedDuringTheRead", ReadAfterUnplug(),
                    "第2步（共2步）：从 COM33 (/dev/ttyUSB0) 接收失败：Input/output error\n"
                    "线路已断开（设备被拔出，或对端关闭了串口）。请检查连接后再试。"},
        SReasonCase{"NoSystemText", WithoutText(),
                    "第1步（共2步）：设置 COM33 (/dev/ttyUSB0) 的串口参数失败：错误 4711"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
