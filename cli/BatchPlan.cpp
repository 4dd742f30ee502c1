/*
 * Checks a CSV plan text before anything is sent, turning each record into either a prepared
 * request or a problem. CheckPlan parses the text, drops an optional header and hands each record
 * to CheckRow, which appends to the one SPlan they share. Problems are collected across the whole
 * file, so one pass reports them all. Once any problem is found, every row is dropped, so a plan
 * returned with problems never holds a partly valid list that could be run.
 */
#include "cli/BatchPlan.h"

#include "cli/Csv.h"
#include "cli/PortArgument.h"

namespace {

const std::vector<std::string> kHeader{"port", "operation", "direction", "value"};

// Checks run in a fixed order (field count, port, operation, direction, value for a clear,
// preparation, risk), and each failure returns at once, so a row adds at most one problem. The
// lambda tags every problem with the record's own line number.
void CheckRow(const SCsvRecord& record, bool yes, const ICodePage& codePage, SPlan& plan)
{
    const auto problem = [&](ExitCode code, std::string message) {
        plan.problems.push_back({record.line, code, std::move(message)});
    };
    if (record.fields.size() != 4)
        return problem(ExitCode::Usage, "需要 4 个字段（port,operation,direction,value），实有 " +
                                            std::to_string(record.fields.size()) + " 个");
    const std::string& portText = record.fields[0];
    const std::string& direction = record.fields[2];
    const auto port = ParsePortArgument(portText);
    if (!port)
        return problem(ExitCode::Usage,
                       "串口 '" + portText + "' 不是列出的串口号（1-9999）或 COMn");
    const auto operation = OperationFromName(record.fields[1]);
    if (!operation)
        return problem(ExitCode::Usage, "未知的操作 '" + record.fields[1] +
                                            "'（product-type、mac、ip、ad-eeprom、main-eeprom）");
    if (direction != "read" && direction != "write")
        return problem(ExitCode::Usage, "方向 '" + direction + "' 应为 read 或 write");

    SRequest request;
    request.port = *port;
    request.operation = *operation;
    request.read = direction == "read";
    request.value = record.fields[3];
    // The two EEPROM clears take no value, so a non-empty fourth field is refused here rather than
    // passed on to Prepare.
    const bool clear =
        *operation == CliOperation::AdEeprom || *operation == CliOperation::MainEeprom;
    if (clear && !request.value.empty())
        return problem(ExitCode::Usage, "清除操作不带值");
    SPreparation preparation = Prepare(request, codePage);
    if (!preparation.prepared)
        return problem(preparation.refusal.code, preparation.refusal.message);
    // A risky row is refused as Declined rather than Usage, because batch never asks: only --yes
    // lets it through.
    if (preparation.prepared->risky && !yes)
        return problem(ExitCode::Declined, "这个指令风险较大：批处理不提问，确认要执行请加 --yes");
    plan.rows.push_back({record.line, std::move(*preparation.prepared)});
}

}  // namespace

SPlan CheckPlan(std::string_view fileText, bool yes, const ICodePage& codePage)
{
    SPlan plan;
    SCsvResult csv = ParseCsv(fileText);
    if (!csv.error.empty()) {
        plan.problems.push_back({0, ExitCode::Usage, csv.error});
        return plan;
    }
    // The header is dropped only when its four fields match exactly and in order; a file holding
    // just the header then counts as having no rows.
    if (!csv.records.empty() && csv.records.front().fields == kHeader)
        csv.records.erase(csv.records.begin());
    if (csv.records.empty())
        plan.problems.push_back({0, ExitCode::Usage, "计划中没有任何行"});
    for (const SCsvRecord& record : csv.records)
        CheckRow(record, yes, codePage, plan);
    if (!plan.problems.empty())
        plan.rows.clear();
    return plan;
}
