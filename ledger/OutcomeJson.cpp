/*
 * Converts an Outcome to and from the journal's JSON object. On the way out, text fields pass
 * through StorableText and reply bytes become hex strings, so any terminal bytes survive. Reading
 * back demands every key with the right JSON type. The whole object is rejected on the first bad
 * field or reply.
 */
#include "ledger/OutcomeJson.h"

#include "ledger/StoredText.h"
#include "platform/HexText.h"

nlohmann::json RepliesToJson(const std::vector<Reply>& replies)
{
    nlohmann::json list = nlohmann::json::array();
    for (const Reply& reply : replies)
        list.push_back({{"step", StorableText(reply.step)}, {"hex", HexOf(reply.bytes)}});
    return list;
}

nlohmann::json OutcomeToJson(const Outcome& outcome)
{
    return {
        {"mac", outcome.mac.Text()},
        {"state", OutcomeStateName(outcome.state)},
        {"old_mac", StorableText(outcome.oldMac)},
        {"product_type", StorableText(outcome.productType)},
        {"ip", StorableText(outcome.ip)},
        {"utc", StorableText(outcome.utc)},
        {"replies", RepliesToJson(outcome.replies)},
    };
}

std::optional<Outcome> OutcomeFromJson(const nlohmann::json& json)
{
    // Gives a key's string value, or nothing when json is not an object, lacks the key, or holds
    // another type there. For example, a numeric "ip" rejects the outcome rather than defaulting
    // to empty.
    const auto text = [&](const char* key) -> std::optional<std::string> {
        if (!json.is_object() || !json.contains(key) || !json[key].is_string())
            return std::nullopt;
        return json[key].get<std::string>();
    };
    const auto mac = text("mac");
    const auto state = text("state");
    const auto oldMac = text("old_mac");
    const auto productType = text("product_type");
    const auto ip = text("ip");
    const auto utc = text("utc");
    if (!mac || !state || !oldMac || !productType || !ip || !utc || !json.contains("replies") ||
        !json["replies"].is_array())
        return std::nullopt;
    // All string fields are present at this point; only the address and state text still need
    // parsing.
    Outcome outcome;
    const auto parsedMac = MacAddress::Parse(*mac);
    const auto parsedState = ParseOutcomeState(*state);
    if (!parsedMac || !parsedState)
        return std::nullopt;
    outcome.mac = *parsedMac;
    outcome.state = *parsedState;
    outcome.oldMac = *oldMac;
    outcome.productType = *productType;
    outcome.ip = *ip;
    outcome.utc = *utc;
    for (const auto& entry : json["replies"]) {
        Reply reply;
        // A reply with a missing field or with hex that does not decode rejects the whole outcome;
        // no reply is skipped.
        if (!entry.is_object() || !entry.contains("step") || !entry["step"].is_string() ||
            !entry.contains("hex") || !entry["hex"].is_string() ||
            !BytesOfHex(entry["hex"].get<std::string>(), reply.bytes))
            return std::nullopt;
        reply.step = entry["step"].get<std::string>();
        outcome.replies.push_back(std::move(reply));
    }
    return outcome;
}
