#include "ProvisionFixture.h"

std::string MacAt(unsigned offset)
{
    return MacAddress(MacAddress::Parse(kFirstMac)->Value() + offset).Text();
}

bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
