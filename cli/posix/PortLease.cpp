/*
 * Reserves a COM port for a run and watches that it keeps naming the same device. Acquire records
 * the first identity it sees as the pin, unless Pin was called earlier, and takes a UUCP lock on
 * the device path. DeviceChanged later compares the current identity with that pin. A lock held by
 * another process is kept in refusedBy, which RefusalFacts turns into an open failure.
 */
#include "cli/PortLease.h"

#include <cerrno>

#include "cli/Report.h"
#include "cli/posix/DeviceIdentity.h"
#include "device/posix/UucpLock.h"
#include "frontend/posix/PosixFailureFacts.h"

struct CPortLease::Impl {
    unsigned comNumber = 0;
    bool held = false;
    UucpLock lock;
    SPortHolder refusedBy;
    bool pinned = false;
    std::optional<SDeviceIdentity> pin;
};

CPortLease::CPortLease(unsigned comNumber) : m_impl(std::make_unique<Impl>())
{
    m_impl->comNumber = comNumber;
}

CPortLease::~CPortLease() = default;

void CPortLease::Pin()
{
    // Pinning happens once, so a later Pin or Acquire keeps the first identity, even an absent
    // one.
    if (m_impl->pinned)
        return;
    m_impl->pin = DeviceIdentityOf(m_impl->comNumber);
    m_impl->pinned = true;
}

CPortLease::State CPortLease::Acquire()
{
    Impl& impl = *m_impl;
    if (impl.held)
        return State::Held;
    const std::optional<SDeviceIdentity> now = DeviceIdentityOf(impl.comNumber);
    if (!impl.pinned) {
        impl.pin = now;
        impl.pinned = true;
    }
    if (!now)
        return State::NoDevice;
    const std::string directory = DefaultUucpLockDirectory();
    // AlreadyOurs counts as held, and a missing lock directory only warns before proceeding
    // without a lock.
    switch (impl.lock.Acquire(directory, now->path)) {
    case UucpLock::Result::Taken:
    case UucpLock::Result::AlreadyOurs: break;
    case UucpLock::Result::NoLocking:
        ReportDiagnostic("注意：没有可写的 UUCP 锁目录" +
                         (directory.empty() ? std::string() : "（" + directory + "）") + "，COM" +
                         std::to_string(impl.comNumber) + " 不加锁继续。");
        break;
    case UucpLock::Result::Held:
        impl.refusedBy = {SPortHolder::Kind::UucpLock, impl.lock.HolderPid(), impl.lock.Path()};
        return State::Refused;
    }
    impl.held = true;
    return State::Held;
}

SFailureFacts CPortLease::RefusalFacts(unsigned stepCount) const
{
    // The refusal is reported as EACCES at the open stage of step 1.
    const SLinkFailure failure{EACCES, ExchangeStage::Open, 1, stepCount,
                               "\\\\.\\COM" + std::to_string(m_impl->comNumber)};
    return GatherFailureFacts(failure, m_impl->refusedBy);
}

std::optional<std::string> CPortLease::DeviceChanged() const
{
    const Impl& impl = *m_impl;
    if (!impl.pinned)
        return std::nullopt;
    const std::optional<SDeviceIdentity> now = DeviceIdentityOf(impl.comNumber);
    // A device gone is no other device: the row fails on its own reason.
    if (!now || now == impl.pin)
        return std::nullopt;
    const std::string port = "COM" + std::to_string(impl.comNumber);
    // An absent pin means no device existed when pinning, so any device now is a different one.
    if (!impl.pin)
        return port + " 在开始时没有设备，现在对应 " + now->path + "：不是开始时的设备。";
    if (now->path != impl.pin->path)
        return port + " 开始时对应 " + impl.pin->path + "，现在对应 " + now->path +
               "：设备已更换。";
    // Same path, but the device number, change time or USB identity differs.
    return port + " 对应的 " + now->path + " 已是另一个设备（重新插拔或重新创建过）。";
}
