// Reference counter. The search keeps, per constraint, how many placed
// candidates cover it and how many candidates are still selectable, and per
// candidate how many placed candidates block it; a placement updates these
// incrementally and remembers the last constraint left with fewer than two
// selectable candidates, so most levels branch without a scan.
#include "core/SolutionCounter.h"

#include "core/ExactCoverModel.h"

namespace {

constexpr int kLevels = 83;

int givenDigit[10][10];
int coveredCount[ExactCoverModel::kMaxConstraints + 1];
int blockedCount[ExactCoverModel::kCandidates + 1];
int selectableCount[ExactCoverModel::kMaxConstraints + 1];
int chosenConstraint[kLevels];
int choiceIndex[kLevels];
int limit = 2;

} // namespace

void setSolutionLimitThree() {
    limit = 3;
}
void setSolutionLimitTwo() {
    limit = 2;
}
int solutionLimit() {
    return limit;
}

int countSolutions(const char* puzzle) {
    const ExactCoverModel& model = exactCoverModel();
    const int constraintCount = model.constraintCount;

    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            givenDigit[r + 1][c + 1] = puzzle[9 * r + c] - '0';

    for (int& count : coveredCount)
        count = 0;
    for (int& count : blockedCount)
        count = 0;
    int clueCount = 0;

    for (int position = 0; position < 81; ++position) {
        const int digit = givenDigit[position / 9 + 1][position % 9 + 1];
        if (digit == 0) continue;
        ++clueCount;
        const int k = 9 * position + digit;
        for (int s = 0; s < model.constraintCountOf[k]; ++s) {
            const int c = model.constraintsOf[k][s];
            if (coveredCount[c] != 0) return -1;
            coveredCount[c] = 1;
            for (int i = 1; i <= model.candidateCountOf[c]; ++i)
                ++blockedCount[model.candidatesOf[c][i]];
        }
    }

    for (int c = 0; c <= ExactCoverModel::kMaxConstraints; ++c)
        selectableCount[c] = 0;
    for (int c = 1; c <= constraintCount; ++c)
        for (int i = 1; i <= model.candidateCountOf[c]; ++i)
            if (blockedCount[model.candidatesOf[c][i]] == 0) ++selectableCount[c];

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
            choiceIndex[level] = 0;
            if (forced != 0) {
                chosenConstraint[level] = forced;
            } else {
                int best = 0;
                int bestCount = 10;
                for (int c = 1; c <= constraintCount; ++c) {
                    if (coveredCount[c] != 0 || selectableCount[c] >= bestCount) continue;
                    best = c;
                    bestCount = selectableCount[c];
                    if (bestCount < 2) break;
                }
                chosenConstraint[level] = best;
            }
            step = Step::NextCandidate;
            break;
        }
        case Step::NextCandidate: {
            const int c = chosenConstraint[level];
            const int listSize = model.candidateCountOf[c];
            int index = choiceIndex[level] + 1;
            while (index <= listSize && blockedCount[model.candidatesOf[c][index]] != 0)
                ++index;
            choiceIndex[level] = index;
            if (index > listSize) {
                step = Step::Backtrack;
                break;
            }
            const int k = model.candidatesOf[c][index];
            forced = 0;
            dead = 0;
            for (int s = 0; s < model.constraintCountOf[k]; ++s)
                ++coveredCount[model.constraintsOf[k][s]];
            for (int s = 0; s < model.constraintCountOf[k]; ++s) {
                const int kc = model.constraintsOf[k][s];
                for (int i = 1; i <= model.candidateCountOf[kc]; ++i) {
                    const int m = model.candidatesOf[kc][i];
                    if (++blockedCount[m] != 1) continue;
                    for (int s2 = 0; s2 < model.constraintCountOf[m]; ++s2) {
                        const int c2 = model.constraintsOf[m][s2];
                        --selectableCount[c2];
                        if (coveredCount[c2] == 0 && selectableCount[c2] == 0) dead = c2;
                        if (coveredCount[c2] == 0 && selectableCount[c2] < 2) forced = c2;
                    }
                }
            }
            if (level == 81) {
                ++solutions;
                if (solutions == limit) return solutions;
            }
            step = Step::NextLevel;
            break;
        }
        case Step::Backtrack: {
            --level;
            if (level <= clueCount) return solutions;
            const int k = model.candidatesOf[chosenConstraint[level]][choiceIndex[level]];
            for (int s = 0; s < model.constraintCountOf[k]; ++s) {
                const int kc = model.constraintsOf[k][s];
                --coveredCount[kc];
                for (int i = 1; i <= model.candidateCountOf[kc]; ++i) {
                    const int m = model.candidatesOf[kc][i];
                    if (--blockedCount[m] != 0) continue;
                    for (int s2 = 0; s2 < model.constraintCountOf[m]; ++s2)
                        ++selectableCount[model.constraintsOf[m][s2]];
                }
            }
            step = Step::NextCandidate;
            break;
        }
        }
    }
}
