// Error texts: the system's own, copied with a bound, and the help context.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

#include "device/SerialException.h"
#include "device/SerialOs.h"

namespace {

class SerialExceptionTest : public ::testing::Test {
protected:
    // The C locale keeps the system texts untranslated, so the length check on the long text holds
    // whatever language the machine uses.
    void SetUp() override { std::setlocale(LC_MESSAGES, "C"); }
    // A code whose system text is longer than ten bytes.
    static DWORD LongTextCode() { return static_cast<DWORD>(EADDRNOTAVAIL); }
};

TEST_F(SerialExceptionTest, CopiesTheSystemTextWithinTheBufferAndAlwaysTerminates)
{
    const std::string full = SystemSerialOs().ErrorText(LongTextCode());
    ASSERT_GT(full.size(), 10u);

    CSerialException e(LongTextCode());
    char small[10];
    // Filling with 'x' means the terminator can only come from GetErrorText: ten bytes hold nine
    // characters of the text plus the terminating zero.
    std::memset(small, 'x', sizeof small);
    EXPECT_EQ(e.GetErrorText(small, sizeof small, nullptr), TRUE);
    EXPECT_EQ(std::string(small), full.substr(0, 9));

    char large[256];
    EXPECT_EQ(e.GetErrorText(large, sizeof large, nullptr), TRUE);
    EXPECT_EQ(std::string(large), full);
}

TEST_F(SerialExceptionTest, UnknownCodeGivesFalseAndAnEmptyBuffer)
{
    CSerialException e(0x7fff0001u);
    char buffer[32] = "left over";
    // An unknown code returns FALSE and clears the first byte, so a caller never sees the old
    // contents.
    EXPECT_EQ(e.GetErrorText(buffer, sizeof buffer, nullptr), FALSE);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(SerialExceptionTest, HelpContextIsZeroedWhetherOrNotTextIsFound)
{
    char buffer[64];
    UINT help = 77;
    // The help context is set to zero both for a known code and for an unknown one.
    CSerialException(LongTextCode()).GetErrorText(buffer, sizeof buffer, &help);
    EXPECT_EQ(help, 0u);
    help = 77;
    CSerialException(0x7fff0001u).GetErrorText(buffer, sizeof buffer, &help);
    EXPECT_EQ(help, 0u);
}

TEST_F(SerialExceptionTest, UnusableBufferIsRefused)
{
    CSerialException e(LongTextCode());
    char one[1] = {'x'};
    // A null buffer or a zero size returns FALSE without writing anything.
    EXPECT_EQ(e.GetErrorText(nullptr, 10, nullptr), FALSE);
    EXPECT_EQ(e.GetErrorText(one, 0, nullptr), FALSE);
    EXPECT_EQ(one[0], 'x');
}

TEST_F(SerialExceptionTest, ThrownCopyCarriesTheCodeAndCanBeCaughtAsStdException)
{
    try {
        RaiseSerialError(5);
    } catch (const std::exception& e) {
        // RaiseSerialError throws a CSerialException that derives from std::exception and keeps
        // the code passed in.
        const auto* serial = dynamic_cast<const CSerialException*>(&e);
        ASSERT_NE(serial, nullptr);
        EXPECT_EQ(serial->m_dwErrorCode, 5u);
    }
}

}  // namespace
