/*
 * Checks that the whole text is well-formed UTF-8, then splits it into records of fields in one
 * pass over the bytes. A parse error clears all records, so the caller gets either records or an
 * error, never both. The flags quoted, wasQuoted and recordEmpty, with the current line number,
 * carry the state from byte to byte, and endField and endRecord commit what is pending.
 */
#include "cli/Csv.h"

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Returns the length that a lead byte announces and puts its payload bits in value. It returns 0
// for continuation bytes, for C0 and C1 (which could only start overlong two-byte forms) and for
// leads above F4.
std::size_t Utf8Length(unsigned char lead, char32_t& value)
{
    if (lead < 0x80) {
        value = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        value = lead & 0x1F;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        value = lead & 0x0F;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        value = lead & 0x07;
        return 4;
    }
    return 0;
}

}  // namespace

std::optional<std::size_t> FirstInvalidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t value = 0;
        const std::size_t length = Utf8Length(static_cast<unsigned char>(text[i]), value);
        if (length == 0 || i + length > text.size())
            return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if ((byte & 0xC0) != 0x80)
                return i;
            value = (value << 6) | (byte & 0x3F);
        }
        // Two-byte overlongs are already shut out by the lead range; E0 80 80, for example, gives
        // value 0 with length 3, below 0x800, so it is refused.
        const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
        if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return i;
        i += length;
    }
    return std::nullopt;
}

SCsvResult ParseCsv(std::string_view text)
{
    SCsvResult result;
    if (text.starts_with(kBom))
        text.remove_prefix(kBom.size());
    if (const auto bad = FirstInvalidUtf8(text)) {
        unsigned line = 1;
        // Lines are counted by LF up to the bad byte, and the offset is counted after any dropped
        // byte-order mark.
        for (std::size_t i = 0; i < *bad; ++i)
            line += text[i] == '\n';
        result.error = "第" + std::to_string(line) + "行：不是UTF-8文本（字节偏移 " +
                       std::to_string(*bad) + "）";
        return result;
    }

    unsigned line = 1;
    SCsvRecord record{line, {}};
    std::string field;
    bool quoted = false;      // inside a quoted field
    bool wasQuoted = false;   // the current field was quoted (only a separator may follow)
    bool recordEmpty = true;  // nothing at all on the record so far
    const auto fail = [&](const std::string& what) {
        result.error = "第" + std::to_string(line) + "行：" + what;
        result.records.clear();
        return result;
    };
    const auto endField = [&] {
        record.fields.push_back(std::move(field));
        field.clear();
        wasQuoted = false;
    };
    // A line that holds nothing adds no record, which is how empty lines are skipped; the next
    // record is stamped with the following line.
    const auto endRecord = [&] {
        if (!recordEmpty) {
            endField();
            result.records.push_back(std::move(record));
        }
        record = SCsvRecord{line + 1, {}};
        field.clear();
        wasQuoted = false;
        recordEmpty = true;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // This runs before the quote check, so a CR followed by LF is dropped even inside quotes
        // and the LF alone does the work.
        if (c == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n')
                return fail("回车（CR）后面没有换行（LF）");
            continue;  // part of the line end that follows
        }
        if (quoted) {
            if (c == '"') {
                // Inside quotes, "" adds one quote and skips the second.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                if (c == '\n')
                    ++line;
                field.push_back(c);
            }
            continue;
        }
        if (c == '\n') {
            endRecord();
            ++line;
            continue;
        }
        recordEmpty = false;
        if (c == ',') {
            endField();
        } else if (wasQuoted) {
            // After a closing quote, anything but a comma or a line end is an error, so "a"b is
            // refused.
            return fail("引号结束后只能是逗号或换行");
        } else if (c == '"') {
            if (!field.empty())
                return fail("字段中间有引号（整个字段要用引号括起来）");
            quoted = true;
        } else {
            field.push_back(c);
        }
    }
    if (quoted)
        return fail("引号没有结束");
    // Commits the last record when the file has no final line end.
    endRecord();
    return result;
}
