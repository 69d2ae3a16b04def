// JSON form of a grid's result. Keys keep one order, so that two runs that
// found the same write the same bytes apart from "seconds".
#include "search/GridResult.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

std::optional<RuleSet> ruleOfName(const std::string& name) {
    if (name == "standard") return RuleSet::Standard;
    if (name == "x") return RuleSet::X;
    if (name == "dg") return RuleSet::DG;
    return std::nullopt;
}

bool isPuzzleText(const std::string& text) {
    if (text.size() != 81) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::string resultLine(const GridResult& result) {
    Json record;
    record["line"] = result.line;
    record["grid"] = result.grid;
    record["n"] = result.key.clueTarget;
    record["rules"] = ruleName(result.key.rules);
    record["solve"] = result.key.solvePercent;
    record["withPseudos"] = result.key.withPseudos;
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
        record["puzzles"] = result.puzzles;
        record["pseudoPuzzles"] = result.pseudoPuzzles;
    }
    // Bytes that are not UTF-8 (a skipped line's characters) are replaced,
    // so that every line stays valid JSON.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<GridResult> parseResultLine(const std::string& text) {
    const Json record = Json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object()) return std::nullopt;
    try {
        GridResult result;
        result.line = record.at("line").get<std::int64_t>();
        result.grid = record.at("grid").get<std::string>();
        result.key.clueTarget = record.at("n").get<int>();
        const std::optional<RuleSet> rules = ruleOfName(record.at("rules").get<std::string>());
        if (!rules) return std::nullopt;
        result.key.rules = *rules;
        result.key.solvePercent = record.at("solve").get<int>();
        result.key.withPseudos = record.at("withPseudos").get<bool>();
        if (record.contains("skipped")) {
            result.skipped = record.at("skipped").get<std::vector<std::string>>();
            if (result.skipped.empty()) return std::nullopt;
            return result.line >= 1 ? std::optional<GridResult>(result) : std::nullopt;
        }
        result.mcn = record.at("mcn").get<int>();
        result.setCount = record.at("sets").get<int>();
        result.candidates = record.at("candidates").get<std::int64_t>();
        result.uniques = record.at("uniques").get<std::int64_t>();
        result.pseudos = record.at("pseudos").get<std::int64_t>();
        result.seconds = record.at("seconds").get<double>();
        result.puzzles = record.at("puzzles").get<std::vector<std::string>>();
        result.pseudoPuzzles = record.at("pseudoPuzzles").get<std::vector<std::string>>();
        if (result.line < 1 || result.grid.size() != 81) return std::nullopt;
        if (result.uniques != static_cast<std::int64_t>(result.puzzles.size()) ||
            result.pseudos != static_cast<std::int64_t>(result.pseudoPuzzles.size()))
            return std::nullopt;
        for (const auto* list : {&result.puzzles, &result.pseudoPuzzles})
            for (const std::string& puzzle : *list)
                if (!isPuzzleText(puzzle)) return std::nullopt;
        return result;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}
