/*
 * Validates and encodes one CLI request in the dialog's order of checks. The kOperations table
 * links each CliOperation to its command name, its DeviceOperation and the field name its refusals
 * quote. A null field name marks the clearing operations, which take no value. Prepare returns
 * either an SPrepared holding the wire bytes or an SRefusal, and it uses ParseIpAddress for IP
 * writes and MacDigits for --verify.
 */
#include "cli/Request.h"

#include <cctype>

#include "frontend/OperatorInput.h"
#include "frontend/OperatorTexts.h"

namespace {

struct SOperationInfo {
    CliOperation operation;
    const char* name;
    DeviceOperation op;
    const char* fieldName;  // for a value's refusals
};

constexpr SOperationInfo kOperations[] = {
    {CliOperation::ProductType, "product-type", ProductType, optexts::kFieldProductType},
    {CliOperation::Mac, "mac", MacAddress, optexts::kFieldMac},
    {CliOperation::Ip, "ip", IpAddress, optexts::kFieldIp},
    {CliOperation::AdEeprom, "ad-eeprom", ClearAdEeprom, nullptr},
    {CliOperation::MainEeprom, "main-eeprom", ClearMainEeprom, nullptr},
};

const SOperationInfo& Info(CliOperation operation)
{
    for (const SOperationInfo& info : kOperations)
        if (info.operation == operation)
            return info;
    // Each of the five enumerators has a row, so this is reached only for a value outside them,
    // which falls back to the first row.
    return kOperations[0];
}

SPreparation Refuse(std::string message, ExitCode code = ExitCode::Refused)
{
    SPreparation result;
    result.refusal.code = code;
    result.refusal.message = std::move(message);
    return result;
}

}  // namespace

const char* OperationName(CliOperation operation) { return Info(operation).name; }

std::optional<CliOperation> OperationFromName(const std::string& name)
{
    for (const SOperationInfo& info : kOperations)
        if (name == info.name)
            return info.operation;
    return std::nullopt;
}

std::optional<unsigned long> ParseIpAddress(const std::string& text)
{
    unsigned long address = 0;
    int fields = 0;
    std::size_t i = 0;
    while (fields < 4) {
        const std::size_t start = i;
        unsigned value = 0;
        // The i - start < 3 test caps a field at three digits. A fourth digit then fails the check
        // below, so "1234.0.0.0" is refused rather than read as 123.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3)
            value = value * 10 + static_cast<unsigned>(text[i++] - '0');
        if (i == start || value > 255 || (i < text.size() && text[i] >= '0' && text[i] <= '9'))
            return std::nullopt;
        address = (address << 8) | value;
        ++fields;
        if (fields < 4) {
            if (i >= text.size() || text[i] != '.')
                return std::nullopt;
            ++i;
        }
    }
    // Trailing text after the fourth field, as in "1.2.3.4.", is refused.
    if (i != text.size())
        return std::nullopt;
    return address;
}

std::optional<std::string> MacDigits(const std::string& text)
{
    std::string digits;
    for (const char c : text) {
        if (c == ':' || c == '-' || c == '.' || c == ' ')
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        // Lowering here lets the read-back comparison ignore case.
        digits.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (digits.size() != 12)
        return std::nullopt;
    return digits;
}

SPreparation Prepare(const SRequest& request, const ICodePage& codePage)
{
    const SOperationInfo& info = Info(request.operation);
    SPrepared prepared;
    prepared.request = request;
    prepared.op = info.op;
    // Both EEPROM clears are marked risky, which makes the caller ask before running them.
    prepared.risky = info.op == ClearAdEeprom || info.op == ClearMainEeprom;

    // --verify is refused for anything but a MAC write, before any other check.
    if (request.verify && (request.operation != CliOperation::Mac || request.read))
        return Refuse("--verify 只用于写入MAC地址", ExitCode::Usage);
    // An IP read is refused with readNotSupported set, so the report still prints the dialog's
    // empty result header.
    if (request.read && request.operation == CliOperation::Ip) {
        SPreparation result = Refuse(optexts::kReadNotSupported);
        result.refusal.readNotSupported = true;
        return result;
    }
    const bool takesValue = info.fieldName != nullptr;
    // Clears and reads send no value, so a given value is a usage error. Otherwise the request is
    // ready with an empty wireValue.
    if (!takesValue || request.read) {
        if (!request.value.empty())
            return Refuse(request.read ? "读取不带值" : "清除操作不带值", ExitCode::Usage);
        return {prepared, {}};
    }

    // As the dialog: control characters first, then the code page.
    if (dlglogic::HoldsControlCharacter(request.value))
        return Refuse(dlglogic::ControlCharacterMessage(info.fieldName));
    if (request.operation == CliOperation::Ip) {
        const std::optional<unsigned long> address = ParseIpAddress(request.value);
        if (!address)
            return Refuse("“" + std::string(info.fieldName) +
                          "”不是有效的IP地址（四段，每段 0-255），未发送.");
        prepared.wireValue = dlglogic::FormatIp(static_cast<DWORD>(*address));
        return {prepared, {}};
    }
    std::optional<std::string> encoded = codePage.Encode(request.value);
    if (!encoded)
        return Refuse(dlglogic::UnencodableMessage(info.fieldName));
    prepared.wireValue = std::move(*encoded);
    // The encoded value is still what gets written; the digits kept for checking come from the
    // UTF-8 original.
    if (request.verify) {
        const std::optional<std::string> digits = MacDigits(request.value);
        if (!digits)
            return Refuse("“" + std::string(info.fieldName) +
                          "”不是 12 位十六进制的MAC地址，无法校验，未发送.");
        prepared.verifyMac = *digits;
    }
    return {prepared, {}};
}
