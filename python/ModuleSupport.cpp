// Grid checks and the lock of the process-wide settings.
#include "python/ModuleSupport.h"

#include <pybind11/pybind11.h>

#include "core/ExactCoverModel.h"
#include "core/GridFile.h"
#include "core/SolutionCounter.h"

namespace py = pybind11;

RuleSet rulesNamed(const std::string& name) {
    if (name == "standard") return RuleSet::Standard;
    if (name == "x") return RuleSet::X;
    if (name == "dg") return RuleSet::DG;
    throw py::value_error("rules must be \"standard\", \"x\" or \"dg\", not \"" + name + "\"");
}

std::string withoutBlanks(const std::string& text) {
    std::string kept;
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') kept += ch;
    return kept;
}

PyGrid makeGrid(const std::string& text, RuleSet rules) {
    const std::string digits = withoutBlanks(text);
    if (digits.size() != 81)
        throw py::value_error("a grid is 81 digits 1-9; this text has " +
                              std::to_string(digits.size()) + " characters");
    for (std::size_t i = 0; i < digits.size(); ++i)
        if (digits[i] < '1' || digits[i] > '9')
            throw py::value_error("illegal character '" + std::string(1, digits[i]) +
                                  "' at position " + std::to_string(i) +
                                  " (only digits 1-9 are allowed)");
    if (!isValidCompletedGrid(digits.c_str(), rules))
        throw py::value_error(std::string("not a valid completed grid under the ") +
                              ruleName(rules) + " rules");
    return {digits, rules};
}

namespace {

std::mutex settingsMutex;
bool modelBuilt = false;

} // namespace

RulesInForce::RulesInForce(RuleSet rules, bool fullUnavoidables) : lock_(settingsMutex) {
    RunSettings::reset();
    RunSettings::chooseRules(rules);
    RunSettings::setFullUnavoidables(fullUnavoidables);
    if (!modelBuilt || exactCoverModel().ruleSet != rules) {
        buildExactCoverModel();
        modelBuilt = true;
    }
    setSolutionLimitTwo();
}
