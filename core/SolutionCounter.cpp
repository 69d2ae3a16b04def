// Reference counter. The search keeps, per constraint, how many placed
// candidates cover it and how many candidates are still selectable, and per
// candidate how many placed candidates block it; a placement updates these
// incrementally and remembers the last constraint left with fewer than two
// selectable candidates, so most levels branch without a scan.
#include "core/SolutionCounter.h"

#include "core/ExactCoverModel.h"

SolutionCounter::SolutionCounter(RuleSet rules, int limit) {
    buildExactCoverModel(rules, model_);
    setLimit(limit);
}

int SolutionCounter::countSolutions(const char* puzzle) {
    const ExactCoverModel& model = model_;
    const int constraintCount = model.constraintCount;

    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            givenDigit_[r + 1][c + 1] = puzzle[9 * r + c] - '0';

    for (int& count : coveredCount_)
        count = 0;
    for (int& count : blockedCount_)
        count = 0;
    int clueCount = 0;

    for (int position = 0; position < 81; ++position) {
        const int digit = givenDigit_[position / 9 + 1][position % 9 + 1];
        if (digit == 0) continue;
        ++clueCount;
        const int k = 9 * position + digit;
        for (int s = 0; s < model.constraintCountOf[k]; ++s) {
            const int c = model.constraintsOf[k][s];
            if (coveredCount_[c] != 0) return -1;
            coveredCount_[c] = 1;
            for (int i = 1; i <= model.candidateCountOf[c]; ++i)
                ++blockedCount_[model.candidatesOf[c][i]];
        }
    }

    for (int c = 0; c <= ExactCoverModel::kMaxConstraints; ++c)
        selectableCount_[c] = 0;
    for (int c = 1; c <= constraintCount; ++c)
        for (int i = 1; i <= model.candidateCountOf[c]; ++i)
            if (blockedCount_[model.candidatesOf[c][i]] == 0) ++selectableCount_[c];

    // Every cell a clue and no two clues sharing a constraint: the grid is
    // its own single completion, and the search below would place nothing.
    if (clueCount == 81) return 1;

    int level = clueCount;
    int solutions = 0;
    int forced = 0;
    int dead = 0;

    // The search is a loop over three states; each iteration performs one of
    // "enter the next level", "try the next candidate" and "backtrack".
    enum class Step { NextLevel, NextCandidate, Backtrack };
    Step step = Step::NextLevel;
    for (;;) {
        switch (step) {
        case Step::NextLevel: {
            ++level;
            if (level > 81 || dead != 0) {
                step = Step::Backtrack;
                break;
            }
            choiceIndex_[level] = 0;
            if (forced != 0) {
                chosenConstraint_[level] = forced;
            } else {
                int best = 0;
                int bestCount = 10;
                for (int c = 1; c <= constraintCount; ++c) {
                    if (coveredCount_[c] != 0 || selectableCount_[c] >= bestCount) continue;
                    best = c;
                    bestCount = selectableCount_[c];
                    if (bestCount < 2) break;
                }
                chosenConstraint_[level] = best;
            }
            step = Step::NextCandidate;
            break;
        }
        case Step::NextCandidate: {
            const int c = chosenConstraint_[level];
            const int listSize = model.candidateCountOf[c];
            int index = choiceIndex_[level] + 1;
            while (index <= listSize && blockedCount_[model.candidatesOf[c][index]] != 0)
                ++index;
            choiceIndex_[level] = index;
            if (index > listSize) {
                step = Step::Backtrack;
                break;
            }
            const int k = model.candidatesOf[c][index];
            forced = 0;
            dead = 0;
            for (int s = 0; s < model.constraintCountOf[k]; ++s)
                ++coveredCount_[model.constraintsOf[k][s]];
            for (int s = 0; s < model.constraintCountOf[k]; ++s) {
                const int kc = model.constraintsOf[k][s];
                for (int i = 1; i <= model.candidateCountOf[kc]; ++i) {
                    const int m = model.candidatesOf[kc][i];
                    if (++blockedCount_[m] != 1) continue;
                    for (int s2 = 0; s2 < model.constraintCountOf[m]; ++s2) {
                        const int c2 = model.constraintsOf[m][s2];
                        --selectableCount_[c2];
                        if (coveredCount_[c2] == 0 && selectableCount_[c2] == 0) dead = c2;
                        if (coveredCount_[c2] == 0 && selectableCount_[c2] < 2) forced = c2;
                    }
                }
            }
            if (level == 81) {
                ++solutions;
                if (solutions == limit_) return solutions;
            }
            step = Step::NextLevel;
            break;
        }
        case Step::Backtrack: {
            --level;
            if (level <= clueCount) return solutions;
            const int k = model.candidatesOf[chosenConstraint_[level]][choiceIndex_[level]];
            for (int s = 0; s < model.constraintCountOf[k]; ++s) {
                const int kc = model.constraintsOf[k][s];
                --coveredCount_[kc];
                for (int i = 1; i <= model.candidateCountOf[kc]; ++i) {
                    const int m = model.candidatesOf[kc][i];
                    if (--blockedCount_[m] != 0) continue;
                    for (int s2 = 0; s2 < model.constraintCountOf[m]; ++s2)
                        ++selectableCount_[model.constraintsOf[m][s2]];
                }
            }
            step = Step::NextCandidate;
            break;
        }
        }
    }
}
