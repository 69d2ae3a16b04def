// JSON form of a grid's result. Keys keep one order, so that two runs that
// found the same write the same bytes apart from the times.
#include "search/GridResult.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

using Json = nlohmann::ordered_json;

// Matches names exactly, case included. The empty text that textAt gives for a missing or non-text
// name matches none, so parseResultLine refuses such a record. A rule set added to the names
// resultLine writes needs its line here too, or its records cannot be read back.
std::optional<RuleSet> ruleOfName(const std::string& name) {
    if (name == "standard") return RuleSet::Standard;
    if (name == "x") return RuleSet::X;
    if (name == "dg") return RuleSet::DG;
    return std::nullopt;
}

// Upper bounds for integerAt, already 64 bits wide. A value that ends up in an int field must be
// bounded by kMostInt32 or less, so that the later cast keeps it whole.
constexpr std::int64_t kMostInt64 = INT64_MAX;
constexpr std::int64_t kMostInt32 = INT32_MAX;

// The integer under `key` when it is one and lies in [minimum, maximum]. A
// number with a fraction or out of range is refused here: converting it
// would be undefined.
std::optional<std::int64_t> integerAt(const Json& record, const char* key, std::int64_t minimum,
                                      std::int64_t maximum) {
    const auto found = record.find(key);
    if (found == record.end() || !found->is_number_integer()) return std::nullopt;
    std::int64_t value = 0;
    // The JSON library keeps a parsed integer without a minus sign as unsigned and a negative one
    // as signed. The unsigned case is compared before the cast: 9223372036854775808, one above
    // INT64_MAX, would otherwise turn negative.
    if (found->is_number_unsigned()) {
        const std::uint64_t big = found->get<std::uint64_t>();
        if (big > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        value = static_cast<std::int64_t>(big);
    } else {
        value = found->get<std::int64_t>();
    }
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

// A missing key and a value of another kind both give the empty text, so a caller cannot tell them
// apart.
std::string textAt(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : "";
}

// The array of strings under `key`; false when it is missing or not one.
bool textsAt(const Json& record, const char* key, std::vector<std::string>& texts) {
    const auto found = record.find(key);
    if (found == record.end() || !found->is_array()) return false;
    texts.clear();
    for (const Json& item : *found) {
        if (!item.is_string()) return false;
        texts.push_back(item.get<std::string>());
    }
    return true;
}

// Tests the length first, then each character; '0' is allowed because it marks an empty cell.
bool isPuzzleText(const std::string& text) {
    if (text.size() != 81) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::string resultLine(const GridResult& result) {
    Json record;
    // The ordered JSON type writes keys in the order they are first assigned, so moving one of
    // these assignments changes the bytes of every line.
    record["line"] = result.line;
    record["grid"] = result.grid;
    record["n"] = result.key.clueTarget;
    record["rules"] = ruleName(result.key.rules);
    record["solve"] = result.key.solvePercent;
    record["withPseudos"] = result.key.withPseudos;
    // The presence of the "skipped" key is what parseResultLine goes by: with it, no counts or
    // times are written or expected.
    if (result.wasSkipped()) {
        record["skipped"] = result.skipped;
    } else {
        record["mcn"] = result.mcn;
        record["sets"] = result.setCount;
        record["candidates"] = result.candidates;
        record["uniques"] = result.uniques;
        record["pseudos"] = result.pseudos;
        // Milliseconds are plenty for a time, and keep the line short.
        record["seconds"] = std::round(result.seconds * 1000.0) / 1000.0;
        // For example, 1.23456 becomes 1234.56, rounds to 1235 and is written as 1.235.
        record["cpuSeconds"] = std::round(result.cpuSeconds * 1000.0) / 1000.0;
        record["puzzles"] = result.puzzles;
        record["pseudoPuzzles"] = result.pseudoPuzzles;
    }
    // Bytes that are not UTF-8 (a skipped line's characters) are replaced,
    // so that every line stays valid JSON.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Result<GridResult> parseResultLine(const std::string& text) {
    // With exceptions turned off, malformed text such as a half-written line yields a discarded
    // value, tested next, instead of a throw.
    const Json record = Json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object()) return fail("not a JSON object");
    try {
        GridResult result;
        const auto line = integerAt(record, "line", 1, kMostInt64);
        const auto clueTarget = integerAt(record, "n", 0, 81);
        const auto solvePercent = integerAt(record, "solve", 0, 100);
        const std::optional<RuleSet> rules = ruleOfName(textAt(record, "rules"));
        if (!line || !clueTarget || !solvePercent || !rules || !record.contains("grid") ||
            !record.at("grid").is_string() || !record.contains("withPseudos") ||
            !record.at("withPseudos").is_boolean())
            return fail("no line, n, solve, rules, grid or withPseudos of the right kind");
        result.line = *line;
        // The length is not tested yet, since a skipped line may have fewer than 81 characters.
        result.grid = record.at("grid").get<std::string>();
        result.key.clueTarget = static_cast<int>(*clueTarget);
        result.key.rules = *rules;
        result.key.solvePercent = static_cast<int>(*solvePercent);
        result.key.withPseudos = record.at("withPseudos").get<bool>();
        if (record.contains("skipped")) {
            // An empty list is refused because wasSkipped() would take the record for a searched
            // grid.
            if (!textsAt(record, "skipped", result.skipped) || result.skipped.empty())
                return fail("a skipped line without its reasons");
            // The counts and times keep their defaults of 0.
            return result;
        }
        const auto mcn = integerAt(record, "mcn", 0, 81);
        const auto setCount = integerAt(record, "sets", 0, kMostInt32);
        const auto candidates = integerAt(record, "candidates", 0, kMostInt64);
        const auto uniques = integerAt(record, "uniques", 0, kMostInt64);
        const auto pseudos = integerAt(record, "pseudos", 0, kMostInt64);
        if (!mcn || !setCount || !candidates || !uniques || !pseudos ||
            !record.contains("seconds") || !record.at("seconds").is_number() ||
            !record.contains("cpuSeconds") || !record.at("cpuSeconds").is_number() ||
            !textsAt(record, "puzzles", result.puzzles) ||
            !textsAt(record, "pseudoPuzzles", result.pseudoPuzzles))
            return fail("a field of the search's counts or puzzles missing or of the wrong kind");
        result.mcn = static_cast<int>(*mcn);
        result.setCount = static_cast<int>(*setCount);
        result.candidates = *candidates;
        result.uniques = *uniques;
        result.pseudos = *pseudos;
        // Whole numbers are accepted too: a time written as 2 reads as 2.0.
        result.seconds = record.at("seconds").get<double>();
        result.cpuSeconds = record.at("cpuSeconds").get<double>();
        if (result.grid.size() != 81) return fail("a grid of other than 81 characters");
        // A record with uniques 3 but two puzzles listed is refused here.
        if (result.uniques != static_cast<std::int64_t>(result.puzzles.size()) ||
            result.pseudos != static_cast<std::int64_t>(result.pseudoPuzzles.size()))
            return fail("puzzle counts that do not match the puzzles listed");
        // Looping over pointers checks both lists without copying them.
        for (const auto* list : {&result.puzzles, &result.pseudoPuzzles})
            for (const std::string& puzzle : *list)
                if (!isPuzzleText(puzzle)) return fail("a puzzle that is not 81 digits");
        return result;
    } catch (const Json::exception& error) {
        return fail(error.what());
    }
}
