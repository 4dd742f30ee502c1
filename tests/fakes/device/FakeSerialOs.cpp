/*
 * Every OpenPort, line, time-out, write, read, close and pause call passes through Enter, which
 * appends the call to the log, counts it per kind and, when FailOn scheduled that occurrence, sets
 * the last error and reports failure. The calls that use a handle, apart from ClosePort, then
 * check that the handle was handed out by OpenPort and not yet closed. OpenPort resets the line
 * state and time-outs to the driver values, so each open starts from what the driver reports.
 * Reads take queued replies in order, one per read.
 */
#include "tests/fakes/device/FakeSerialOs.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr DWORD kInvalidHandleError = 6;  // the code Windows gives for a bad handle
}

void FakeSerialOs::FailOn(SerialCall call, DWORD code, int occurrence)
{
    // One code per occurrence: a second FailOn for the same call and occurrence replaces the
    // first.
    m_failures[call][occurrence] = code;
}

int FakeSerialOs::CallCount(SerialCall call) const
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

bool FakeSerialOs::Enter(SerialCall call)
{
    calls.push_back(call);
    // The first call of each kind counts as occurrence 1, matching FailOn.
    const int occurrence = ++m_counts[call];
    auto kind = m_failures.find(call);
    if (kind == m_failures.end())
        return true;
    auto failure = kind->second.find(occurrence);
    if (failure == kind->second.end())
        return true;
    m_lastError = failure->second;
    return false;
}

bool FakeSerialOs::IsOpen(HANDLE port)
{
    if (m_open.count(port) != 0)
        return true;
    // A handle never opened, or already closed, fails with the bad-handle code.
    m_lastError = kInvalidHandleError;
    return false;
}

HANDLE FakeSerialOs::OpenPort(const char* path)
{
    // The path is recorded before the fault check, so a failed open still appears in openedPaths.
    openedPaths.emplace_back(path);
    if (!Enter(SerialCall::OpenPort))
        return INVALID_HANDLE_VALUE;
    // Handles start at 100 and are never reused, so a closed handle stays invalid.
    const HANDLE handle = m_nextHandle++;
    m_open.insert(handle);
    m_state = driverState;
    m_timeouts = driverTimeouts;
    return handle;
}

bool FakeSerialOs::GetLineState(HANDLE port, CommState& state)
{
    if (!Enter(SerialCall::GetLineState) || !IsOpen(port))
        return false;
    state = m_state;
    return true;
}

bool FakeSerialOs::SetLineState(HANDLE port, const CommState& state)
{
    if (!Enter(SerialCall::SetLineState) || !IsOpen(port))
        return false;
    statesSet.push_back(state);
    m_state = state;
    return true;
}

bool FakeSerialOs::GetTimeouts(HANDLE port, CommTimeouts& timeouts)
{
    if (!Enter(SerialCall::GetTimeouts) || !IsOpen(port))
        return false;
    timeouts = m_timeouts;
    return true;
}

bool FakeSerialOs::SetTimeouts(HANDLE port, const CommTimeouts& timeouts)
{
    if (!Enter(SerialCall::SetTimeouts) || !IsOpen(port))
        return false;
    timeoutsSet.push_back(timeouts);
    m_timeouts = timeouts;
    return true;
}

bool FakeSerialOs::WritePort(HANDLE port, const void* data, DWORD length, DWORD& count)
{
    count = 0;
    if (!Enter(SerialCall::WritePort) || !IsOpen(port))
        return false;
    written.emplace_back(static_cast<const char*>(data), length);
    count = length;
    return true;
}

bool FakeSerialOs::ReadPort(HANDLE port, void* buffer, DWORD size, DWORD& received)
{
    received = 0;
    readSizes.push_back(size);
    if (!Enter(SerialCall::ReadPort) || !IsOpen(port))
        return false;
    // An empty queue answers like a silent device: success with nothing received.
    if (m_replies.empty())
        return true;
    const std::string reply = std::move(m_replies.front());
    m_replies.pop_front();
    // A reply longer than the size is cut to it and the rest is dropped, not requeued; a 20-byte
    // reply read with size 16 gives 16 bytes.
    received = static_cast<DWORD>(std::min<std::size_t>(reply.size(), size));
    std::memcpy(buffer, reply.data(), received);
    return true;
}

void FakeSerialOs::ClosePort(HANDLE port)
{
    // Closing cannot fail: Enter's verdict is ignored, and the handle is recorded and removed even
    // if it was not open.
    Enter(SerialCall::ClosePort);
    closed.push_back(port);
    m_open.erase(port);
}

void FakeSerialOs::Pause(DWORD milliseconds)
{
    Enter(SerialCall::Pause);
    pauses.push_back(milliseconds);
}
