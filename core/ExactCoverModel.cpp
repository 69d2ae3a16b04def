// Construction of the exact-cover tables: candidates row by row, column by
// column, digit by digit, so that each constraint's list comes out ascending.
#include "core/ExactCoverModel.h"

#include <cassert>

void buildExactCoverModel(RuleSet rules, ExactCoverModel& model) {
    model = ExactCoverModel{};
    model.ruleSet = rules;
    model.constraintCount = 324;
    if (rules == RuleSet::X)
        model.constraintCount += 18;
    else if (rules == RuleSet::DG)
        model.constraintCount += 81;

    int candidate = 0;
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            for (int d = 1; d <= 9; ++d) {
                ++candidate;
                int* slots = model.constraintsOf[candidate];
                const int box = boxOf(r - 1, c - 1);
                slots[0] = 9 * (r - 1) + (c - 1) + 1;
                slots[1] = 82 + 9 * box + (d - 1);
                slots[2] = 163 + 9 * (r - 1) + (d - 1);
                slots[3] = 244 + 9 * (c - 1) + (d - 1);
                int count = 4;
                if (rules == RuleSet::X) {
                    if (r == c) slots[count++] = 325 + (d - 1);
                    if (r + c == 10) slots[count++] = 334 + (d - 1);
                } else if (rules == RuleSet::DG) {
                    slots[count++] = 325 + 9 * groupOf(r - 1, c - 1) + (d - 1);
                }
                model.constraintCountOf[candidate] = count;
            }

    for (int k = 1; k <= ExactCoverModel::kCandidates; ++k)
        for (int s = 0; s < model.constraintCountOf[k]; ++s) {
            const int c = model.constraintsOf[k][s];
            model.candidatesOf[c][++model.candidateCountOf[c]] = k;
        }
    // Exact cover: each constraint is met by exactly nine candidates, one per
    // digit, cell or place of its unit.
    for (int c = 1; c <= model.constraintCount; ++c)
        assert(model.candidateCountOf[c] == 9);
}
