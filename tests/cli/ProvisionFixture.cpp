/*
 * Computes the pool address offset places after kFirstMac, as ledger text.
 */
#include "tests/cli/ProvisionFixture.h"

std::string MacAt(unsigned offset)
{
    return MacAddress(MacAddress::Parse(kFirstMac)->Value() + offset).Text();
}
