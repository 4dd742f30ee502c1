/*
 * Turns gathered failure facts into the operator's text. WhatFailed forms the first line, naming
 * the step, the stage and the port, then the system's text or the bare code. Hint picks a second
 * line by cause, and HolderHint and PermissionHint refine the Held and NoPermission cases.
 * DescribeFailure joins the two lines with a newline only when a hint exists. StageName is
 * separate and gives a fixed English word per stage.
 */
#include "frontend/FailureReason.h"

#include <string>

namespace {

using Cause = SFailureFacts::Cause;
using Holder = SFailureFacts::Holder;

// "\\.\COM5" as the operator names it: COM5.
std::string PortName(const std::string& portPath)
{
    const std::string prefix = "\\\\.\\";
    return portPath.rfind(prefix, 0) == 0 ? portPath.substr(prefix.size()) : portPath;
}

std::string WhatFailed(const SFailureFacts& facts)
{
    const SLinkFailure& f = facts.failure;
    const std::string port = PortName(f.portPath);
    // For example "COM5 (/dev/ttyUSB0)", or just "COM5" when no device path was found.
    const std::string where =
        facts.devicePath.empty() ? port : port + " (" + facts.devicePath + ")";
    std::string action;
    switch (f.stage) {
    case ExchangeStage::Open: action = "打开 " + where + " 失败"; break;
    case ExchangeStage::Settings: action = "设置 " + where + " 的串口参数失败"; break;
    case ExchangeStage::Write: action = "向 " + where + " 发送失败"; break;
    case ExchangeStage::Read: action = "从 " + where + " 接收失败"; break;
    }
    // Step 2 of 3 reads "第2步（共3步）：" followed by the action.
    std::string text = "第" + std::to_string(f.step) + "步（共" + std::to_string(f.stepCount) +
                       "步）：" + action + "：";
    // Without system text the numeric code stands in, e.g. "错误 5".
    text += facts.systemText.empty() ? "错误 " + std::to_string(f.code) : facts.systemText;
    return text;
}

std::string HolderHint(const SFailureFacts& facts)
{
    switch (facts.holder) {
    case Holder::UucpLock: {
        // A PID of 0 means the lock file held no readable PID, so there is no process to wait for.
        if (facts.holderPid == 0)
            return "串口被锁定：锁文件 " + facts.holderLockFile +
                   " 的内容不是进程号。请确认没有程序在使用该串口，再请管理员处理这个锁文件。";
        std::string who = "进程 " + std::to_string(facts.holderPid);
        if (!facts.holderProgram.empty())
            who += "（" + facts.holderProgram + "）";
        return "串口正被另一个程序使用：" + who + " 持有锁文件 " + facts.holderLockFile +
               "。请等它结束后再试。";
    }
    case Holder::ExclusiveFlag:
        return "串口正被另一个程序独占使用（独占标志 TIOCEXCL）。请等它关闭串口后再试。";
    case Holder::Flock:
        return "串口正被另一个程序使用（设备上的 flock 锁）。请等它关闭串口后再试。";
    case Holder::Unknown: break;
    }
    return "串口正被另一个程序使用，或当前用户无权打开它。请关闭使用该串口的程序后再试。";
}

std::string PermissionHint(const SFailureFacts& facts)
{
    const std::string device =
        facts.devicePath.empty() ? PortName(facts.failure.portPath) : facts.devicePath;
    // Joining is suggested only for a known, non-system group that grants read and write. If the
    // account is already listed but this login lacks the group, only a re-login is needed; every
    // other case goes to the administrator.
    const bool joinable =
        !facts.group.empty() && !facts.groupIsSystem && facts.groupGrantsReadWrite;
    if (joinable && facts.accountInGroup && !facts.processInGroup)
        return "当前用户已加入 " + facts.group + " 组，但本次登录还没有生效：请注销后重新登录。";
    if (joinable && !facts.accountInGroup)
        return "当前用户无权读写 " + device + "。该设备属于 " + facts.group +
               " 组，组成员可以读写：运行 sudo usermod -aG " + facts.group +
               " $USER，然后注销并重新登录。";
    return "当前用户无权读写 " + device + "。请联系管理员。";
}

std::string Hint(const SFailureFacts& facts)
{
    switch (facts.cause) {
    case Cause::NoSuchPort:
        return "没有设备对应 " + PortName(facts.failure.portPath) +
               "：请检查设备是否已连接，或选择列出的串口。";
    case Cause::Held: return HolderHint(facts);
    case Cause::NoPermission: return PermissionHint(facts);
    case Cause::LineGone: return "线路已断开（设备被拔出，或对端关闭了串口）。请检查连接后再试。";
    // Other gives an empty hint, so DescribeFailure returns the first line alone.
    case Cause::Other: break;
    }
    return {};
}

}  // namespace

std::string DescribeFailure(const SFailureFacts& facts)
{
    const std::string hint = Hint(facts);
    return hint.empty() ? WhatFailed(facts) : WhatFailed(facts) + "\n" + hint;
}

const char* StageName(ExchangeStage stage)
{
    switch (stage) {
    case ExchangeStage::Open: return "open";
    case ExchangeStage::Settings: return "settings";
    case ExchangeStage::Write: return "write";
    case ExchangeStage::Read: return "read";
    }
    // Reached only for a value outside the enumeration.
    return "open";
}
